// rvdefaultconfig: the embedded default configuration of a workstation, written on first use and
// reused afterwards (every step only adds what is missing).
//
//   rvdefaultconfig --program-dir ORDNER --data-dir ORDNER --rvcreatedb PROGRAMM [--config NAME]
//   rvdefaultconfig --server-database HOST:DATEI [--server-admin NAME]  (admin password on stdin)
//
// - on a machine without a configuration, the database's owner "VEXAOWNER" apart from the service
//   account (value "OwnerUser" of HKEY_LOCAL_MACHINE\SOFTWARE\Ruvexa\Settings), its password made into
//   "Owner.ini" beside the machine's registry file, readable by the one who ran this only; the service
//   account's password into "Secrets.ini" there, readable by the program users' group as well;
// - "Application.ini" in the program folder (registry base "SOFTWARE\Ruvexa\", program ini "Ruvexa.ini");
// - under HKEY_LOCAL_MACHINE the configuration (default "Standard") with the data folder as "IniPath",
//   and "ProgData" with the data folder as installation base and data path, the program folder as
//   application path; a folder under the home folder is written as "${HOME}/...", so that every user
//   of the machine gets a configuration of their own;
// - in the data folder "Ruvexa.ini" naming the database "ruvexa.fdb" there, the folders Reports,
//   Script, SQL, Temp and DATA, and the database itself, created with rvcreatedb;
// - the login user "MEISTER" (role ROLLE_MEISTER) in the database's login list, with the role granted.
//   The embedded engine checks no passwords; the ini's password is made up for this workstation.
// - "Emission.ini" (the fuels' emission constants) in the data folder when none is there;
// - the folders Vorlagen and Serienbriefe in the data folder, when they are made, with the letter
//   templates shipped in the program folder's folders of that name;
// - on every run, the report templates shipped in the program folder's "Reports" into the data folder's
//   Reports, whence the program's start imports them into the database.
// - when it is missing, the empty device database "PVexa.db" in the program folder, whose tables the
//   synchronisation program fills for the mobile devices (its tables follow the configuration's database);
// - when they are missing, the empty findings databases "Blobdata.fdb" and "Blobdata.fb3" in the program
//   folder, with the login roles and ROLLE_SYNC, which the archive program puts in place of an archive.
// The database is made only while the configuration is made, and "Ruvexa.ini" is written last: once
// it names a database, that database is the user's, and a missing one is the program's error to report
// (a new empty one in its place would look as if the data were gone).
#include "foundation/system/EncryptorSettings.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ini/IniDocument.h"
#include "platform/registry/Registry.h"
#include "programs/pvexa/PVexaSections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void print(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

QString folderOf(const QString& path)
{
    QString f = QDir(path).absolutePath();
    return f.endsWith(u'/') ? f : f + u'/';
}

// "${HOME}/..." for a folder under the home folder.
QString portable(const QString& folder)
{
    const QString home = folderOf(QDir::homePath());
    return folder.startsWith(home) ? QStringLiteral("${HOME}/") + folder.mid(home.size()) : folder;
}

void setIfMissing(Registry& reg, const char* name, const QString& value)
{
    if (!reg.ValueExists(name)) reg.WriteString(name, value.toStdString());
}

// A password made once per installation, so that no two installations share one.
QString makePassword()
{
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
    return password;
}

// The service account's password is kept where the file's owner and the program users' group "ruvexa",
// where there is one, can read it: every workstation logs in with it before its user does.
void makeServicePassword()
{
    const QString file = InstallationSecretsFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const struct group* users = ::getgrnam("ruvexa");
    IniDocument secrets(file.toStdString());
    secrets.SetNewFileMode(users ? 0640 : 0600);
    secrets.WriteString("Settings", "ServicePassword", makePassword().toStdString());
    secrets.UpdateFile();
    if (users) ::chown(QFile::encodeName(file).constData(), static_cast<uid_t>(-1), users->gr_gid);
}

