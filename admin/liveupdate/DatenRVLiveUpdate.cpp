/*
 * Builds the list of installed component versions that an update run starts from, hands the run
 * the main database's connection data and reports a failed or partly refused run. The list merges
 * two sources: the versions of the files on this computer and the packages already waiting in
 * UPDATES, so that a waiting package is not taken for missing. Everything works on m_main, which
 * is not owned. Building the list is not a pure read, since it may delete a waiting row of a
 * program whose file is gone.
 */
#include "admin/liveupdate/DatenRVLiveUpdate.h"

#include "admin/liveupdate/ComponentTable.h"
#include "admin/liveupdate/LiveUpdateClass.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/InstallationIdentity.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QMap>
#include <QVariant>

#include <memory>

namespace {

// One waiting package; its component number is the key of the map that holds it.
struct UpdateRow
{
    int id = 0;
    QString version;
};

} // namespace

TDMRVLiveUpdate::TDMRVLiveUpdate(QObject* owner) : TDMLiveUpdate(owner)
{
    // Without a global connection m_main stays null. Construction still succeeds;
    // BuildInstalledList then throws, which StartDownload turns into its error message.
    if (TDMDBConnect* connection = TDMDBConnect::Global()) m_main = &connection->DB();
}

TDMRVLiveUpdate::TDMRVLiveUpdate(fb::Database* main, QObject* owner) : TDMLiveUpdate(owner), m_main(main) {}

QStringList TDMRVLiveUpdate::InstalledList()
{
    QStringList list;
    BuildInstalledList(list);
    return list;
}

// A run that read the index and had nothing refused ends without a message.
void TDMRVLiveUpdate::ShowResult(TLiveUpdateClass* Thread)
{
    // A server that answered with something the signed list refuses is reachable: the user is told
    // what was refused, not that the connection failed.
    const QString refused = Thread->Refusals.join(QStringLiteral("\r\n"));
    if (!Thread->IndexRead)
        MessageDlg(QStringLiteral("Überprüfung auf aktuelle Updates war nicht erfolgreich:\r\n") +
                       (refused.isEmpty()
                            ? QStringLiteral("Es konnte keine Internetverbindung hergestellt werden.")
                            : refused),
                   TMsgDlgType::Information);
    else if (!refused.isEmpty())
        MessageDlg(QStringLiteral("Folgende Updates wurden nicht übernommen:\r\n") + refused,
                   TMsgDlgType::Warning);
}

