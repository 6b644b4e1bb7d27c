/*
 * Shows the object pools and the entries of the current pool, and lets the user sort, renumber,
 * delete, load and save them. The module DM holds both data sets and the sort order; the window
 * feeds it through two data sources and callbacks. A sort in the grid goes to the module and is
 * stored, and an order reported by the module is drawn back into the column titles. While "Objekt
 * immer positionieren" is ticked, moving through the entries sends locate messages to the rest of
 * the program. Steps that can fail run through guarded, which shows the error.
 */
#include "customers/objects/FormPool.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenPool.h"
#include "customers/objects/DialogObjektpool.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Runs the file dialog modally and returns the chosen path, or an empty string on cancel. Saving
// accepts a new name, while opening requires an existing file. A name typed without an extension
// gets the default one, so "Nord" is saved as "Nord.lis".
QString poolFileDialog(QWidget* parent, bool save, const QString& title, const QString& filter,
                       const QString& folder, const QString& proposed)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("lis"));
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

// Starts with the plain field names and marks at most one column for each order entry. An entry
// "PO.SORTNR" that is descending turns the title "SORTNR" into "SORTNR(Ab)"; an entry that matches
// no field changes nothing. Both sides are put in upper case, so case does not matter.
QStringList OrderMarkTitles(const QStringList& Fields, const TOrderStringList& Order)
{
    QStringList titles = Fields;
    for (const TOrderStringList::Entry& entry : Order.entries()) {
        const QString text = entry.text.toUpper();
        for (int i = 0; i < Fields.size(); ++i) {
            // The field itself or a qualified one ("PO.SORTNR"): a field name merely contained in a
            // longer one ("TITEL" in "TITELNAME") is another column.
            const QString field = Fields.at(i).toUpper();
            if (text != field && !text.endsWith(u'.' + field)) continue;
            // Built from the field name and not from the present title, so a second entry for the
            // same field replaces the mark instead of adding another.
            titles[i] = Fields.at(i) + (entry.descending ? QStringLiteral("(Ab)") : QStringLiteral("(Auf)"));
            break;
        }
    }
    return titles;
}

// The sequence here is the sequence of the grid columns, and ShowOrderMarks pairs fields and
// titles by index. The list is built on the first call and then reused, so the returned reference
// stays valid.
const QStringList& TFOPool::GridFields()
{
    static const QStringList fields = {
        "OBJEKT",   "SORTNR",    "NAME1",      "STRASSE",     "HNR",        "HNRTXT",    "PLZ",
        "ORT",      "KEHRBUCH",  "ROUTE",      "ROUTENNAME",  "MITARBEITER", "FIRMA",    "KUNDE",
        "HK",       "SAMMELNR",  "GEMEINDENR", "MODUS",       "PAUSCHALBETRAG", "KEHRKARTE", "ABRECHNEN",
        "VORNAME",  "NAME2",     "NAME3",      "ANREDE",      "TITEL",      "TITELNAME", "ADRESSE",
        "TEL1",     "TEL2",      "FAX",        "EMAIL",       "SUCHCODE",   "OBJEKTTYP", "QUITTIERUNG",
        "MESSUNG",  "ALIQUOT",   "JAHRESABSCHLUSS", "WEGZEIT"};
    return fields;
}

