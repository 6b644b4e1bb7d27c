/*
 * Lets the user assign reports to program functions, to additional menu entries and to the form
 * selection. One table of functions drives the input pages: buildPage makes a row of controls per
 * entry, LoadControls fills them from the options, and a change goes through EDKehrbuchChange to
 * storeOption at once. The additional menu reports are kept in the program ini instead and are
 * rewritten whole at each change. The form selection is collected only when the window closes. All
 * lookups share the module's master data set, so its type filter and its cursor position affect
 * every page.
 */
#include "reports/engine/FormReports.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "platform/ini/IniDocument.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The option that holds the form selection as report ids, each followed by a semicolon, such as
// "12;7;". It has no row in the function table because it is edited with two lists.
constexpr int kOptionFormularauswahl = 240;
// The TYP value that the master data set is limited to while the page "Eingabemasken" is shown.
constexpr int kTypEingabemaske = 1700;

const char* const kPageEingabemasken = "Eingabemasken";
const char* const kPageFormularauswahl = "Formularauswahl";
// The tabs in display order. Functions and menu sections are matched to a page by comparing this
// text, so an entry whose Page is not listed here appears nowhere.
const char* const kPages[] = {"Rechnungen", "Buchung",       "FIBU",    "Listen",
                              "Diverses",   "Eingabemasken", "Vorlagen"};

// The menus whose additional reports the program ini keeps, by page.
struct MenuSection
{
    // Page selects the tab that gets the extra list, Hint is the list's tooltip and Section is the
    // ini section its names are stored in.
    const char* Page;
    const char* Hint;
    const char* Section;
};
// The order must follow kPages. The frames are appended while the pages are built, and readIni and
// WriteIni pair frame i with entry i: frame 3 is the one on "Listen" and belongs to
// "MENU-Ausgabelisten". Swapping two entries here alone would store the reports of one menu under
// another.
const MenuSection kMenuSections[] = {
    {"Rechnungen", "Zusätzliche Reports für Menüpunkt \"Rechnungslegung\"", "MENU-Rechnung"},
    {"Buchung", "Zusätzliche Reports für Menüpunkt \"Buchung\"", "MENU-Buchung"},
    {"FIBU", "Zusätzliche Reports für Menüpunkt \"FIBU\"", "MENU-FIBU"},
    {"Listen", "Zusätzliche Reports für Menüpunkt \"Ausgabelisten\"", "MENU-Ausgabelisten"},
    {"Diverses", "Zusätzliche Reports für Menüpunkt \"Terminplanung\"", "MENU-Arbeitsplanung"},
};

// Only active reports are selected, so an inactive one is missing from the lookups and from the
// form selection. The order by name is also the order of the list of available reports.
const char* const kMasterSelect =
    "SELECT REP.ID, REP.NAME, REP.TYP, REP.DMTYP, REP.WIZARDTYP, REP.ERSTELLTVON, REP.DATUM, REP.WSQ, "
    "REP.REPORT, REP.BESCHREIBUNG, REP.OPTIONS FROM REPORT REP WHERE REP.AKTIV='J' ORDER BY REP.NAME";

// Used for the function rows and for the menu frames, so that they search alike: case is ignored,
// the beginning of a name is enough, and a text that matches no report is allowed.
void setupReportLookup(TZPLookupEdit* edit, TZPDataSource* source)
{
    edit->SetLookupSource(source);
    edit->SetLookupField(QStringLiteral("NAME"));
    edit->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    edit->SetMustFind(false);
    edit->SetDeleteEnable(true);
}

// Sorting is a choice of the caller: the menu lists are sorted, while the form selection keeps the
// order in which its entries were added, since that order is stored.
QListWidget* reportList(QWidget* parent, const QString& name, bool sorted)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(sorted);
    return list;
}

QStringList listNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Compares the whole text, so "Liste 1" does not count as present because "Liste 10" is.
bool listHolds(const QListWidget* list, const QString& name)
{
    return !list->findItems(name, Qt::MatchExactly).isEmpty();
}

