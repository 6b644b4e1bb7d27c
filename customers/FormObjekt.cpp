/*
 * Builds the pages and buttons that the property window adds to its service-oriented base form.
 * The constructor creates the data sources first, switches them off, and then lays out the tabs,
 * an extra box on the master page and the button panels, all of them bound to those sources or to
 * the ones the base supplies. Small factory helpers at the top produce the data-bound controls, so
 * a list is a label row, a grid and a row of controls on the grid's panel. User actions run
 * through lambdas into click and drop handlers, while form events go to the base class. Static
 * converters translate stored values into display text.
 */
#include "customers/FormObjekt.h"

#include "components/IconTheme.h"
#include "components/ZPButton.h"
#include "components/ZPCheckComponents.h"
#include "components/ZPDBCtrlGrid.h"
#include "components/ZPDBMemo.h"
#include "components/ZPDBText.h"
#include "components/ZPDragButton.h"
#include "components/ZPEditComponents.h"
#include "components/ZPLookupComponents.h"
#include "components/ZPPageControl.h"
#include "customers/DatenObjektEingabe.h"
#include "foundation/MessageIds.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/TMF.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// One column of a list: the object name of its control, the field it shows and its share of the
// row's width. The pointers are only read while addColumns runs, so string literals or temporary
// tables both do.
struct TObjektColumn
{
    const char* name;
    const char* field;
    // Relative weight handed to the box layout. A column with 3 gets about three times the spare
    // width of a column with 1.
    int stretch;
};