// The owner's password owns the database: only the administrator who makes the installation reads it.
void makeOwnerPassword()
{
    const QString file = OwnerSecretsFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniDocument secrets(file.toStdString());
    secrets.SetNewFileMode(0600);
    secrets.WriteString("Settings", "OwnerPassword", makePassword().toStdString());
    secrets.UpdateFile();
}

bool ownerOfItsOwn()
{
    return GetOwnerUser().compare(GetServiceUser(), Qt::CaseInsensitive) != 0;
}

// A new installation keeps the database's owner apart from the service account. One whose databases the
// service account owns already names no owner and stays so.
const char kOwnerUser[] = "VEXAOWNER";
void nameOwner()
{
    if (!ownerOfItsOwn()) {
        Registry settings(RegistryRoot::LocalMachine);
        if (!settings.OpenKey("\\SOFTWARE\\Ruvexa\\Settings", true)) throw RegistryError("Settings");
        settings.WriteString("OwnerUser", kOwnerUser);
    }
    if (GetOwnerPassword().isEmpty()) makeOwnerPassword();
}

// A server checks the passwords: the server's accounts of the service account and of the database owner
// get this installation's passwords (made here when there are none yet). The administrator's password
// comes from standard input, so that it shows in no process list.
int setServerPassword(const QString& database, const QString& admin)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    for (const QString& user : {GetServiceUser(), GetOwnerUser()}) {
        if (!identifier.match(user).hasMatch()) {
            print(stderr,
                  QStringLiteral("Der Name des Kontos \"%1\" ist kein gültiger Benutzername.").arg(user));
            return 2;
        }
    }
    QTextStream in(stdin);
    const QString adminPassword = in.readLine();
    if (GetServicePassword().isEmpty()) makeServicePassword();
    if (ownerOfItsOwn() && GetOwnerPassword().isEmpty()) makeOwnerPassword();
    fb::ConnectionParams p;
    p.database = database;
    p.user = admin;
    p.password = adminPassword;
    // An administrator other than SYSDBA may manage users only through this role.
    p.role = QStringLiteral("RDB$ADMIN");
    fb::Database db(p);
    // The server's accounts are managed through an attachment to a database. The main database is
    // usually made only afterwards, by its owner: while its file does not exist, an empty database stands
    // in its place for these statements and is dropped again, so that it uses the same accounts.
    bool standIn = false;
    try {
        db.attach();
    } catch (const fb::Error& e) {
        if (!e.isMissingFile()) throw;
        db.create();
        standIn = true;
    }
    const auto done = [&] {
        if (!db.isAttached()) return;
        if (standIn)
            db.drop();
        else
            db.detach();
    };
    try {
        const auto setPassword = [&](const QString& user, QString password) {
            password.replace(QLatin1Char('\''), QLatin1String("''"));
            db.executeImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(user, password));
        };
        setPassword(GetServiceUser(), GetServicePassword());
        if (ownerOfItsOwn()) {
            setPassword(GetOwnerUser(), GetOwnerPassword());
            // The owner builds the installation's databases (rvcreatedb, the test database, the
            // reorganisation); the service account, whose password every workstation knows, does not.
            db.executeImmediate(QStringLiteral("GRANT CREATE DATABASE TO USER %1").arg(GetOwnerUser()));
        }
    } catch (...) {
        try {
            done();
        } catch (const fb::Error&) {
            // The error that stopped the set-up is the one to report.
        }
        throw;
    }
    done();
    print(
        stdout,
        QStringLiteral("Das Kennwort des Dienstkontos %1 ist auf dem Server gesetzt.").arg(GetServiceUser()));
    if (ownerOfItsOwn())
        print(stdout, QStringLiteral("Das Kennwort des Eigentümers %1 ist auf dem Server gesetzt; er darf "
                                     "Datenbanken anlegen.")
                          .arg(GetOwnerUser()));
    return 0;
}

