/*
 * Builds and runs the address book window: a filter and a grid of entries on the left, the person
 * and the details of the current entry on the right. The bound controls read and write the
 * module's data sets through SRMaster, SREingabe and SRVerwendung, which get their data sets only
 * in DataModuleChanged, so the handlers test m_module first. m_shownPerson remembers which person
 * the frame was last given; LoadPerson skips an equal ID, and methods that may change the entry
 * behind it clear that memory before they call LoadPerson. Filtering, the person change and the
 * merge are carried out by the module, while the window gathers the input and shows errors.
 */
#include "customers/persons/FormAdressbuch.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenAdressbuch.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "platform/data/Field.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/GridColumnOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// One use of an entry. The bit is also part of names and values: it forms the object names, the
// field VW<bit> and the value that field holds when the box is checked, so changing a bit here
// changes which column is bound.
struct AdrBuchUse
{
    int bit;
    const char* text;
};

// The use boxes of the entry and of the filter, in the order of their bits.
const AdrBuchUse kAdrBuchUses[7] = {{1, "Mitarbeiter"}, {2, "Prüfer"},    {4, "Installateur"}, {8, "Fanghersteller"},
                                    {16, "Lieferant"},  {32, "Behörde"}, {64, "Gasversorger"}};

// The order here is the order of the grid's columns. Each name must be a field of the data set
// behind SRMaster, since it goes unchanged into FieldName.
const char* const kAdrBuchColumns[] = {"BEZEICHNUNG", "VORNAME", "NAME1", "NAME2", "STRASSE",
                                       "HNR",         "HNRTXT",  "PLZ",   "ORT",   "NAME3",
                                       "TEL1",        "TEL2",    "FAX",   "EMAIL", "EINTRAGSTYP"};

