/*
 * Builds a new Firebird database by running the numbered SQL scripts of a folder in order.
 * createDatabaseFromSchema takes its list from schemaFiles, creates the database, runs the
 * scripts, grants the service role and, unless forced writes were on from the start, detaches and
 * switches them on. A database or program error after the creation goes to dropAndRaise, which
 * tries to drop the database and raises ERuVexaError.
 */
#include "database/SchemaBuilder.h"

#include "foundation/data/ZPFIBScript.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Services.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace schema {

QStringList schemaFiles(const QString& schemaDir)
{
    QStringList files;
    const QDir root(schemaDir);
    // Two digits make name order the numeric order: "10-tables" comes before "20-views", while
    // "5-x" does not match. A missing folder gives an empty list.
    const QStringList phases =
        root.entryList({QStringLiteral("[0-9][0-9]-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& phase : phases) {
        const QDir dir(root.filePath(phase));
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            files << dir.filePath(file);
    }
    return files;
}

namespace {

// Every workstation knows the service account's password: of a database it does not own it gets the
// role that reads the login list before the user logs in, and nothing more.
void grantServiceRole(fb::Database& db, const QString& owner)
{
    // The name goes unquoted into the GRANT text, so it must be a plain identifier of 1 to 31
    // characters; otherwise the grant is skipped without an error.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    const QString service = GetServiceUser();
    if (!identifier.match(service).hasMatch() || service.compare(owner, Qt::CaseInsensitive) == 0) return;
    fb::Transaction tr(db);
    const bool hasRole =
        !fb::Statement::selectRow(
             db, tr, QStringLiteral("SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = '%1'").arg(ServiceRole()))
             .isEmpty();
    tr.commit();
    if (hasRole) db.executeImmediate(QStringLiteral("GRANT %1 TO %2").arg(ServiceRole(), service));
}

} // namespace

void createDatabaseFromSchema(const fb::ConnectionParams& params, const QString& schemaDir,
                              BuildWrites writes)
{
    const QStringList files = schemaFiles(schemaDir);
    if (files.isEmpty())
        throw ERuVexaError(
            QStringLiteral("Im Ordner \"%1\" liegen keine Skripte der Datenbank.").arg(schemaDir));

    fb::ConnectionParams p = params;
    p.dialect = 1;
    fb::Database db(p);
    const bool forcedAtOnce = writes == BuildWrites::ForcedThroughout;
    // Stays outside the try block: if creating fails because a database already exists at that
    // path, dropAndRaise must not attach to it and drop it.
    db.create(8192, QStringLiteral("WIN1252"), forcedAtOnce);

    QString file;
    int statementNo = 0;
    auto dropAndRaise = [&](const QString& message) {
        try {
            // When the switch to forced writes fails, the build has already detached, and a drop
            // needs an attachment.
            if (!db.isAttached()) db.attach();
            db.drop();
        } catch (const fb::Error&) {
            // The error that stopped the build is the one to report.
        }
        if (file.isEmpty())
            throw ERuVexaError(QStringLiteral("Die Datenbank konnte nicht angelegt werden.\n") + message);
        throw ERuVexaError(
            QStringLiteral("Die Datenbank konnte nicht angelegt werden.\n%1, Anweisung %2:\n%3")
                .arg(QDir(schemaDir).relativeFilePath(file))
                .arg(statementNo)
                .arg(message));
    };
    try {
        {
            // This scope ends the script and its transaction before the grant and the detach;
            // after an exception both are gone before the handler drops the database.
            fb::Transaction tr(db);
            TZPFIBScript script;
            script.SetDatabase(&db);
            script.SetTransaction(&tr);
            script.SetFailOnError(true);
            for (const QString& f : files) {
                file = f;
                statementNo = 0;
                // Keeps the number last reported for dropAndRaise; 0 means the script failed
                // before reporting a statement.
                script.OnNewStatement = [&](TZPFIBScript*, int no, const QStringList&) { statementNo = no; };
                script.ExecuteFile(f);
            }
        }
        grantServiceRole(db, p.user);
        if (!forcedAtOnce) {
            // Complete: from now on every commit reaches the disk before it returns. The engine writes
            // the pages it still holds when the last attachment ends, before the switch.
            file.clear();
            statementNo = 0;
            // With file empty, a failure from here on is reported without a script name.
            db.detach();
            fb::Services(p).setForcedWrites(true);
        }
    } catch (const fb::Error& e) {
        dropAndRaise(e.message());
    } catch (const ERuVexaError& e) {
        dropAndRaise(e.message());
    }
    if (db.isAttached()) db.detach();
}

QString defaultSchemaDir()
{
    const QString base = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {base + QStringLiteral("/database"), base + QStringLiteral("/../share/ruvexa/database")}) {
        // The first folder with scripts wins; the canonical path no longer contains the "..".
        if (!schemaFiles(candidate).isEmpty()) return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

OwnerAccount ownerAccount()
{
    OwnerAccount account;
    account.user = GetOwnerUser();
    account.password = GetOwnerPassword();
    return account;
}

} // namespace schema