// Makes a bound display control. The object name matters beyond styling, because buildFeuerTab
// finds one of these controls again by its name.
TZPDBText* objektText(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* text = new TZPDBText(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->SetDataSource(source);
    text->SetDataField(QString::fromLatin1(field));
    return text;
}

// Same binding steps as objektText, but with an edit control. The lists use it for the columns
// that take input in the row itself.
TZPDBEdit* objektEdit(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* edit = new TZPDBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

// Check box for the fields that store a letter instead of a boolean: J is ticked and N is
// unticked. A field with another coding must not be built with this helper.
TZPDBCheckBox* objektCheck(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* box = new TZPDBCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetValueChecked(QStringLiteral("J"));
    box->SetValueUnchecked(QStringLiteral("N"));
    box->SetDataSource(source);
    box->SetDataField(QString::fromLatin1(field));
    return box;
}

// Remark button of a row. The lists bind it to the ID field, so it identifies the record rather
// than showing a text of its own.
TZPBemerkButton* objektBemerkung(QWidget* parent, const char* name, TZPDataSource* source, const char* field)
{
    auto* button = new TZPBemerkButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetDataSource(source);
    button->SetDataField(QString::fromLatin1(field));
    return button;
}

// The owner deletes the source. It starts without a dataset here; the caller decides when it is
// connected and activated.
TZPDataSource* objektSource(QObject* owner, const char* name)
{
    auto* source = new TZPDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    return source;
}

// Creates the button and also adds it to the parent's layout, if there is one. Callers that need a
// particular position place it again afterwards, and Qt then takes it out of the first position.
TZPBitBtn* objektButton(QWidget* parent, const char* name, const char* hint, const char* icon)
{
    TZPBitBtn* button = ThemeGlyphButton(name, hint, icon, parent);
    // The test allows a parent without a layout; the button is then only a child and the caller
    // has to position it.
    if (parent->layout()) parent->layout()->addWidget(button);
    return button;
}

// Frame with a horizontal row layout already installed, so that objektButton can append buttons to
// it in the order of the calls. The caller still has to put the frame itself into a layout.
QFrame* objektPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// A labels row above a list: one label per column, named after the column's control with "Lb" in front
// and the column's field as its help keyword, so that a click on it can sort the list.
QFrame* labelRow(QWidget* parent, const char* name, std::initializer_list<std::pair<const char*, const char*>> labels)
{
    auto* row = new QFrame(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    for (const auto& [caption, field] : labels) {
        // Captions are read as UTF-8 because they contain umlauts and ß, as in "Tür" and
        // "Geschoß". Field names are plain ASCII, for which Latin-1 is enough.
        auto* label = new QLabel(QString::fromUtf8(caption), row);
        // Kept as a dynamic property, so a reader must ask for exactly this property name. Columns
        // without a field of their own, such as "Querschnitt", carry an empty string here.
        label->setProperty("HelpKeyword", QString::fromLatin1(field));
        label->setCursor(Qt::PointingHandCursor);
        layout->addWidget(label, 1);
    }
    return row;
}

// Common setup of the lists on the tabs. Inserting and deleting through the grid itself is turned
// off for each of them, so a new list that needs either has to switch it on after this call.
TZPDBCtrlGrid* listGrid(QWidget* parent, const char* name, TZPDataSource* source, int panelHeight)
{
    auto* grid = new TZPDBCtrlGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSource(source);
    grid->SetPanelHeight(panelHeight);
    grid->AllowInsert = false;
    grid->AllowDelete = false;
    return grid;
}

// Installs the layout on the grid's panel, the template for one record's row. Call it once per
// grid, since Qt refuses a second layout on the same widget, and create the row's controls with
// that panel as parent.
QHBoxLayout* panelRow(TZPDBCtrlGrid* grid)
{
    auto* row = new QHBoxLayout(grid->Panel());
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    return row;
}

// Appends the columns in the order of the table, behind whatever the row already holds. Callers
// add edits, check boxes and remark buttons before or after this call to get them into the right
// place.
void addColumns(TZPDBCtrlGrid* grid, QHBoxLayout* row, TZPDataSource* source, std::initializer_list<TObjektColumn> columns)
{
    for (const TObjektColumn& c : columns) row->addWidget(objektText(grid->Panel(), c.name, source, c.field), c.stretch);
}

} // namespace

// The sources have to exist before the build methods run, because the grids and controls take the
// pointers over at once. A source created later would leave its controls bound to nothing.
TFOObjekt::TFOObjekt(QWidget* owner, const QString& name) : TFOObjektLeistung(owner, name)
{
    m_srAnlage = objektSource(this, "SRAnlage");
    m_srFang = objektSource(this, "SRFang");
    m_srFeuer = objektSource(this, "SRFeuer");
    m_srWohnung = objektSource(this, "SRWohnung");
    m_srMangel = objektSource(this, "SRMangel");
    m_srDokument = objektSource(this, "SRDokument");
    m_srBefund = objektSource(this, "SRBefund");
    m_srOLE = objektSource(this, "SROLE");
    m_srKontakt = objektSource(this, "SRKontakt");
    m_srKontaktart = objektSource(this, "SRKontaktart");
    m_srDurchgefuehrteAufgaben = objektSource(this, "SRDurchgefuehrteAufgaben");
    // Switched off before the first control is bound to them. A new source of this window belongs
    // in this list as well, or it starts in a different state from the others.
    for (TZPDataSource* source : {m_srAnlage, m_srFang, m_srFeuer, m_srWohnung, m_srMangel, m_srDokument, m_srBefund,
                                  m_srOLE, m_srKontakt, m_srKontaktart, m_srDurchgefuehrteAufgaben})
        source->SetActive(false);

    buildPages();
    buildStammZusatz();
    buildPanels();
}

// Nothing to release by hand: sources, pages, the defect menu and the file dialog are children of
// the form or of its widgets and go with it.
TFOObjekt::~TFOObjekt() = default;

// ------------------------------------------------------------------------------------------ construction

void TFOObjekt::buildPages()
{
    // The base form has already filled this control. The new pages are inserted between its own,
    // so the indices below depend on the order of the calls.
    TZPPageControl* pages = PageControl();
    pages->setTabText(0, QStringLiteral("Stamm "));
    // Creates a sheet, gives it a vertical layout and inserts it at the index. The tab builders
    // rely on that layout: they call layout() on the sheet without a test, and two of them cast it
    // to QVBoxLayout.
    auto page = [pages](const char* name, const char* caption, int index) {
        auto* sheet = new TTabSheet(pages);
        sheet->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        pages->insertTab(index, sheet, QString::fromUtf8(caption));
        return static_cast<QWidget*>(sheet);
    };
    // Display order: master, parties, contacts, flues, appliances, defects, services, prices, invoices,
    // correspondence, sketches, information, special work.
    m_tsPartei = page("TSPartei", " Parteien ", 1);
    m_tsKontakt = page("TSKontakt", "Kontakte", 2);
    m_tsFang = page("TSFang", "Fänge ", 3);
    m_tsFeuer = page("TSFeuer", "Kessel", 4);
    m_tsMangel = page("TSMangel", " Mängel ", 5);
    // Looked up only after the five inserts above, because they shift the invoice page. If it
    // stood at index 3, it is now at 8 and this page lands at 9.
    m_tsBefund = page("TSBefund", " Korrespondenz ", pages->indexOf(TSRechnung()) + 1);
    // Placed relative to the correspondence page and not by a number, so it stays next to it when
    // pages are added further left.
    m_tsOLE = page("TSOLE", "Skizzen ", pages->indexOf(m_tsBefund) + 1);
    // count() as index appends the page at the very end, after the base's own last page.
    m_tsEvidenzen = page("TSEvidenzen", "Sonderarbeiten", pages->count());

    // From here on the sheets exist. Each builder fills only its own sheet, so their order among
    // each other does not affect the tab order.
    buildParteiTab();
    buildKontaktTab();
    buildFangTab();
    buildFeuerTab();
    buildMangelTab();
    buildBefundTab();
    buildOLETab();
    buildEvidenzenTab();
}

// Adds a box below the existing content of the master page: tax number and change of owner in row
// 0, sweep plan options in row 1, the additional routes from row 2 on, and the preferred weekday
// last.
void TFOObjekt::buildStammZusatz()
{
    QWidget* stamm = TSStamm();
    auto* box = new QFrame(stamm);
    box->setObjectName(QStringLiteral("PAObjektZusatz"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    TZPDataSource* objekt = Source(bitObjekt);
    auto* lbSteuer = new QLabel(QStringLiteral("Steuernr:"), box);
    lbSteuer->setObjectName(QStringLiteral("LbSteuernr"));
    grid->addWidget(lbSteuer, 0, 0);
    // Bound to the customer's source, unlike the other fields of this box, which belong to the
    // property. An entry here therefore concerns the customer and not just this one property.
    TZPDBEdit* steuer = objektEdit(box, "DBSteuerNr", Source(bitKunde), "STEUERNR");
    steuer->setToolTip(QStringLiteral("Steuernummer des Kunden"));
    grid->addWidget(steuer, 0, 1);
    TZPBitBtn* besitzer = objektButton(box, "BtnChangeKunde", "Besitzerwechsel durchführen", "user-group-properties");
    // objektButton has already put the button into the grid at the next free position. Adding it
    // again with row and column moves it to the intended cell.
    grid->addWidget(besitzer, 0, 2);
    connect(besitzer, &QAbstractButton::clicked, this, [this] { BtnChangeKundeClick(); });

    auto* kp = new TZPDBCheckBox(box);
    kp->setObjectName(QStringLiteral("CBKPAnKunde"));
    kp->setText(QStringLiteral("Kehrplan an Kunde"));
    kp->SetValueChecked(QStringLiteral("J"));
    kp->SetValueUnchecked(QStringLiteral("N"));
    kp->SetDataSource(objekt);
    kp->SetDataField(QStringLiteral("KEHRPLANANKUNDE"));
    grid->addWidget(kp, 1, 0, 1, 2);
    for (const char* n : {"BtnKPTextVorh", "BtnKPTextNichtVorh"}) {
        // The string_view comparison compares the characters. Comparing the two const char
        // pointers directly would depend on whether the compiler merges equal literals.
        TZPBitBtn* text = objektButton(box, n, "Eigener Text für Kehrterminankündigung",
                                       std::string_view(n) == "BtnKPTextVorh" ? "document-edit" : "document-new");
        // Both buttons go into the same cell and call the same handler; they differ in name and
        // icon.
        grid->addWidget(text, 1, 2);
        connect(text, &QAbstractButton::clicked, this, [this] { BtnKPTextVorhClick(); });
    }

    // One entry per additional route: the route combo with its field, the employee combo with its
    // field, and the caption. A further route needs only a new entry, because the grid row is
    // counted along.
    const struct
    {
        const char* route;
        const char* routeField;
        const char* ma;
        const char* maField;
        const char* caption;
    } routen[] = {{"DBRoute2", "ROUTE2", "DBMitarbeiter2", "MITARBEITER2", "Nebenroute (zB für Gaskehrungen)"},
                  {"DBRoute3", "ROUTE3", "DBMitarbeiter3", "MITARBEITER3", "Sonderroute"}};
    // Rows 0 and 1 are taken. The two entries fill rows 2 and 3, which leaves row 4 for the
    // weekday below.
    int row = 2;
    for (const auto& r : routen) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), box), row, 0);
        auto* route = new TZPDBLookupCombo(box);
        route->setObjectName(QString::fromLatin1(r.route));
        route->SetDataSource(objekt);
        route->SetDataField(QString::fromLatin1(r.routeField));
        // The list of choices comes from the base's route source, while the chosen key is kept in
        // the property's field set above. The combos of both entries share this lookup source.
        route->SetLookupSource(Source(bitRoute));
        route->SetKeyField(QStringLiteral("ROUTE"));
        grid->addWidget(route, row, 1);
        auto* ma = new TZPDBLookupCombo(box);
        ma->setObjectName(QString::fromLatin1(r.ma));
        ma->SetDataSource(objekt);
        ma->SetDataField(QString::fromLatin1(r.maField));
        ma->SetLookupSource(Source(bitMitarbeiter));
        // Employees are matched by their BEZEICHNUNG and not by a number, so the property's field
        // holds that text.
        ma->SetKeyField(QStringLiteral("BEZEICHNUNG"));
        grid->addWidget(ma, row, 2);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Wunschtag"), box), row, 0);
    auto* tag = new TZPDBComboBox(box);
    tag->setObjectName(QStringLiteral("DBWunschtag"));
    tag->SetDataSource(objekt);
    tag->SetDataField(QStringLiteral("WUNSCHTAG"));
    // The field holds a number from 1 to 7 and the combo shows the weekday's name. The two hooks
    // have to stay exact inverses, otherwise a value would change just by being shown and written
    // back.
    tag->OnGetValue = [](QObject*, QVariant& value) { value = WunschtagText(value); };
    tag->OnSetValue = [](QObject*, QVariant& value) { value = WunschtagWert(value.toString()); };
    grid->addWidget(tag, row, 1);
    // Relies on the base giving the master page a vertical layout; the cast is not checked.
    static_cast<QVBoxLayout*>(stamm->layout())->addWidget(box);
}

// List of the parties with a text memo below it. Grid, row controls and memo share one source, so
// they stay on the same record.
void TFOObjekt::buildParteiTab()
{
    QLayout* layout = m_tsPartei->layout();
    layout->addWidget(labelRow(m_tsPartei, "PALabelsPartei",
                               {{"Tür", "WGSNR"}, {"Stiege", "STIEGE"}, {"Geschoß", "GESCHOSS"},
                                {"Kehrkarte", "KEHRKARTE"}, {"LfdNr", "LFDNR"}, {"Typ", "OBJEKTTYP"},
                                {"Name", "NAME1"}, {"Telefon", "TEL1"}, {"Kunde", "KUNDE"}, {"", ""}}));
    m_gridPartei = listGrid(m_tsPartei, "GridPartei", m_srWohnung, 22);
    QHBoxLayout* row = panelRow(m_gridPartei);
    QWidget* p = m_gridPartei->Panel();
    // The location and number columns are edits and can be filled directly in the list, whereas
    // type, name and telephone are display controls.
    row->addWidget(objektEdit(p, "DBWgsNr", m_srWohnung, "WGSNR"), 1);
    row->addWidget(objektEdit(p, "DBStiege", m_srWohnung, "STIEGE"), 1);
    row->addWidget(objektEdit(p, "DBGeschoss", m_srWohnung, "GESCHOSS"), 1);
    row->addWidget(objektEdit(p, "DBKehrkarte", m_srWohnung, "KEHRKARTE"), 1);
    row->addWidget(objektEdit(p, "DBPLfdNr", m_srWohnung, "LFDNR"), 1);
    row->addWidget(objektText(p, "DBPObjekttyp", m_srWohnung, "OBJEKTTYP"), 1);
    row->addWidget(objektText(p, "DBPName", m_srWohnung, "NAME1"), 3);
    row->addWidget(objektText(p, "DBPTel", m_srWohnung, "TEL1"), 2);
    row->addWidget(objektEdit(p, "DBPKunde", m_srWohnung, "KUNDE"), 1);
    // Added without a stretch factor, like the remark button after it, so both keep to the width
    // they ask for while the other columns share the rest.
    row->addWidget(objektText(p, "DBRechKenn", m_srWohnung, "RechKenn"));
    row->addWidget(objektBemerkung(p, "BemPartei", m_srWohnung, "ID"));
    layout->addWidget(m_gridPartei);
    auto* text = new TZPDBMemo(m_tsPartei);
    text->setObjectName(QStringLiteral("DBParteiText"));
    text->setToolTip(QStringLiteral("Kehrbuchtext für Partei"));
    // Same source as the grid above, so the memo shows the FREITEXT of the party that is current
    // in the list.
    text->SetDataSource(m_srWohnung);
    text->SetDataField(QStringLiteral("FREITEXT"));
    text->setMaximumHeight(60);
    layout->addWidget(text);
}

// List of the contact persons. The row is mixed: four columns from the table, then a check box,
// two display columns around an edit, and the remark button.
void TFOObjekt::buildKontaktTab()
{
    QLayout* layout = m_tsKontakt->layout();
    layout->addWidget(labelRow(m_tsKontakt, "PALabelsKontakt",
                               {{"Name", "TITELNAME"}, {"Telefon", "TEL1"}, {"E-Mail", "EMAIL"}, {"Kunde", "KUNDE"},
                                {"Aktiv", "AKTIV"}, {"Art", "BEZEICHNUNG"}, {"Info", "INFO"}, {"Tür", "WGSNR"}}));
    m_gridKontakt = listGrid(m_tsKontakt, "GridKontakt", m_srKontakt, 22);
    QHBoxLayout* row = panelRow(m_gridKontakt);
    QWidget* p = m_gridKontakt->Panel();
    // With the columns added below, the stretch factors sum to 14, so the name with its 3 gets
    // roughly 3/14 of the spare width. Changing one factor shifts all the other columns too.
    addColumns(m_gridKontakt, row, m_srKontakt,
               {{"DBKName", "TITELNAME", 3}, {"DBKTel", "TEL1", 2}, {"DBKEmail", "EMAIL", 2}, {"DBKKunde", "KUNDE", 1}});
    row->addWidget(objektCheck(p, "DBKAktiv", m_srKontakt, "AKTIV"));
    row->addWidget(objektText(p, "DBKontaktart", m_srKontakt, "BEZEICHNUNG"), 2);
    row->addWidget(objektEdit(p, "DBKInfo", m_srKontakt, "INFO"), 3);
    row->addWidget(objektText(p, "DBKPartei", m_srKontakt, "WGSNR"), 1);
    row->addWidget(objektBemerkung(p, "BemKontakt", m_srKontakt, "ID"));
    layout->addWidget(m_gridKontakt);
}

// List of the flues. The cross-section column shows LaengeBreite, and its label has an empty sort
// key, as does no other label of this row.
void TFOObjekt::buildFangTab()
{
    QLayout* layout = m_tsFang->layout();
    layout->addWidget(labelRow(m_tsFang, "PALabels",
                               {{"Bezeichnung", "BEZEICHNUNG"}, {"Type", "TYPBEZEICHNUNG"}, {"Lage", "LAGE"},
                                {"Baustoff", "BAUSTOFF"}, {"Querschnitt", ""}}));
    m_gridFang = listGrid(m_tsFang, "GridFang", m_srFang, 22);
    QHBoxLayout* row = panelRow(m_gridFang);
    QWidget* p = m_gridFang->Panel();
    row->addWidget(objektEdit(p, "DBFangBez", m_srFang, "BEZEICHNUNG"), 2);
    row->addWidget(objektText(p, "DBFangName", m_srFang, "TYPBEZEICHNUNG"), 3);
    row->addWidget(objektEdit(p, "DBFangLage", m_srFang, "LAGE"), 2);
    row->addWidget(objektEdit(p, "DBFangBaustoff", m_srFang, "BAUSTOFF"), 2);
    row->addWidget(objektText(p, "DBFangQuerschnitt", m_srFang, "LaengeBreite"), 2);
    row->addWidget(objektBemerkung(p, "BemFang", m_srFang, "ID"));
    layout->addWidget(m_gridFang);
}

// List of the appliances. The visible type column uses Kesselanzeige, while its label carries
// TYPBEZEICHNUNG as the key, so the field shown and the label's key are not the same thing.
void TFOObjekt::buildFeuerTab()
{
    QLayout* layout = m_tsFeuer->layout();
    layout->addWidget(labelRow(m_tsFeuer, "PALabelsFeuer",
                               {{"Fang", "RAUCHFANG"}, {"Bezeichnung", "BEZEICHNUNG"}, {"Type", "TYPBEZEICHNUNG"},
                                {"Brennstoff", "BRENNSTOFFART"}, {"kW", "NENNLEISTUNG_MAX"}, {"Tür", "WGSNR"},
                                {"Partei", ""}, {"Eigenpr.", "EIGENPRUEFUNG"}, {"Prüfpfl.", "PRUEFPFLICHT"},
                                {"Letzte Prüfung", "LETZTEPRUEFUNG"}, {"Messung fällig", "MESSUNGFAELLIG"}}));
    m_gridFeuer = listGrid(m_tsFeuer, "GridFeuer", m_srFeuer, 22);
    QHBoxLayout* row = panelRow(m_gridFeuer);
    addColumns(m_gridFeuer, row, m_srFeuer,
               {{"DBFeuerFang", "RAUCHFANG", 1},
                {"DBFeuerBez", "BEZEICHNUNG", 2},
                {"DBFeuerTypBez", "Kesselanzeige", 3},
                {"DBFeuerBrennstoff", "BRENNSTOFFART", 1},
                {"DBKw", "NENNLEISTUNG_MAX", 1},
                {"DBWohnung", "WGSNR", 1},
                {"DBParteiName", "ParteiName", 2},
                {"DBEigen", "EIGENPRUEFUNG", 1},
                {"DBPruefpflicht", "PRUEFPFLICHT", 1},
                {"DBLetztePruefung", "LETZTEPRUEFUNG", 2},
                {"DBFaellig", "MESSUNGFAELLIG", 2}});
    // Finds the column that addColumns has just created on the panel. The name must match the
    // table entry above: findChild returns null for an unknown name, and the next line uses the
    // result without a test.
    auto* faellig = m_gridFeuer->Panel()->findChild<TZPDBText*>(QStringLiteral("DBFaellig"));
    // Changes the displayed text only; the field itself keeps its date.
    faellig->OnGetText = [](QObject*, QString& text) { text = FaelligText(text); };
    row->addWidget(objektBemerkung(m_gridFeuer->Panel(), "BemFeuer", m_srFeuer, "ID"));
    layout->addWidget(m_gridFeuer);
    m_gridFeuer->OnPaintCurrent = [this](data::DataSet* ds) { GridFeuerPaintCurrent(ds); };
}

// List of the defects with a memo for the text of the current one and a context menu for hiding,
// deactivating and reactivating defects.
void TFOObjekt::buildMangelTab()
{
    QLayout* layout = m_tsMangel->layout();
    layout->addWidget(labelRow(m_tsMangel, "PALabelsMangel",
                               {{"Nr", "NUMMER"}, {"Titel", "TITEL"}, {"Erstellt", "ERSTELLDATUM"},
                                {"Behoben", "BEHEBUNGSDATUM"}, {"Status", "STATUS"}, {"Partei", "TITELNAME"},
                                {"LfdNr", "LFDNR"}, {"Frist", "WARNDATUM"}, {"Beanst.", ""}, {"Lebensgef.", ""},
                                {"Behoben", ""}}));
    m_gridMangel = listGrid(m_tsMangel, "GridMangel", m_srMangel, 22);
    QHBoxLayout* row = panelRow(m_gridMangel);
    QWidget* p = m_gridMangel->Panel();
    addColumns(m_gridMangel, row, m_srMangel,
               {{"DBMNummer", "NUMMER", 1},
                {"DBMTitel", "Titel", 4},
                {"DBMErstellt", "ERSTELLDATUM", 2},
                {"DBMBehebung", "BEHEBUNGSDATUM", 2},
                {"DBMStatus", "STATUS", 1},
                {"DBMPartei", "TITELNAME", 3},
                {"DBMLfdNr", "LFDNR", 1},
                {"DBMFrist", "WARNDATUM", 2}});
    row->addWidget(objektCheck(p, "DBMBeanstandung", m_srMangel, "BEANSTANDUNG"));
    row->addWidget(objektCheck(p, "DBMLebensgefahr", m_srMangel, "LEBENSGEFAHR"));
    row->addWidget(objektCheck(p, "DBMBehoben", m_srMangel, "BEHOBEN"));
    row->addWidget(objektBemerkung(p, "BemMangelliste", m_srMangel, "ID"));
    layout->addWidget(m_gridMangel);
    auto* text = new TZPDBMemo(m_tsMangel);
    text->setObjectName(QStringLiteral("DBMangeltext"));
    // Bound to the list's source, so the memo follows the selected defect.
    text->SetDataSource(m_srMangel);
    text->SetDataField(QStringLiteral("TEXT"));
    text->setMaximumHeight(60);
    layout->addWidget(text);
    m_gridMangel->OnPaintCurrent = [this](data::DataSet* ds) { GridMangelPaintCurrent(ds); };

    m_popupMangel = new QMenu(this);
    m_popupMangel->setObjectName(QStringLiteral("PopupMangel"));
    QAction* aus = m_popupMangel->addAction(QStringLiteral("Deaktivierte Mängel ausblenden"));
    aus->setObjectName(QStringLiteral("MENMangelDel"));
    // Qt toggles the tick before it emits triggered, so the handler already finds the new state in
    // the action.
    aus->setCheckable(true);
    connect(aus, &QAction::triggered, this, [this] { MENMangelDelClick(); });
    QAction* deakt = m_popupMangel->addAction(QStringLiteral("Mangel deaktivieren"));
    deakt->setObjectName(QStringLiteral("MENMangelDeaktivieren"));
    // Deactivating and reactivating share one handler; the flag gives the direction, false here
    // and true for the entry below.
    connect(deakt, &QAction::triggered, this, [this] { MENMangelAktivierenClick(false); });
    QAction* akt = m_popupMangel->addAction(QStringLiteral("Mangel wieder aktivieren"));
    akt->setObjectName(QStringLiteral("MENMangelAktivieren"));
    connect(akt, &QAction::triggered, this, [this] { MENMangelAktivierenClick(true); });
    // Without this policy Qt does not emit customContextMenuRequested and the menu would never
    // open. The signal delivers a position relative to the widget, while popup needs screen
    // coordinates, hence the mapping.
    m_gridMangel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_gridMangel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMangel->popup(m_gridMangel->mapToGlobal(pos)); });
}

