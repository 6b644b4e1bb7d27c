#pragma once

#include "planning/daywork/FormBasisGeselle.h"

class QLabel;

// The recording window the main window opens ("VexaGeselle"): the recording window base on its own
// work recording module.
class TFOGeselle : public TFOBasisGeselle
{
    Q_OBJECT

public:
    explicit TFOGeselle(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOGeselle"));
    ~TFOGeselle() override;

    QLabel* LblInfo = nullptr;
    // "VexaGeselle\r\nVersion 3.8.0".
    void LblInfoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDMGeselle* m_geselle = nullptr;
};

// Registers "TFOGeselle" with the window factory and "TWIZVexaGeselle" as the load wizard.
void RegisterDayworkWindows();
void UnregisterDayworkWindows();
