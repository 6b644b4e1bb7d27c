#pragma once

#include "shell/app/TCTInit.h"

#include <QPointer>

class TFOLiveUpdate;
class TDMInstallUpdates;
class TDMUELiveUpdate;

// The update installer's container. Module phase (under the mutex): the task server's notice that
// database updates may follow, the message module, the error handler and the connection. Forms phase,
// only with the connection up: what an ended installer left half done is rolled back, then the window,
// the download and the installation engine.
class TCTRVLiveUpdate : public TCTBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTRVLiveUpdate)

public:
    explicit TCTRVLiveUpdate(QObject* owner = nullptr,
                             const QStringList& arguments = QCoreApplication::arguments());
    ~TCTRVLiveUpdate() override;

    void CreateModules() override;
    void CreateForms() override;

    TFOLiveUpdate* Window() const { return m_window.data(); }
    TDMInstallUpdates* Installer() const { return m_installer.data(); }

private:
    QPointer<TFOLiveUpdate> m_window;
    QPointer<TDMInstallUpdates> m_installer;
    QPointer<TDMUELiveUpdate> m_download;
};
