#pragma once

#include "admin/liveupdate/UpdateLists.h"

#include "admin/DatenCheckUpdatesBasis.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class TFOUpdateInfo;
class TsfAppExec;
class TZPDataSet;
class TZPTransaction;

// The update check at the start of the main program: shows the information, news and messages that
// wait in UPDATES for this workstation, replaces the update installer when a newer one waits, starts
// the update installer when the user agrees (the program then ends without windows), opens new news
// files once, checks the stored path of the findings database and offers the template restore program
// after a word-processor setting was corrected. Everything runs in Run, right after construction.
class TDMCheckUpdates : public TDMCheckUpdatesBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCheckUpdates)
    // The container reads it: set, it creates nothing more and the program ends.
    Q_PROPERTY(bool UpdateStarted READ UpdateStarted)

public:
    // On the global connection.
    explicit TDMCheckUpdates(QObject* owner = nullptr);
    ~TDMCheckUpdates() override;

    // The checks of the start, in their order.
    void Run();

    void ShowInformation();
    void UpdateInstallerProgram();
    void StartUpdateInstaller();
    void ShowNewsFiles();
    void CheckArchiveDBPath();
    void AskTemplateRestore();

    // The information window, created on first use and owned by the module.
    TFOUpdateInfo* InfoWindow();

    bool StartInstaller = false;
    bool UpdateStarted() const { return StartInstaller; }

    TsfAppExec* AppExec = nullptr;
    TZPTransaction* ArchivTransaction = nullptr;
    TZPDataSet* TAArchivDB = nullptr;

    // The program's command line (its first argument goes to the update installer); empty: the running
    // program's own.
    static QStringList& CommandLine();
    // The maker's name in the texts that name the maker.
    static QString MakerName();

protected:
    void CheckPending() override;

private:
    struct Package
    {
        int id = 0;
        int nr = 0;
        QString version;
        QByteArray data;
        TUpdateProof proof;
    };
    void loadPackages();

    QList<Package> m_packages;
    TFOUpdateInfo* m_info = nullptr;
};

// Corrects the word processor's picture export setting of the current user ("ExportPictureWithMetafile"
// from 1 to 0 below "Software\Microsoft\Office\<n>.0\Word\Options", n from 8 to 16); true when it
// changed one. Registry errors are ignored.
bool FixWordExportSetting();

void RegisterCheckUpdatesModule();