TFOPool::TFOPool(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOPool"))
{
    setWindowTitle(QStringLiteral("Pool"));
    DM = ::CreateDataModule<TDMPool>(this);
    SetDataModule(DM);
    SRPool = new TZPDataSource(this);
    SRPool->setObjectName(QStringLiteral("SRPool"));
    SRPool->SetDataSet(DM->TAMaster);
    SRObjekte = new TZPDataSource(this);
    SRObjekte->setObjectName(QStringLiteral("SRObjekte"));
    SRObjekte->SetDataSet(DM->TAObjekte);

    auto* layout = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    layout->addLayout(panel);

    auto button = [this](const char* name, const char* hint, const char* icon) {
        return ThemeGlyphButton(name, hint, icon, this);
    };
    SBPrior = button("SBPrior", "Vorheriger Datensatz", "go-previous");
    SBNext = button("SBNext", "Nächster Datensatz", "go-next");
    SBDelete = button("SBDelete", "Pool löschen", "edit-delete");
    SBAuswahl = button("SBAuswahl", "Auswahl umkehren", "edit-select-invert");
    BtnOrderClear = button("BtnOrderClear", "Sortierung aufheben (zum Neusortieren)", "view-sort");
    BtnOpen = button("BtnOpen", "Gespeicherte Liste laden", "document-open");
    BtnSave = button("BtnSave", "Objektpool als Liste abspeichern", "document-save");
    BtnDel = button("BtnDel", "Objekt aus Liste entfernen", "list-remove");
    BtnSort = button("BtnSort", "Sortiernummer neu vergeben (in 10er Schritten)", "view-sort-ascending");

    auto* auswahlLabel = new QLabel(QStringLiteral("Objektpool auswählen: "), this);
    EDAuswahl = CreatePoolAuswahl(this, SRPool);
    EDAuswahl->setMinimumWidth(200);
    auswahlLabel->setBuddy(EDAuswahl);

    auto* jahrLabel = new QLabel(QStringLiteral("Jahr:"), this);
    DBJahr = new TZPDBEdit(this);
    DBJahr->setObjectName(QStringLiteral("DBJahr"));
    DBJahr->setToolTip(QStringLiteral("Jahr für Objektpool. (Verwendung für Nachkehrungen altes Jahr)"));
    DBJahr->SetDataSource(SRPool);
    DBJahr->SetDataField(QStringLiteral("JAHR"));
    DBJahr->setMaximumWidth(60);
    jahrLabel->setBuddy(DBJahr);
    DBMobile = new TZPDBCheckBox(this);
    DBMobile->setObjectName(QStringLiteral("DBMobile"));
    DBMobile->setText(QStringLiteral("Mobile"));
    DBMobile->SetDataSource(SRPool);
    DBMobile->SetDataField(QStringLiteral("MOBILE"));
    DBMobile->SetValueChecked(QStringLiteral("J"));
    DBMobile->SetValueUnchecked(QStringLiteral("N"));
    CBAktiviert = new QCheckBox(QStringLiteral("Objekt immer positionieren"), this);
    CBAktiviert->setObjectName(QStringLiteral("CBAktiviert"));
    CBAktiviert->setToolTip(
        QStringLiteral("Bezieht die Tasten zum Vor- und Rückblättern (F3/F4) auf die Auswahl im Objektpool !"));

    panel->addWidget(auswahlLabel);
    panel->addWidget(EDAuswahl);
    panel->addWidget(SBDelete);
    panel->addSpacing(8);
    panel->addWidget(jahrLabel);
    panel->addWidget(DBJahr);
    panel->addWidget(DBMobile);
    panel->addWidget(CBAktiviert);
    panel->addStretch(1);
    auto* tools = new QHBoxLayout;
    layout->addLayout(tools);
    for (TZPBitBtn* b : {SBPrior, SBNext, SBAuswahl, BtnOrderClear, BtnSort, BtnDel, BtnOpen, BtnSave})
        tools->addWidget(b);
    tools->addStretch(1);

    Grid = new TZPDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetMultiSelect(true);
    // The order goes to the server, so that it is the pool's stored order.
    Grid->SetLocalSorting(false);
    layout->addWidget(Grid, 1);
    Grid->SetDataSource(SRObjekte);
    ShowOrderMarks(DM->Order());
    // The order must be set in the module before StoreOrder, which takes no argument and works on
    // what the module holds.
    Grid->OnOrderUpdated = [this] { guarded([this] { DM->SetOrderString(Grid->MarkerOrderText()); DM->StoreOrder(); }); };
    Grid->OnCellDblClick = [this](int) { LocateCurrentObject(); };
    DM->OnOrderChange = [this](const TOrderStringList& order) { ShowOrderMarks(order); };
    // While the selection box has the focus, changing the pool also scrolls the entries.
    // Positioning is held back then and is done once by the box's exit handler below.
    DM->TAObjekte->AfterScroll = [this](data::DataSet&) {
        if (CBAktiviert->isChecked() && !EDAuswahl->hasFocus()) LocateCurrentObject();
    };
    // Leaving the box commits the name first, so that the positioning afterwards uses the entries
    // of the pool just chosen. A failed commit is shown and positioning still follows.
    EDAuswahl->OnExit = [this](QObject*) {
        guarded([this] { CommitPoolChoice(DM, EDAuswahl); });
        if (CBAktiviert->isChecked()) LocateCurrentObject();
    };

    connect(SBPrior, &QAbstractButton::clicked, this, [this] { PriorRecord(); });
    connect(SBNext, &QAbstractButton::clicked, this, [this] { NextRecord(); });
    connect(SBDelete, &QAbstractButton::clicked, this, [this] { SBDeleteClick(); });
    connect(SBAuswahl, &QAbstractButton::clicked, this, [this] { SBAuswahlClick(); });
    connect(BtnOrderClear, &QAbstractButton::clicked, this, [this] { BtnOrderClearClick(); });
    connect(BtnOpen, &QAbstractButton::clicked, this, [this] { BtnOpenClick(); });
    connect(BtnSave, &QAbstractButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnDel, &QAbstractButton::clicked, this, [this] { BtnDelClick(); });
    connect(BtnSort, &QAbstractButton::clicked, this, [this] { BtnSortClick(); });
    connect(CBAktiviert, &QAbstractButton::clicked, this, [this] { CBAktiviertClick(); });

    // Both file dialogs are replaceable function members. The opening one ignores the proposed
    // name.
    OpenDialog = [this](const QString& title, const QString& filter, const QString& folder, const QString&) {
        return poolFileDialog(this, false, title, filter, folder, QString());
    };
    SaveDialog = [this](const QString& title, const QString& filter, const QString& folder, const QString& name) {
        return poolFileDialog(this, true, title, filter, folder, name);
    };

    // Makes this window the program's list window; a pool window opened later takes the place
    // over.
    PositioningListWindow = this;
    resize(900, 520);
}

TFOPool::~TFOPool()
{
    // Cleared only if it still points here, so closing an older window does not unregister a newer
    // one.
    if (PositioningListWindow == this) PositioningListWindow = nullptr;
    // Both callbacks capture this window, and the module can outlive this destructor body. Without
    // the reset, a late scroll or order change would call into a window that is already being
    // destroyed.
    DM->OnOrderChange = nullptr;
    DM->TAObjekte->AfterScroll = nullptr;
}

// Runs one step and turns a standard exception into an error message. The caller continues after
// the call in either case, so whatever must depend on success belongs inside Step.
void TFOPool::guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOPool::RefreshData()
{
    TFOBasisMain::RefreshData();
    // If opening fails, the error is shown and the controls are still updated.
    guarded([this] { DM->OpenPools(); });
    UpdateControls();
}

void TFOPool::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    // Both sources are enabled after the inherited update, whatever state it left them in.
    SRPool->SetEnabled(true);
    SRObjekte->SetEnabled(true);
    EDAuswahl->RefreshText();
}

