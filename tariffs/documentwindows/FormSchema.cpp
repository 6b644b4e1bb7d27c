/*
 * Windows for template invoices, built on the inherited invoice window: a common base, a modal
 * picker and a management window. The base turns the selection grid, toolbar and bottom strip to
 * templates and sends new, rename and price actions to the module's data sets, cancelling the edit
 * and showing the error when one throws. Painting the price lines drives the tariff warning: each
 * deviation colours its field and can switch on the update button and the red label. The picker
 * works on a module handed to it and reports the choice as a modal result, while the management
 * window creates its module and deletes it in its destructor. The registration at the end makes
 * these windows available by name.
 */
#include "tariffs/documentwindows/FormSchema.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageEdit.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documentwindows/AuftragRechnungDialog.h"
#include "tariffs/documentwindows/DlgAngebot.h"
#include "tariffs/documentwindows/FormAuftrag.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The colours of the original windows: the picker's light yellow, its grid's face and selected line.
const QColor kPickerHintergrund(255, 255, 192);
const QColor kInfoBk(255, 255, 225);
const QColor kBtnFace(240, 240, 240);
const QColor kOlive(128, 128, 0);

// Gives nullptr for a missing data set as well as for a field that is not found, so callers have
// to test the result before reading it.
data::Field* fsFeld(const data::DataSet* ds, const char* name)
{
    return ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

// A price of the line against the tariff's, both net.
bool fsWeichtAb(const data::DataSet* ds, const char* zeile, const char* tarif)
{
    // Only the line's price goes through GetNettoValue; the tariff field is compared as it stands.
    const data::Field* z = fsFeld(ds, zeile);
    const data::Field* t = fsFeld(ds, tarif);
    // A missing field counts as no deviation, so such a price keeps its usual colour and raises no
    // warning.
    if (!z || !t) return false;
    return TDMBasisSchema::PreisWeichtAb(GetNettoValue(z), t->AsCurrency());
}

// Sets the text colour of a line's edit; nullptr is accepted because the painting hands over the
// result of ZeilenEdit untested.
void fsSchrift(QWidget* edit, const QColor& farbe)
{
    if (!edit) return;
    QPalette p = edit->palette();
    // This runs each time a line is painted, and setting a palette makes the widget repaint.
    // Leaving early on an unchanged colour keeps one painting from causing the next.
    if (p.color(QPalette::Text) == farbe) return;
    p.setColor(QPalette::Text, farbe);
    edit->setPalette(p);
}

void fsHintergrund(QWidget* w, const QColor& farbe)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, farbe);
    w->setPalette(p);
    // Without this a child widget does not fill its own background, and the colour set above would
    // not show.
    w->setAutoFillBackground(true);
}

} // namespace

// --- TFOBasisSchema

