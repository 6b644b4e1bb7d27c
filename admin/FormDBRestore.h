#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QString>

class QDateTime;
class QLabel;
class TZPBitBtn;
class TZPFilenameEdit;
class TZPMemo;

// "Datenbankrestore (Sicherung wieder einspielen)": replaces the main database and, when asked, the
// findings database by backup files. Each database is first saved into the temporary folder, so that a
// failed restore loses nothing. The main window shows it modally and asks for the restart when it
// closes with OK, which it does as soon as the user confirmed a restore, whatever followed.
class TFODBRestore : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFODBRestore(QWidget* owner = nullptr, const QString& name = QStringLiteral("FODBRestore"));
    ~TFODBRestore() override;

    void ZPBitBtn1Click();
    void FormShow();
    void FormClose(TCloseAction& Action) override;
    // Every line of the backup module, whatever its kind.
    void RestoreProgress(quint8 Kind, const QString& Line);
    // mrCancel while shown, mrOk once a restore was confirmed.
    int RestoreResult() const { return m_closeResult; }

    // The safety file of a database: the temporary folder, the database's file name and the date-time
    // text with its ".", ":" and blanks removed, ".bak".
    static QString SafetyFileName(const QString& TempFolder, const QString& Database, const QDateTime& Now);

    QLabel* LblDatei = nullptr;
    QLabel* Label1 = nullptr;
    TZPFilenameEdit* EDFilename = nullptr;
    TZPFilenameEdit* EDFileBlobdata = nullptr;
    TZPBitBtn* ZPBitBtn1 = nullptr;
    TZPMemo* Memo1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showInstructions();

    int m_closeResult = 0;
};

void RegisterDBRestoreWindow();