// The shipped report templates: each set (<Name>.dat with its template .frf and, where shipped, its
// background .frh and data set definition .wsq) goes to the configuration's reports folder once per
// content. "GelieferteReports.ini" in the data folder keeps a digest of every set delivered: the start
// imports and deletes the files, and the same set copied again at every start would replace a report
// the user has redesigned since. The files are written under a temporary name and renamed, the .dat
// last, as the import looks for it; a set that cannot be read or written whole leaves nothing behind.
void deliverReports(const QString& programDir, const QString& dataDir)
{
    const QDir shipped(programDir + QStringLiteral("Reports"));
    const QDir target(dataDir + QStringLiteral("Reports"));
    IniDocument delivered((dataDir + QStringLiteral("GelieferteReports.ini")).toStdString());
    for (const QString& dat : shipped.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        const QString name = dat.chopped(4);
        QList<QPair<QString, QByteArray>> files;
        bool complete = true;
        for (const char* ext : {".frf", ".frh", ".wsq", ".dat"}) {
            const QString file = name + QLatin1String(ext);
            QFile source(shipped.filePath(file));
            if (!source.exists()) {
                if (qstrcmp(ext, ".frf") == 0) complete = false;
                continue;
            }
            if (!source.open(QIODevice::ReadOnly)) {
                complete = false;
                continue;
            }
            files.append({file, source.readAll()});
        }
        if (!complete) {
            print(stderr,
                  QStringLiteral("Der Report \"%1\" wird nicht geliefert: seine Dateien sind unvollständig.")
                      .arg(name));
            continue;
        }
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (const auto& [file, bytes] : files) {
            digest.addData(file.toUtf8());
            digest.addData(QByteArrayLiteral("\0"));
            digest.addData(bytes);
        }
        const std::string key = name.toStdString();
        const std::string content = digest.result().toHex().toStdString();
        if (delivered.ReadString("Reports", key, "") == content) continue;

        QStringList written;
        bool ok = true;
        for (const auto& [file, bytes] : files) {
            QFile temporary(target.filePath(file + QStringLiteral(".tmp")));
            if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                temporary.write(bytes) != bytes.size()) {
                ok = false;
                break;
            }
            temporary.close();
            written << file;
        }
        QStringList renamed;
        for (const QString& file : written) {
            if (!ok) break;
            const QString finalName = target.filePath(file);
            if (QFileInfo::exists(finalName) && !QFile::remove(finalName)) ok = false;
            if (ok && QFile::rename(target.filePath(file + QStringLiteral(".tmp")), finalName))
                renamed << file;
            else
                ok = false;
        }
        for (const QString& file : written)
            QFile::remove(target.filePath(file + QStringLiteral(".tmp")));
        if (!ok) {
            // nothing of a half-delivered set may reach the import
            for (const QString& file : renamed)
                QFile::remove(target.filePath(file));
            print(stderr,
                  QStringLiteral("Der Report \"%1\" konnte nicht in den Reportordner geschrieben werden.")
                      .arg(name));
            continue;
        }
        delivered.WriteString("Reports", key, content);
    }
    if (delivered.modified()) delivered.UpdateFile();
}

// The shipped letter templates: "Vorlagen" (the templates of the form selection) and "Serienbriefe" (the
// serial letter templates), from the program folder or, in a build, from the source tree, go to the
// folders of that name in the data folder when the folder is made. A folder that is there is the office's:
// its templates may have been changed or put away on purpose, and nothing is added to it.
void deliverTemplates(const QString& programDir, const QString& dataDir)
{
    for (const QString sub : {QStringLiteral("Vorlagen"), QStringLiteral("Serienbriefe")}) {
        const QString target = dataDir + sub;
        if (QFileInfo::exists(target)) continue;
        QDir shipped(programDir + sub);
        if (!shipped.exists())
            shipped.setPath(ruvexa::BuildSourceDir() + QStringLiteral("/documents/templates/shipped/") + sub);
        QDir().mkpath(target);
        for (const QFileInfo& file : shipped.entryInfoList(QDir::Files, QDir::Name))
            if (!QFile::copy(file.absoluteFilePath(), target + u'/' + file.fileName()))
                print(stderr,
                      QStringLiteral("Die Vorlage \"%1\" konnte nicht in den Ordner %2 geschrieben werden.")
                          .arg(file.fileName(), target));
    }
}

