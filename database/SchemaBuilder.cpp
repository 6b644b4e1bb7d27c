#include "database/SchemaBuilder.h"

#include "foundation/data/ZPFIBScript.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace schema {

QStringList schemaFiles(const QString& schemaDir)
{
    QStringList files;
    const QDir root(schemaDir);
    const QStringList phases =
        root.entryList({QStringLiteral("[0-9][0-9]-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& phase : phases) {
        const QDir dir(root.filePath(phase));
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            files << dir.filePath(file);
    }
    return files;
}

void createDatabaseFromSchema(const fb::ConnectionParams& params, const QString& schemaDir)
{
    const QStringList files = schemaFiles(schemaDir);
    if (files.isEmpty())
        throw ERuVexaError(
            QStringLiteral("Im Ordner \"%1\" liegen keine Skripte der Datenbank.").arg(schemaDir));

    fb::ConnectionParams p = params;
    p.dialect = 1;
    fb::Database db(p);
    db.create(8192, QStringLiteral("WIN1252"));

    QString file;
    int statementNo = 0;
    auto dropAndRaise = [&](const QString& message) {
        try {
            if (!db.isAttached()) db.attach();
            db.drop();
        } catch (const fb::Error&) {
            // The error that stopped the build is the one to report.
        }
        throw ERuVexaError(
            QStringLiteral("Die Datenbank konnte nicht angelegt werden.\n%1, Anweisung %2:\n%3")
                .arg(QDir(schemaDir).relativeFilePath(file))
                .arg(statementNo)
                .arg(message));
    };
    try {
        fb::Transaction tr(db);
        TZPFIBScript script;
        script.SetDatabase(&db);
        script.SetTransaction(&tr);
        script.SetFailOnError(true);
        for (const QString& f : files) {
            file = f;
            statementNo = 0;
            script.OnNewStatement = [&](TZPFIBScript*, int no, const QStringList&) { statementNo = no; };
            script.ExecuteFile(f);
        }
    } catch (const fb::Error& e) {
        dropAndRaise(e.message());
    } catch (const ERuVexaError& e) {
        dropAndRaise(e.message());
    }
    db.detach();
}

QString defaultSchemaDir()
{
    const QString base = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {base + QStringLiteral("/database"), base + QStringLiteral("/../share/ruvexa/database")}) {
        if (!schemaFiles(candidate).isEmpty()) return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

ServiceAccount serviceAccount()
{
    ServiceAccount account;
    account.user = GetServiceUser();
    account.password = GetServicePassword();
    return account;
}

} // namespace schema