void removeSelected(QListWidget* list)
{
    // Deleting an item also takes it out of its widget. That is possible inside the loop because
    // selectedItems() returns a list of its own, which the deletion does not shorten.
    for (QListWidgetItem* item : list->selectedItems())
        delete item;
}

} // namespace

// The table that the input pages are built from; the rows of a page appear in table order. It is
// static because each Control keeps a pointer to its entry for as long as the window lives.
const QList<TReportFunktion>& ReportFunktionen()
{
    // Option numbers are unique, as the searches by option stop at the first match. No entry sets
    // both flags: LoadControls writes the text of a row with a check box into its lookup, and a
    // plain-text row has none.
    static const QList<TReportFunktion> table = {
        {"Rechnungen", "Rechnungen:", 230, "REP_RECHNUNG", true, false},
        {"Rechnungen", "Sammelrechnungen:", 231, "REP_SAMMELRECHNUNG", true, false},
        {"Rechnungen", "Spezialrechnungen:", 21, "REP_SPEZIALRECHNUNG", true, false},
        {"Rechnungen", "Emailrechnungen:", 254, "REP_EMAILRECHNUNG", true, false},
        {"Rechnungen", "e-Rechnung:", 283, "REP_ERECHNUNG", true, false},
        {"Rechnungen", "Rechnungsprotokoll:", 232, "REP_RECHPROT", false, false},
        {"Rechnungen", "Rechnung 1:", 143, "REP_RECHLISTE1", true, false},
        {"Rechnungen", "Rechnung 2:", 144, "REP_RECHLISTE2", true, false},
        {"Rechnungen", "Rechnung 3:", 145, "REP_RECHLISTE3", true, false},
        {"Rechnungen", "Rechnung 4:", 32, "REP_RECHLISTE4", true, false},
        {"Rechnungen", "Rechnung 5:", 33, "REP_RECHLISTE5", true, false},
        {"Rechnungen", "Mahnvorschläge:", 197, "REP_MAHNVORSCHLAG", false, false},
        {"Rechnungen", "Mahnliste:", 163, "REP_MAHNLISTE", false, false},
        {"Rechnungen", "Mahnungsdruck:", 198, "REP_MAHNUNG", true, false},
        {"Buchung", "Buchungsjournal:", 236, "REP_BUCHUNGSJOURNAL", false, false},
        {"Buchung", "Tagessummenjournal:", 238, "REP_TAGESSUMMENJOURNAL", false, false},
        {"Buchung", "Monatsjournal:", 237, "REP_MONATSJOURNAL", false, false},
        {"Buchung", "Saldenliste:", 239, "REP_SALDENLISTE", false, false},
        {"Buchung", "Monatskonten:", 20, "REP_MONATSKONTEN", false, false},
        {"Buchung", "Buchung 1:", 146, "REP_BUCHLISTE1", false, false},
        {"Buchung", "Buchung 2:", 147, "REP_BUCHLISTE2", false, false},
        {"Buchung", "Buchung 3:", 148, "REP_BUCHLISTE3", false, false},
        {"FIBU", "FIBU 1:", 156, "REP_FIBU1", false, false},
        {"FIBU", "FIBU 2:", 157, "REP_FIBU2", false, false},
        {"FIBU", "FIBU 3:", 158, "REP_FIBU3", false, false},
        {"FIBU", "FIBU 4:", 159, "REP_FIBU4", false, false},
        {"FIBU", "FIBU 5:", 160, "REP_FIBU5", false, false},
        {"FIBU", "FIBU 6:", 161, "REP_FIBU6", false, false},
        {"FIBU", "FIBU 7:", 16, "REP_FIBU7", false, false},
        {"FIBU", "FIBU 8:", 17, "REP_FIBU8", false, false},
        {"FIBU", "FIBU 9:", 18, "REP_FIBU9", false, false},
        {"FIBU", "FIBU 10:", 19, "REP_FIBU10", false, false},
        {"Listen", "Kehrbuch:", 221, "REP_KEHRBUCH", false, false},
        {"Listen", "Kehrtermine:", 222, "REP_KEHRTERMINE", false, false},
        {"Listen", "Kehrliste:", 223, "REP_KEHRLISTE", false, false},
        {"Listen", "Tagesliste:", 224, "REP_TAGESLISTE", false, false},
        {"Listen", "Kesselliste:", 225, "REP_KESSELLISTE", false, false},
        {"Listen", "Mängelliste:", 228, "REP_MAENGELLISTE", false, false},
        {"Listen", "Adressliste:", 226, "REP_ADRESSLISTE", false, false},
        {"Listen", "Preisliste:", 227, "REP_PREISLISTE", false, false},
        {"Listen", "Messprotokoll:", 229, "REP_MESSPROT", false, false},
        {"Listen", "Messungen:", 180, "REP_MESSUNG", false, false},
        {"Listen", "Tarifliste:", 199, "REP_TARIFLISTE", false, false},
        {"Listen", "Bemerkungsliste:", 183, "REP_BEMERKUNG", false, false},
        {"Listen", "Liste 1:", 233, "REP_LISTE1", true, false},
        {"Listen", "Liste 2:", 234, "REP_LISTE2", true, false},
        {"Listen", "Liste 3:", 235, "REP_LISTE3", true, false},
        {"Listen", "Liste 4:", 168, "REP_LISTE4", true, false},
        {"Listen", "Liste 5:", 169, "REP_LISTE5", true, false},
        {"Listen", "Liste 6:", 27, "REP_LISTE6", true, false},
        {"Listen", "Liste 7:", 28, "REP_LISTE7", true, false},
        {"Listen", "Liste 8:", 29, "REP_LISTE8", true, false},
        {"Listen", "Liste 9:", 30, "REP_LISTE9", true, false},
        {"Listen", "Liste 10:", 31, "REP_LISTE10", true, false},
        {"Diverses", "Mitarbeiterkalender:", 34, "REP_MITARBEITERKALENDER", false, false},
        {"Diverses", "Mitarbeiterstatistik:", 195, "REP_STATISTIK", false, false},
        {"Diverses", "Route 1:", 13, "REP_ROUTELISTE1", false, false},
        {"Diverses", "Route 2:", 14, "REP_ROUTELISTE2", false, false},
        {"Diverses", "Route 3:", 15, "REP_ROUTELISTE3", false, false},
        {"Eingabemasken", "Anlagenfenster 1:", 260, "FOANLAGE1", false, false},
        {"Eingabemasken", "Anlagenfenster 2:", 261, "FOANLAGE2", false, false},
        {"Eingabemasken", "Anlagenfenster 3:", 262, "FOANLAGE3", false, false},
        {"Vorlagen", "Word-Befunde:", 278, "VORLAGEN_WORD", false, true},
        {"Vorlagen", "PDF-Vorlagen:", 279, "VORLAGEN_PDF", false, true},
    };
    return table;
}

