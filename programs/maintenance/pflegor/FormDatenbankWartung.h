#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class TDMBackupRestore;
class TFOMemo;
class TZPFilenameEdit;

// "Datenbank Wartung": backs a database up, restores a backup into a new database file and reorganises
// a database into a new file beside it (which the user then puts in place; the live database is never
// replaced). Every outcome is a numbered message.
class TFODatenbankWartung : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFODatenbankWartung)

public:
    TFODatenbankWartung(TDMBackupRestore* module, TFOMemo* memo, QWidget* owner = nullptr);
    ~TFODatenbankWartung() override;

    // Reads the database of the program ini; false (after the message) when the ini is missing.
    bool FormCreate(const QString& iniFile);
    void BtnBackupClick();
    void BtnRestoreClick();
    void BtnReorgClick();
    void CBMemoClick();

    int BackupStep(const QString& database, const QString& file);
    int RestoreStep(const QString& database, const QString& file);
    int Reorganise();
    void ShowResult(int number);
    static QString ResultText(int number);
    // The path with the file name (after the last separator) cut at its first ".".
    static QString CutAtFirstDot(const QString& path);

    // The temporary folder of the intermediate backup (path kind 4), with a trailing "/".
    QString TempFolder;
    QString ReorgTarget() const { return m_reorgTarget; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LbVersion = nullptr;
    TZPFilenameEdit* EDDatabase = nullptr;
    TZPFilenameEdit* EDBackup = nullptr;
    QPushButton* BtnBackup = nullptr;
    QPushButton* BtnRestore = nullptr;
    QPushButton* BtnReorg = nullptr;
    QPushButton* BtnRep = nullptr;
    QCheckBox* CBMemo = nullptr;
    QLabel* LblMess = nullptr;
    QLabel* LblNr = nullptr;

private:
    void showProgress(const QString& caption);
    void setMessage(const QString& text);

    TDMBackupRestore* m_module;
    TFOMemo* m_memo;
    QString m_reorgTarget;
};
