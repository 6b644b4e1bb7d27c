#include "admin/DatenCheckBackup.h"

#include "admin/FormCheckBackup.h"
#include "admin/FormDBBackup.h"
#include "components/edits/ZPFilenameEdit.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/FirebirdTools.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/FormatSettings.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/ini/IniFile.h"
#include "shell/app/TCTInit.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <memory>
#include <stdexcept>

namespace {

const QString kComputer = QStringLiteral("BACKUP_COMPUTER");
const QString kDir = QStringLiteral("BACKUP_DIR");
const QString kLastCheck = QStringLiteral("BACKUP_LASTCHECK");

QString shortDate(const QDate& date)
{
    return date.toString(FormatSettings().ShortDateFormat);
}

bool isFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The backup programs leave "*.tmp" files of broken runs behind; they only fill the folder.
void deleteOldTmpFiles(const QString& folder)
{
    const QDateTime before = QDateTime::currentDateTime().addDays(-TDMCheckBackup::TmpFileDays);
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden))
        if (info.lastModified() < before) QFile::remove(info.absoluteFilePath()); // a failure: next file
}

} // namespace

TDMCheckBackup::TDMCheckBackup(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMCheckBackup"));
    auto* transaction = new TZPTransaction(this);
    transaction->setObjectName(QStringLiteral("Transaction"));
    OPTIONS = NamedDataSet(
        this, "OPTIONS", QStringLiteral("SELECT NAME, WERT FROM OPTIONS\nWHERE Name STARTING WITH 'BACKUP'"));
    OPTIONS->SetInsertSQL(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, :WERT)"));
    OPTIONS->SetUpdateSQL(QStringLiteral("UPDATE OPTIONS SET NAME=:NAME, WERT=:WERT WHERE NAME=:OLD_NAME"));
    OPTIONS->SetDeleteSQL(QStringLiteral("DELETE FROM OPTIONS WHERE NAME=:OLD_NAME"));
    QRYGenID = NamedQuery(this, "QRYGenID", QStringLiteral("SELECT GEN_ID(G$ID, 0) FROM Firma"));
    SetTransaction(transaction);
}

TDMCheckBackup::~TDMCheckBackup() = default;

void TDMCheckBackup::AfterConstruction()
{
    TDMFIBVater::AfterConstruction();
    SchedulerError.clear();
    BackupDir.clear();
    if (IsCheckWanted() && CheckBackup()) SetBackupOption(kLastCheck, QString());
    if (Transaction() && Transaction()->Active()) Transaction()->Commit();
}

QString TDMCheckBackup::StationName()
{
    TDMDBConnect* connection = TDMDBConnect::Global();
    return connection ? connection->GetStationName() : TDMDBConnect::GetComputerName();
}

// Entries, not text: "PC1" is not one of "XPC1,PC2".
bool TDMCheckBackup::ListHoldsStation(const QString& List, const QString& Station, Qt::CaseSensitivity Cs)
{
    for (const QString& entry : List.split(u','))
        if (!entry.isEmpty() && entry.compare(Station, Cs) == 0) return true;
    return false;
}

bool TDMCheckBackup::locateOption(const QString& Name)
{
    if (!OPTIONS->Active()) OPTIONS->Open();
    return OPTIONS->Locate(QStringLiteral("NAME"), Name);
}

QString TDMCheckBackup::optionValue(const QString& Name)
{
    return locateOption(Name) ? OPTIONS->FieldByName(QStringLiteral("WERT"))->AsString() : QString();
}

void TDMCheckBackup::commitRetaining()
{
    if (Transaction() && Transaction()->Active()) Transaction()->CommitRetaining();
}

