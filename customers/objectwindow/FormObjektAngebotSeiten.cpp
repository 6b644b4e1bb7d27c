/*
 * Builds three pages of the object window entirely in code: offers, orders and tours. Each
 * constructor makes its data sources first, then the widgets that read them. The data sets come
 * from outside, and the sources start switched off. The offer and order pages share one list
 * layout and differ in their columns and cell hook: one turns codes into texts, the other colours
 * cells. The tour page numbers its object and field names by pass. Its buttons are resolved
 * through m_focusControl or through that number, and the action then goes to whatever module
 * TourModule returns at that moment.
 */
#include "customers/objectwindow/FormObjektAngebotSeiten.h"

#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objectwindow/FormObjektAngebotRegeln.h"
#include "customers/objectwindow/FormObjektAngebotSeams.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The source becomes a child of the page, so Qt frees it together with the page. The object name
// is what a lookup by name finds.
TZPDataSource* angebotSource(QObject* owner, const char* name)
{
    auto* source = new TZPDataSource(owner);
    source->setObjectName(QString::fromLatin1(name));
    // Switched on by the window's mask only.
    source->SetEnabled(false);
    return source;
}

// A list page: its label panel with the title and the remark button of the current row, and under it
// the grid.
TZPDBGrid* angebotListe(QWidget* page, QFrame*& panel, const char* panelName, const QString& titel,
                        const char* gridName, TZPDataSource* source, const char* bemName)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // panel refers to the caller's member, so the page's panel pointer is filled here, and the
    // grid pointer follows through the return value.
    panel = new QFrame(page);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(new QLabel(titel, panel));
    panelLayout->addStretch();
    auto* bemerkung = new TZPBemerkButton(panel);
    bemerkung->setObjectName(QString::fromLatin1(bemName));
    bemerkung->setToolTip(QStringLiteral("Bemerkung zum Datensatz"));
    // The button and the grid read the same source. The remark therefore belongs to the row that
    // is current in the grid, without any further wiring.
    bemerkung->SetDataSource(source);
    bemerkung->SetDataField(QStringLiteral("ID"));
    panelLayout->addWidget(bemerkung);
    layout->addWidget(panel);
    auto* grid = new TZPDBGrid(page);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->SetDataSource(source);
    // Stretch 1 gives the grid the spare height; the title panel was added without one and keeps
    // its natural height.
    layout->addWidget(grid, 1);
    return grid;
}

// Field names are plain Latin-1, but titles are decoded as UTF-8 because some carry umlauts, such
// as "Gültig bis". Reading those as Latin-1 would show two wrong characters for each umlaut.
TZPGridColumn angebotSpalte(const char* feld, const char* titel, int breite = 0)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(feld);
    c.Title = QString::fromUtf8(titel);
    c.Width = breite;
    return c;
}

// A null source is allowed: the edit then knows only its field name and stays unbound until a
// source is set later, as happens with the HK edit.
TZPDBEdit* tourEdit(QWidget* parent, const QString& name, const QString& feld, TZPDataSource* source)
{
    auto* edit = new TZPDBEdit(parent);
    edit->setObjectName(name);
    edit->SetDataSource(source);
    edit->SetDataField(feld);
    return edit;
}

} // namespace

// ------------------------------------------------------------------------------------------ offers

TObjektAngebotSeite::TObjektAngebotSeite(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRAngebot"));
    m_srAngebot = angebotSource(this, "SRAngebot");
    m_grid = angebotListe(this, m_paAngebot, "PAAngebot", QStringLiteral("Angebote des Objekts"),
                          "GridAngebot", m_srAngebot, "BemAngebot");
    m_grid->SetColumns({angebotSpalte("ANNR", "Angebotsnr.", 90), angebotSpalte("KUNDE", "Kunde", 70),
                        angebotSpalte("STATUS", "Status", 170), angebotSpalte("DATUM", "Datum", 80),
                        angebotSpalte("GUELTIGBIS", "Gültig bis", 80), angebotSpalte("Brutto", "Brutto", 80),
                        angebotSpalte("TERMINDATUM", "Termin", 80), angebotSpalte("VARIANTE", "Variante", 55),
                        angebotSpalte("RENR", "Rechnungsnr.", 90),
                        angebotSpalte("RECHDATUM", "Rechnungsdatum", 90),
                        angebotSpalte("RECHNUNGSBETRAG", "Rechnungsbetrag", 90),
                        angebotSpalte("DRUCKSTATUS", "Druckstatus", 200)});
    // The status and print-status codes are shown as texts.
    m_grid->OnCellText = [this](int column, int, QString& text) {
        // The hook gets a column index, not a field, so the field is looked up on each call.
        // Without a field the text stays as the grid delivered it.
        const data::Field* field = m_grid->ColumnField(column);
        if (!field) return;
        // Comparing in capitals makes the match independent of the case in which the data set
        // reports its field names.
        const QString feld = field->FieldName().toUpper();
        if (feld == QLatin1String("STATUS"))
            text = AngebotStatusText(text);
        else if (feld == QLatin1String("DRUCKSTATUS"))
            text = AngebotDruckstatusText(text);
    };
}

