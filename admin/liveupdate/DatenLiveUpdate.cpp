#include "admin/liveupdate/DatenLiveUpdate.h"

#include "admin/liveupdate/LiveUpdateClass.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/core/ApplicationPaths.h"

#include <QFile>
#include <QSaveFile>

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
        // UTF-8: the lines name files as the server names them, which Windows-1252 cannot always
        // hold, and no program reads the log back in another code page.
        const QByteArray text =
            (Thread->Messages.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        QSaveFile log(GetAppPath(apTemp) + QStringLiteral("LiveUpdate.log"));
        // Without a writable temporary folder there is no log; the outcome is still shown.
        if (log.open(QIODevice::WriteOnly) && log.write(text) == text.size()) log.commit();
    }
    ShowResult(Thread);
}