void TDMCheckBackup::SetBackupOption(const QString& Name, const QString& Value)
{
    if (locateOption(Name))
        OPTIONS->Edit();
    else
        OPTIONS->Append();
    OPTIONS->FieldByName(QStringLiteral("NAME"))->SetAsString(Name);
    data::Field* wert = OPTIONS->FieldByName(QStringLiteral("WERT"));
    if (Name == kComputer) {
        const QString stored = wert->AsString();
        if (stored.isEmpty())
            wert->SetAsString(Value);
        else if (!ListHoldsStation(stored, Value, Qt::CaseSensitive))
            wert->SetAsString(stored + u',' + Value);
    } else if (Value.isEmpty()) {
        wert->Clear();
    } else {
        wert->SetAsString(Value);
    }
    OPTIONS->Post();
    commitRetaining();
}

bool TDMCheckBackup::IsCheckWanted()
{
    QRYGenID->ExecQuery();
    const qint64 id = QRYGenID->Eof() ? 0 : QRYGenID->Fields(0).AsInt64();
    QRYGenID->Close();
    return id >= 1 && id <= 99999999 && !BackupCheckOff() &&
           !GetProgramSettingStr(QStringLiteral("DATENBANK")).contains(QLatin1String("TestDB"));
}

bool TDMCheckBackup::CheckBackup()
{
    if (OPTIONS->Active()) OPTIONS->Close();
    OPTIONS->Open();
    int code = 20;
    const bool found = locateOption(kComputer);
    ComputerList.clear();
    if (found) {
        ComputerList = OPTIONS->FieldByName(QStringLiteral("WERT"))->AsString().toUpper() + u',';
        if (!ListHoldsStation(ComputerList, StationName().toUpper(), Qt::CaseSensitive)) {
            // Another computer is responsible: this one takes over only once that one kept silent for
            // the whole waiting period.
            if (IsWithinWaitingPeriod()) return false;
            code = 8;
        } else if (locateOption(kDir)) {
            BackupDir = OPTIONS->FieldByName(QStringLiteral("WERT"))->AsString();
            code = CheckBackupFolder();
            if (code == 0) return true;
        }
    }
    // A computer that is not responsible tries its own scheduler to take over; when that fails, what is
    // due is the report of the silent checker, not the state of a scheduler it may never have had.
    int schedulerCode = code;
    if (code > 4 && code <= 20 && CheckScheduler(schedulerCode)) {
        schedulerCode = CheckBackupFolder();
        if (code != 8 || schedulerCode == 0) code = schedulerCode;
        if (code == 0) {
            if (found) return true;
            MessageDlg(QStringLiteral("Die Sicherung wurde erfolgreich auf diesem Computer überprüft!\r\n"
                                      "Es wurden folgende Sicherungsdateien gefunden: \r\n\r\n") +
                           RuvexaBackup + QStringLiteral("\r\n") + BlobdataBackup +
                           QStringLiteral("\r\n\r\n") +
                           QStringLiteral("Die Sicherung wird künftig bei jedem Programmstart überprüft.") +
                           QStringLiteral("\r\n") +
                           QStringLiteral("Solange alles in Ordnung ist, erfolgt keine weitere Meldung!"),
                       TMsgDlgType::Information, mbOK);
            return true;
        }
    } else if (code != 8) {
        code = schedulerCode;
    }
    if (!ComputerList.isEmpty() && IsWithinWaitingPeriod()) return false;
    return ShowCheckDialog(code);
}

QString TDMCheckBackup::findNewest(const QString& DatabaseName, const QString& OptionName, int& Code,
                                   int MissingCode, int OldCode)
{
    const QString name = TFODBBackup::DatabaseFileName(DatabaseName);
    // A backup's name is the database's name followed by a separator ("ruvexa_2024.fbk", the backup
    // window's "ruvexa_202405061200.bak"): "RuvexaBackup_....zip" of the letter templates, or the
    // backup of a findings database named "RuvexaBlob", is no backup of "Ruvexa".
    const auto isBackupOf = [&name](const QString& file) {
        if (!file.startsWith(name, Qt::CaseInsensitive)) return false;
        const QChar next = file.size() > name.size() ? file.at(name.size()) : QChar();
        return !next.isLetterOrNumber() && !file.endsWith(QLatin1String(".tmp"), Qt::CaseInsensitive);
    };
    const TNewestFile newest = FindNewestFile(BackupDir, name + QStringLiteral("*.*"), isBackupOf);
    if (newest.FileName.isEmpty()) {
        Code = MissingCode;
        return {};
    }
    const QString text = newest.FileName + QStringLiteral(" : ") + shortDate(newest.FileDate.date());
    SetBackupOption(OptionName, text);
    if (QDateTime::currentDateTime() > newest.FileDate.addDays(MaxBackupDays)) Code = OldCode;
    return text;
}