// "Datum Dialog": the day from which the new person applies.
bool adrAskDatum(QWidget* parent, QDate& Datum)
{
    // The dialog lives on the stack and owns its layout and controls, so they go with it on
    // return. That is why the date is read from the edit before the function ends.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DLGDatum"));
    dialog.setWindowTitle(QStringLiteral("Datum Dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QDateEdit(QDate::currentDate(), &dialog);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Datum is written only after OK; on cancel the caller's value stays as it was and false tells
    // it to stop.
    if (dialog.exec() != QDialog::Accepted) return false;
    Datum = edit->date();
    return true;
}

} // namespace

// Creates the controls and connects them while no module exists yet. The data sources are still
// empty here, so a signal that arrives early ends at the m_module test of its handler.
TFOAdressbuch::TFOAdressbuch(QWidget* owner, const QString& name) : TFOBasisBemerkung(owner, name)
{
    setWindowTitle(QStringLiteral("Adressbuch"));
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SREingabe = new TZPDataSource(this);
    SREingabe->setObjectName(QStringLiteral("SREingabe"));
    SRVerwendung = new TZPDataSource(this);
    SRVerwendung->setObjectName(QStringLiteral("SRVerwendung"));
    ORDMaster = new TZPOrder(this);
    ORDMaster->setObjectName(QStringLiteral("ORDMaster"));
    ORDMaster->SetUseLocalSorting(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    // Left: the filter and the grid.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* filter = new QGroupBox(QStringLiteral("Filter "), left);
    filter->setObjectName(QStringLiteral("GBFilter"));
    auto* filterGrid = new QGridLayout(filter);
    // Puts the label into the given column and the edit into the next one, so callers pass columns
    // 0 and 2 and column 4 stays free for the check box and the button. The outer lambda captures
    // by reference and is used only within the constructor; the inner one outlives it and
    // therefore captures just this.
    const auto filterEdit = [&](const char* objectName, const char* caption, int row, int column) {
        auto* edit = new QLineEdit(filter);
        edit->setObjectName(QString::fromLatin1(objectName));
        filterGrid->addWidget(new QLabel(QString::fromUtf8(caption), filter), row, column);
        filterGrid->addWidget(edit, row, column + 1);
        connect(edit, &QLineEdit::returnPressed, this, [this] { ApplyFilter(); });
        return edit;
    };
    EDName = filterEdit("EDName", "Name", 0, 0);
    EDStrasse = filterEdit("EDStrasse", "Strasse", 0, 2);
    EDKategorie = filterEdit("EDKategorie", "Kategorie", 1, 0);
    EDKennung = filterEdit("EDKennung", "Kennung", 1, 2);
    CBNurAktive = new QCheckBox(QStringLiteral("Nur Aktive"), filter);
    CBNurAktive->setObjectName(QStringLiteral("CBNurAktive"));
    CBNurAktive->setToolTip(QStringLiteral("Nur aktive Adressbucheinträge"));
    // The three states reach the module unchanged as NurAktive. From the initial Checked, Qt's
    // click order is Unchecked, PartiallyChecked and then Checked again.
    CBNurAktive->setTristate(true);
    CBNurAktive->setCheckState(Qt::Checked);
    filterGrid->addWidget(CBNurAktive, 0, 4);
    BtnFilter = new QPushButton(QStringLiteral("Filter anwenden (F9)"), filter);
    BtnFilter->setObjectName(QStringLiteral("BtnFilter"));
    filterGrid->addWidget(BtnFilter, 1, 4);
    auto* uses = new QGroupBox(QStringLiteral("Filtern nach "), filter);
    uses->setObjectName(QStringLiteral("GBFilternNach"));
    auto* usesLayout = new QHBoxLayout(uses);
    for (int i = 0; i < 7; ++i) {
        CBFilter[i] = new QCheckBox(QString::fromUtf8(kAdrBuchUses[i].text), uses);
        CBFilter[i]->setObjectName(QStringLiteral("CBFilter%1").arg(kAdrBuchUses[i].bit));
        // With all seven boxes checked, the first ApplyFilter passes 1+2+4+8+16+32+64 = 127 as
        // Verwendung.
        CBFilter[i]->setChecked(true);
        usesLayout->addWidget(CBFilter[i]);
    }
    filterGrid->addWidget(uses, 2, 0, 1, 5);
    leftLayout->addWidget(filter);
    connect(BtnFilter, &QPushButton::clicked, this, [this] { ApplyFilter(); });
    // The clicked signal comes from the user, not from setCheckState, so setting the state in code
    // does not start a filter run. The seven use boxes have no handler here; their state is read
    // whenever ApplyFilter runs.
    connect(CBNurAktive, &QCheckBox::clicked, this, [this] { ApplyFilter(); });

    Grid = new TZPDBGrid(left);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetMultiSelect(true);
    Grid->SetLocalSorting(false);
    // the entry's identifier is its "Kennung" here, as the filter names it
    Grid->SetColumnCaptions(true);
    QList<TZPGridColumn> columns;
    for (const char* field : kAdrBuchColumns) {
        TZPGridColumn column;
        column.FieldName = QString::fromLatin1(field);
        if (column.FieldName == QLatin1String("BEZEICHNUNG")) column.Title = QStringLiteral("Kennung");
        columns << column;
    }
    Grid->SetColumns(columns);
    Grid->SetDataSource(SRMaster);
    // The sort order is kept in ORDMaster, which works on the same data set as the grid. Local
    // sorting is switched off on both, so change the two settings together.
    Grid->OnTitleDblClick = [this](int column) { ToggleColumnOrder(*Grid, column, *ORDMaster); };
    leftLayout->addWidget(Grid, 1);
    splitter->addWidget(left);

    // Right: the person and the entry.
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    FRPerson = new TFRPerson(right);
    FRPerson->setObjectName(QStringLiteral("FRPerson"));
    rightLayout->addWidget(FRPerson);
    // The save button belongs to the person frame, but the entry around it has edits of its own;
    // this connection posts them with the same click.
    connect(FRPerson->BtnSpeichern, &QPushButton::clicked, this, [this] {
        if (m_module) m_module->PostEdits();
    });

    auto* entry = new QGroupBox(QStringLiteral("Adressbuch "), right);
    entry->setObjectName(QStringLiteral("GBAdressbuch"));
    auto* entryLayout = new QGridLayout(entry);
    CBKategorie = new TZPDBEingabeCombo(entry);
    CBKategorie->setObjectName(QStringLiteral("CBKategorie"));
    // Two sources meet in this combo: the chosen text is kept in EINTRAGSTYP of the entry, while
    // the list to choose from comes from the field WERT behind SREingabe.
    CBKategorie->SetDataSource(SRMaster);
    CBKategorie->SetDataField(QStringLiteral("EINTRAGSTYP"));
    CBKategorie->SetEingabeKennung(QStringLiteral("45"));
    CBKategorie->SetLookupSource(SREingabe);
    CBKategorie->SetLookupField(QStringLiteral("WERT"));
    CBKategorie->SetAutoInsert(true);
    EDBezeichnung = new TZPDBEdit(entry);
    EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
    EDBezeichnung->SetDataSource(SRMaster);
    EDBezeichnung->SetDataField(QStringLiteral("BEZEICHNUNG"));
    CBAktiv = new TZPDBCheckBox(entry);
    CBAktiv->setObjectName(QStringLiteral("CBAktiv"));
    CBAktiv->setText(QStringLiteral("Aktiv"));
    CBAktiv->setToolTip(QStringLiteral(
        "Bei Deaktivierung kann der Adressbucheintrag nicht mehr für neue Datensätze verwendet werden."));
    CBAktiv->SetDataSource(SRMaster);
    CBAktiv->SetDataField(QStringLiteral("AKTIVIERT"));
    // AKTIVIERT holds the letters J and N rather than a boolean, so the box needs both values
    // spelled out.
    CBAktiv->SetValueChecked(QStringLiteral("J"));
    CBAktiv->SetValueUnchecked(QStringLiteral("N"));
    // The category, the identifier and the active mark share one row, and the usage list has its two
    // buttons beside it, so that the entry and the person above it fit the window's height.
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Kategorie"), entry));
    kopf->addWidget(CBKategorie, 1);
    kopf->addSpacing(6);
    kopf->addWidget(new QLabel(QStringLiteral("Kennung"), entry));
    kopf->addWidget(EDBezeichnung, 1);
    kopf->addWidget(CBAktiv);
    entryLayout->addLayout(kopf, 0, 0, 1, 2);
    auto* useGroup = new QGroupBox(QStringLiteral("Verwendung für "), entry);
    useGroup->setObjectName(QStringLiteral("GBVerwendung"));
    auto* useLayout = new QGridLayout(useGroup);
    useLayout->setVerticalSpacing(2);
    // Each use has a column of its own that holds its bit or 0. For i = 4 the box is "Lieferant"
    // with bit 16: it is named CBVW16, is bound to VW16, writes "16" or "0" and sits in row 4 / 4
    // = 1, column 4 % 4 = 0.
    for (int i = 0; i < 7; ++i) {
        CBVerwendung[i] = new TZPDBCheckBox(useGroup);
        CBVerwendung[i]->setObjectName(QStringLiteral("CBVW%1").arg(kAdrBuchUses[i].bit));
        CBVerwendung[i]->setText(QString::fromUtf8(kAdrBuchUses[i].text));
        CBVerwendung[i]->SetDataSource(SRMaster);
        CBVerwendung[i]->SetDataField(QStringLiteral("VW%1").arg(kAdrBuchUses[i].bit));
        CBVerwendung[i]->SetValueChecked(QString::number(kAdrBuchUses[i].bit));
        CBVerwendung[i]->SetValueUnchecked(QStringLiteral("0"));
        useLayout->addWidget(CBVerwendung[i], i / 4, i % 4);
    }
    entryLayout->addWidget(useGroup, 1, 0, 1, 2);
    GridVerwendung = new TZPDBGrid(entry);
    GridVerwendung->setObjectName(QStringLiteral("GridVerwendung"));
    GridVerwendung->SetMultiSelect(false);
    QList<TZPGridColumn> useColumns;
    // std::pair deduces const char* for both parts, so literals of different lengths give the same
    // pair type and fit into one list.
    for (const auto& [field, title] : {std::pair{"OBJEKT", "Objekt"}, std::pair{"PARTEI", "Partei"},
                                       std::pair{"KUNDE", "Kunde"}, std::pair{"WGSNR", "WgsNr"}}) {
        TZPGridColumn column;
        column.FieldName = QString::fromLatin1(field);
        column.Title = QString::fromLatin1(title);
        // narrow enough that the four columns fit beside the buttons
        column.Width = 70;
        useColumns << column;
    }
    GridVerwendung->SetColumns(useColumns);
    GridVerwendung->SetDataSource(SRVerwendung);
    GridVerwendung->setMaximumHeight(110);
    GridVerwendung->OnDblClick = [this] { ShowObjekt(); };
    entryLayout->addWidget(GridVerwendung, 2, 0);
    BtnMitarbeiterwechsel = new QPushButton(QStringLiteral("Mitarbeiterwechsel"), entry);
    BtnMitarbeiterwechsel->setObjectName(QStringLiteral("BtnMitarbeiterwechsel"));
    BtnMitarbeiterwechsel->setToolTip(QStringLiteral("Daten eines neuen Prüfers... bei gleichbleibender Kennung anlegen"));
    BtnZusammenfassen = new QPushButton(QStringLiteral("Zusammenfassen"), entry);
    BtnZusammenfassen->setObjectName(QStringLiteral("BtnZusammenfassen"));
    BtnZusammenfassen->setToolTip(QStringLiteral("Fasst alle markierten Adressbucheinträge zu einem Eintrag zusammen."));
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(BtnMitarbeiterwechsel);
    knoepfe->addWidget(BtnZusammenfassen);
    knoepfe->addStretch(1);
    entryLayout->addLayout(knoepfe, 2, 1);
    entryLayout->setColumnStretch(0, 1);
    connect(BtnMitarbeiterwechsel, &QPushButton::clicked, this, [this] { BtnMitarbeiterwechselClick(); });
    connect(BtnZusammenfassen, &QPushButton::clicked, this, [this] { BtnZusammenfassenClick(); });
    rightLayout->addWidget(entry);
    rightLayout->addStretch(1);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);

    // A signal without a field is taken as a change of the record as a whole, and only then may
    // another person be current. Input into a single field names that field and leaves the person
    // frame alone.
    connect(SRMaster, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (!field) LoadPerson();
    });
    const TToolButtons buttons = ToolButton(tbSave) | ToolButton(tbReload) | ToolButton(tbNew) | ToolButton(tbDelete);
    SetToolButtons(buttons);
    SetEnabledToolButtons(buttons);
    resize(1200, 700);
}

