// A new database built from the schema scripts, as rvcreatedb and a new installation's first start
// build it: with forced writes off until it is complete, beside the same build with forced writes on
// throughout (every page written synchronously). Printed: the seconds of each and their ratio, measured
// in one run, alternating, in a folder below the working folder (on the disk, not in a memory file
// system, where synchronous writes cost nothing).
#include "bench/BenchSize.h"
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    const int rounds = BenchSize(3, 1);
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/createdb-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("Arbeitsordner nicht geschrieben\n");
        return 1;
    }
    const QString schemaDir = schema::testing::SchemaTestDatabase::schemaDir();
    const struct
    {
        const char* name;
        schema::BuildWrites writes;
    } kinds[] = {{"synchron durchgehend (alt)", schema::BuildWrites::ForcedThroughout},
                 {"synchron erst am Schluss (neu)", schema::BuildWrites::ForcedWhenComplete}};
    double seconds[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            fb::ConnectionParams p;
            p.database = dir.filePath(QStringLiteral("neu%1_%2.fdb").arg(round).arg(k));
            QElapsedTimer timer;
            timer.start();
            schema::createDatabaseFromSchema(p, schemaDir, kinds[k].writes);
            seconds[k] += timer.nsecsElapsed() / 1e9;
            QFile::remove(p.database);
        }
    }
    for (int k = 0; k < 2; ++k)
        std::printf("Neue Datenbank, %s: %.2f s je Datenbank\n", kinds[k].name, seconds[k] / rounds);
    std::printf("Verhältnis alt/neu: %.2f (%d Durchgänge)\n", seconds[0] / seconds[1], rounds);
    return 0;
}