TFOBasisSchema::TFOBasisSchema(QWidget* owner, const QString& name) : TFOBasisRechnung(owner, name)
{
    setWindowTitle(QStringLiteral("Musterrechnungen verwalten"));
    GridAuswahl->SetDataSource(SRMaster);
    GridAuswahl->setToolTip(QString());
    QList<TZPGridColumn> spalten;
    for (const auto& [feld, titel, breite] :
         {std::tuple{"BEZEICHNUNG", "Bezeichnung", 150}, std::tuple{"TEXT", "Text", 150},
          std::tuple{"NETTO", "Netto", 70}, std::tuple{"UST", "Ust", 60},
          std::tuple{"Brutto", "Brutto", 70}}) {
        TZPGridColumn spalte;
        spalte.FieldName = QString::fromLatin1(feld);
        spalte.Title = QString::fromLatin1(titel);
        spalte.Width = breite;
        spalten << spalte;
    }
    GridAuswahl->SetColumns(spalten);

    // The two pages are hidden rather than removed, so the inherited pointers and page indexes
    // stay valid.
    PageControl->setTabVisible(PageControl->indexOf(TSAbrechnung), false);
    PageControl->setTabVisible(PageControl->indexOf(TSBuchungen), false);
    PageControl->setCurrentWidget(TSEinzelpositionen);

    BtnNeu->show();
    BtnBezeichnung->setToolTip(QStringLiteral("Bezeichnung des Preisschemas ändern"));
    BtnBezeichnung->setEnabled(true);
    BtnLoeschen->setToolTip(QStringLiteral("Preisschema löschen"));
    for (TZPBitBtn* b : {BtnAdresse, BtnUebernehmen, BtnAusbuchen, BtnMahnen})
        b->hide();
    auto* bar = findChild<QWidget*>(QStringLiteral("PAToolBar"));
    // The button starts disabled; only the painting of a deviating line switches it on.
    BtnPreiseAkt = ThemeGlyphButton("BtnPreiseAkt", "Preise laut Tarif aktualisieren", "view-refresh", bar);
    BtnPreiseAkt->setEnabled(false);
    // Inserting at the index of BtnSchliessen puts the new button directly before it. If that
    // button were not in the row, the index would be -1 and the new one would go to the end.
    if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout()))
        row->insertWidget(row->indexOf(BtnSchliessen), BtnPreiseAkt);
    connect(BtnNeu, &QPushButton::clicked, this, [this] { TBMstNeuClick(); });
    connect(BtnBezeichnung, &QPushButton::clicked, this, [this] { TBMstEditClick(); });
    connect(BtnPreiseAkt, &QPushButton::clicked, this, [this] { BtnPreiseAktClick(); });

    PASchema = new QWidget(this);
    PASchema->setObjectName(QStringLiteral("PASchema"));
    auto* unten = new QHBoxLayout(PASchema);
    unten->setContentsMargins(4, 2, 4, 2);
    auto* suchen = new QLabel(QStringLiteral("Musterrechnung suchen: "), PASchema);
    suchen->setObjectName(QStringLiteral("LblSuche"));
    unten->addWidget(suchen);
    EDSuche = new TZPLookupEdit(PASchema);
    EDSuche->setObjectName(QStringLiteral("EDSuche"));
    // The search uses the same source as the selection grid, so both work on one list of
    // templates.
    EDSuche->SetLookupSource(SRMaster);
    EDSuche->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDSuche->SetColumnStrings({QStringLiteral("BEZEICHNUNG;250")});
    EDSuche->SetMustFind(true);
    EDSuche->setMinimumWidth(250);
    unten->addWidget(EDSuche);
    unten->addSpacing(20);
    LblPreiseAkt =
        new QLabel(QStringLiteral("ACHTUNG:\r\nTarifpreise sind\r\nnicht aktualisiert!"), PASchema);
    LblPreiseAkt->setObjectName(QStringLiteral("LblPreiseAkt"));
    QFont fett = LblPreiseAkt->font();
    fett.setBold(true);
    LblPreiseAkt->setFont(fett);
    fsSchrift(LblPreiseAkt, Qt::red);
    // A label draws its text in the WindowText role, while fsSchrift sets only Text. The palette
    // is therefore taken once more and the second role set too, or the warning would not be red.
    QPalette rot = LblPreiseAkt->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    LblPreiseAkt->setPalette(rot);
    LblPreiseAkt->hide();
    unten->addWidget(LblPreiseAkt);
    unten->addStretch(1);
    layout()->addWidget(PASchema);

    GridLeistAbr->OnPaintCurrent = [this](data::DataSet* ds) { GridLeistAbrPaintCurrent(ds); };
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

TFOBasisSchema::~TFOBasisSchema()
{
    // The grid is a child and is destroyed only after this part of the object is gone. The
    // callback holds this, so it is taken off first and a late painting cannot reach a
    // half-destroyed window.
    GridLeistAbr->OnPaintCurrent = nullptr;
}

// The cast gives nullptr without a module and also for a module of another class; the actions
// below then do nothing.
TDMSchema* TFOBasisSchema::GetSchemaModule() const
{
    return qobject_cast<TDMSchema*>(GetDataModule());
}

