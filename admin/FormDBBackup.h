#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QString>
#include <functional>

class QLabel;
class TDMBackupRestore;
class TZPBitBtn;
class TZPCheckBox;
class TZPDirectoryEdit;
class TZPMemo;

// "Datenbanksicherung erstellen": saves the main and the findings database into a folder of the user's
// choice (a USB drive, say), optionally with the template and serial-letter folders, optionally packed
// into one zip archive, or as a reduced, password-protected archive for the maker's support. The work
// is done in the temporary folder; only finished files are moved into the target.
class TFODBBackup : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFODBBackup(QWidget* owner = nullptr, const QString& name = QStringLiteral("FODBBackup"));
    ~TFODBBackup() override;

    void ZPBitBtn1Click();
    void CBVollClick();
    void CBUnterschriftClick();
    // Every line of the backup module, whatever its kind.
    void BackupProgress(quint8 Kind, const QString& Line);

    // The text that names the installation in the support archive's name: the firm the installation
    // is licensed to; replaceable for tests.
    static std::function<QString()> InstallationIdentity;
    // "DB" + the identity with every character outside the safe set replaced by "_" and blanks removed
    // + ".zip".
    static QString SupportArchiveName(const QString& Identity);
    // The support archive's password: the machine setting "SupportPasswort", else the one the maker's
    // support expects. Never shown or logged.
    static QString SupportPassword();
    // The part of a database string after the last "\" or "/", cut at the first ".".
    static QString DatabaseFileName(const QString& Database);

    TZPMemo* Memo1 = nullptr;
    QLabel* Label2 = nullptr;
    TZPDirectoryEdit* EDZiel = nullptr;
    TZPBitBtn* ZPBitBtn1 = nullptr;
    TZPCheckBox* CBExtern = nullptr;
    TZPCheckBox* CBZip = nullptr;
    TZPCheckBox* CBSenden = nullptr;
    TZPCheckBox* CBVoll = nullptr;
    TZPCheckBox* CBLog = nullptr;
    TZPCheckBox* CBLogMobil = nullptr;
    TZPCheckBox* CBUnterschrift = nullptr;
    TZPCheckBox* CBArchiv = nullptr;
    TZPCheckBox* CBRechnung = nullptr;

private:
    enum class TRunResult
    {
        Failed,
        Succeeded,
        SentToSupport // ends without a further message
    };
    TRunResult runBackup(TDMBackupRestore& module, const QString& target);
    bool moveToSupportFolder(const QString& archive);
};

void RegisterDBBackupWindow();