// "Emission.ini", the fuels' constants of the emission calculation, shipped beside the program (in a
// build: in the source tree), goes into the data folder, the configuration's ini folder where the
// calculation reads it, when none is there: a file that is there is the office's and stays.
void deliverEmissionIni(const QString& programDir, const QString& dataDir)
{
    const QString target = dataDir + QStringLiteral("Emission.ini");
    if (QFileInfo::exists(target)) return;
    QString shipped = programDir + QStringLiteral("Emission.ini");
    if (!QFileInfo::exists(shipped))
        shipped = ruvexa::BuildSourceDir() + QStringLiteral("/appliances/emission/Emission.ini");
    const QString temporary = target + QStringLiteral(".neu");
    QFile::remove(temporary);
    if (!QFile::copy(shipped, temporary) || !QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        print(stderr, QStringLiteral("Die Datei \"Emission.ini\" konnte nicht in den Ordner %1 geschrieben werden.")
                          .arg(dataDir));
    }
}

// The device database's template, written from the database's own columns; a failure leaves the
// configuration usable (only the synchronisation program needs the file) and is reported.
void writeDeviceTemplate(const QString& programDir, const QString& database)
{
    const QString file = programDir + QStringLiteral("PVexa.db");
    if (QFileInfo::exists(file)) return;
    try {
        fb::ConnectionParams p;
        p.database = database;
        p.user = GetOwnerUser();
        p.password = GetOwnerPassword();
        fb::Database db(p);
        db.attach();
        WritePVexaTemplate(db, file);
        db.detach();
    } catch (const fb::Error& e) {
        print(stderr,
              QStringLiteral("Die Vorlage %1 konnte nicht geschrieben werden: %2").arg(file, e.message()));
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("Die Vorlage %1 konnte nicht geschrieben werden: %2")
                          .arg(file, QString::fromUtf8(e.what())));
    }
}

