// Invoice numbers drawn by several programs at once through the Firebird server that the test script
// starts on 127.0.0.1: four processes (this test binary started again as workers) create 250 invoices
// each in one circle, each in its own transaction, and start a creation again when it meets another
// one's lock. Skipped when no server is configured.
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/IExecRechnung.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kProzesse = 4;
constexpr int kRechnungenJeProzess = 250;
const char* const kWorkerVariable = "RUVEXA_RECHNR_WORKER_DB";

fb::ConnectionParams serverParams(const QString& database)
{
    fb::ConnectionParams params;
    params.database = database;
    params.user = qEnvironmentVariable("RUVEXA_TEST_SERVER_USER");
    params.password = qEnvironmentVariable("RUVEXA_TEST_SERVER_PASSWORD");
    return params;
}

} // namespace

// One worker: runs only when the test below starts this binary with the database in the environment.
TEST(RechnungsnummerServerWorker, CreatesItsInvoicesAndRetriesOnConflicts)
{
    const QString database = qEnvironmentVariable(kWorkerVariable);
    if (database.isEmpty()) GTEST_SKIP() << "nur als Teilprozess von RechnungsnummerServer";
    fb::Database db(serverParams(database));
    db.attach();
    int made = 0;
    int conflicts = 0;
    while (made < kRechnungenJeProzess) {
        fb::Transaction tr(db, RechnungTransactionOptions());
        try {
            fb::Statement::selectRow(
                db, tr,
                QStringLiteral("EXECUTE PROCEDURE RECHNUNG_ERSTELLEN(-1, 2025, 1, 0, NULL, 'K1', "
                               "'12.03.2025', NULL, 1, 3, 'N', '0', NULL, NULL)"));
            tr.commit();
            ++made;
        } catch (const fb::Error& e) {
            // Under four writers the engine now and then reports a lost race inside the procedure as
            // "no current record for fetch operation"; that too counts as a conflict, retried like one.
            ASSERT_TRUE(e.isLockConflict()) << e.message().toStdString();
            tr.rollback();
            ++conflicts;
        }
    }
    std::printf("%d Rechnungen, %d Konflikte\n", made, conflicts);
    db.detach();
}

TEST(RechnungsnummerServer, FourProcessesNumberTheirInvoicesWithoutGapsOrDuplicates)
{
    const QString host = qEnvironmentVariable("RUVEXA_TEST_SERVER");
    if (host.isEmpty()) GTEST_SKIP() << "kein Firebird-Server";
    if (!qEnvironmentVariable(kWorkerVariable).isEmpty()) GTEST_SKIP() << "Teilprozess";

    // The schema database of the tests, copied where the server's own user may open it.
    const QString path = QStringLiteral("/tmp/ruvexa_rechnr_%1.fdb").arg(QCoreApplication::applicationPid());
    {
        schema::testing::SchemaTestDatabase built;
    }
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(schema::testing::SchemaTestDatabase::templatePath(), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther);
    const QString database = host + QStringLiteral(":") + path;
    fb::Database db(serverParams(database));
    db.attach();
    db.executeImmediate(QStringLiteral("INSERT INTO PERSON (ID, NAME1) VALUES (5003, 'Huber')"));
    db.executeImmediate(QStringLiteral("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (5004, 'K1', 5003)"));

    std::vector<std::unique_ptr<QProcess>> workers;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kWorkerVariable), database);
    for (int i = 0; i < kProzesse; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessEnvironment(env);
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=RechnungsnummerServerWorker.*")});
        ASSERT_TRUE(worker->waitForStarted());
        workers.push_back(std::move(worker));
    }
    for (auto& worker : workers) {
        // a safety limit against a hanging worker, not a measure of speed
        EXPECT_TRUE(worker->waitForFinished(10 * 60 * 1000));
        const QString output = QString::fromUtf8(worker->readAll());
        EXPECT_EQ(worker->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(worker->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("%1 Rechnungen").arg(kRechnungenJeProzess)))
            << output.toStdString();
        const qsizetype line = output.indexOf(QStringLiteral(" Rechnungen, "));
        if (line > 0)
            std::printf("%s\n",
                        qPrintable(output.mid(output.lastIndexOf(u'\n', line) + 1).section(u'\n', 0, 0)));
    }

    QVariantList expected;
    for (int nr = 1; nr <= kProzesse * kRechnungenJeProzess; ++nr)
        expected << nr;
    EXPECT_EQ(fb::testing::firstColumn(db, QStringLiteral("SELECT RECHNR FROM RECHNUNG ORDER BY RECHNR")),
              expected);
    EXPECT_EQ(fb::testing::firstColumn(db, QStringLiteral("SELECT LFDNR FROM RECHNUNGSKREIS")),
              QVariantList{kProzesse * kRechnungenJeProzess});
    db.drop();
    // the server's user may not remove a file of another user in a sticky folder
    QFile::remove(path);
}