// Two lists above each other, linked files on top and records kept in the database below, with a
// column of buttons to the right. Both accept dropped files but hand them to different handlers,
// so the list that receives the drop decides what happens to the file.
void TFOObjekt::buildBefundTab()
{
    auto* outer = static_cast<QVBoxLayout*>(m_tsBefund->layout());
    auto* body = new QWidget(m_tsBefund);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, body);
    splitter->setObjectName(QStringLiteral("Splitter4"));

    // A widget created with the splitter as parent becomes one of its panes without a further
    // call. The order of creation therefore decides which list is on top.
    auto* oben = new QWidget(splitter);
    auto* obenLayout = new QVBoxLayout(oben);
    obenLayout->setContentsMargins(0, 0, 0, 0);
    obenLayout->addWidget(new QLabel(QStringLiteral("Verknüpfte Dokumente"), oben));
    m_gridDokumente = listGrid(oben, "GridDokumente", m_srDokument, 22);
    m_gridDokumente->SetAcceptDraggedFiles(true);
    QHBoxLayout* row = panelRow(m_gridDokumente);
    addColumns(m_gridDokumente, row, m_srDokument,
               {{"DBDocDatum", "ERFASSUNG", 1}, {"DBTitel", "TITEL", 3}, {"DBPfad", "PFAD", 4}});
    row->addWidget(objektBemerkung(m_gridDokumente->Panel(), "BemDokument", m_srDokument, "ID"));
    // Created hidden and without a place in the layout, so it takes up no room. It is bound to the
    // same title field as the DBTitel column.
    auto* editTitel = objektEdit(oben, "DBEditTitel", m_srDokument, "TITEL");
    editTitel->hide();
    obenLayout->addWidget(m_gridDokumente);
    m_gridDokumente->OnDropFile = [this](QObject*, const QStringList& files) { GridDokumenteDropFile(files); };

    auto* unten = new QWidget(splitter);
    auto* untenLayout = new QVBoxLayout(unten);
    untenLayout->setContentsMargins(0, 0, 0, 0);
    untenLayout->addWidget(new QLabel(QStringLiteral("Datenbank  (Briefe/Befunde über die Formularauswahl)"), unten));
    m_gridBefund = listGrid(unten, "GridBefund", m_srBefund, 22);
    m_gridBefund->SetAcceptDraggedFiles(true);
    // The variable is reused for the second grid; the first row layout already belongs to the
    // first grid's panel.
    row = panelRow(m_gridBefund);
    addColumns(m_gridBefund, row, m_srBefund,
               {{"DBBefundDatum", "DATUM", 1},
                {"DBBefundName", "NAME", 3},
                {"DBBefArt", "ART", 1},
                {"DBBefundNr", "NR", 1},
                {"DBBefundPartei", "TITELNAME", 2}});
    row->addWidget(objektBemerkung(m_gridBefund->Panel(), "BemBefund", m_srBefund, "ID"));
    // Counterpart of DBEditTitel for the lower list, bound to the NAME of the current database
    // record and hidden in the same way.
    auto* editName = objektEdit(unten, "DBEditBefundName", m_srBefund, "NAME");
    editName->hide();
    untenLayout->addWidget(m_gridBefund);
    m_gridBefund->OnDropFile = [this](QObject*, const QStringList& files) { GridBefundDropFile(files); };
    bodyRow->addWidget(splitter, 1);

    // The button column beside the two lists.
    auto* knoepfe = new QFrame(body);
    knoepfe->setObjectName(QStringLiteral("PABefundButtons"));
    auto* spalte = new QVBoxLayout(knoepfe);
    spalte->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* name;
        const char* hint;
        const char* icon;
    } buttons[] = {{"SPInsert1", "In die Datenbank übernehmen", "go-down"},
                   {"SPInsertDelete", "In die Datenbank übernehmen und von Festplatte löschen", "edit-cut"},
                   {"SBCopy1", "Datensatz kopieren", "edit-copy"},
                   {"SBPaste1", "Kopierten Datensatz hier einfügen", "edit-paste"},
                   {"BtnPfad", "Dateipfad öffnen. (zB: um Datei per Email zu versenden)", "folder-open"}};
    // These buttons come straight from ThemeGlyphButton and not from objektButton, so adding them
    // to the column is done here.
    for (const auto& b : buttons) spalte->addWidget(ThemeGlyphButton(b.name, b.hint, b.icon, knoepfe));
    spalte->addStretch(1);
    bodyRow->addWidget(knoepfe);
    outer->addWidget(body, 1);

    // Finds the buttons by the names in the table above, which works only once they hang below the
    // form. A name changed in one place has to be changed in the other, since connect would
    // otherwise get a null pointer.
    auto button = [this](const char* name) { return findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    connect(button("SPInsert1"), &QAbstractButton::clicked, this, [this] { SPInsert1Click(); });
    connect(button("SPInsertDelete"), &QAbstractButton::clicked, this, [this] { SPInsertDeleteClick(); });
    connect(button("SBCopy1"), &QAbstractButton::clicked, this, [this] { SBCopy1Click(); });
    connect(button("SBPaste1"), &QAbstractButton::clicked, this, [this] { SBPaste1Click(); });
    connect(button("BtnPfad"), &QAbstractButton::clicked, this, [this] { BtnPfadClick(); });
}