void TFOBasisSchema::NewRecord()
{
    TDMSchema* dm = GetSchemaModule();
    if (!dm) return;
    try {
        if (!dm->TAMaster->Active()) dm->TAMaster->Open();
        // The row is appended before the name is asked for, because EditFieldValue works on a
        // field of the current record. Every way out without a stored name has to cancel this row
        // again.
        dm->TAMaster->Append();
        data::Field* name = dm->TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"));
        // A name of blanks only counts as empty: "   " is trimmed to "" and the new row is
        // dropped, just as when the input is not confirmed.
        if (!EditFieldValue(name) || name->AsString().trimmed().isEmpty()) {
            dm->TAMaster->Cancel();
            return;
        }
        dm->TAMaster->Post();
    } catch (const std::exception& e) {
        dm->TAMaster->Cancel();
        ShowError(e);
    }
}

void TFOBasisSchema::SaveChanges()
{
    if (TDMSchema* dm = GetSchemaModule()) {
        try {
            // Open edits are posted before the inherited save runs; if posting throws, that save
            // is not reached.
            dm->PostEdits();
        } catch (const std::exception& e) {
            // The edits stay for the user to correct; nothing is saved half.
            ShowError(e);
            return;
        }
    }
    TFOBasisRechnung::SaveChanges();
}

void TFOBasisSchema::TBMstNeuClick()
{
    NewRecord();
}