// --- module -------------------------------------------------------------------------------------------

TDMSetReports::TDMSetReports(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMSetReports"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Trans"));
    TAMaster->SetSelectSQL(QLatin1String(kMasterSelect));
    // The filter handler is in place before filtering is switched on, and with the initial type 0
    // it accepts every report.
    TAMaster->OnFilterRecord = [this](data::DataSet& ds, bool& accept) { TAMasterFilterRecord(ds, accept); };
    TAMaster->SetFiltered(true);
    BindErrorEvents(TAMaster);
    SetTransaction(Trans);
}

TDMSetReports::~TDMSetReports() = default;

// Limits the master data set to one report type, or lifts the limit with 0. An unchanged type
// returns early, which spares a pass over all records at each change of tab.
void TDMSetReports::SetTypFilter(int Typ)
{
    if (Typ == m_typFilter) return;
    m_typFilter = Typ;
    // applying the filter anew
    TAMaster->SetFiltered(false);
    TAMaster->SetFiltered(true);
}

void TDMSetReports::TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept)
{
    // With filter 0 the TYP field is not even read. With 1700 a report of type 1700 passes and one
    // of type 230 does not.
    Accept = m_typFilter == 0 || DataSet.FieldByName(QStringLiteral("TYP"))->AsInteger() == m_typFilter;
}