void TFOPool::PriorRecord()
{
    // Steps through the entries, not the pools. The move reaches the AfterScroll handler, which
    // positions the other windows if the box is ticked.
    if (DM->TAObjekte->Active()) DM->TAObjekte->Prior();
}

void TFOPool::NextRecord()
{
    if (DM->TAObjekte->Active()) DM->TAObjekte->Next();
}

void TFOPool::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // F8 removes entries here and is not passed on to the inherited key handling.
    if (Key == Qt::Key_F8) {
        BtnDelClick();
        return;
    }
    TFOBasisMain::FormKeyDown(Key, Shift);
}

void TFOPool::ShowOrderMarks(const TOrderStringList& Order)
{
    const QStringList titles = OrderMarkTitles(GridFields(), Order);
    QList<TZPGridColumn> columns;
    for (int i = 0; i < GridFields().size(); ++i) {
        TZPGridColumn column;
        column.FieldName = GridFields().at(i);
        column.Title = titles.at(i);
        // The first two columns, OBJEKT and SORTNR, get a width of 60; the others are given 0.
        column.Width = i < 2 ? 60 : 0;
        columns << column;
    }
    Grid->SetColumns(columns);
    // Writes the order as text for the grid's markers: NAME1 ascending followed by SORTNR
    // descending gives "NAME1,SORTNR DESC".
    QStringList markers;
    for (const TOrderStringList::Entry& e : Order.entries())
        markers << (e.descending ? e.text + QStringLiteral(" DESC") : e.text);
    Grid->SetMarkerOrderText(markers.join(u','));
}