int TDMCheckBackup::CheckBackupFolder()
{
    if (!isFolder(BackupDir)) return 9;
    int code = 0;
    // Only trouble with the folder and the names becomes code 7; a database error goes on to the
    // container, as everywhere in the start.
    try {
        if (!QFileInfo(BackupDir).isReadable()) throw std::runtime_error("folder not readable");
        const QString mainName = GetProgramSettingStr(QStringLiteral("DATENBANK"));
        QString blobName = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
        // "*": the ini names no findings database, the documents lie in the main database (as the
        // documents module reads it), whose backup holds them; "*" as a name would take any file.
        if (blobName.trimmed() == QLatin1String("*")) blobName = mainName;
        if (TFODBBackup::DatabaseFileName(mainName).isEmpty() ||
            TFODBBackup::DatabaseFileName(blobName).isEmpty())
            throw std::runtime_error("no database name");
        deleteOldTmpFiles(BackupDir);
        RuvexaBackup = findNewest(mainName, QStringLiteral("BACKUP_RUVEXA_DATUM"), code, 2, 1);
        if (code == 0)
            BlobdataBackup = findNewest(blobName, QStringLiteral("BACKUP_BLOBDATA_DATUM"), code, 4, 3);
    } catch (const std::runtime_error&) {
        return 7;
    }
    if (code == 0 && SchedulerError.isEmpty()) {
        SetBackupOption(kDir, BackupDir);
        SetBackupOption(kComputer, StationName());
        SetBackupOption(kLastCheck, QString());
    }
    return code;
}

bool TDMCheckBackup::CheckScheduler(int& Code)
{
    BackupDir.clear();
    const QString schedulerDir = GetGbakSchedulerDir();
    // The GBAK scheduler is a Windows program: a machine that has none registered (every Linux
    // machine unless the office registers one under its Windows name) is not told to install it.
    // Its backups are made otherwise (the backup window, or gbak run by the system's own
    // scheduler), so the check rests on the backup folder alone: the stored one when there is one,
    // else the clerk is asked for it; the code stays what the folder gave.
    if (schedulerDir.isEmpty()) {
        BackupDir = optionValue(kDir);
        return false;
    }
    const QString configFile = schedulerDir + QStringLiteral("GBAKSCHD.CFG");
    if (schedulerDir.isEmpty() || !QFileInfo(configFile).isFile())
        Code = 11;
    else if (!IsProcessRunning(QStringLiteral("GBAKSchd.exe")))
        Code = 12;
    if (Code == 11 || Code == 12) {
        const QString stored = optionValue(kDir);
        if (!stored.isEmpty()) {
            BackupDir = stored;
            return false;
        }
        // Without a configuration file there is nothing to examine: every key would only report its
        // default as a wrong setting.
        if (Code == 11) return false;
    }

    QString server, port, path;
    TDMDBConnect* connection = TDMDBConnect::Global();
    SplitDatabaseName(connection ? connection->DatabaseName() : QString(), server, port, path);
    const IniFile config(configFile);
    const QString star = QStringLiteral("*");

    if (!isFolder(config.ReadString(QStringLiteral("Options"), QStringLiteral("GBAKFldr"), star))) {
        SchedulerError = QStringLiteral("Pfad zur Firebird-Datenbank ist nicht korrekt definiert");
        Code = 13;
        return false;
    }

    QString scheduled = config.ReadString(QStringLiteral("Task1"), QStringLiteral("Database"), star);
    if (scheduled == star)
        scheduled = config.ReadString(QStringLiteral("Task3"), QStringLiteral("Database"), star);
    QString scheduledServer, scheduledPort, scheduledPath;
    SplitDatabaseName(scheduled, scheduledServer, scheduledPort, scheduledPath);
    const QString wrongDatabase =
        QStringLiteral("GBAK-Scheduler sichert anscheinend nicht die korrekte Datenbank!");
    if (scheduledPath.compare(path, Qt::CaseInsensitive) != 0) {
        SchedulerError = wrongDatabase;
        Code = 14;
        return false;
    }
    if (scheduledServer.compare(server, Qt::CaseInsensitive) != 0) {
        const QString station = StationName();
        for (const QString& name : {server, scheduledServer}) {
            if (name.isEmpty() || name.compare(QLatin1String("LOCALHOST"), Qt::CaseInsensitive) == 0 ||
                name.compare(station, Qt::CaseInsensitive) == 0)
                continue;
            SchedulerError = wrongDatabase;
            Code = 14;
            return false;
        }
    }

    BackupDir = config.ReadString(QStringLiteral("Task1"), QStringLiteral("LocalFldr"), star);
    if (!isFolder(BackupDir)) {
        SchedulerError = QStringLiteral("Sicherungsverzeichnis existiert nicht!");
        Code = 15;
        return false;
    }
    return SchedulerError.isEmpty();
}

