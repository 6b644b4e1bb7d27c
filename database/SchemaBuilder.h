#pragma once

#include <QString>
#include <QStringList>

namespace fb {
struct ConnectionParams;
}

// Building a new database from the schema scripts of this folder (see README.md).
namespace schema {

// The script files of a schema folder in the order they run: the phase folders ("10-tables",
// "20-views" ...) in name order and in each the "*.sql" files in name order.
QStringList schemaFiles(const QString& schemaDir);

// How the pages of a new database reach the disk while it is built.
enum class BuildWrites
{
    // Forced writes off while the scripts run (the engine writes pages when it sees fit, not each one
    // synchronously before a commit returns), switched on once the database is complete, as a restore
    // does: a build that fails is dropped anyway, and the finished database keeps forced writes.
    ForcedWhenComplete,
    // Forced writes on from the start (every page written synchronously): only to compare with.
    ForcedThroughout,
};

// Creates the database params.database (dialect 1, default character set WIN1252, page size 8192)
// and runs every script of schemaDir into it with TZPFIBScript. The user of params owns the new
// database and every object in it; pass the owner's account (ownerAccount), which then needs no grants.
// Where the schema has the service account's role, the service account (when it is not the owner) gets
// it, and with it only the reading of the login list. A failing
// statement drops the half-built database and raises ERuVexaError naming the script file, the
// statement number and the server's message.
void createDatabaseFromSchema(const fb::ConnectionParams& params, const QString& schemaDir,
                              BuildWrites writes = BuildWrites::ForcedWhenComplete);

// The schema folder of an installed program: "database" next to the program file or
// "../share/ruvexa/database" beside its folder; empty when neither holds scripts.
QString defaultSchemaDir();

// The account that owns new databases: GetOwnerUser and GetOwnerPassword of the foundation
// (foundation/system/ServiceAccount.h), the one place its settings are read.
struct OwnerAccount
{
    QString user;
    QString password;
};
OwnerAccount ownerAccount();

} // namespace schema