// ------------------------------------------------------------------------------------------ orders

TObjektAuftragSeite::TObjektAuftragSeite(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRAuftrag"));
    m_srAuftrag = angebotSource(this, "SRAuftrag");
    m_grid = angebotListe(this, m_paAuftrag, "PAAuftrag", QStringLiteral("Aufträge des Objekts"),
                          "GridAuftrag", m_srAuftrag, "BemAuftrag");
    m_grid->SetColumns(
        {angebotSpalte("AUFTRAGSNR", "Auftragsnr.", 90), angebotSpalte("RENR", "Rechnungsnr.", 90),
         angebotSpalte("StrTermintyp", "Termintyp", 110),
         angebotSpalte("RECHNUNGSDATUM", "Rechnungsdatum", 90), angebotSpalte("Brutto", "Brutto", 80),
         angebotSpalte("BEZEICHNUNG", "Bezeichnung", 160), angebotSpalte("AnzeigeDatum", "Datum", 80),
         angebotSpalte("KUNDE", "Kunde", 70), angebotSpalte("BEZAHLT", "Bar bezahlt", 80),
         angebotSpalte("RECHNUNGSBETRAG", "Rechnungsbetrag", 90), angebotSpalte("AnzStatus", "Status", 150),
         angebotSpalte("Kehrmonat", "Kehrmonat", 70), angebotSpalte("AbrMonate", "Abgerechnet", 80),
         angebotSpalte("BELEGNR", "Belegnr.", 80)});
    // Per row: the done appointment's date green, the amounts by status and invoice, the status text
    // green while the order is open; the appointment type's cell carries the type's colour as its mark.
    m_grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        const data::Field* field = m_grid->ColumnField(column);
        data::DataSet* ds = m_grid->DataSet();
        // The hook can run while no data set is bound yet; both colours then stay as the grid
        // passed them in.
        if (!ds || !field) return;
        const QString feld = field->FieldName().toUpper();
        if (feld == QLatin1String("STRTERMINTYP")) {
            // This column is marked through its background and returns at once, so its font colour
            // is left alone. An invalid colour means that the type has no mark.
            const QColor mark = AuftragTermintypFarbe(*ds);
            if (mark.isValid()) background = mark;
            return;
        }
        // The font is written on each call: the rule's colour if it is valid, otherwise the page's
        // normal text colour. The text thus falls back to normal as soon as a row no longer meets
        // a rule.
        const QColor farbe = AuftragZellenFarbe(feld, *ds);
        font = farbe.isValid() ? farbe : palette().color(QPalette::WindowText);
    };
    // Made after m_srAuftrag because it is bound to it at once. It shares the grid's source and so
    // reports the ID of the grid's current row.
    m_dbAuftragID = new TDBField(this);
    m_dbAuftragID->setObjectName(QStringLiteral("DBAuftragID"));
    m_dbAuftragID->SetDataSource(m_srAuftrag);
    m_dbAuftragID->SetDataField(QStringLiteral("ID"));
}

// ------------------------------------------------------------------------------------------ tours