// The order of the lines is fixed: the identity line, then 1 to 12, then the numbers from 20 to
// 700 that have a version, each as "number=version". Exceptions of the database pass through to
// the caller.
void TDMRVLiveUpdate::BuildInstalledList(QStringList& List)
{
    List.clear();
    const TInstallationIdentity identity = InstallationIdentity();
    List << identity.Firma + QLatin1Char(';') + identity.Installationsnummer;
    QString mainVersion = ComponentVersion(1);
    if (mainVersion.isEmpty() || mainVersion == QLatin1String("-1") ||
        mainVersion == QLatin1String("0.0.0.0"))
        mainVersion = QStringLiteral("3.8.0.0");
    if (!m_main) throw std::runtime_error("no main database");

    fb::Transaction tr(*m_main);
    // Read once and kept by number, so the loops below need no query per component. The rows come
    // with descending ID, which makes first() the newest package of a number.
    QMap<int, QList<UpdateRow>> rows; // newest ID first
    QString dbVersion;
    {
        fb::Statement st(*m_main, tr);
        st.prepare(QStringLiteral("SELECT ID, NR, VERSION FROM UPDATES ORDER BY NR, ID DESC"));
        st.execute();
        while (st.fetch())
            rows[st.value(1).toInt()] << UpdateRow{st.value(0).toInt(), st.value(2).toString()};
        fb::Statement option(*m_main, tr);
        option.prepare(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME='DB_VERSION'"));
        option.execute();
        if (option.fetch()) dbVersion = option.value(0).toString();
        option.close();
    }
    // This range goes by UPDATES and the database, not by files, except for the main version in 1.
    // Each number gets a line even when no row waits for it.
    for (int nr = 1; nr <= 12; ++nr) {
        if (nr == 1) {
            List << QStringLiteral("1=") + mainVersion;
            continue;
        }
        if (nr == 6) {
            List << QStringLiteral("6=") + dbVersion;
            continue;
        }
        const QString def = (nr == 10 || nr == 11) ? mainVersion : QStringLiteral("0.0.0.0");
        const QList<UpdateRow>& ofNr = rows[nr];
        QString version = def;
        if (!ofNr.isEmpty() && !ofNr.first().version.isEmpty() &&
            VersionToInt3(def) < VersionToInt3(ofNr.first().version))
            version = ofNr.first().version;
        List << QStringLiteral("%1=%2").arg(nr).arg(version);
    }
    // Only the roles that install updates may delete packages; another role's start leaves them.
    std::unique_ptr<fb::Statement> del;
    bool mayDelete = true;
    for (int nr = 20; nr <= 700; ++nr) {
        QString v = ComponentVersion(nr);
        QList<UpdateRow>& ofNr = rows[nr];
        if (v == QLatin1String("-1")) {
            // A program that is gone is fetched again: its waiting package no longer stands for it.
            if (nr < 30 && !ofNr.isEmpty() && mayDelete) {
                // Within 20 to 29 only number 20 has a file in the component table, so only its
                // rows can come here. The statement is prepared at the first need, and a run with
                // nothing to delete never asks for the right.
                if (!del) {
                    del = std::make_unique<fb::Statement>(*m_main, tr);
                    try {
                        del->prepare(QStringLiteral("DELETE FROM UPDATES WHERE ID=:ID"));
                    } catch (const fb::Error& e) {
                        // Firebird reports a missing privilege as -551. That is an expected answer
                        // here and merely switches deleting off; any other error ends the build.
                        if (e.sqlCode() != -551) throw;
                        mayDelete = false;
                    }
                }
                if (mayDelete) {
                    del->setParam(QStringLiteral("ID"), ofNr.first().id);
                    del->execute();
                    // Makes the deletion permanent at once but keeps the transaction usable for
                    // the prepared statement and the final commit.
                    tr.commitRetaining();
                    // The list in memory must follow the table, or the deleted package would still
                    // count as waiting.
                    ofNr.removeFirst();
                }
            }
            v = QStringLiteral("0.0.0.0");
        }
        // Empty means there is no file version to compare. The newest waiting package then speaks
        // for the number alone, and without one the number gets no line.
        if (v.isEmpty()) {
            if (!ofNr.isEmpty()) List << QStringLiteral("%1=%2").arg(nr).arg(ofNr.first().version);
            continue;
        }
        if (nr != 20 && !ofNr.isEmpty() &&
            VersionToNumber(v, 100, 4) < VersionToNumber(ofNr.first().version, 100, 4))
            v = ofNr.first().version;
        List << QStringLiteral("%1=%2").arg(nr).arg(v);
    }
    tr.commit();
}

void TDMRVLiveUpdate::GetConnection(QString& DatabaseName, QStringList& Params) const
{
    // Without a main database both arguments keep what the caller put in.
    if (!m_main) return;
    const fb::ConnectionParams& params = m_main->params();
    DatabaseName = params.database;
    Params =
        QStringList{QStringLiteral("user_name=") + params.user, QStringLiteral("password=") + params.password,
                    QStringLiteral("lc_ctype=") + params.charset};
    if (!params.role.isEmpty()) Params << QStringLiteral("sql_role_name=") + params.role;
}

TLiveUpdateClass* TDMRVLiveUpdate::CreateThread(const QStringList& Installed)
{
    auto* thread = new TRVLiveUpdateClass(Installed);
    // The connection data is looked up when the run asks for it, not copied here. The callback
    // uses this object, which therefore has to live as long as the thread can call it.
    thread->OnGetConnection = [this](QString& DatabaseName, QStringList& Params) {
        GetConnection(DatabaseName, Params);
    };
    return thread;
}
