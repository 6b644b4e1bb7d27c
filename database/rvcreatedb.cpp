// rvcreatedb: creates a new, empty Ruvexa database from the schema scripts.
//
//   rvcreatedb [--schema ORDNER] [--user NAME] [--password-stdin] [--replace] DATENBANK
//
// DATENBANK is a file for the embedded engine or "server:pfad" / "server/port:pfad" for a Firebird
// server; there the user must already exist. The database belongs to the given user, by default the
// owner of the settings (GetOwnerUser). The owner's password comes from the first line of standard input
// (--password-stdin) or the environment (RUVEXA_DB_PASSWORD), never from the command line, which every
// user of the machine can read; without either, the owner's password of the settings. The service
// account, when it is not the owner, gets only the reading of the login list.
#include "database/SchemaBuilder.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

void print(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

QString schemaDirFromBuild()
{
    const QString dir = ruvexa::BuildSourceDir() + QStringLiteral("/database");
    if (!schema::schemaFiles(dir).isEmpty()) return dir;
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    QCoreApplication::setApplicationName(QStringLiteral("rvcreatedb"));

    const schema::OwnerAccount account = schema::ownerAccount();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Legt eine neue Ruvexa-Datenbank aus den Skripten an."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DATENBANK"),
                                 QStringLiteral("Datei der neuen Datenbank oder server:pfad"));
    const QCommandLineOption schemaOption(QStringLiteral("schema"), QStringLiteral("Ordner der Skripte"),
                                          QStringLiteral("ORDNER"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("Eigentümer der Datenbank (Vorgabe: Eigentümer der Einstellungen)"),
                                        QStringLiteral("NAME"), account.user);
    const QCommandLineOption passwordOption(QStringLiteral("password-stdin"),
                                            QStringLiteral("Passwort des Eigentümers aus der ersten Zeile "
                                                           "der Standardeingabe lesen"));
    const QCommandLineOption replaceOption(QStringLiteral("replace"),
                                           QStringLiteral("Eine vorhandene Datei ersetzen"));
    parser.addOptions({schemaOption, userOption, passwordOption, replaceOption});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        print(stderr, QStringLiteral("Bitte genau eine Datenbank angeben."));
        return 2;
    }
    QString schemaDir = parser.value(schemaOption);
    if (schemaDir.isEmpty()) schemaDir = schema::defaultSchemaDir();
    if (schemaDir.isEmpty()) schemaDir = schemaDirFromBuild();
    if (schemaDir.isEmpty()) {
        print(stderr,
              QStringLiteral("Der Ordner mit den Skripten der Datenbank wurde nicht gefunden (--schema)."));
        return 2;
    }

    fb::ConnectionParams params;
    params.database = args.first();
    params.user = parser.value(userOption);
    params.password = account.password;
    if (parser.isSet(passwordOption)) {
        QTextStream in(stdin);
        params.password = in.readLine();
    } else if (!qEnvironmentVariableIsEmpty("RUVEXA_DB_PASSWORD")) {
        params.password = qEnvironmentVariable("RUVEXA_DB_PASSWORD");
    }

    if (fb::Database::isLocalName(params.database) && QFileInfo::exists(params.database)) {
        if (!parser.isSet(replaceOption)) {
            print(stderr, QStringLiteral("Die Datei \"%1\" gibt es bereits (--replace ersetzt sie).")
                              .arg(params.database));
            return 1;
        }
        if (!QFile::remove(params.database)) {
            print(stderr, QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden.").arg(params.database));
            return 1;
        }
    }

    QElapsedTimer timer;
    timer.start();
    try {
        schema::createDatabaseFromSchema(params, schemaDir);
    } catch (const ERuVexaError& e) {
        print(stderr, e.message());
        return 1;
    } catch (const fb::Error& e) {
        print(stderr, QStringLiteral("Die Datenbank konnte nicht angelegt werden.\n") + e.message());
        return 1;
    }
    print(stdout, QStringLiteral("Datenbank \"%1\" angelegt (%2 Skripte, %3 s).")
                      .arg(params.database)
                      .arg(schema::schemaFiles(schemaDir).size())
                      .arg(QString::number(timer.elapsed() / 1000.0, 'f', 1)
                               .replace(QLatin1Char('.'), QLatin1Char(','))));
    return 0;
}