// List of the embedded pictures on the left and a frame for the sketch on the right, sharing the
// width 1 to 2.
void TFOObjekt::buildOLETab()
{
    auto* layout = static_cast<QVBoxLayout*>(m_tsOLE->layout());
    auto* labels = new QFrame(m_tsOLE);
    labels->setObjectName(QStringLiteral("PALabelOLE"));
    auto* labelsRow = new QHBoxLayout(labels);
    labelsRow->setContentsMargins(2, 0, 2, 0);
    labelsRow->addWidget(new QLabel(QStringLiteral("Eingebettete Dokumente (Bilder)"), labels));
    layout->addWidget(labels);
    auto* body = new QWidget(m_tsOLE);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    m_gridOLE = listGrid(body, "GridOLE", m_srOLE, 22);
    // Dropped files go to this list's own handler, separate from the two on the correspondence
    // page.
    m_gridOLE->SetAcceptDraggedFiles(true);
    QHBoxLayout* row = panelRow(m_gridOLE);
    addColumns(m_gridOLE, row, m_srOLE, {{"DBOLEDatum", "DATUM", 1}, {"DBOLEName", "NAME", 3}, {"DBOLEArt", "FORMULARART", 1}});
    row->addWidget(objektBemerkung(m_gridOLE->Panel(), "BemOLE", m_srOLE, "ID"));
    m_gridOLE->OnDropFile = [this](QObject*, const QStringList& files) { GridOLEDropFile(files); };
    bodyRow->addWidget(m_gridOLE, 1);
    // The sketch frame of the documents subsystem takes this place once it is built.
    m_frOLE = new QFrame(body);
    m_frOLE->setObjectName(QStringLiteral("FROLE"));
    bodyRow->addWidget(m_frOLE, 2);
    layout->addWidget(body, 1);
}