void TDMSetReports::GetNewNummer(QVariant& Nummer)
{
    // the window never adds reports
    Nummer = QVariant();
}

// --- frame --------------------------------------------------------------------------------------------

TFRReportEinstellen::TFRReportEinstellen(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    auto* label = new QLabel(QStringLiteral("Zusätzlicher Report:"), this);
    m_edReport = new TZPLookupEdit(this);
    m_edReport->setObjectName(QStringLiteral("EDReport"));
    label->setBuddy(m_edReport);
    m_btnAdd = ThemeGlyphButton("BtnAdd", "Report hinzufügen", "list-add", this);
    m_btnDel = ThemeGlyphButton("BtnDel", "Report entfernen", "list-remove", this);
    m_lbReports = reportList(this, QStringLiteral("LBReports"), true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_edReport, 1);
    row->addWidget(m_btnAdd);
    row->addWidget(m_btnDel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(m_lbReports, 1);

    connect(m_btnAdd, &QAbstractButton::clicked, this, [this] { BtnAddClick(); });
    connect(m_btnDel, &QAbstractButton::clicked, this, [this] { BtnDelClick(); });
}

void TFRReportEinstellen::SetLookupSource(TZPDataSource* Source)
{
    setupReportLookup(m_edReport, Source);
}

// Takes the text as it stands in the lookup; an empty one or one already in the list is not added.
void TFRReportEinstellen::BtnAddClick()
{
    const QString name = m_edReport->Text();
    if (!name.isEmpty() && !listHolds(m_lbReports, name)) m_lbReports->addItem(name);
    // The frame stores nothing itself. The window sets OnChange and writes the ini from there.
    if (OnChange) OnChange(this);
}

void TFRReportEinstellen::BtnDelClick()
{
    removeSelected(m_lbReports);
    if (OnChange) OnChange(this);
}

QStringList TFRReportEinstellen::Names() const
{
    return listNames(m_lbReports);
}

// Replaces the list without calling OnChange, so filling it from the ini does not write the ini
// again.
void TFRReportEinstellen::SetNames(const QStringList& Names)
{
    m_lbReports->clear();
    m_lbReports->addItems(Names);
}

// --- window -------------------------------------------------------------------------------------------

TFOReports::TFOReports(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Reports einstellen"));
    // The options are written on a transaction of the window's own, apart from the one the reports
    // are read on. storeOption starts it at the first change, and the destructor commits it.
    m_trans = new TZPTransaction(this);
    m_trans->setObjectName(QStringLiteral("TROptionen"));
    m_taOptionen = new TZPDataSet(this);
    m_taOptionen->setObjectName(QStringLiteral("TAOptionen"));
    m_taOptionen->SetDatabase(&m_trans->database());
    m_taOptionen->SetTransaction(m_trans);
    m_taOptionen->SetSelectSQL(QStringLiteral("SELECT NAME, WERT, ID FROM OPTIONS"));
    m_taOptionen->SetInsertSQL(
        QStringLiteral("INSERT INTO OPTIONS (NAME, WERT, ID) VALUES (:NAME, :WERT, :ID)"));
    // Rows are identified by NAME, and by its value before the edit; the ID is only carried along.
    m_taOptionen->SetUpdateSQL(
        QStringLiteral("UPDATE OPTIONS SET NAME=:NAME, WERT=:WERT, ID=:ID WHERE NAME=:OLD_NAME"));
    m_taOptionen->SetDeleteSQL(QStringLiteral("DELETE FROM OPTIONS WHERE NAME=:OLD_NAME"));
    m_taOptionen->SetRefreshSQL(QStringLiteral("SELECT NAME, WERT, ID FROM OPTIONS WHERE NAME=:OLD_NAME"));
    // Appended options get their ID from the generator, which is why storeOption sets only NAME
    // and WERT.
    m_taOptionen->KeyFromGenerator(QStringLiteral("ID"));

    m_pages = new TZPPageControl(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);
    resize(720, 560);
}

TFOReports::~TFOReports()
{
    // the lookups let go of the module's data before it goes
    for (Control& c : m_controls)
        if (c.Lookup) c.Lookup->SetLookupSource(nullptr);
    for (TFRReportEinstellen* frame : std::as_const(m_frames))
        frame->EDReport()->SetLookupSource(nullptr);
    // The option changes of the whole session are committed here. m_trans is a child object and
    // still exists at this point. The exception is caught because one that leaves a destructor
    // ends the program, so a failed commit shows up only in the log.
    try {
        if (m_trans->isActive()) m_trans->commit();
    } catch (const std::exception& e) {
        qWarning("Optionen nicht gespeichert: %s", e.what());
    }
}

void TFOReports::InitControls()
{
    TFOBasisMain::InitControls();
    // A data module set beforehand is kept. One of another class leaves m_module null; the window
    // then stays without pages, and the later steps that need the module return early.
    if (!GetDataModule()) {
        m_module = ::CreateDataModule<TDMSetReports>(this);
        SetDataModule(m_module);
    }
    if (!m_module) m_module = qobject_cast<TDMSetReports*>(GetDataModule());
    if (!m_module) return;
    // The master data set has to be open before the pages are built and LoadControls walks through
    // it.
    if (!m_module->Trans->isActive()) m_module->Trans->start();
    m_module->TAMaster->Open();
    for (const char* page : kPages)
        m_pages->addTab(buildPage(QString::fromUtf8(page)), QString::fromUtf8(page));
    m_pages->addTab(buildFormularauswahl(), QString::fromLatin1(kPageFormularauswahl));
    // Connected after the tabs are added, because adding the first one already changes the current
    // index.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    for (TFRReportEinstellen* frame : std::as_const(m_frames))
        frame->OnChange = [this](TFRReportEinstellen*) {
            // Only a successful write asks for a restart; after a failed one the ini has not taken
            // over the change.
            if (WriteIni()) m_restartNeeded = true;
        };
    // Runs last, since it needs all the controls and frames that the pages created.
    LoadControls();
}

// Builds one tab: a scrolling grid with a row for each function of the page and, if the page has a
// menu section, the list of additional reports beside it. The controls made here are recorded in
// m_controls and m_frames, through which loading and storing find them.
QWidget* TFOReports::buildPage(const QString& Page)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS") + QString(Page).remove(QLatin1Char('-')));
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inputs = new QWidget;
    auto* grid = new QGridLayout(inputs);
    int row = 0;
    for (const TReportFunktion& f : ReportFunktionen()) {
        if (Page != QString::fromUtf8(f.Page)) continue;
        // Edit, Lookup and Box are filled in below as the entry asks for them; the ones left out
        // stay null, and the other methods test for that.
        Control c{&f};
        auto* label = new QLabel(QString::fromUtf8(f.Label), inputs);
        grid->addWidget(label, row, 0);
        const QString name = QString::fromLatin1(f.OptionName);
        // Entries with plain text hold a free value and get a simple edit; the others choose a
        // report by name.
        if (f.PlainText) {
            c.Edit = new QLineEdit(inputs);
            c.Edit->setObjectName(QStringLiteral("ED") + name);
            label->setBuddy(c.Edit);
            grid->addWidget(c.Edit, row, 1);
            connect(c.Edit, &QLineEdit::textChanged, this, [this, edit = c.Edit] { EDKehrbuchChange(edit); });
        } else {
            c.Lookup = new TZPLookupEdit(inputs);
            c.Lookup->setObjectName(QStringLiteral("ED") + name);
            setupReportLookup(c.Lookup, m_module->SRMaster);
            label->setBuddy(c.Lookup);
            grid->addWidget(c.Lookup, row, 1);
            // All three kinds of control report to the same method, which finds the row by
            // comparing the sender.
            c.Lookup->OnChange = [this](QObject* sender) { EDKehrbuchChange(sender); };
        }
        if (f.KeinLogo) {
            c.Box = new QCheckBox(QStringLiteral("Kein Logo"), inputs);
            c.Box->setObjectName(QStringLiteral("CB") + name);
            grid->addWidget(c.Box, row, 2);
            connect(c.Box, &QCheckBox::toggled, this, [this, box = c.Box] { EDKehrbuchChange(box); });
        }
        // Appended only now, because the list stores a copy and a pointer set later would be
        // missing from it.
        m_controls << c;
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // The empty row below the last one takes up the spare height, so a page with few functions
    // keeps its rows at the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(inputs);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(scroll, 3);
    // Five pages have a section and get a frame; "Eingabemasken" and "Vorlagen" get none.
    for (const MenuSection& m : kMenuSections) {
        if (Page != QString::fromUtf8(m.Page)) continue;
        auto* frame = new TFRReportEinstellen(page, QStringLiteral("FR") + Page);
        frame->setToolTip(QString::fromUtf8(m.Hint));
        frame->SetLookupSource(m_module->SRMaster);
        layout->addWidget(frame, 2);
        m_frames << frame;
    }
    return page;
}

// Builds the two lists with the buttons between them. The buttons only move names; nothing is
// stored until StoreFormularauswahl runs at closing.
QWidget* TFOReports::buildFormularauswahl()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSFormularauswahl"));
    m_lbVerfuegbar = reportList(page, QStringLiteral("LBVerfuegbar"), false);
    m_lbAuswahl = reportList(page, QStringLiteral("LBAuswahl"), false);
    m_btnFormAdd = ThemeGlyphButton("BtnAdd", "Report zur Formularauswahl hinzufügen", "go-next", page);
    m_btnFormEntf =
        ThemeGlyphButton("BtnEntf", "Report aus der Formularauswahl entfernen", "go-previous", page);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Verfügbare Reports:"), page));
    left->addWidget(m_lbVerfuegbar, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnFormAdd);
    buttons->addWidget(m_btnFormEntf);
    buttons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Formularauswahl:"), page));
    right->addWidget(m_lbAuswahl, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->addLayout(right, 1);

    connect(m_btnFormAdd, &QAbstractButton::clicked, this, [this] { BtnAddClick(); });
    connect(m_btnFormEntf, &QAbstractButton::clicked, this, [this] { BtnEntfClick(); });
    return page;
}

// Null for an unknown option and also for a function edited as plain text, so callers have to
// check the result.
TZPLookupEdit* TFOReports::Lookup(int Option) const
{
    for (const Control& c : m_controls)
        if (c.Funktion->Option == Option) return c.Lookup;
    return nullptr;
}

QLineEdit* TFOReports::PlainEdit(int Option) const
{
    for (const Control& c : m_controls)
        if (c.Funktion->Option == Option) return c.Edit;
    return nullptr;
}

// Null when the function has no such check box.
QCheckBox* TFOReports::KeinLogo(int Option) const
{
    for (const Control& c : m_controls)
        if (c.Funktion->Option == Option) return c.Box;
    return nullptr;
}

void TFOReports::LoadControls()
{
    // Setting texts and check boxes fires the same signals as a user's input. The flag makes
    // EDKehrbuchChange ignore them, so that loading does not store every option again.
    m_loading = true;
    for (const Control& c : std::as_const(m_controls)) {
        const QString text = GetOptionStr(c.Funktion->Option);
        if (c.Box) {
            // A star after the report name means "Kein Logo": "Rechnung A4*" puts "Rechnung A4"
            // into the lookup and checks the box. EDKehrbuchChange puts the two together again.
            c.Lookup->SetText(text.section(QLatin1Char('*'), 0, 0));
            c.Box->setChecked(text.contains(QLatin1Char('*')));
        } else if (c.Lookup) {
            c.Lookup->SetText(text);
        } else if (c.Edit) {
            c.Edit->setText(text);
        }
    }
    data::DataSet* master = m_module->TAMaster;
    m_lbVerfuegbar->clear();
    // Walks the records that pass the current filter, which at this first load is all active
    // reports.
    for (master->First(); !master->Eof(); master->Next())
        m_lbVerfuegbar->addItem(master->FieldByName(QStringLiteral("NAME"))->AsString());
    m_lbAuswahl->clear();
    for (const QString& part :
         GetOptionStr(kOptionFormularauswahl).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // Parts that are not numbers and ids without an active report are skipped: "12;x;7;" tries
        // 12 and 7. What is skipped here is also missing from the value written at closing.
        if (ok && master->Locate(QStringLiteral("ID"), id))
            m_lbAuswahl->addItem(master->FieldByName(QStringLiteral("NAME"))->AsString());
    }
    readIni();
    m_loading = false;
}

// Falls back to a file in the application directory when the configured path cannot be determined.
QString TFOReports::iniFileName() const
{
    try {
        return GetIniFilePath();
    } catch (const std::exception&) {
        return GetAppPath(apApplication) + QStringLiteral("Ruvexa.ini");
    }
}

void TFOReports::readIni()
{
    try {
        const QString fileName = iniFileName();
        // A missing file counts as an error and is reported, instead of showing empty lists as if
        // no reports were set.
        if (!QFile::exists(fileName)) throw IniError("Inifile not found");
        const IniDocument ini(fileName.toStdString());
        for (int i = 0; i < m_frames.size(); ++i) {
            QStringList names;
            // The report names are the keys of the section; their values are not looked at.
            for (const std::string& key : ini.ReadSection(kMenuSections[i].Section))
                names << QString::fromStdString(key);
            m_frames[i]->SetNames(names);
        }
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Lesen der Ini-Datei!"), TMsgDlgType::Error, mbOK);
    }
}

// Writes the lists of all frames, not just the changed one, by emptying each section and filling
// it again. False tells the caller that the change did not get into the file.
bool TFOReports::WriteIni()
{
    try {
        const QString fileName = iniFileName();
        if (!QFile::exists(fileName)) throw IniError("Inifile not found");
        // every section in one document, written once to a temporary name and renamed
        IniDocument ini(fileName.toStdString());
        for (int i = 0; i < m_frames.size(); ++i) {
            const std::string section = kMenuSections[i].Section;
            // The old keys go first, otherwise a report removed from the list would stay in the
            // section.
            for (const std::string& key : ini.ReadSection(section))
                ini.DeleteKey(section, key);
            // The name is the key and "EIN" a fixed value. Sections outside kMenuSections are left
            // alone.
            for (const QString& name : m_frames[i]->Names())
                ini.WriteString(section, name.toStdString(), "EIN");
        }
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Schreiben der Ini-Datei!"), TMsgDlgType::Error, mbOK);
        return false;
    }
}

// Stores the function whose control was changed. The value is always put together from the whole
// row, so a click on the check box also saves the text and the other way round.
void TFOReports::EDKehrbuchChange(QObject* Sender)
{
    // The null check matters beyond safety of access: each row has at least one control pointer
    // that is null, so a null sender would match the first row and store it.
    if (m_loading || !Sender) return;
    for (const Control& c : std::as_const(m_controls)) {
        if (Sender != c.Lookup && Sender != c.Edit && Sender != c.Box) continue;
        // A row has either an edit or a lookup. With "Rechnung A4" in the lookup and the box
        // checked, the stored value becomes "Rechnung A4*".
        QString value = c.Edit ? c.Edit->text() : c.Lookup->Text();
        if (c.Box && c.Box->isChecked()) value += QLatin1Char('*');
        storeOption(c.Funktion->Option, value);
        return;
    }
}

// Passes the value to the running program's options first and then writes it to the OPTIONS table,
// updating the row of that name or adding one. The row is posted but not committed here.
void TFOReports::storeOption(int Option, const QString& Value)
{
    SetOption(Option, Value);
    // the walk's step gives the stored name and writes a per-user value into the user's branch
    int number = Option;
    QString name;
    QVariant value;
    GetNextOption(number, name, value);
    // Without a stored name there is no row to look for, so the table is left as it is.
    if (name.isEmpty()) return;
    try {
        // Transaction and table are opened at the first change and then stay open, so a session
        // without changes never touches them here.
        if (!m_trans->isActive()) m_trans->start();
        if (!m_taOptionen->Active()) m_taOptionen->Open();
        if (m_taOptionen->Locate(QStringLiteral("NAME"), name))
            m_taOptionen->Edit();
        else
            m_taOptionen->Append();
        m_taOptionen->FieldByName(QStringLiteral("NAME"))->SetAsString(name);
        m_taOptionen->FieldByName(QStringLiteral("WERT"))->SetAsString(OptionValueText(value));
        m_taOptionen->Post();
    } catch (const std::exception& e) {
        // A failed Post leaves the record in edit or insert mode. It is cancelled so that the next
        // change can search and edit again.
        if (m_taOptionen->State() != data::DataSetState::Browse && m_taOptionen->Active())
            m_taOptionen->Cancel();
        // Database errors go to the global handler together with the data set; other errors, or
        // any error while no handler is installed, are simply shown.
        const auto* dbError = dynamic_cast<const fb::Error*>(&e);
        if (IErrorHandler* handler = GlobalErrorHandler(); handler && dbError)
            handler->HandleError(*dbError, m_taOptionen);
        ShowError(e);
    }
}

void TFOReports::BtnAddClick()
{
    const QList<QListWidgetItem*> selected = m_lbVerfuegbar->selectedItems();
    // Goes through the list by row and not through the selection, whose order need not be that on
    // screen, so the names are added in the order the user sees.
    for (int i = 0; i < m_lbVerfuegbar->count(); ++i) {
        QListWidgetItem* item = m_lbVerfuegbar->item(i);
        if (selected.contains(item) && !listHolds(m_lbAuswahl, item->text()))
            m_lbAuswahl->addItem(item->text());
    }
}

void TFOReports::BtnEntfClick()
{
    removeSelected(m_lbAuswahl);
}

void TFOReports::PageControlChange()
{
    if (!m_module) return;
    const bool masks = m_pages->tabText(m_pages->currentIndex()) == QLatin1String(kPageEingabemasken);
    // The filter acts on the data set behind all lookups, so it must be lifted again when another
    // page is chosen; otherwise the invoice rows would offer input masks only.
    m_module->SetTypFilter(masks ? kTypEingabemaske : 0);
}

// Translates the chosen names back into ids and stores them as one option, in list order: two
// reports with the ids 12 and 7 become "12;7;", the form LoadControls splits again.
void TFOReports::StoreFormularauswahl()
{
    if (!m_module) return;
    // If the window closes on the page "Eingabemasken", the type filter is still set and Locate
    // would miss reports of other types, which would then drop out of the selection.
    m_module->SetTypFilter(0);
    data::DataSet* master = m_module->TAMaster;
    QString ids;
    for (const QString& name : listNames(m_lbAuswahl))
        if (master->Locate(QStringLiteral("NAME"), name))
            ids += master->FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char(';');
    storeOption(kOptionFormularauswahl, ids);
}

void TFOReports::FormClose(TCloseAction& Action)
{
    // Stored before the base class handles the closing, while the lists, the module and the option
    // transaction are still there.
    StoreFormularauswahl();
    // Only changes to the menu lists in the ini set this flag; options and the form selection do
    // not ask for a restart.
    if (m_restartNeeded)
        MessageDlg(QStringLiteral("Um die Änderungen zu übernehmen muss Ruvexa neu gestartet werden!"),
                   TMsgDlgType::Information, mbOK);
    TFOBasisMain::FormClose(Action);
}

void RegisterReportWindows()
{
    // The window is registered under its class name, so it can be created by that text through the
    // window factory.
    RegisterWindowClass(QStringLiteral("TFOReports"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOReports>(owner); });
}
