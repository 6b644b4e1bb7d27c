/*
 * A modal picker for the text blocks in TEXTE that also creates, edits and deletes them.
 * SetKategorie limits the list, OpenData loads it and ShowModal runs an event loop of its own
 * until the window closes. Changes collect in the window's own transaction: "OK" posts, keeps the
 * memo text as the result and commits, while any other close rolls back. Two filters take turns,
 * the category condition in FLTFilter and the free text in OnFilterRecord. An error during "OK" is
 * held until the loop has ended and then thrown out of ShowModal.
 */
#include "documents/windows/FormTextbaustein.h"

#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "documents/windows/MessageTextNeu.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FibQuery.h"
#include "shell/app/TCTInit.h"
#include "shell/core/ApplicationException.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Refers to the first picker created and becomes null by itself when that window is destroyed.
QPointer<TFOTextBaustein> g_textBaustein;

// Category value of the blocks that are offered under every category.
const QString kAlle = QStringLiteral("_Alle");

// Both states mean a record with unposted changes. Post and Cancel are guarded with this test.
bool editing(const data::DataSet* DataSet)
{
    return DataSet->State() == data::DataSetState::Edit || DataSet->State() == data::DataSetState::Insert;
}

} // namespace

TFOTextBaustein::TFOTextBaustein(fb::Database& Database, QWidget* owner)
    : TFOVater(owner, QStringLiteral("FOTextBaustein"))
{
    setWindowTitle(QStringLiteral("Textbaustein auswählen"));
    SetFormStorageActive(true);

    // With a transaction of its own the window can roll back its changes without touching other
    // work on the same connection.
    Transaction = new TZPTransaction(Database, this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetDatabase(&Database);
    TAMaster->SetTransaction(Transaction);
    TAMaster->SetSelectSQL(
        QStringLiteral("SELECT ID, Titel, Kategorie, Inhalt FROM TEXTE ORDER BY Kategorie, Titel"));
    TAMaster->SetRefreshSQL(QStringLiteral("SELECT ID, Titel, Kategorie, Inhalt FROM TEXTE WHERE ID = :ID"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO TEXTE (ID, TITEL, KATEGORIE, INHALT) VALUES (:ID, :TITEL, :KATEGORIE, :INHALT)"));
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE TEXTE SET TITEL = :TITEL, KATEGORIE = :KATEGORIE, INHALT = :INHALT WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM TEXTE WHERE ID = :OLD_ID"));
    TAMaster->AfterInsert = [this](data::DataSet&) { TAMasterAfterInsert(); };
    // A fragment is enough and case counts: "Bef" accepts "Befund" but not "befund". The edit is
    // read at each call, so filtering must not be switched on before EDKategorie exists.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) {
        accept = NamedText(ds, "KATEGORIE").contains(EDKategorie->text(), Qt::CaseSensitive);
    };
    DSMaster = new TZPDataSource(this);
    DSMaster->setObjectName(QStringLiteral("DSMaster"));
    DSMaster->SetDataSet(TAMaster);
    FLTFilter = new TZPFilter(this);
    FLTFilter->setObjectName(QStringLiteral("FLTFilter"));
    FLTFilter->SetDataSet(TAMaster);
    FLTFilter->SetActive(true);

    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this));
    EDBezeichnung = new TZPLookupEdit(this);
    EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
    EDBezeichnung->SetLookupField(QStringLiteral("TITEL"));
    EDBezeichnung->SetColumnStrings({QStringLiteral("TITEL;200"), QStringLiteral("KATEGORIE;160")});
    EDBezeichnung->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    EDBezeichnung->SetMustFind(true);
    EDBezeichnung->SetTrackLookup(true);
    EDBezeichnung->SetLookupSource(DSMaster);
    kopf->addWidget(EDBezeichnung, 1);
    CBAlle = new QCheckBox(QStringLiteral("Alle Kategorien"), this);
    CBAlle->setObjectName(QStringLiteral("CBAlle"));
    kopf->addWidget(CBAlle);
    PAFilter = new QWidget(this);
    PAFilter->setObjectName(QStringLiteral("PAFilter"));
    auto* filter = new QHBoxLayout(PAFilter);
    filter->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(new QLabel(QStringLiteral("Kategorie:"), PAFilter));
    EDKategorie = new QLineEdit(PAFilter);
    EDKategorie->setObjectName(QStringLiteral("EDKategorie"));
    // Lets the arrow keys move through the list while the focus stays in the edit, see
    // eventFilter.
    EDKategorie->installEventFilter(this);
    filter->addWidget(EDKategorie, 1);
    PAFilter->setVisible(false);
    kopf->addWidget(PAFilter, 1);
    layout->addLayout(kopf);

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    teiler->setObjectName(QStringLiteral("Splitter"));
    GridAuswahl = new TZPDBGrid(teiler);
    GridAuswahl->setObjectName(QStringLiteral("GridAuswahl"));
    GridAuswahl->SetEditable(false);
    GridAuswahl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list's name, carried as the window title as the other grids carry theirs.
    GridAuswahl->setWindowTitle(QStringLiteral("Textbausteine"));
    GridAuswahl->SetLayoutSection(QStringLiteral("Grids\\Textbaustein"));
    m_gridStorage = new TZPAppStorage(this);
    m_gridStorage->setObjectName(QStringLiteral("GridStorage"));
    m_gridStorage->SetRoot(QStringLiteral("Ruvexa"));
    GridAuswahl->SetLayoutStorage(m_gridStorage);
    TZPGridColumn titel;
    titel.FieldName = QStringLiteral("TITEL");
    titel.Title = QStringLiteral("Bezeichnung");
    titel.Width = 200;
    TZPGridColumn kategorie;
    kategorie.FieldName = QStringLiteral("KATEGORIE");
    kategorie.Title = QStringLiteral("Kategorie");
    kategorie.Width = 150;
    GridAuswahl->SetColumns({titel, kategorie});
    GridAuswahl->SetDataSource(DSMaster);
    DBMemo = new TZPDBMemo(teiler);
    DBMemo->setObjectName(QStringLiteral("DBMemo"));
    DBMemo->SetDataSource(DSMaster);
    DBMemo->SetDataField(QStringLiteral("INHALT"));
    teiler->addWidget(GridAuswahl);
    teiler->addWidget(DBMemo);
    teiler->setStretchFactor(0, 1);
    teiler->setStretchFactor(1, 1);
    layout->addWidget(teiler, 1);

    auto* knoepfe = new QHBoxLayout;
    // Buttons appear in the order of these calls; the stretch between them pushes OK and Abbruch
    // to the right.
    const auto knopf = [this, knoepfe](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(b);
        return b;
    };
    BtnNeu = knopf("BtnNeu", QStringLiteral("Neuanlage"));
    BtnLoeschen = knopf("BtnLoeschen", QStringLiteral("Löschen"));
    knoepfe->addStretch(1);
    BtnOK = knopf("BtnOK", QStringLiteral("OK"));
    BtnAbbruch = knopf("BtnAbbruch", QStringLiteral("Abbruch"));
    BtnOK->setDefault(true);
    layout->addLayout(knoepfe);

    connect(CBAlle, &QCheckBox::clicked, this, [this] { CBAlleClick(); });
    connect(EDKategorie, &QLineEdit::textChanged, this, [this] { EDKategorieChange(); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { BtnNeuClick(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { BtnLoeschenClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // The result has to be set before close(), because closeEvent reads it to decide about the
    // rollback.
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] {
        m_modalResult = mrCancel;
        close();
    });
    resize(720, 460);
    // Done after SetColumns, so that the stored layout meets columns that already exist.
    GridAuswahl->LoadLayout(*m_gridStorage);
    if (!g_textBaustein) g_textBaustein = this;
}

TFOTextBaustein::~TFOTextBaustein()
{
    // The edit is a child and is destroyed only later, by the Qt base class. Without this its last
    // events would still be sent to a window that is already partly destroyed.
    EDKategorie->removeEventFilter(this);
}

TFOTextBaustein* TFOTextBaustein::instance()
{
    return g_textBaustein.data();
}

void TFOTextBaustein::SetKategorie(const QString& Kategorie)
{
    // The category goes in as a literal with its apostrophes doubled: "O'Brien" stays a value.
    CBAlle->setChecked(false);
    // Unchecking the box in code does not emit clicked, so CBAlleClick does not run and its
    // effects are carried out here by hand.
    PAFilter->setVisible(false);
    // Also the category that TAMasterAfterInsert gives to new blocks.
    m_kategorie = Kategorie;
    FLTFilter->BeginUpdate();
    FLTFilter->ClearConditions();
    // For "Befund" the condition becomes KATEGORIE='Befund' OR KATEGORIE='_Alle', so the general
    // blocks appear beside those of the category.
    FLTFilter->AddCondition(QStringLiteral("KATEGORIE=") + queries::sqlQuoted(Kategorie) +
                            QStringLiteral(" OR KATEGORIE=") + queries::sqlQuoted(kAlle));
    FLTFilter->SetActive(true);
    FLTFilter->EndUpdate();
    // The box is off by now, so this ends the free-text filter even if the edit still holds text.
    ApplyLocalFilter();
}

void TFOTextBaustein::OpenData()
{
    // An open dataset is left as it is and not read again.
    if (!TAMaster->Active()) TAMaster->Open();
}

int TFOTextBaustein::ShowModal()
{
    // Zero means that no button has set a result; closing by the title bar leaves it so, and it
    // becomes mrCancel below.
    m_modalResult = 0;
    m_error = nullptr;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Points to a local object, so it has to be cleared before this method returns.
    m_loop = &loop;
    show();
    raise();
    activateWindow();
    EDBezeichnung->setFocus();
    // If the window was closed again while being shown, closeEvent has already called quit(). Qt
    // forgets a quit that comes before exec, and the loop would then never end.
    if (isVisible()) loop.exec();
    m_loop = nullptr;
    setWindowModality(Qt::NonModal);
    if (m_modalResult == 0) m_modalResult = mrCancel;
    // Thrown only after the loop pointer and the modality are reset. The exchange empties m_error,
    // so the same error is not reported twice.
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    return m_modalResult;
}

// Any end other than "OK" takes back everything since the last commit, which includes blocks added
// or deleted with the buttons and already posted.
void TFOTextBaustein::closeEvent(QCloseEvent* event)
{
    TFOVater::closeEvent(event);
    // A refused close leaves the window open, so the loop has to go on running.
    if (!event->isAccepted()) return;
    // A block being written when the window closes without "OK" is dropped with the transaction.
    if (m_modalResult != mrOk && (editing(TAMaster) || Transaction->Active())) Discard();
    if (m_loop) m_loop->quit();
}

void TFOTextBaustein::hideEvent(QHideEvent* event)
{
    // Spontaneous hide events come from the window system, for example on minimizing. The layout
    // is saved only when the program itself hides the window.
    if (!event->spontaneous()) GridAuswahl->SaveLayout(*m_gridStorage);
    TFOVater::hideEvent(event);
}

bool TFOTextBaustein::eventFilter(QObject* watched, QEvent* event)
{
    // Page keys move by one record just like the arrows. Returning true keeps the key from the
    // edit; while the dataset is closed, keys go to the edit as usual.
    if (watched == EDKategorie && event->type() == QEvent::KeyPress && TAMaster->Active()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            TAMaster->Prior();
            return true;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            TAMaster->Next();
            return true;
        default:
            break;
        }
    }
    return TFOVater::eventFilter(watched, event);
}

bool TFOTextBaustein::LocalFilterOn() const
{
    // An empty text is contained in every category and would filter nothing, so the filter stays
    // off then.
    return CBAlle->isChecked() && !EDKategorie->text().isEmpty();
}

void TFOTextBaustein::ApplyLocalFilter()
{
    // Switching off and on again filters the records anew with the edit's current text.
    TAMaster->SetFiltered(false);
    TAMaster->SetFiltered(LocalFilterOn());
}

void TFOTextBaustein::CBAlleClick()
{
    const bool alle = CBAlle->isChecked();
    // The two filters exclude each other: checking the box lifts the category condition and shows
    // the free-text edit, unchecking reverses that. The typed text is kept but ignored until the
    // box is checked again.
    FLTFilter->SetActive(!alle);
    PAFilter->setVisible(alle);
    ApplyLocalFilter();
}

void TFOTextBaustein::EDKategorieChange()
{
    ApplyLocalFilter();
}

void TFOTextBaustein::TAMasterAfterInsert()
{
    fb::FibQuery query;
    query.SetDatabase(TAMaster->Database());
    // The new key is fetched in the same transaction as the insert it is meant for.
    query.SetTransaction(Transaction);
    query.SetSQL(QStringLiteral("SELECT ID FROM GET_EID"));
    query.ExecQuery();
    SetNamed(TAMaster, "ID", query.FieldByName(QStringLiteral("ID")).AsVariant());
    query.Close();
    // Only a preset: AppendBlock overwrites it with "_Alle" for a block meant for all categories.
    SetNamed(TAMaster, "KATEGORIE", m_kategorie);
}

void TFOTextBaustein::AppendBlock(const QString& Titel, bool ForAll, const QString& Inhalt)
{
    OpenData();
    // Append triggers TAMasterAfterInsert, which fills the key and the category. The fields below
    // have to be set after it, or the preset category would replace "_Alle".
    TAMaster->Append();
    if (ForAll) SetNamed(TAMaster, "KATEGORIE", kAlle);
    SetNamed(TAMaster, "TITEL", Titel);
    // A null string leaves the field unset, while an empty but non-null one is written as empty
    // text.
    if (!Inhalt.isNull()) SetNamed(TAMaster, "INHALT", Inhalt);
    // Posted but not committed: the block lasts only if PostAndCommit follows, and Discard removes
    // it again.
    TAMaster->Post();
}

bool TFOTextBaustein::LocateBlock(const QString& Kategorie, const QString& Titel)
{
    OpenData();
    return TAMaster->Locate(QStringLiteral("KATEGORIE;TITEL"), QVariantList{Kategorie, Titel});
}

void TFOTextBaustein::PostAndCommit()
{
    try {
        if (editing(TAMaster)) TAMaster->Post();
        Transaction->Commit();
    } catch (...) {
        // A failed post or commit drops all uncommitted changes, not just the current record. The
        // caller still receives the error.
        Discard();
        throw;
    }
}

void TFOTextBaustein::Discard()
{
    // The open record is cancelled before its transaction ends. Each step checks its own state, so
    // a second call does no harm when nothing is left to undo.
    if (editing(TAMaster)) TAMaster->Cancel();
    if (Transaction->Active()) Transaction->Rollback();
}

void TFOTextBaustein::BtnNeuClick()
{
    TMSTextNeu dialog(this);
    if (dialog.exec() != mrOk) return;
    try {
        // The null content leaves INHALT unset; the text is to be typed into the memo, which gets
        // the focus below.
        AppendBlock(dialog.EDBezeichnung->text(), dialog.CBAlle->isChecked(), QString());
    } catch (const std::exception& e) {
        // Only the failed new record is dropped. The transaction stays open, so earlier changes in
        // this window are kept.
        if (editing(TAMaster)) TAMaster->Cancel();
        ShowExceptionMessage(e);
        return;
    }
    DBMemo->setFocus();
}

void TFOTextBaustein::BtnLoeschenClick()
{
    if (!TAMaster->Active() || TAMaster->IsEmpty()) return;
    try {
        // Takes effect for good only with "OK"; closing in another way rolls the deletion back.
        TAMaster->Delete();
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TFOTextBaustein::BtnOKClick()
{
    // The memo hands over what was typed when it loses the focus.
    BtnOK->setFocus();
    m_modalResult = mrOk;
    try {
        if (editing(TAMaster)) TAMaster->Post();
        // Read before the commit, so that nothing the commit does to the dataset or the memo can
        // change the result.
        m_text = DBMemo->toPlainText();
        PostAndCommit();
    } catch (...) {
        // The window ends as "OK" does; the one who showed it reports the error.
        m_modalResult = mrCancel;
        // Kept instead of thrown, because an exception must not pass through Qt's event loop;
        // ShowModal rethrows it. If the first Post fails, PostAndCommit is never reached, and the
        // mrCancel set above makes closeEvent discard the changes.
        m_error = std::current_exception();
        m_text.clear();
    }
    close();
}

void RegisterTFOTextBaustein()
{
    RegisterStartupClass(QStringLiteral("TFOTextBaustein"), [](QObject*) -> QObject* {
        TDMDBConnect* connection = TDMDBConnect::Global();
        // The picker needs a database for its transaction and dataset, so without a live
        // connection none is made and instance() stays null.
        if (!connection || !connection->Connected()) return nullptr;
        return TFOVater::CreateForm<TFOTextBaustein>(connection->DB());
    });
}