void TFOObjekt::buildEvidenzenTab()
{
    // The task frame of the inspections subsystem takes this place once it is built.
    m_frEvidenzen = new QFrame(m_tsEvidenzen);
    m_frEvidenzen->setObjectName(QStringLiteral("FREvidenzen"));
    m_tsEvidenzen->layout()->addWidget(m_frEvidenzen);
}

// Adds the window's buttons to the information bar of the base form, grouped in frames, and one
// button to the base's copy panel.
void TFOObjekt::buildPanels()
{
    QGroupBox* info = GPInformation();
    auto* row = static_cast<QHBoxLayout*>(info->layout());
    // The positions count from here. With five items including the stretch, at is 4: the three
    // frames go to 4, 5 and 6, the single button to 7, and the stretch ends up at 8, still last.
    const int at = row->count() - 1; // before the closing stretch

    QFrame* feuerbeschau = objektPanel(info, "PAFeuerbeschau");
    TZPBitBtn* fb = objektButton(feuerbeschau, "BtnFeuerbeschau", "Feuerbeschau", "security-high");
    connect(fb, &QAbstractButton::clicked, this, [this] { BtnFeuerbeschauClick(); });
    TZPBitBtn* status = objektButton(feuerbeschau, "BtnEStatus", "Überprüfungsstatus eintragen", "view-task");
    connect(status, &QAbstractButton::clicked, this, [this] { BtnEStatusClick(); });
    row->insertWidget(at, feuerbeschau);

    QFrame* dokument = objektPanel(info, "PADokument");
    connect(objektButton(dokument, "BtnObjVerz", "Objektverzeichnis erstellen", "folder-new"), &QAbstractButton::clicked,
            this, [this] { BtnObjVerzClick(); });
    connect(objektButton(dokument, "BtnFoto", "Fotos anzeigen", "camera-photo"), &QAbstractButton::clicked, this,
            [this] { BtnFotoClick(); });
    connect(objektButton(dokument, "BtnRequestBefund", "Befund/Foto neu holen", "mail-receive"),
            &QAbstractButton::clicked, this, [this] { BtnRequestBefundClick(); });
    TZPBitBtn* sketch = objektButton(dokument, "BtnSketch", "Skizze zeichnen", "draw-freehand");
    connect(sketch, &QAbstractButton::clicked, this, [this] { BtnSketchClick(); });
    row->insertWidget(at + 1, dokument);

    QFrame* kunde = objektPanel(info, "PAKundeSymbols");
    TZPBitBtn* partei =
        objektButton(kunde, "TBParteirechnung", "Extrarechnung für Partei erstellen", "document-new");
    // The lambda captures the button because three buttons share TBRechNeuClick; the argument is
    // how the handler tells an extra invoice for the party, for the property customer or for
    // special work apart.
    connect(partei, &QAbstractButton::clicked, this, [this, partei] { TBRechNeuClick(partei); });
    TZPBitBtn* sonder =
        objektButton(kunde, "TBSonderObjekt", "Sonderarbeit an Objekt verrechnen", "document-new");
    connect(sonder, &QAbstractButton::clicked, this, [this, sonder] { TBRechNeuClick(sonder); });
    connect(objektButton(kunde, "TBOffenAusgleichen",
                         "Offene Beträge wieder zurücksetzen (gleicht die Umbuchungen wieder aus)", "edit-clear"),
            &QAbstractButton::clicked, this, [this] { TBOffenAusgleichenClick(); });
    connect(objektButton(kunde, "SBParteiRechnungZuruecksetzen",
                         "Rechnungsanschrift der aktuellen Partei wieder auf Wohnadresse zurücksetzen.", "go-home"),
            &QAbstractButton::clicked, this, [this] { SBObjektadresseClick(); });
    row->insertWidget(at + 2, kunde);

    TZPBitBtn* neu = objektButton(info, "TBRechNeu", "Extrarechnung für Objektkunden erstellen", "document-new");
    connect(neu, &QAbstractButton::clicked, this, [this, neu] { TBRechNeuClick(neu); });
    // objektButton has appended the button behind the stretch, since the group box has a layout.
    // Inserting it again moves it next to the frames and keeps the stretch at the end.
    row->insertWidget(at + 3, neu);

    // The copy panel of the base layer gets the party-as-property button.
    if (auto* copy = findChild<QFrame*>(QStringLiteral("PACopyPasteSymbols"))) {
        // Reached only if the base has built a frame with that name; without it the button is
        // simply left out. No insertWidget is needed, as the end of the panel is the right place.
        TZPBitBtn* als =
            objektButton(copy, "BtnParteiAlsObjekt", "Partei als eigenes Objekt abspeichern.", "document-export");
        connect(als, &QAbstractButton::clicked, this, [this] { BtnParteiAlsObjektClick(); });
    }
}

