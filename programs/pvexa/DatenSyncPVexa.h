#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDMGrantUser;
class TZPStringContainer;
class PVexaLocalDatabase;
struct PVexaSection;

// The mobile devices of the office: their rows in ANWENDER (type "5" or "7"), their database users, and
// the device database of a year. For a year the module fills the empty template (application folder +
// "PVexa.db") table by table from the main database into a working copy in the temp folder and places
// a copy per device in the exchange folder ("SDF/0_" + name + "_PVexa.db"), whence the device fetches it.
//
// SQL Server Compact ("PVexa.sdf") does not exist on Linux: devices that ask for it are prepared, but
// the copy step of their kind fails with its log line and no file is placed.
//
// Works on the program's global connection; the local file through the SQLite C API. Log lines, the
// refresh after the year or the device selection changed, and the server dialog are the window's.
class TDMSyncPVexa : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSyncPVexa)

public:
    explicit TDMSyncPVexa(QObject* owner = nullptr);
    ~TDMSyncPVexa() override;

    void AfterConstruction() override;

    // The window's answers.
    std::function<void(const QString& line)> OnLog;
    std::function<void()> OnRefresh;
    // The dialog "Server auswählen": the candidate names and the preselected one (the computer's name
    // when it is a candidate); true with the chosen name, false for Cancel.
    std::function<bool(const QStringList& names, const QString& preselected, QString& chosen)> OnChooseServer;

    // The folders (with a trailing "/"): the application folder (template), the temp folder (working
    // file) and the exchange folder (PDAPFAD). The constructor takes them from the configuration.
    QString ApplicationFolder;
    QString TempFolder;
    QString ExchangeFolder;

    // The module's SQL text container: the sections that fill the device database.
    TZPStringContainer* SQLText = nullptr;
    // The database users' module, made and connected on first use.
    TDMGrantUser* GrantUser();

    void FillDeviceList(QStringList& Names, QList<int>* Ranges = nullptr);
    void AddDevice(const QString& DeviceID, const QString& Name, const QString& Password);
    // A device's request names its sender by its connection number (SenderID), which must be the one
    // stored for OldName; the office's own rename passes none.
    bool ChangeDeviceName(const QString& OldName, const QString& NewName, const QString& Password,
                          const QString* SenderID = nullptr);
    bool RegisterDevice(const QString& DeviceID, const QString& Name);
    void DeleteDevice(const QString& Name);

    void SetYear(int Year);
    int Year() const { return m_year; }
    void SetSQLite(bool On) { m_sqlite = On; }
    bool SQLite() const { return m_sqlite; }
    void Cancel() { m_cancel = true; }
    bool Cancelled() const { return m_cancel; }
    bool StepByStep = false;

    void GetPreparedNames(QStringList& Names) const;
    bool SyncDevices(bool Interactive, const QStringList& Names);

    // Answers a device's request file in the exchange folder's "SDF/" (the name without a folder),
    // always unattended; true when the request succeeded. A missing file or a year that is no number
    // raises its error after the request is gone.
    bool ProcessRequestFile(const QString& FileName);
    // After a failed unattended run: "SDF/0_" + name + "_Fehler.acc" in the exchange folder for every
    // device, where the device looks for its answers.
    void WriteFailureFiles(const QStringList& Names);

    // The steps of a synchronisation, in their order.
    bool ChooseServer();
    void PrepareDevice(const QString& Name, const QString& DeviceID = QString());
    bool CopyTemplate();
    bool ConnectLocal();
    bool PrepareMainDatabase();
    bool FillTables();
    bool FillTable(const PVexaSection& Section);
    bool PlaceDatabase(const QString& Name);

    // "PVexa.db" or "PVexa.sdf"
    QString DatabaseFileName() const;
    QString TemplateFile() const;
    QString WorkingFile() const;
    QString DeviceFile(const QString& Name) const;
    // "A03.02.00" or "M03.02.00"
    QString DatabaseVersion() const;

    // The program option KESALASTSYNC is set: the KESA tables are filled.
    virtual bool KesaTablesWanted() const;

private:
    void log(const QString& line);
    bool validName(const QString& Name);
    void commit();
    void rollback();
    void createUser(const QString& Name, const QString& Password);
    bool configureDevice(const QString& DeviceID, const QString& Name);
    // The device row's NAME of that name (with case or without); empty when none.
    // The roles the login of the name holds on the server and in the login list, in upper case.
    QStringList loginRoles(const QString& Name);
    // The login was made by this synchronisation as a device's (GERAETEANMELDUNG, which only the owner
    // writes) and is neither the server's administrator, the database's owner nor this connection's user:
    // only such a login is renamed or dropped.
    bool madeAsDevice(const QString& Name);
    // Notes a device login this synchronisation made, or forgets one it dropped.
    void noteDeviceLogin(const QString& Name, bool Made);
    QString findDevice(const QString& Name, bool IgnoreCase, int* IdRange = nullptr,
                       QString* DbVersion = nullptr, QString* DeviceID = nullptr);

    TZPTransaction* m_trans = nullptr;
    TDMGrantUser* m_grant = nullptr;
    std::unique_ptr<PVexaLocalDatabase> m_local;
    int m_year = 0;
    bool m_sqlite = true;
    bool m_interactive = false;
    bool m_cancel = false;
    QStringList m_sqliteNames;
    QStringList m_compactNames;
    QString m_lastDeviceID;
};
