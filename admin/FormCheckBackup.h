#pragma once

#include "shell/windows/FormBasis.h"

#include <QString>

class QFrame;
class QLabel;
class QRadioButton;
class QTextEdit;
class TZPBitBtn;
class TZPDirectoryEdit;
class TZPStringContainer;

// "Überprüfung der Sicherung": what the backup check found, the backup folder, and who checks the
// backups from now on; from here the GBAK scheduler can be installed and set up for this database.
// The window has no buttons in its title bar: it closes through "OK" with one of the three choices.
class TFOCheckBackup : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOCheckBackup(QWidget* owner = nullptr);
    ~TFOCheckBackup() override;

    // The text and title of the code; `Computers` replaces "COMPUTER_NAME". Below 20 the top panel turns
    // red and the found backups are shown.
    void ShowCode(int Code, const QString& Computers);
    // Sets up the scheduler for the folder of the field; on success chooses "later" and closes with OK.
    void BtnInstallClick();
    // The folder is asked for only while this computer is to check the backups.
    void RBAndererClick();
    // Shows the window modally until it is hidden; mrOk when it closed through "OK".
    int ShowModal();

    TZPStringContainer* StrList = nullptr;
    QLabel* PATop = nullptr;
    QTextEdit* MEInfo = nullptr;
    QLabel* LBBackupDir = nullptr;
    TZPDirectoryEdit* EDBackupDir = nullptr;
    TZPBitBtn* BtnInstall = nullptr;
    QRadioButton* RBDieser = nullptr;
    QRadioButton* RBAnderer = nullptr;
    QRadioButton* RBNachholen = nullptr;
    QFrame* PABottom = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LBRuvexa = nullptr;
    QLabel* LBBlobdata = nullptr;
    TZPBitBtn* BtnOk = nullptr;

    // The page the browser gets when the installation ships no scheduler installer.
    static const char* const SchedulerDownloadPage;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool installScheduler(const QString& Folder);
    class QEventLoop* m_loop = nullptr;
};