// ------------------------------------------------------------------------------------------ module

TDMObjektEingabe* TFOObjekt::GetInputModule() const
{
    // Gives null if there is no module yet or if it is of another class, so callers have to test
    // the result.
    return qobject_cast<TDMObjektEingabe*>(GetDataModule());
}

TWindowModule* TFOObjekt::CreateDataModule()
{
    // The leading colons are required: inside the class the plain name finds this method and hides
    // the global template. The form is the owner of the module.
    return ::CreateDataModule<TDMObjektEingabe>(this);
}

void TFOObjekt::AfterConstruction()
{
    TFOObjektLeistung::AfterConstruction();
}

void TFOObjekt::DataModuleChanged()
{
    // The base handles the change of module first, and only then are this window's own sources
    // considered.
    TFOObjektLeistung::DataModuleChanged();
    bindSources();
}

void TFOObjekt::bindSources() {}

void TFOObjekt::OptionChanged(int Number, const QVariant& Value)
{
    TFOObjektLeistung::OptionChanged(Number, Value);
}

void TFOObjekt::InsertLine()
{
    TFOObjektLeistung::InsertLine();
}

void TFOObjekt::EditLine()
{
    TFOObjektLeistung::EditLine();
}

void TFOObjekt::DeleteLine()
{
    TFOObjektLeistung::DeleteLine();
}

