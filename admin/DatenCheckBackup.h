#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QString>
#include <QStringList>

class TZPDataSet;
class TZPQuery;

// Checks at every start of the main program, on the computer the firm chose for it, that the backup
// folder holds recent backups of the main and the findings database, and that the GBAK scheduler of
// this computer is installed, running and set up for this database. What it finds goes into the
// "BACKUP..." rows of OPTIONS, so that every computer of the network shares it; problems are shown in
// TFOCheckBackup. The whole check runs in AfterConstruction, before the main window is used; it never
// stops the start, and database errors go on to the start-up container.
//
// The GBAK scheduler is an outside program: the check relies only on its configuration file
// "GBAKSCHD.CFG" in the folder the registry names for it, a few keys of that file and its process name.
// A firm that backs up with a timer of its own has no such file and confirms its folder in the dialog.
class TDMCheckBackup : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCheckBackup)

public:
    explicit TDMCheckBackup(QObject* owner = nullptr);
    ~TDMCheckBackup() override;

    // The rows "WHERE Name STARTING WITH 'BACKUP'" (NAME, WERT), written by NAME.
    TZPDataSet* OPTIONS = nullptr;
    // "SELECT GEN_ID(G$ID, 0) FROM Firma"
    TZPQuery* QRYGenID = nullptr;

    static constexpr int WaitingDays = 16;  // a failing check is shown only after this many days
    static constexpr int MaxBackupDays = 5; // a backup older than this is not current
    static constexpr int TmpFileDays = 2;   // left-over "*.tmp" files older than this are deleted

    // The inherited binding, then the check when IsCheckWanted holds; a check that found everything in
    // order empties BACKUP_LASTCHECK. Commits the module's transaction.
    void AfterConstruction() override;

    // Stores the option row: BACKUP_COMPUTER merges the station into the stored list, every other name
    // stores the value (an empty one as Null). Commits retaining.
    void SetBackupOption(const QString& Name, const QString& Value);
    // A database with records (G$ID between 1 and 99999999), no "BACKUPCHECK=NEIN" in the program ini,
    // and no test database ("TestDB" in its name).
    bool IsCheckWanted();
    // True when the backups are in order; shows the dialog where the check found a problem that is due.
    bool CheckBackup();
    // 0 when BackupDir holds current backups of both databases, else the code of the problem.
    int CheckBackupFolder();
    // True when this computer's scheduler is set up for this database; `Code` and BackupDir take what
    // was found.
    bool CheckScheduler(int& Code);
    // True while the waiting period that started with BACKUP_LASTCHECK lasts; starts it when not running.
    bool IsWithinWaitingPeriod();
    // The dialog until the user confirmed a folder or left the check to later or to another computer;
    // true when that ended with the backups found in order.
    bool ShowCheckDialog(int Code);
    // The folder becomes the backup folder and the computer one of those that check it.
    void SetCheckPlace(const QString& Folder, const QString& Computer);

    // What the check found in this run.
    QString ComputerList;   // the stored list in upper case with "," appended; empty when missing
    QString BackupDir;      // the folder under examination
    QString RuvexaBackup;   // newest main-database backup: full name + " : " + its date
    QString BlobdataBackup; // the same for the findings database
    QString SchedulerError; // why the scheduler is not usable; empty when it is

    // The station name of this computer, as the connection gives it.
    static QString StationName();
    // Whether the station occurs as an entry of the comma-separated list.
    static bool ListHoldsStation(const QString& List, const QString& Station, Qt::CaseSensitivity Cs);

private:
    bool locateOption(const QString& Name);
    QString optionValue(const QString& Name);
    void commitRetaining();
    QString findNewest(const QString& DatabaseName, const QString& OptionName, int& Code, int MissingCode,
                       int OldCode);
};

void RegisterCheckBackupModule();