TObjektTourSeite::TObjektTourSeite(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRTouren"));
    // Two separate sources: the first feeds the edits, boxes and status text of the one property,
    // the second only the grid of the tour's properties. They can be switched on independently.
    m_srObjektTour = angebotSource(this, "SRObjektTour");
    m_srTourObjekte = angebotSource(this, "SRTourObjekte");

    auto* layout = new QHBoxLayout(this);
    auto* links = new QWidget(this);
    auto* felder = new QGridLayout(links);
    layout->addWidget(links);

    // One line of the left-hand form: its caption, the edit's object name and the field it shows.
    struct FeldZeile
    {
        const char* label;
        const char* name;
        const char* feld;
    };
    // The order here is the order on screen. The twelve entries take rows 0 to 11, and the two
    // lines added by hand below continue at 12 and 13. An added entry moves those down by itself,
    // because they go on counting with row.
    const FeldZeile zeilen[] = {{"Kehrbuch", "DBTKehrbuch", "KEHRBUCH"},
                                {"Wegzeit", "DBTWegzeit", "WEGZEIT"},
                                {"Route", "DBTRoute", "ROUTE"},
                                {"Nebenroute", "DBTRoute2", "ROUTE2"},
                                {"Sonderroute", "DBTRoute3", "ROUTE3"},
                                {"Mitarbeiter", "DBTMitarbeiter", "MITARBEITER"},
                                {"Mitarbeiter 2", "DBTMitarbeiter2", "MITARBEITER2"},
                                {"Mitarbeiter 3", "DBTMitarbeiter3", "MITARBEITER3"},
                                {"Von", "DBTVonZeit", "VONZEIT"},
                                {"Bis", "DBTBisZeit", "BISZEIT"},
                                {"Wunschtag", "DBTWunschtag", "WUNSCHTAG"},
                                {"Tourfolge", "DBTTourfolge", "TOURFOLGE"}};
    int row = 0;
    for (const FeldZeile& z : zeilen) {
        felder->addWidget(new QLabel(QString::fromUtf8(z.label), links), row, 0);
        felder->addWidget(
            tourEdit(links, QString::fromLatin1(z.name), QString::fromLatin1(z.feld), m_srObjektTour), row,
            1);
        ++row;
    }
    felder->addWidget(new QLabel(QStringLiteral("Hauptkehrung"), links), row, 0);
    // Built without a source because HK is not a field of the tour row. SetObjektSource supplies
    // the source that carries it.
    m_hk = tourEdit(links, QStringLiteral("DBTHK"), QStringLiteral("HK"), nullptr);
    felder->addWidget(m_hk, row++, 1);
    felder->addWidget(new QLabel(QStringLiteral("Arbeitsstatus"), links), row, 0);
    auto* status = new TZPDBText(links);
    status->setObjectName(QStringLiteral("DBTArbeitsstatus"));
    status->SetDataSource(m_srObjektTour);
    status->SetDataField(QStringLiteral("StrArbeitsstatus"));
    felder->addWidget(status, row++, 1);
    // row now stands one past the last used line (14 with the present table). Stretching this
    // empty row pushes the form to the top.
    felder->setRowStretch(row, 1);

    // One line per sweep pass: its box, the pass button, the tour with its spin buttons and the date.
    auto* mitte = new QWidget(this);
    // Columns: 0 the box, 1 the pass button, 2 the tour, 3 and 4 the spin buttons, 5 the date. Row
    // 0 holds the headings, so pass n sits in grid row n.
    auto* gaenge = new QGridLayout(mitte);
    gaenge->addWidget(new QLabel(QStringLiteral("Kehrgang"), mitte), 0, 0, 1, 2);
    gaenge->addWidget(new QLabel(QStringLiteral("Tour"), mitte), 0, 2);
    gaenge->addWidget(new QLabel(QStringLiteral("Datum"), mitte), 0, 5);
    // Passes count from 1 in names, fields and rows, but from 0 in the member arrays, hence the n
    // - 1 below. Pass 3 gives KG3, RBT3, TOUR3 and DATUM3 and is stored at index 2.
    for (int n = 1; n <= 6; ++n) {
        const QString nr = QString::number(n);
        auto* kg = new TZPDBCheckBox(mitte);
        kg->setObjectName(QStringLiteral("KG") + nr);
        kg->SetDataSource(m_srObjektTour);
        kg->SetDataField(QStringLiteral("KG") + nr);
        // A pass flag is one character of the pass string: "2" swept in that pass, "1" not.
        kg->SetValueChecked(QStringLiteral("2"));
        kg->SetValueUnchecked(QStringLiteral("1"));
        gaenge->addWidget(kg, n, 0);
        auto* rb = new QRadioButton(nr, mitte);
        rb->setObjectName(QStringLiteral("RBT") + nr);
        rb->setToolTip(QStringLiteral("Zeigt die anderen Objekte dieser Tour"));
        // clicked, unlike toggled, also fires when the button is already chosen, so a second click
        // repeats the search. Ticking the button from code does not fire it.
        connect(rb, &QRadioButton::clicked, this, [this, rb] { RBT1Click(rb); });
        m_rbt[std::size_t(n - 1)] = rb;
        gaenge->addWidget(rb, n, 1);
        TZPDBEdit* tour =
            tourEdit(mitte, QStringLiteral("DBTour") + nr, QStringLiteral("TOUR") + nr, m_srObjektTour);
        m_tour[std::size_t(n - 1)] = tour;
        gaenge->addWidget(tour, n, 2);
        auto* top = new QToolButton(mitte);
        top->setObjectName(QStringLiteral("SBTourTop") + nr);
        top->setArrowType(Qt::UpArrow);
        top->setToolTip(QStringLiteral("Nächste Tour"));
        auto* bottom = new QToolButton(mitte);
        bottom->setObjectName(QStringLiteral("SBTourBottom") + nr);
        bottom->setArrowType(Qt::DownArrow);
        bottom->setToolTip(QStringLiteral("Vorherige Tour"));
        // Both arrows of a line point to the same edit. stepTour needs only this entry to find the
        // data set and the field, so a button without an entry does nothing.
        m_focusControl.insert(top, tour);
        m_focusControl.insert(bottom, tour);
        connect(top, &QToolButton::clicked, this, [this, top] { SBTourTopClick(top); });
        connect(bottom, &QToolButton::clicked, this, [this, bottom] { SBTourBottomClick(bottom); });
        m_sbTop[std::size_t(n - 1)] = top;
        m_sbBottom[std::size_t(n - 1)] = bottom;
        gaenge->addWidget(top, n, 3);
        gaenge->addWidget(bottom, n, 4);
        gaenge->addWidget(
            tourEdit(mitte, QStringLiteral("DBDatum") + nr, QStringLiteral("DATUM") + nr, m_srObjektTour), n,
            5);
    }
    // Row 7 is the first one after the six passes. It takes the spare height and must move along
    // if the number of passes changes.
    gaenge->setRowStretch(7, 1);
    layout->addWidget(mitte);

    m_grid = new TZPDBGrid(this);
    m_grid->setObjectName(QStringLiteral("GridTourenobjekte"));
    m_grid->SetDataSource(m_srTourObjekte);
    layout->addWidget(m_grid, 1);
}