void TFOObjekt::UpdateControls()
{
    TFOObjektLeistung::UpdateControls();
}

void TFOObjekt::SetDetailKind(int Kind)
{
    TFOObjektLeistung::SetDetailKind(Kind);
}

void TFOObjekt::ActivateDataSources(quint32 Mask)
{
    TFOObjektLeistung::ActivateDataSources(Mask);
}

void TFOObjekt::ZPSourceMessage(TZPMessage& Mess)
{
    TFOObjektLeistung::ZPSourceMessage(Mess);
}

void TFOObjekt::FormCloseQuery(bool& CanClose)
{
    TFOObjektLeistung::FormCloseQuery(CanClose);
}

void TFOObjekt::OpenAnlageWindows(int Kind)
{
    Q_UNUSED(Kind);
}

void TFOObjekt::ReloadSources() {}

void TFOObjekt::ApplyHeader(const QVariantList& Header)
{
    Q_UNUSED(Header);
}

bool TFOObjekt::PlanungstypSechs()
{
    return false;
}

void TFOObjekt::ResetPlanungstypSechs() {}

void TFOObjekt::GridFeuerPaintCurrent(data::DataSet* DataSet)
{
    Q_UNUSED(DataSet);
}

void TFOObjekt::GridMangelPaintCurrent(data::DataSet* DataSet)
{
    Q_UNUSED(DataSet);
}

