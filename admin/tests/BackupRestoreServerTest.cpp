/*
 * Backs up a small database on a running Firebird server, restores it once to a new name and once
 * over the original, and counts rows to see what came through. The backup leaves out the rows of
 * UPDATES, so that table must come back empty while OPTIONS keeps its three. Open attachments
 * decide the outcome: a restore over a database in use is refused, so each count closes its own
 * connection and the test detaches before the final restore.
 */
#include "admin/DatenBackupRestore.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opens and closes its own attachment, because one left open would make the database count as in
// use.
int countRows(const fb::ConnectionParams& params, const QString& table)
{
    fb::Database db(params);
    db.attach();
    fb::Transaction tr(db);
    const int n = fb::Statement::selectRow(db, tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0).toInt();
    tr.commit();
    db.detach();
    return n;
}

} // namespace

// Needs the Firebird server that the test script starts on 127.0.0.1: the database is reached over
// the network, so backup and restore go through gbak.
TEST(BackupRestoreServer, GbakSavesAndRestoresADatabaseOnTheServer)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    const QByteArray user = qgetenv("RUVEXA_TEST_SERVER_USER");
    const QByteArray password = qgetenv("RUVEXA_TEST_SERVER_PASSWORD");
    // The module logs in with the service account: here the server's administrator.
    qputenv("RUVEXA_SERVICE_USER", user);
    // Set for the whole process, hence removed again at the end.
    qputenv("RUVEXA_SERVICE_PASSWORD", password);

    fb::ConnectionParams admin;
    admin.user = QString::fromUtf8(user);
    admin.password = QString::fromUtf8(password);
    // the server runs as its own user: the files lie where that user may write
    const QString stem = QStringLiteral("/tmp/ruvexa_backup_test_%1").arg(QCoreApplication::applicationPid());
    // Firebird's host:path form. The process number in the stem keeps simultaneous runs apart.
    const QString database = host + QStringLiteral(":") + stem + QStringLiteral(".fdb");
    const QString copy = host + QStringLiteral(":") + stem + QStringLiteral("_kopie.fdb");
    admin.database = database;
    fb::Database db(admin);
    db.create();
    db.executeImmediate(QStringLiteral("CREATE TABLE UPDATES (ID INTEGER)"));
    db.executeImmediate(QStringLiteral("CREATE TABLE OPTIONS (NAME VARCHAR(40))"));
    for (int i = 1; i <= 3; ++i) {
        db.executeImmediate(QStringLiteral("INSERT INTO UPDATES VALUES (%1)").arg(i));
        db.executeImmediate(QStringLiteral("INSERT INTO OPTIONS VALUES ('O%1')").arg(i));
    }

    QTemporaryDir dir;
    TDMBackupRestore m;
    QStringList lines;
    m.OnProgress = [&](quint8, const QString& line) { lines << line; };
    const QString fbk = dir.filePath("server.fbk");
    EXPECT_TRUE(m.Backup(database, fbk, TBackupSkipGroup::sgUpdates)) << lines.join('\n').toStdString();
    // The list must contain this exact line, which confirms the network route was taken.
    EXPECT_TRUE(lines.contains("Backup der Datenbank " + database + " übers Netzwerk beendet"));
    EXPECT_TRUE(QFile::exists(fbk));

    EXPECT_FALSE(m.IsDatabaseInUse(copy)) << "a database the server does not have is free";
    EXPECT_TRUE(m.Restore(copy, fbk, false)) << lines.join('\n').toStdString();
    fb::ConnectionParams copyParams = admin;
    copyParams.database = copy;
    EXPECT_EQ(countRows(copyParams, "UPDATES"), 0);
    EXPECT_EQ(countRows(copyParams, "OPTIONS"), 3);

    EXPECT_TRUE(m.IsDatabaseInUse(database)) << "this test's attachment";
    // The third argument allows replacing an existing database, yet the open attachment still
    // prevents it.
    EXPECT_FALSE(m.Restore(database, fbk, true));
    EXPECT_EQ(m.LastError(), "Datenbank ist noch in Verwendung !");
    db.detach();
    EXPECT_TRUE(m.Restore(database, fbk, true)) << lines.join('\n').toStdString();
    // The original had three rows here, so zero shows that it was really replaced.
    EXPECT_EQ(countRows(admin, "UPDATES"), 0);

    // Dropping needs an attachment and deletes the database file on the server.
    for (const fb::ConnectionParams& p : {admin, copyParams}) {
        fb::Database drop(p);
        drop.attach();
        drop.drop();
    }
    qunsetenv("RUVEXA_SERVICE_USER");
    qunsetenv("RUVEXA_SERVICE_PASSWORD");
}