// The empty findings databases "Blobdata.fdb" and "Blobdata.fb3", which the archive program puts in
// place of an archived findings database, made with rvcreatedb from the findings schema beside it (or
// in the source tree of a build). A failure leaves the configuration usable and is reported.
void writeFindingsTemplates(const QString& programDir, const QString& createProgram)
{
    const QString fdb = programDir + QStringLiteral("Blobdata.fdb");
    const QString fb3 = programDir + QStringLiteral("Blobdata.fb3");
    if (QFileInfo::exists(fdb) && QFileInfo::exists(fb3)) return;
    const QString beside = QFileInfo(createProgram).absolutePath();
    QString schema;
    for (const QString& candidate : {beside + QStringLiteral("/database/blobdata"),
                                     beside + QStringLiteral("/../share/ruvexa/database/blobdata"),
                                     ruvexa::BuildSourceDir() + QStringLiteral("/database/blobdata")}) {
        if (QFileInfo::exists(candidate + QStringLiteral("/10-tables"))) {
            schema = candidate;
            break;
        }
    }
    if (schema.isEmpty()) {
        print(stderr, QStringLiteral(
                          "Die leere Befunddatenbank konnte nicht angelegt werden: kein Schema gefunden."));
        return;
    }
    // Each file appears whole under its name or not at all.
    const QString temporary = programDir + QStringLiteral("Blobdata.tmp");
    for (const QString& target : {fdb, fb3}) {
        if (QFileInfo::exists(target)) continue;
        QFile::remove(temporary);
        // The second file is a copy of the first: both are the same empty database.
        const QString made = target == fb3 && QFileInfo::exists(fdb) ? fdb : QString();
        const bool written =
            made.isEmpty()
                ? QProcess::execute(createProgram, {QStringLiteral("--schema"), schema, temporary}) == 0
                : QFile::copy(made, temporary);
        if (!written || !QFile::rename(temporary, target)) {
            QFile::remove(temporary);
            print(stderr,
                  QStringLiteral("Die leere Befunddatenbank %1 konnte nicht angelegt werden.").arg(target));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fb::UseLockFolderOfUser();
    QCoreApplication::setApplicationName(QStringLiteral("rvdefaultconfig"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Legt die eingebettete Standardkonfiguration an."));
    parser.addHelpOption();
    const QCommandLineOption programOption(QStringLiteral("program-dir"), QStringLiteral("Programmordner"),
                                           QStringLiteral("ORDNER"));
    const QCommandLineOption dataOption(QStringLiteral("data-dir"), QStringLiteral("Datenordner"),
                                        QStringLiteral("ORDNER"));
    const QCommandLineOption createOption(QStringLiteral("rvcreatedb"), QStringLiteral("Programm rvcreatedb"),
                                          QStringLiteral("PROGRAMM"));
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Name der Konfiguration"),
                                          QStringLiteral("NAME"), QStringLiteral("Standard"));
    const QCommandLineOption serverOption(
        QStringLiteral("server-database"),
        QStringLiteral("Datenbank auf dem Server (Kennwort des Dienstkontos setzen)"),
        QStringLiteral("HOST:DATEI"));
    const QCommandLineOption adminOption(QStringLiteral("server-admin"),
                                         QStringLiteral("Administrator des Servers"), QStringLiteral("NAME"),
                                         QStringLiteral("SYSDBA"));
    parser.addOptions({programOption, dataOption, createOption, configOption, serverOption, adminOption});
    parser.process(app);
    if (parser.isSet(serverOption)) {
        try {
            return setServerPassword(parser.value(serverOption), parser.value(adminOption));
        } catch (const fb::Error& e) {
            print(stderr, QStringLiteral("Datenbankfehler: %1").arg(e.message()));
            return 1;
        }
    }
    if (!parser.isSet(programOption) || !parser.isSet(dataOption) || !parser.isSet(createOption)) {
        print(stderr, QStringLiteral("Bitte --program-dir, --data-dir und --rvcreatedb angeben."));
        return 2;
    }
    const QString programDir = folderOf(parser.value(programOption));
    const QString dataDir = folderOf(parser.value(dataOption));

    try {
        // Application.ini
        IniDocument appIni((programDir + QStringLiteral("Application.ini")).toStdString());
        if (!appIni.ValueExists("Settings", "REGISTRYBASE"))
            appIni.WriteString("Settings", "REGISTRYBASE", "SOFTWARE\\Ruvexa\\");
        if (!appIni.ValueExists("Settings", "INIFILE"))
            appIni.WriteString("Settings", "INIFILE", "Ruvexa.ini");
        if (!appIni.ValueExists("Settings", "APPLICATIONNAME"))
            appIni.WriteString("Settings", "APPLICATIONNAME", "Ruvexa");
        if (appIni.modified()) appIni.UpdateFile();
        std::string base = appIni.ReadString("Settings", "REGISTRYBASE", "SOFTWARE\\Ruvexa\\");
        if (base.empty() || base.back() != '\\') base += '\\';
        const std::string iniName = appIni.ReadString("Settings", "INIFILE", "Ruvexa.ini");

        // The registry entries of the installation and the configuration.
        Registry reg(RegistryRoot::LocalMachine);
        if (!reg.OpenKey("\\" + base + "ProgData", true)) throw RegistryError("ProgData");
        setIfMissing(reg, "ProgPath", portable(dataDir));
        setIfMissing(reg, "ApplicationPath", programDir);
        setIfMissing(reg, "DataPath", portable(dataDir));
        reg.CloseKey();
        Registry configs(RegistryRoot::LocalMachine);
        const bool anyConfig = configs.OpenKeyReadOnly("\\" + base + "Config") && configs.HasSubKeys();
        if (!anyConfig) {
            Registry cfg(RegistryRoot::LocalMachine);
            if (!cfg.OpenKey("\\" + base + "Config\\" + parser.value(configOption).toStdString(), true))
                throw RegistryError("Config");
            setIfMissing(cfg, "IniPath", portable(dataDir));
        }

        if (GetServicePassword().isEmpty()) makeServicePassword();

        // Folders, program ini, database.
        for (const char* sub : {"Reports", "Script", "SQL", "Temp", "DATA"})
            QDir().mkpath(dataDir + QLatin1String(sub));
        deliverReports(programDir, dataDir);
        deliverTemplates(programDir, dataDir);
        deliverEmissionIni(programDir, dataDir);
        const QString database = dataDir + QStringLiteral("ruvexa.fdb");
        IniDocument ini((dataDir + QString::fromStdString(iniName)).toStdString());
        if (ini.ValueExists("Einstellungen", "DATENBANK")) {
            const QString iniDatabase =
                QString::fromStdString(ini.ReadString("Einstellungen", "DATENBANK", ""));
            writeDeviceTemplate(programDir, iniDatabase);
            writeFindingsTemplates(programDir, parser.value(createOption));
            print(stdout, QStringLiteral("Konfiguration vorhanden (Datenbank %1).").arg(iniDatabase));
            return 0;
        }
        if (!QFileInfo::exists(database)) {
            if (!anyConfig) nameOwner();
            const int rc = QProcess::execute(parser.value(createOption), {database});
            if (rc != 0) {
                print(stderr, QStringLiteral("Die Datenbank %1 konnte nicht angelegt werden.").arg(database));
                return 1;
            }
            // Whoever opens the file embedded may claim any user, the owner too: only its owner (and the
            // program users' group "ruvexa", where there is one) may, not everybody of the owner's group.
            const struct group* users = ::getgrnam("ruvexa");
            const QByteArray file = QFile::encodeName(database);
            if (users) ::chown(file.constData(), static_cast<uid_t>(-1), users->gr_gid);
            ::chmod(file.constData(), users ? 0660 : 0600);
        }
        // The login user of the configuration.
        fb::ConnectionParams p;
        p.database = database;
        p.user = GetOwnerUser();
        p.password = GetOwnerPassword();
        fb::Database db(p);
        db.attach();
        {
            fb::Transaction tr(db);
            fb::Statement st(db, tr);
            st.prepare(QStringLiteral("UPDATE OR INSERT INTO DBUSER (NAME, ROLLE, SACHBEARBEITER) "
                                      "VALUES ('MEISTER', 'ROLLE_MEISTER', 'Meister') MATCHING (NAME)"));
            st.execute();
            tr.commit();
        }
        db.executeImmediate(QStringLiteral("GRANT ROLLE_MEISTER TO MEISTER"));
        db.detach();
        writeDeviceTemplate(programDir, database);
        writeFindingsTemplates(programDir, parser.value(createOption));

        // It holds the login password: readable by its owner only.
        ini.SetNewFileMode(0600);
        ini.WriteString("Einstellungen", "DATENBANK", database.toStdString());
        ini.WriteString("Einstellungen", "USERNAME", "MEISTER");
        ini.WriteString("Einstellungen", "ROLLE", "ROLLE_MEISTER");
        ini.WriteString("Einstellungen", "PASSWORT",
                        QString::number(QRandomGenerator::system()->generate64(), 36).toStdString());
        ini.WriteString("Einstellungen", "TEMP", (dataDir + QStringLiteral("Temp/")).toStdString());
        ini.UpdateFile();
        print(stdout, QStringLiteral("Standardkonfiguration bereit: %1")
                          .arg(dataDir + QString::fromStdString(iniName)));
    } catch (const fb::Error& e) {
        print(stderr, QStringLiteral("Datenbankfehler: %1").arg(e.message()));
        return 1;
    } catch (const std::exception& e) {
        print(stderr, QStringLiteral("Fehler: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
