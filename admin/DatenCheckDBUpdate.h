#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class TFOCheckDBVersion;
namespace fb {
class Database;
}

// Where the database update at start finds what it works on; the start-up factory fills it from the
// global connection and the program ini.
struct TDBUpdateContext
{
    fb::Database* Main = nullptr; // the main connection: closed while the scripts run, opened again after
    QString BlobFile;             // the findings database ("Einstellungen", "BLOBDATA")
    QString ScriptFolder;         // the application folder, with a trailing "/"
    QString BackupFolder;         // "Einstellungen", "SICHERUNG"
    QString RequiredVersion;      // the structure version this program needs
};

// Brings the database up to the structure version of this program when the program starts: runs the
// pending "Update_", "Zusatz_" and "UPDBlobdata_" scripts step by step, or the patch scripts, inside a
// program run named "DBUPDATE", and publishes the new version. All its work happens in the
// constructor.
class TDMCheckDBUpdate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCheckDBUpdate)

public:
    // For the global connection; nothing happens without one.
    explicit TDMCheckDBUpdate(QObject* owner = nullptr);
    TDMCheckDBUpdate(const TDBUpdateContext& context, QObject* owner = nullptr);
    ~TDMCheckDBUpdate() override;

    // "3_" + step below the required minor part, the required version with "_" at it.
    static QString StepName(int step, const QString& requiredVersion);
    static constexpr int RunThreshold = 2004001;
    static inline const char* PatchLimit = "3.7.9";

    // The scripts run, in order (file names without folder), and the backups made.
    QStringList RanScripts;
    QStringList Backups;

private:
    void RunUpdates();
    void updateRun(int dbVersion);
    void patchRun();
    int readDBVersion();
    int startRun();
    void stopRun(int id);
    void reloadDBVersion();
    void closeMain();
    void reopenMain();
    bool backupBefore(TFOCheckDBVersion& window, const QString& database, int dbVersion);
    bool runScript(TFOCheckDBVersion& window, const QString& database, const QString& name, bool skipInUse);

    TDBUpdateContext m_context;
    QString m_mainFile;
    std::vector<fb::Database*> m_closed; // the connections to the main database closed for the run
};