TFOAdressbuch::~TFOAdressbuch()
{
    // The controls must not follow data sets that go with the module.
    for (TZPDataSource* s : {SRMaster, SREingabe, SRVerwendung}) s->SetDataSet(nullptr);
    ORDMaster->SetDataSet(nullptr);
}

// A module that was set beforehand is kept; only without one does the window create its own. The
// base class runs first, so that a module it provides is seen by the test.
void TFOAdressbuch::InitControls()
{
    TFOBasisBemerkung::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMAdressbuch>(this));
}

void TFOAdressbuch::AfterConstruction()
{
    // The filter goes to the module before UpdateControls opens whatever is still closed, so the
    // initial state of the filter controls is already in force by then.
    TFOBasisBemerkung::AfterConstruction();
    ApplyFilter();
    UpdateControls();
}

void TFOAdressbuch::DataModuleChanged()
{
    TFOBasisBemerkung::DataModuleChanged();
    // The cast yields null for a missing module or one of another type. The remaining methods work
    // through m_module, so it has to be set before the sources are bound.
    m_module = qobject_cast<TDMAdressbuch*>(GetDataModule());
    if (!m_module) return;
    SRMaster->SetDataSet(m_module->TAMaster);
    SREingabe->SetDataSet(m_module->TAEingabe);
    SRVerwendung->SetDataSet(m_module->TAVerwendung);
    // The sort order must act on the very data set that SRMaster feeds to the grid; otherwise a
    // double click on a title would not reorder the rows shown.
    ORDMaster->SetDataSet(m_module->TAMaster);
    FRPerson->SetDataModule(m_module->PersonModule());
}

