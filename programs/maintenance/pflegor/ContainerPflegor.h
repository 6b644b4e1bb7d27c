#pragma once

#include "shell/app/TCTInit.h"

#include <QString>

class TDMBackupRestore;
class TFODatenbankWartung;
class TFOMemo;

// The maintenance program's container: no lock and no connection (each action connects by itself);
// one backup and restore module for the whole run, the main window and the result window.
class TCTPflegor : public TCTInit
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTPflegor)

public:
    // configName: the first command-line argument (trimmed here).
    explicit TCTPflegor(const QString& configName, QObject* owner = nullptr);
    ~TCTPflegor() override;

    void CreateModules() override;
    void CreateForms() override;

    TFODatenbankWartung* Window() const { return m_window; }
    // False when the program ini was missing: the message was shown and the program ends.
    bool IniFound() const { return m_iniFound; }

private:
    TDMBackupRestore* m_module = nullptr;
    TFODatenbankWartung* m_window = nullptr;
    TFOMemo* m_memo = nullptr;
    bool m_iniFound = false;
};
