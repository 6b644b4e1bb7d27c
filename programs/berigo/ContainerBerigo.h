#pragma once

#include "shell/app/TCTInit.h"

#include <QPointer>

class TFOBerigo;

// The report generator's container: the common start (formats, the lock "RuvexaUpdate" during the
// module phase, messages, error handling, connection and login) without database update scripts or
// run rows; with the connection up, the main window and the shared windows and modules the templates
// need to run.
class TCTBerigo : public TCTBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTBerigo)

public:
    explicit TCTBerigo(QObject* owner = nullptr,
                       const QStringList& arguments = QCoreApplication::arguments());

    void CreateForms() override;
    TFOBerigo* MainWindow() const { return m_mainWindow.data(); }

    // What the forms phase makes after the main window, by class name and in this order.
    static const QStringList& FormsPhaseClasses();

private:
    QPointer<TFOBerigo> m_mainWindow;
};