void TFOAdressbuch::UpdateControls()
{
    TFOBasisBemerkung::UpdateControls();
    if (!m_module) return;
    for (TZPDataSource* s : {SRMaster, SREingabe, SRVerwendung}) s->SetActive(true);
    // The casts give the three tables one common type for the list. Only closed data sets are
    // opened, so a repeated update does not open them again.
    for (data::DataSet* ds : {static_cast<data::DataSet*>(m_module->TAMaster),
                              static_cast<data::DataSet*>(m_module->TAEingabe),
                              static_cast<data::DataSet*>(m_module->TAVerwendung)})
        if (!ds->Active()) ds->Open();
    LoadPerson();
}

void TFOAdressbuch::LoadPerson()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    const data::Field* pid = m_module->TAMaster->FindField(QStringLiteral("PID"));
    if (!pid || pid->IsNull()) return;
    const QVariant id = pid->Value();
    // Signals for the same entry come repeatedly, and the comparison keeps the frame from being
    // given the same ID each time. With person 17 shown, another signal for PID 17 ends here.
    // After m_shownPerson was set to an empty QVariant the comparison fails, and the same ID is
    // loaded again.
    if (id == m_shownPerson) return;
    m_shownPerson = id;
    FRPerson->SetPersonID(id);
}

void TFOAdressbuch::NewRecord()
{
    TFOBasisBemerkung::NewRecord();
    if (!m_module) return;
    // Pending input of the current entry is posted before the module creates the new one. If
    // posting throws, the call leaves here and no new record is made.
    m_module->PostEdits();
    m_module->NewRecord();
    // Forgetting the shown person makes LoadPerson hand the new entry's person to the frame
    // whatever was shown before.
    m_shownPerson = QVariant();
    LoadPerson();
    m_module->TAMaster->Refresh();
}

