#pragma once

#include "admin/liveupdate/UpdateLists.h"

#include "admin/DatenCheckUpdatesBasis.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IInstallWindow;
class TsfAppExec;
class TZPErrorLog;
class TZPUnZipper;

// The installation engine of the update installer: installs the packages of UPDATES that this
// workstation has not marked yet, by component number, and marks each one that succeeded.
//
// On Linux: system libraries (2) go to "lib/" below the application folder, which the programs find
// through $ORIGIN/lib; registry lines write the registry stand-in; an "OnUpdate" program runs through
// /bin/sh; a setup program (21 to 29) is made executable for its owner before it runs. A file counts as
// in use when another process holds a lock on it (an open file can always be replaced on Linux).
//
// Every unzip package is put in place whole or not at all (see TInstallJournal): a package that fails
// half-way, or whose process dies, leaves every file as it was and stays waiting.
class TDMInstallUpdates : public TDMCheckUpdatesBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMInstallUpdates)

public:
    struct Package
    {
        int ID = 0;
        int NR = 0;
        QString VERSION;
        QByteArray DATEN;
        TUpdateProof Proof;
    };

    // On the installer's database and workstation; loads the waiting packages and registers the run.
    TDMInstallUpdates(fb::Database* main, const QString& station, IInstallWindow* window,
                      QObject* owner = nullptr);
    ~TDMInstallUpdates() override;

    void Install();
    void ListPending();
    void ShowProgress(int Nr, const QString& FileName, int Percent, const QString& Text);
    // Rolls back a package that an ended installer left half put in place.
    static bool RecoverInterruptedInstall();

    static QString CategoryName(int Nr);
    // "libfoo.so.3" becomes "libfoo_13_12_2026.so.3".
    static QString BackupName(const QString& fileName, const QDate& date);
    // Where a package of the number is unzipped; empty when it is not unzipped or has no folder.
    static QString TargetFolder(int Nr);
    static QString JournalFile();

    // Applies registry lines to the registry stand-in; raises ERuVexaError at a line that cannot be
    // written, after the lines before it.
    static void ApplyRegistryText(const QByteArray& text);

    // The waiting packages in installation order (after the last load).
    const QList<Package>& Pending() const { return m_rows; }
    // The packages the last run refused, each with its reason, as the window showed them.
    const QStringList& Refusals() const { return m_refusals; }

    TZPUnZipper* UnZipper = nullptr;
    TZPErrorLog* ZPErrorLog = nullptr;
    TsfAppExec* AppExec = nullptr;

    // Called after each file put in place (lets a test end the process half-way).
    std::function<void(int Replaced)> AfterReplace;

    QStringList ExtractedFiles;
    bool Success = true;
    bool UnzipFailed = false;

private:
    void loadRows();
    void deleteUpdate(int ID);
    bool otherProgramsRun();
    void RemoveObsolete();
    // The highest version of each component that this workstation installed from UPDATES.
    QHash<int, qint64> installedHere();
    void refuse(const Package& row, const QString& reason);
    void UnzipPackage(const QString& Folder);
    void ApplyRegistryLines();
    void RunScripts();
    void RunOnUpdate();
    void RunSetup(const QString& Parameters);
    bool UnZipperConfirmOverwrite(const QString& Name);
    QString tempFolder();

    IInstallWindow* m_window = nullptr;
    QList<Package> m_rows;
    QStringList m_refusals;
    const Package* m_current = nullptr;
    QString m_stagingFolder;
    QString m_targetFolder;
};