QString TFOObjekt::FaelligText(const QString& Text)
{
    // Hides placeholder dates: "30.12.1899" becomes an empty text, while "15.03.2021" is returned
    // unchanged. The test looks for the digits anywhere in the text, so it does not depend on the
    // date format.
    return Text.contains(QLatin1String("1899")) ? QString() : Text;
}

QString TFOObjekt::WunschtagText(const QVariant& Value)
{
    // Index 0 is Monday, so the stored number is one higher than the index. The table must agree
    // with the one in WunschtagWert in spelling and order.
    static const char* const tage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    bool ok = false;
    const int tag = Value.toInt(&ok);
    // Null, text that is not a number and numbers outside 1 to 7 all give an empty text. The range
    // check also protects the array access below: 3 reads index 2, "Mittwoch", but 0 would read
    // before the start.
    if (Value.isNull() || !ok || tag < 1 || tag > 7) return {};
    return QString::fromLatin1(tage[tag - 1]);
}

QVariant TFOObjekt::WunschtagWert(const QString& Text)
{
    static const char* const tage[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    // Compares exactly, including upper and lower case. "Freitag" is found at index 4 and returned
    // as 5.
    for (int i = 0; i < 7; ++i)
        if (Text == QLatin1String(tage[i])) return i + 1;
    // An empty or unknown text yields an invalid QVariant, which stands for no preferred day and
    // which WunschtagText turns back into an empty text.
    return {};
}

void TFOObjekt::MENMangelDelClick() {}

void TFOObjekt::MENMangelAktivierenClick(bool Aktivieren)
{
    Q_UNUSED(Aktivieren);
}

void TFOObjekt::SortList(QWidget* Label, data::DataSet* DataSet)
{
    Q_UNUSED(Label);
    Q_UNUSED(DataSet);
}

void TFOObjekt::GridBefundEnter() {}

void TFOObjekt::GridDokumenteEnter() {}

void TFOObjekt::DBField1FieldChanged() {}

void TFOObjekt::FormResize() {}

QFileDialog* TFOObjekt::OpenDialog()
{
    // Made on first use and then kept, so later calls get the same dialog with the folder and
    // filter last set in it. The form owns it; callers must not delete it.
    if (!m_openDialog) {
        m_openDialog = new QFileDialog(this, QStringLiteral("Datei auswählen oder neue Datei anlegen"));
        m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
        // Qt preselects the first entry, so the dialog starts by showing all files.
        m_openDialog->setNameFilters({QStringLiteral("Alle Dateien (*.*)"), QStringLiteral("Word-Dokumente (*.doc)"),
                                      QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.tif *.wmf *.gif)")});
    }
    return m_openDialog;
}

bool TFOObjekt::eventFilter(QObject* watched, QEvent* event)
{
    return TFOObjektLeistung::eventFilter(watched, event);
}

void TFOObjekt::resizeEvent(QResizeEvent* event)
{
    TFOObjektLeistung::resizeEvent(event);
    // Runs after the base has handled the event, so it works with the new size.
    FormResize();
}

void TFOObjekt::applyAnlageSource() {}
void TFOObjekt::setTabShown(QWidget* page, bool on)
{
    // Hides only the tab and leaves the page in the control, so the indices of the other pages do
    // not move and the page's controls and pointers stay valid.
    PageControl()->setTabVisible(PageControl()->indexOf(page), on);
}
void TFOObjekt::applyBefundTab() {}
void TFOObjekt::redrawRemarks() {}
void TFOObjekt::setCorrespondenceColours(bool Befund)
{
    Q_UNUSED(Befund);
}
bool TFOObjekt::deleteCurrent(data::DataSet* DataSet)
{
    Q_UNUSED(DataSet);
    return false;
}
void TFOObjekt::deleteDokument() {}
QWidget* TFOObjekt::currentTab() const
{
    // Returns the page widget, so callers can compare it with the page members instead of with an
    // index, which would change with the inserted tabs.
    return PageControl()->currentWidget();
}