void TFOAdressbuch::ShowObjekt()
{
    TFOBasisBemerkung::ShowObjekt();
    if (!m_module || !m_module->TAVerwendung->Active() || m_module->TAVerwendung->IsEmpty()) return;
    const data::Field* objekt = m_module->TAVerwendung->FindField(QStringLiteral("OBJEKT"));
    const data::Field* partei = m_module->TAVerwendung->FindField(QStringLiteral("PARTEI"));
    // The object number comes first and the party number is the fallback, so a usage row without
    // an object can still be opened. A row with neither sends nothing.
    QString nummer = objekt ? objekt->AsString() : QString();
    if (nummer.isEmpty() && partei) nummer = partei->AsString();
    if (nummer.isEmpty()) return;
    // The number goes out as a message through TMM, so this window needs no knowledge of the one
    // that handles it. The reply in result is not used.
    if (TMM* mm = TMM::instance()) {
        QVariant result;
        mm->Send(MSG_ADD_TO_POOL, nummer, result, this);
    }
}

void TFOAdressbuch::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // F9 ends here and is not passed on to the base class; other keys are.
    if (Key == Qt::Key_F9) {
        ApplyFilter();
        return;
    }
    TFOBasisBemerkung::FormKeyDown(Key, Shift);
}

void TFOAdressbuch::ApplyFilter()
{
    if (!m_module) return;
    TAdressbuchFilter filter;
    filter.Name = EDName->text().trimmed();
    filter.Strasse = EDStrasse->text().trimmed();
    filter.Kategorie = EDKategorie->text().trimmed();
    filter.Kennung = EDKennung->text().trimmed();
    filter.NurAktive = CBNurAktive->checkState();
    // The bits do not overlap, so adding them is the same as combining them with OR: "Prüfer" and
    // "Lieferant" alone give 2 + 16 = 18, and no checked box gives 0.
    filter.Verwendung = 0;
    for (int i = 0; i < 7; ++i)
        if (CBFilter[i]->isChecked()) filter.Verwendung += kAdrBuchUses[i].bit;
    try {
        m_module->ApplyFilter(filter);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // This also runs after an error was shown, so the frame follows whatever entry is current
    // then.
    m_shownPerson = QVariant();
    LoadPerson();
}

void TFOAdressbuch::BtnMitarbeiterwechselClick()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    QDate datum = QDate::currentDate();
    // The date starts as today. AskDatum replaces the built-in dialog when it is set and must
    // return false for a cancel, which leaves the entry untouched.
    const bool ok = AskDatum ? AskDatum(datum) : adrAskDatum(this, datum);
    if (!ok) return;
    try {
        m_module->ChangePerson(datum);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The entry stays current while its person changes, so the frame is reloaded explicitly. This
    // happens after a failure as well.
    m_shownPerson = QVariant();
    LoadPerson();
}

void TFOAdressbuch::BtnZusammenfassenClick()
{
    if (!m_module) return;
    data::DataSet* ds = m_module->TAMaster;
    const QList<quint64>& marked = Grid->SelectedBookmarks();
    // A merge needs at least two marked entries, one to go on and one to join to it.
    if (marked.size() < 2 || !ds->Active()) {
        ShowMessageDlg(QStringLiteral("Sie müssen vorher die Einträge, die zusammgefasst werden sollen, markieren! "
                                      "(Strg, bzw. Shift-Taste)"),
                       TMsgDlgType::Error, mbOK);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool merged = false;
    try {
        bool first = true;
        data::Bookmark firstRow = 0;
        // The loop visits every row to find the marked ones; with the controls disabled they need
        // not follow each step. Each way out of the loop must enable them again, which is why the
        // inner handler does so and rethrows to the outer one.
        ds->DisableControls();
        try {
            ds->First();
            while (!ds->Eof()) {
                const data::Bookmark row = ds->GetBookmark();
                // Rows are met in data set order, not in the order of marking. With the rows 2, 5
                // and 7 marked, CollectDuplicate gets true at row 2 and false at 5 and 7, so the
                // topmost marked row is the first.
                if (marked.contains(row)) {
                    if (first) firstRow = row;
                    m_module->CollectDuplicate(first);
                    first = false;
                }
                ds->Next();
            }
            // The loop ends behind the last row, so the cursor is put back on the first marked
            // entry before MergeDuplicates runs.
            ds->GotoBookmark(firstRow);
        } catch (...) {
            ds->EnableControls();
            throw;
        }
        ds->EnableControls();
        merged = m_module->MergeDuplicates();
    } catch (const std::exception& e) {
        // What was written stays pending for a save or an undo; the user learns why the merge stopped.
        QApplication::restoreOverrideCursor();
        ShowError(e);
        return;
    }
    // Qt stacks override cursors, so each path restores exactly once, and it does so before a
    // message box appears; otherwise the box would show the wait cursor.
    QApplication::restoreOverrideCursor();
    // Without a merge the marks stay, so the user can adjust them and try again.
    if (!merged) return;
    Grid->ClearSelection();
    m_shownPerson = QVariant();
    LoadPerson();
    ShowMessageDlg(QStringLiteral("Vorgang erfolgreich abgeschlossen! - Bitte jetzt speichern!"), TMsgDlgType::Information, mbOK);
}

// Makes the window available by its class name. The registration must have run before anyone asks
// the window factory for that name.
void RegisterAdressbuchWindow()
{
    RegisterWindowClass(QStringLiteral("TFOAdressbuch"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOAdressbuch>(owner); });
}