bool TDMCheckBackup::IsWithinWaitingPeriod()
{
    const QDate today = QDate::currentDate();
    if (!locateOption(kLastCheck)) {
        SetBackupOption(kLastCheck, shortDate(today));
        return true;
    }
    const QString stored = OPTIONS->FieldByName(QStringLiteral("WERT"))->AsString();
    QDate start = today;
    if (stored.isEmpty()) {
        SetBackupOption(kLastCheck, shortDate(today));
    } else if (!data::TryStrToDate(stored, &start)) {
        SetBackupOption(kLastCheck, shortDate(today));
        return false;
    }
    return today < start.addDays(WaitingDays);
}

bool TDMCheckBackup::ShowCheckDialog(int Code)
{
    // A program told to end asks nothing more.
    if (ApplicationTerminated()) return false;
    auto dialog = std::unique_ptr<TFOCheckBackup>(TFOVater::CreateForm<TFOCheckBackup>());
    int shown = Code;
    const QString computers = ComputerList.endsWith(u',') ? ComputerList.chopped(1) : ComputerList;
    while (Code > 0) {
        if (Code == 20) shown = CheckBackupFolder();
        dialog->ShowCode(Code, computers);
        if (!BackupDir.isEmpty()) dialog->RBNachholen->setChecked(true);
        dialog->RBAndererClick();
        dialog->EDBackupDir->SetDirectory(BackupDir);
        dialog->LBRuvexa->setText(RuvexaBackup);
        dialog->LBBlobdata->setText(BlobdataBackup);
        if (shown != 0) dialog->ShowModal();
        if (ApplicationTerminated()) return false;
        if (dialog->RBDieser->isChecked()) {
            if (!SchedulerError.isEmpty())
                MessageDlg(QStringLiteral("Verzeichnis wird gesetzt.\r\nBitte beachten sie trotzdem folgende "
                                          "Fehlermeldung:\r\n") +
                               SchedulerError,
                           TMsgDlgType::Warning, mbOK | mbCancel);
            SetCheckPlace(dialog->EDBackupDir->Directory(), StationName());
            Code = CheckBackupFolder();
            // A folder that fails now is shown, even where the first look let the dialog stay away.
            shown = Code;
        } else if (dialog->RBAnderer->isChecked()) {
            Code = -1;
        } else {
            Code = -2;
        }
    }
    return Code == 0;
}

void TDMCheckBackup::SetCheckPlace(const QString& Folder, const QString& Computer)
{
    BackupDir = Folder;
    SetBackupOption(kComputer, Computer);
    SetBackupOption(kDir, Folder);
}

void RegisterCheckBackupModule()
{
    RegisterStartupClass(QStringLiteral("TDMCheckBackup"),
                         [](QObject* owner) -> QObject* { return CreateDataModule<TDMCheckBackup>(owner); });
}
