#pragma once

#include "shell/app/TCTInit.h"

#include <QPointer>

class TDM;
#include "shell/app/TZPStartupWindow.h"

// The main program's container. Module phase: the start-up window, the message module, the error
// handler, the main data module (connection, login, options), the findings-database module and the
// database update check. Forms phase, only with the connection up: the update check, the windows and
// modules of the run (the main window among them), the import of waiting report and script files, the
// start-up notices; then the start-up window goes.
class TCTRuvexa : public TCTBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTRuvexa)

public:
    explicit TCTRuvexa(QObject* owner = nullptr,
                       const QStringList& arguments = QCoreApplication::arguments());
    // A start-up window left by a failed module phase goes with the container.
    ~TCTRuvexa() override;

    void CreateModules() override;
    void CreateForms() override;

    TDM* MainDataModule() const;
    // The main window ("TMF"), nullptr while the program has none.
    QObject* MainWindow() const { return m_mainWindow.data(); }
    TZPStartupWindow* StartupWindow() const { return m_startup.data(); }

    // The global start-up window, nullptr outside the start-up.
    static TZPStartupWindow* GlobalStartupWindow();

    // Windows and modules of the forms phase, in the order they are created.
    static const QStringList& FormsPhaseClasses();

private:
    QPointer<TDM> m_dm;
    QPointer<QObject> m_mainWindow;
    QPointer<TZPStartupWindow> m_startup;
};
