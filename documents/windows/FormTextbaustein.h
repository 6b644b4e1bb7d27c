#pragma once

#include "shell/windows/FormVater.h"

#include <QString>
#include <exception>

class QCheckBox;
class QEventLoop;
class QLineEdit;
class QPushButton;
class TZPAppStorage;
class TZPDataSet;
class TZPDataSource;
class TZPDBGrid;
class TZPDBMemo;
class TZPFilter;
class TZPLookupEdit;
class TZPTransaction;
namespace fb {
class Database;
}

// "Textbaustein auswählen": the stored text blocks of one field category and of all fields ("_Alle"),
// from which a memo takes a text (F11) and into which it stores one (Ctrl+F11). Made once at start and
// kept; it works on a transaction of its own, so that its commits touch no window's pending changes.
class TFOTextBaustein : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOTextBaustein(fb::Database& Database, QWidget* owner = nullptr);
    ~TFOTextBaustein() override;

    // The picker made at start, nullptr while there is none.
    static TFOTextBaustein* instance();

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAMaster = nullptr;
    TZPDataSource* DSMaster = nullptr;
    TZPFilter* FLTFilter = nullptr;

    TZPLookupEdit* EDBezeichnung = nullptr;
    TZPDBMemo* DBMemo = nullptr;
    QCheckBox* CBAlle = nullptr;
    QWidget* PAFilter = nullptr;
    QLineEdit* EDKategorie = nullptr;
    TZPDBGrid* GridAuswahl = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnLoeschen = nullptr;

    // Unticks "Alle Kategorien", keeps the category and lists its blocks and those for all fields.
    void SetKategorie(const QString& Kategorie);
    QString Kategorie() const { return m_kategorie; }
    // The text taken by the last "OK".
    QString Text() const { return m_text; }
    // Opens the list when it is closed.
    void OpenData();
    // Shown with the focus in the title edit; mrOk or mrCancel. An error of "OK" ends the window and
    // is raised again here.
    int ShowModal();

    // A block of the current category ("_Alle" when ForAll), with the name and the text; posted, not
    // committed.
    void AppendBlock(const QString& Titel, bool ForAll, const QString& Inhalt);
    // The block of exactly that category and title among the listed ones.
    bool LocateBlock(const QString& Kategorie, const QString& Titel);
    // Commits the window's transaction; a failure cancels the record and rolls back, then is raised.
    void PostAndCommit();
    // Cancels the record and rolls back what the transaction holds.
    void Discard();

    void CBAlleClick();
    void EDKategorieChange();
    void BtnNeuClick();
    void BtnLoeschenClick();
    void BtnOKClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TAMasterAfterInsert();
    bool LocalFilterOn() const;
    void ApplyLocalFilter();

    TZPAppStorage* m_gridStorage = nullptr;
    QEventLoop* m_loop = nullptr;
    int m_modalResult = 0;
    std::exception_ptr m_error;
    QString m_kategorie;
    QString m_text;
};

// Makes the picker at start (on the program's connection) under its class name.
void RegisterTFOTextBaustein();