void TFOBasisSchema::TBMstEditClick()
{
    TDMSchema* dm = GetSchemaModule();
    if (!dm || !dm->HasSchema()) return;
    try {
        dm->TAMaster->Edit();
        if (EditFieldValue(dm->TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG")))) dm->TAMaster->Post();
    } catch (const std::exception& e) {
        // A refused name ends the edit, so the record shows its stored name again.
        dm->TAMaster->Cancel();
        ShowError(e);
    }
}

void TFOBasisSchema::BtnPreiseAktClick()
{
    TDMSchema* dm = GetSchemaModule();
    if (!dm) return;
    const int antwort = ShowMessageDlg(
        QStringLiteral("Sollen mit der Musterrechnung verknüpfte offene Aufträge mit aktualisiert werden?\n\r"
                       "HINWEIS: Bei einer Aktualisierung werden die Preise der bereits angelegten aber noch "
                       "nicht durchgeführten, bzw. verrechneten Aufträge ebenfalls aktualisiert\n\r"
                       "Ja=Preise werden aktualisiert"),
        TMsgDlgType::Information, mbYes | mbNo | mbCancel);
    // Yes and No both update the template's own prices; they differ only in whether the open
    // orders follow. Cancel, or any other answer, changes nothing.
    if (antwort != mrYes && antwort != mrNo) return;
    try {
        dm->UpdatePreiseLautTarif();
        // The panels are drawn again so that each price is compared anew and its colour fits the
        // updated value.
        GridLeistAbr->RefreshPanels();
        // The orders come last: if the price update throws, control goes to the handler below and
        // no order has been touched.
        if (antwort == mrYes) dm->RefreshAuftraege();
    } catch (const std::exception& e) {
        dm->TALeistAbr->Cancel();
        ShowError(e);
    }
}

// Called by the grid for the record the data set stands on. It colours the four prices of that
// line and adds its result to the warning for the whole template.
void TFOBasisSchema::GridLeistAbrPaintCurrent(data::DataSet* DataSet)
{
    TDMSchema* dm = GetSchemaModule();
    if (!dm || !DataSet || !DataSet->Active() || DataSet->IsEmpty()) return;
    const QColor normal = QApplication::palette().color(QPalette::Text);
    const bool hl = fsWeichtAb(DataSet, "HLPREIS", "TarifHLPreis");
    const bool nl = fsWeichtAb(DataSet, "NLPREIS", "TarifNLPreis");
    const bool ek = fsWeichtAb(DataSet, "EKPREIS", "TarifEKPreis");
    const bool ekn = fsWeichtAb(DataSet, "EKNEBENPREIS", "TarifEKNebenPreis");
    // The first two prices fall back to the application's text colour, the two EK prices below to
    // blue. The usual colour must be set as well as the red one, since an edit may still be red
    // from an earlier painting.
    fsSchrift(ZeilenEdit(Spalte(QStringLiteral("LblHLPreis"))), hl ? QColor(Qt::red) : normal);
    fsSchrift(ZeilenEdit(Spalte(QStringLiteral("LblNLPreis"))), nl ? QColor(Qt::red) : normal);
    fsSchrift(ZeilenEdit(Spalte(QStringLiteral("LblEKPreis"))), ek ? QColor(Qt::red) : QColor(Qt::blue));
    fsSchrift(ZeilenEdit(Spalte(QStringLiteral("LblEKNebenPreis"))),
              ekn ? QColor(Qt::red) : QColor(Qt::blue));
    // The button belongs to the lines page: painted meanwhile on another page, it stays as that page left it.
    if (!m_warnen || PageControl->currentWidget() != TSEinzelpositionen) return;
    const data::Field* vorlage = fsFeld(DataSet, "MASTERID");
    const QVariant id = vorlage ? vorlage->Value() : QVariant();
    // The warning is collected over several paintings, so it has to start again when lines of
    // another template appear. Without this reset a deviation in the previous template would keep
    // the button on for the next one.
    if (id != m_letztesSchema) {
        BtnPreiseAkt->setEnabled(false);
        m_letztesSchema = id;
    }
    bool schema = false;
    try {
        schema = dm->HasSchema();
    } catch (const std::exception&) {
        // A list that cannot be read has no template to warn about; its error shows where it is read.
    }
    BtnPreiseAkt->setEnabled(schema && (BtnPreiseAkt->isEnabled() || hl || nl || ek || ekn));
    LblPreiseAkt->setVisible(BtnPreiseAkt->isEnabled());
}

void TFOBasisSchema::PageControlChange()
{
    // Coming back to the lines needs no work here, as painting them raises the warning again.
    // Leaving them clears it, because the button belongs to that page alone.
    if (PageControl->currentWidget() == TSEinzelpositionen) return;
    BtnPreiseAkt->setEnabled(false);
    LblPreiseAkt->hide();
}

// --- TFOSchemaDlg

TFOSchemaDlg::TFOSchemaDlg(QWidget* owner) : TFOBasisSchema(owner, QStringLiteral("FOSchemaDlg"))
{
    setWindowTitle(QStringLiteral("Schema auswählen"));
    // With this off, painting still colours deviating prices but leaves the update button and the
    // warning label alone.
    m_warnen = false;
    fsHintergrund(this, kPickerHintergrund);
    for (TZPBitBtn* b :
         {BtnNeu, BtnBezeichnung, BtnLoeschen, BtnZeileNeu, BtnZeileLoeschen, BtnNachUnten, BtnNachOben,
          BtnNummerieren, BtnStorno, BtnExplorer, BtnTarifSuche, BtnNeuArtikel, BtnFormatText, BtnPreiseAkt})
        b->hide();
    // Disabled as well as hidden, because InsertLine and DeleteLine test both states.
    BtnZeileNeu->setEnabled(false);
    BtnZeileLoeschen->setEnabled(false);
    LblPreiseAkt->hide();
    auto* unten = qobject_cast<QHBoxLayout*>(PASchema->layout());
    BtnSchemaVerwenden = new TZPBitBtn(PASchema);
    BtnSchemaVerwenden->setObjectName(QStringLiteral("BtnSchemaVerwenden"));
    BtnSchemaVerwenden->setText(QStringLiteral("Schema verwenden"));
    BtnSchemaVerwenden->SetModalResult(mrOk);
    BtnSchemaVerwenden->SetDefault(true);
    BtnKeinSchema = new TZPBitBtn(PASchema);
    BtnKeinSchema->setObjectName(QStringLiteral("BtnKeinSchema"));
    BtnKeinSchema->setText(QStringLiteral("Kein Schema"));
    BtnKeinSchema->SetModalResult(mrCancel);
    BtnKeinSchema->SetCancel(true);
    for (TZPBitBtn* b : {BtnSchemaVerwenden, BtnKeinSchema}) {
        // The whole caption shows: the button is as wide as its text and margins ask.
        b->setMinimumSize(b->fontMetrics().horizontalAdvance(b->text()) + 30, 25);
        unten->addWidget(b);
    }
    for (TZPBitBtn* b : {BtnSchemaVerwenden, BtnKeinSchema})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The result is stored before closing, so it is already in place when the window goes.
            SetModalResult(b->ModalResult());
            close();
        });
    setzeFarben(kBtnFace, kInfoBk);
}