// May be called at any time after construction, since the constructor has already made the edit,
// and again when the source changes.
void TObjektTourSeite::SetObjektSource(data::DataSource* Objekt)
{
    m_hk->SetDataSource(Objekt);
}

// Common path of both arrows. The button leads to its edit, and the edit supplies the data set and
// the field name. For example, SBTourTop3 leads to DBTour3 and so to a step up on TOUR3. An
// unknown button, an unbound edit or a missing module ends it silently.
void TObjektTourSeite::stepTour(QAbstractButton* Sender, bool Up)
{
    // Calling an empty std::function would throw, so it is tested before the call. The pointer is
    // not kept, so a module that has been exchanged is noticed at the next click.
    ITourAktionen* tour = TourModule ? TourModule() : nullptr;
    TZPDBEdit* edit = m_focusControl.value(Sender);
    if (!tour || !edit || !edit->DataSource() || !edit->DataSource()->DataSet()) return;
    tour->StepTour(edit->DataSource()->DataSet(), edit->DataField(), Up);
}

void TObjektTourSeite::SBTourTopClick(QAbstractButton* Sender)
{
    stepTour(Sender, true);
}

void TObjektTourSeite::SBTourBottomClick(QAbstractButton* Sender)
{
    stepTour(Sender, false);
}

// Serves all six pass buttons. The pass comes from the digit in the object name, so renaming a
// button breaks its function.
void TObjektTourSeite::RBT1Click(QAbstractButton* Sender)
{
    ITourAktionen* tour = TourModule ? TourModule() : nullptr;
    // A missing sender counts as pass 0, which the next line rejects together with names that
    // yield no pass.
    const int kehrgang = Sender ? KehrgangAusName(Sender->objectName()) : 0;
    if (!tour || kehrgang < 1) return;
    // The tour is located before the source is switched on. If the search throws, the source stays
    // as it was.
    tour->LocateTour(kehrgang);
    m_srTourObjekte->SetActive(true);
}
