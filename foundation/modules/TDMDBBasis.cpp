#include "foundation/modules/TDMDBBasis.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/system/FileRoutines.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

QString ConnectFailureText(const fb::Error& e, const QString& Database, const QString& IniName)
{
    const QString checkIni =
        QStringLiteral("\r\rKontrollieren Sie die Einstellungen der Konfigurationsdatei (") + IniName + u')';
    if (e.isLoginRefused()) return QStringLiteral("Username oder Paßwort falsch!") + checkIni;
    const QString name = Database.trimmed();
    if (name.isEmpty() || name == QLatin1String("*"))
        return QStringLiteral("In der Konfigurationsdatei (%1) ist keine Datenbank angegeben.").arg(IniName);
    if (e.isDatabaseInUse())
        return QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Programm verwendet.\r\r"
                              "Beenden Sie das andere Programm und starten Sie Ruvexa erneut.")
            .arg(name);
    if (e.osError() == ENOENT)
        return QStringLiteral("Die Datenbank \"%1\" wurde nicht gefunden.").arg(name) + checkIni;
    if (e.osError() == EACCES || e.osError() == EPERM || e.osError() == EROFS)
        return QStringLiteral("Auf die Datenbank \"%1\" besteht keine Zugriffsberechtigung.").arg(name);
    if (e.isDamagedDatabase())
        return QStringLiteral("Die Datei \"%1\" ist keine gültige Datenbank oder sie ist beschädigt.")
            .arg(name);
    return QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden:\r\r").arg(name) +
           ErrorMessageForSQLCode(e.sqlCode(), e.message());
}

TDMDBBasis::TDMDBBasis(QObject* owner) : TDMDBConnect(owner)
{
    setObjectName(QStringLiteral("DMDBBasis"));
}

TDMDBBasis::~TDMDBBasis()
{
    try {
        if (Transaction().isActive()) Transaction().rollback();
        CloseDatabase();
    } catch (...) {
        // the connection may be lost already; nothing is left to undo then
    }
}

void TDMDBBasis::AfterConstruction()
{
    if (!m_error) ReadSettings();
    if (!m_error) ConnectDatabase();
    if (!m_error) AfterConnect();
    // The error handler looks up the tables of violated constraints in the connection's transaction.
    if (auto* handler = dynamic_cast<TDMFIBVater*>(GlobalErrorHandler()))
        handler->SetTransaction(&Transaction());
}

void TDMDBBasis::ConnectDatabase()
{
    if (Connected()) return;
    try {
        SwapLaptopDatabase();
        if (!HasDBParam(QStringLiteral("password"))) Login();
        OpenDatabase();
        m_error = false;
    } catch (const fb::Error& e) {
        m_error = true;
        // An error with a status from the engine names its cause; a failure inside the client (no
        // library, misuse) has none and shows nothing.
        if (!e.gdsCodes().isEmpty() || e.sqlCode() != 0) {
            HideStartupWindow();
            MessageDlg(ConnectFailureText(e, DatabaseName(), ConfigurationFileName()), TMsgDlgType::Error,
                       mbOK);
        }
        TerminateApplication();
    }
}

void TDMDBBasis::Disconnect()
{
    try {
        if (Transaction().isActive()) Transaction().rollback();
    } catch (...) {
        // a transaction of a lost connection cannot be reached; the connection is closed anyway
    }
    try {
        CloseDatabase();
    } catch (...) {
        // the same
    }
}

void TDMDBBasis::SwapLaptopDatabase()
{
    if (!m_laptopSwap) return;
    try {
        QString server, port, path;
        SplitDatabaseName(DatabaseName(), server, port, path);
        if (server.isEmpty()) server = GetProgramSettingStr(QStringLiteral("DEVICENAME"));
        if (server.compare(GetComputerName(), Qt::CaseInsensitive) != 0) return;
        const QFileInfo current(path);
        const QDir folder = current.absoluteDir();
        const QStringList found =
            folder.entryList({QStringLiteral("0_") + server + QStringLiteral("_Ruvexa*.fb3")},
                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        if (found.isEmpty()) return;
        const QString old =
            folder.filePath(QStringLiteral("1_") + server + QStringLiteral("_Ruvexa_Old.fb3"));
        // A rename never replaces a file: an "_Old" file of an earlier swap stays, and the swap waits.
        if (!QFile::rename(current.absoluteFilePath(), old)) return;
        // When the new file cannot take the place, the old one goes back: the station must never be
        // left without its database.
        if (!QFile::rename(folder.filePath(found.first()), folder.filePath(QStringLiteral("Ruvexa.fb3"))))
            QFile::rename(old, current.absoluteFilePath());
    } catch (...) {
        // the swap is an offer: the connection goes on with the files as they are
    }
}