void TFOSchemaDlg::setzeFarben(const QColor& Grid, const QColor& Auswahl)
{
    fsHintergrund(GridLeistAbr, Grid);
    // Panel() is coloured apart from the grid around it, so the selected line stands out.
    fsHintergrund(GridLeistAbr->Panel(), Auswahl);
}

void TFOSchemaDlg::NewRecord()
{
    TFOBasisSchema::NewRecord();
    BtnZeileNeu->setEnabled(true);
    BtnZeileLoeschen->setEnabled(true);
    setzeFarben(kBtnFace, kOlive);
}

void TFOSchemaDlg::InsertLine()
{
    // The button's state also guards calls that do not come from a click. isVisible is false too
    // while a parent of the button is hidden.
    if (BtnZeileNeu->isEnabled() && BtnZeileNeu->isVisible()) TFOBasisSchema::InsertLine();
}

void TFOSchemaDlg::DeleteLine()
{
    if (BtnZeileLoeschen->isEnabled() && BtnZeileLoeschen->isVisible()) TFOBasisSchema::DeleteLine();
}

void TFOSchemaDlg::SetSchemaModule(TDMBasisSchema* Module)
{
    // The module belongs to the caller: unlike TFOSchema, the picker neither creates nor deletes
    // one.
    SetDataModule(Module);
}

int TFOSchemaDlg::ShowModal()
{
    PageControl->setCurrentWidget(TSEinzelpositionen);
    // Modality has to be set before the window is shown; on a visible window it takes effect only
    // after hiding and showing it again.
    setWindowModality(Qt::ApplicationModal);
    // The window can be shown repeatedly, so the result of the previous choice is cleared first.
    SetModalResult(0);
    return ShowAndWait();
}

void TFOSchemaDlg::FormStorageAfterRestorePlacement()
{
    TFOBasisSchema::FormStorageAfterRestorePlacement();
    // The picker always opens on the lines, whatever page it was left on.
    PageControl->setCurrentWidget(TSEinzelpositionen);
}

// --- TFOSchema

TFOSchema::TFOSchema(QWidget* owner) : TFOBasisSchema(owner, QStringLiteral("FOSchema"))
{
    BtnStorno->hide();
    auto* texte = qobject_cast<QGridLayout*>(TSTexte->layout());
    auto* skonto = new QLabel(QStringLiteral("Skonto [%]:"), TSTexte);
    skonto->setObjectName(QStringLiteral("LblSkonto"));
    DBSkonto = new TZPDBEdit(TSTexte);
    DBSkonto->setObjectName(QStringLiteral("DBSkonto"));
    DBSkonto->SetDataSource(SRMaster);
    DBSkonto->SetDataField(QStringLiteral("SKONTO"));
    DBSkonto->setMaximumWidth(100);
    // Read once before anything is added: with rows 0 to 3 in use it is 4, the first free row.
    // Asking again after adding the label would give 5 and put the edit one row lower.
    const int zeile = texte->rowCount();
    texte->addWidget(skonto, zeile, 0);
    texte->addWidget(DBSkonto, zeile, 1, Qt::AlignLeft);
    m_modul = ::CreateDataModule<TDMSchemaDlg>(this);
    // The module is attached last, when all controls including DBSkonto are already wired to their
    // sources.
    SetDataModule(m_modul);
}

