// A program of the suite as far as its engine goes: it starts its engine as the programs do
// (fb::UseLockFolderOfUser before the first database step), writes a row of its own into the database
// and stays attached until it sees the row of its peer, which another process writes meanwhile.
// Arguments: database file, own name, peer's name. Exit 0 when the peer's row was seen, 2 when the
// database refused the program, 3 when the peer's row never became visible.
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 1;
    fb::UseLockFolderOfUser();
    fb::ConnectionParams params;
    params.database = args[1];
    fb::Database db(params);
    try {
        db.attach();
        db.executeImmediate(
            QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES ('%1', 'da')").arg(args[2]));
        std::printf("%s\n", qgetenv("FIREBIRD_LOCK").constData());
        std::fflush(stdout);
        const QString peer = QStringLiteral("SELECT COUNT(*) FROM OPTIONS WHERE NAME = '%1'").arg(args[3]);
        // The peer writes within moments; the bound only keeps a broken run from hanging the test.
        for (int i = 0; i < 1200; ++i) {
            if (fb::testing::firstColumn(db, peer).value(0).toInt() == 1) return 0;
            QThread::msleep(100);
        }
        return 3;
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 2;
    }
}