void TFOPool::LocateCurrentObject()
{
    data::DataSet* entries = DM->TAObjekte;
    if (!entries->Active() || entries->IsEmpty()) return;
    SendProgramMessage(MSG_LOCATE,
                       QVariantList{QStringLiteral("OBJEKT"), entries->FieldByName(QStringLiteral("OBJEKT"))->AsString()},
                       this);
    // KUNDE is optional: FindField gives null when the entries lack that column, and only the
    // object is located. OBJEKT is fetched with FieldByName and must exist.
    if (data::Field* kunde = entries->FindField(QStringLiteral("KUNDE")))
        SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDENR"), kunde->AsString()}, this);
}

void TFOPool::SBDeleteClick()
{
    // The box is refreshed inside the guarded step, so a failed deletion leaves its text alone.
    guarded([this] {
        DM->DeletePool();
        EDAuswahl->RefreshText();
    });
}

void TFOPool::SBAuswahlClick()
{
    Grid->InvertSelection();
}

void TFOPool::BtnOrderClearClick()
{
    guarded([this] { DM->ClearOrder(); });
}

void TFOPool::BtnOpenClick()
{
    const QString fileName =
        OpenDialog ? OpenDialog(QStringLiteral("Objektliste laden"),
                                QStringLiteral("Ruvexa Objektliste (*.lis);;Alle Dateien (*)"),
                                GetProgramSettingStr(QStringLiteral("DATEIEN")), QString())
                   : QString();
    // A cancelled dialog, an unset dialog function and a file that does not exist all end here
    // without a message.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return;
    guarded([&] { DM->LoadFromListFile(fileName); });
    // Stands outside the guard, so the box shows the current pool again even if loading broke off
    // with an error.
    EDAuswahl->RefreshText();
}

void TFOPool::BtnSaveClick()
{
    // The current pool's name is proposed as the file name; without an open pool the proposal is
    // empty.
    const QString name =
        DM->TAMaster->Active() && !DM->TAMaster->IsEmpty()
            ? DM->TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString()
            : QString();
    const QString fileName =
        SaveDialog ? SaveDialog(QStringLiteral("Steuerdatei"),
                                QStringLiteral("Ruvexa Objektliste (*.lis);;Textdatei (*.txt);;Exceldatei (*.csv);;"
                                               "Alle Dateien (*)"),
                                GetProgramSettingStr(QStringLiteral("DATEIEN")), name)
                   : QString();
    if (fileName.isEmpty()) return;
    guarded([&] { DM->SaveToListFile(fileName); });
}

void TFOPool::BtnDelClick()
{
    data::DataSet* entries = DM->TAObjekte;
    if (!entries->Active() || entries->IsEmpty()) return;
    guarded([&] {
        // The marks are copied before anything is deleted, since each deletion changes the data
        // set. With no marks, the current entry alone is deleted.
        const QList<quint64> marked = Grid->SelectedBookmarks();
        if (marked.isEmpty()) {
            entries->Delete();
        } else {
            // Keeps the grid from following every jump of the cursor. Each DisableControls needs
            // its EnableControls, on the error path as well, or the display would stay frozen.
            entries->DisableControls();
            try {
                for (quint64 bookmark : marked) {
                    // A marked entry that no longer exists is skipped instead of stopping the run.
                    if (!entries->BookmarkValid(bookmark)) continue;
                    entries->GotoBookmark(bookmark);
                    entries->Delete();
                }
            } catch (...) {
                // Controls come back before the exception goes on to guarded, which shows it.
                // Entries deleted up to then are not restored here, and the marks stay.
                entries->EnableControls();
                throw;
            }
            entries->EnableControls();
            // The marks refer to entries that are now gone, so they are dropped after a complete
            // run.
            Grid->ClearSelection();
        }
    });
}

void TFOPool::BtnSortClick()
{
    // Steps of ten leave nine free numbers between neighbours, so an entry can be moved between 10
    // and 20 by giving it 15.
    guarded([this] { DM->Renumber(10); });
}

void TFOPool::CBAktiviertClick()
{
    // The tag mirrors the tick as 1 or 0. This runs on the clicked signal, which setChecked does
    // not send, so code that ticks the box itself must also call this method.
    SetTag(CBAktiviert->isChecked() ? 1 : 0);
    if (CBAktiviert->isChecked()) LocateCurrentObject();
}