TFOSchema::~TFOSchema()
{
    // The order matters: grid and sources let go of the module's data sets first, then the window
    // forgets the module, and only then is it deleted. Deleted earlier, it would leave them
    // pointing to freed data sets.
    GridLeistAbr->SetDataSource(nullptr);
    for (TZPDataSource* s : {SRMaster, SRLeistAbr, SRTarif, SRKontoName, SREingabe, SRBuchung})
        s->SetDataSet(nullptr);
    SetDataModule(nullptr);
    delete m_modul;
    m_modul = nullptr;
}

void TFOSchema::AfterConstruction()
{
    TFOBasisSchema::AfterConstruction();
    UpdateButtons();
}

void TFOSchema::NewRecord()
{
    TFOBasisSchema::NewRecord();
    // Runs after a cancelled entry too, so the buttons match whatever the list holds now.
    SyncControls();
}

void TFOSchema::DeleteRecord()
{
    TFOBasisSchema::DeleteRecord();
    // Deleting the last template leaves none to work on, and the tools must then go off.
    SyncControls();
}

void TFOSchema::UpdatePage()
{
    TFOBasisSchema::UpdatePage();
    // Must follow the inherited update, which sets the controls by page; UpdateButtons then
    // overrides that where no template exists.
    UpdateButtons();
}

void TFOSchema::SyncControls()
{
    UpdatePage();
}

void TFOSchema::UpdateButtons()
{
    TDMSchema* dm = GetSchemaModule();
    bool schema = false;
    try {
        // If the list cannot be read, the error is shown and schema stays false, so all tools go
        // off as if there were no template.
        schema = dm && dm->HasSchema();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    for (TZPBitBtn* b : {BtnBezeichnung, BtnLoeschen, BtnNummerieren, BtnZusatztexte, BtnFormatText,
                         BtnExplorer, BtnTarifSuche, BtnNeuArtikel})
        b->setEnabled(schema);
    // The line tools follow the page as well; without a template they are off on every page.
    if (schema) return;
    // With a template the function has already returned, leaving these controls as the page update
    // set them.
    for (QWidget* w : {static_cast<QWidget*>(BtnZeileNeu), static_cast<QWidget*>(BtnZeileLoeschen),
                       static_cast<QWidget*>(BtnNachUnten), static_cast<QWidget*>(BtnNachOben),
                       static_cast<QWidget*>(GridLeistAbr)})
        w->setEnabled(false);
}

void TFOSchema::FormClose(TCloseAction& Action)
{
    TFOBasisSchema::FormClose(Action);
    // Set after the inherited handler so that this choice stands: the window is freed on closing,
    // and its module with it. The answers below can still take it back.
    Action = TCloseAction::Free;
    if (!m_modul || !m_modul->UpdatesPending()) return;
    const int antwort = ShowMessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                                       TMsgDlgType::Information, mbYes | mbNo | mbCancel);
    if (antwort == mrYes) {
        SaveChanges();
        // A save that showed an error instead of storing keeps the window and the user's values.
        if (!LastSaveSucceeded()) Action = TCloseAction::None;
    } else if (antwort == mrNo) {
        // The question above covered the loss: the undo asks nothing more.
        m_modul->SkipUndoQuestion = true;
        CancelChanges();
    } else {
        // Cancel, or dismissing the question, keeps the window open with its unsaved changes.
        Action = TCloseAction::None;
    }
}

// --- registration

void RegisterTariffDocumentWindowsClasses()
{
    // No window is built here: each name is passed with a function that creates the window for the
    // owner it is given. The name must match the one callers ask the factory for.
    RegisterWindowClass(QStringLiteral("TFOSchema"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOSchema>(owner); });
    RegisterWindowClass(QStringLiteral("TFOSchemaDlg"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOSchemaDlg>(owner); });
    // "Neue Rechnung erstellen" of the order billing.
    RegisterAuftragRechnungDialogCreator();
    // The order window the order module opens.
    RegisterAuftragFensterClass();
    // The offer details window and the offer dialogs.
    RegisterAngebotWindows();
}
