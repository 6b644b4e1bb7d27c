#include "admin/liveupdate/DatenLiveUpdate.h"

#include "admin/liveupdate/LiveUpdateClass.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "shell/core/ApplicationPaths.h"

#include <QFile>

TDMLiveUpdate::TDMLiveUpdate(QObject* owner) : QObject(owner) {}

TDMLiveUpdate::~TDMLiveUpdate() = default;

void TDMLiveUpdate::StartDownload()
{
    try {
        QStringList list;
        BuildInstalledList(list);
        if (IsDue()) {
            m_thread = CreateThread(list);
            m_thread->OnFinished = [this](TLiveUpdateClass* thread) { ThreadFinished(thread); };
            connect(m_thread, &QObject::destroyed, this, [this] { m_thread = nullptr; });
            m_thread->start();
        }
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("LiveUpdate konnte nicht durchgeführt werden"), TMsgDlgType::Error);
    }
}

TLiveUpdateClass* TDMLiveUpdate::CreateThread(const QStringList& Installed)
{
    return new TLiveUpdateClass(Installed);
}

void TDMLiveUpdate::ShowResult(TLiveUpdateClass*)
{
    MessageDlg(QStringLiteral("Thread fertig"), TMsgDlgType::Information);
}

void TDMLiveUpdate::ThreadFinished(TLiveUpdateClass* Thread)
{
    if (!Thread->Messages.isEmpty()) {
        const QString log = GetAppPath(apTemp) + QStringLiteral("LiveUpdate.log");
        try {
            SaveTextToFile(Thread->Messages.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), log);
        } catch (const std::exception&) {
            // Without a writable temporary folder there is no log; the outcome is still shown.
        }
    }
    ShowResult(Thread);
}
