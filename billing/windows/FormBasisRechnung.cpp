/*
 * Builds and drives the shared invoice window: a selection grid beside tabbed pages for texts,
 * line items and bookings, with a totals row beneath. The controls hang on data sources created
 * once, which DataModuleChanged points at the module's datasets. Line items are edited in one live
 * row panel whose edits stand under resizable captions; after a width change the captions are
 * placed first and the edits aligned to them second. Changing the page switches sources and
 * buttons, and the enabled state of those buttons also decides whether line actions run. Most
 * calls into the module pass through a guard that shows exceptions as messages.
 */
#include "billing/windows/FormBasisRechnung.h"

#include "billing/core/DatenBasisRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DialogInputPerson.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IRichEditWindow.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/master/FormTarifExplorer.h"
#include "tariffs/master/FormTarifSuche.h"
#include "tariffs/master/FrameTarifgruppe.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Number of the program option for the price display: "J" shows gross prices, and any other value
// counts as net.
constexpr int kOptionBruttoRech = 97;
// Pixel height shared by the caption strip, the line edits and a row without detail text, so
// changing it moves all three together.
constexpr int kZeilenHoehe = 20;
// A row with its detail text shown.
constexpr int kZeilenHoeheMitText = 80;
// "Alle Felder sichtbar" gives a hidden column this width, whatever it had before.
constexpr int kSichtbarBreite = 15;
// The edge of a caption that resizes it.
constexpr int kGriffBreite = 4;

// One entry yields both a caption and a line edit. The stem "Stk" gives LblStk and DBStk, and the
// width is stored as BreiteLblStk. Other methods look columns up by these names, so a renamed stem
// needs the same change there and loses the stored width.
struct TRechnungsSpalte
{
    const char* stem; // caption "Lbl" + stem, line edit "DB" + stem
    const char* caption;
    // The line edit takes the hint as its tooltip too, unless it is empty.
    const char* hint;
    const char* field;
    // Starting width in pixels; a stored width replaces it, and 0 hides the column.
    int breite;
    // A read-only edit can still be focused by a click, but Tab passes it by.
    bool readOnly;
};

// In the order of the header row.
constexpr TRechnungsSpalte kRechnungsSpalten[] = {
    {"Tarifnr", "Tarifnr", "", "TARIF", 60, false},
    {"Tarifbez", "Leistungsbezeichnung", "", "TARIFBEZ", 180, false},
    {"Zuschlag", "Z.%", "Zuschlag / Rabatt", "ZUSCHLAG", 40, false},
    {"Stk", "Stk", "", "STK", 35, false},
    {"GM", "G/M", "Geschosse / Meter / kW / Weitere Einheit", "GM", 35, false},
    {"NLPreis", "NB", "Nebenbetrag", "NLPREIS", 55, false},
    {"Kontonr", "B.Kto.", "Erlöskonto", "KONTONR", 50, false},
    {"UstProz", "%Ust", "", "UST_PROZ", 40, true},
    {"EKPreis", "EKPreis", "", "EKPREIS", 60, false},
    {"HLPreis", "Betrag", "", "HLPREIS", 65, false},
    {"EKNebenPreis", "EKNPr.", "", "EKNEBENPREIS", 55, false},
    {"Anzahl", "Anz", "", "ANZAHL", 35, false},
    {"Preis", "Preis", "", "Preis", 70, true},
    {"LfdNr", "Pos", "Positionsnummer", "LFDNR", 35, false},
    {"EinheitHL", "Einh.", "", "EINHEITHL", 40, false},
};

// Dynamic property in which each line edit keeps its original focus policy. ArrangeColumns takes
// the focus policy away from hidden columns and restores it from here.
const char* const kTabStopProperty = "RechnungTabStop";

// "Preise brutto": a double click switches the display.
class TBruttoPanel : public QLabel
{
public:
    using QLabel::QLabel;
    // May stay empty; a double click then does no more than the plain label would.
    std::function<void()> OnDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        if (OnDoubleClick) OnDoubleClick();
    }
};

// Registering, saving and restoring a width must all use this key, or the stored value is not
// found again.
QString storedWidthName(const QString& Name)
{
    return QStringLiteral("Breite") + Name;
}

// A null dataset and an unknown field both give an empty string, so the caller cannot tell them
// from a blank field.
QString fieldText(data::DataSet* ds, const char* name)
{
    data::Field* f = ds ? ds->FindField(QString::fromLatin1(name)) : nullptr;
    return f ? f->AsString() : QString();
}

// A caption and a value of the totals row, in a panel whose width the user keeps.
QWidget* summenPanel(QWidget* parent, const char* name, const char* caption, TZPDBText*& value,
                     TZPDataSource* source, const char* field)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(QString::fromUtf8(caption), panel));
    // The text goes back through the reference parameter, while the returned panel is what the
    // caller lays out, shows or hides.
    value = new TZPDBText(panel);
    value->setObjectName(QStringLiteral("DB") + QString::fromLatin1(field));
    value->SetDataSource(source);
    value->SetDataField(QString::fromLatin1(field));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value, 1);
    return panel;
}

} // namespace

// --- TRechnungSpalte

TRechnungSpalte::TRechnungSpalte(const QString& Name, const QString& Caption, const QString& Hint, int Breite,
                                 QWidget* Parent)
    : QLabel(Caption, Parent), m_breite(Breite)
{
    setObjectName(Name);
    setToolTip(Hint);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    // Without tracking, move events arrive only while a button is held, and the cursor could not
    // change over the edge.
    setMouseTracking(true);
    // The initialiser only records the width; this call also sizes the caption and hides it when
    // the width is 0.
    SetBreite(Breite);
}

// Negative widths become 0, and 0 hides the caption. Only this caption changes: its neighbours and
// the line edits keep their places until placeSpalten and then ArrangeColumns run.
void TRechnungSpalte::SetBreite(int Breite)
{
    m_breite = std::max(0, Breite);
    resize(m_breite, height());
    setVisible(m_breite > 0);
}

void TRechnungSpalte::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (OnContextMenu) OnContextMenu(this, event->globalPosition().toPoint());
        return;
    }
    // The grip is the right edge: on a caption 60 pixels wide a drag starts from x = 56 onwards.
    if (event->button() == Qt::LeftButton && event->position().x() >= width() - kGriffBreite) {
        // Global coordinates stay comparable while the caption is resized and placed again under
        // the pointer.
        m_dragStart = int(event->globalPosition().x());
        m_dragBreite = m_breite;
        return;
    }
    QLabel::mousePressEvent(event);
}

void TRechnungSpalte::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragStart >= 0) {
        // The new width is the width at the press plus the distance moved. Pressed at 500 with
        // width 60, a pointer at 480 gives 40. The lower bound of 1 keeps a drag from hiding the
        // column, which would leave nothing to grab.
        SetBreite(std::max(1, m_dragBreite + int(event->globalPosition().x()) - m_dragStart));
        // Reported on each move, so the other captions and the line edits follow during the drag.
        if (OnResized) OnResized(this);
        return;
    }
    setCursor(event->position().x() >= width() - kGriffBreite ? Qt::SplitHCursor : Qt::ArrowCursor);
    QLabel::mouseMoveEvent(event);
}

void TRechnungSpalte::mouseReleaseEvent(QMouseEvent* event)
{
    // -1 marks that no drag is running; releasing any button ends it.
    m_dragStart = -1;
    QLabel::mouseReleaseEvent(event);
}

// --- TFOBasisRechnung

TFOBasisRechnung::TFOBasisRechnung(QWidget* owner, const QString& name) : TFOBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Rechnung"));
    // A page that switches its lines or bookings off must not switch off what they hang on: that chain
    // runs through the module's invoice list to the list of properties it follows, and the property
    // window's invoices vanished with it once this window had shown a page.
    auto makeSource = [this](const char* n) {
        auto* source = new TZPDataSource(this);
        source->setObjectName(QString::fromLatin1(n));
        source->SetAutoDisableMaster(false);
        return source;
    };
    // The sources must exist before the builders below, which bind their controls to them.
    SRMaster = makeSource("SRMaster");
    SRLeistAbr = makeSource("SRLeistAbr");
    SRTarif = makeSource("SRTarif");
    SRKontoName = makeSource("SRKontoName");
    SREingabe = makeSource("SREingabe");
    SRBuchung = makeSource("SRBuchung");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildToolBar(layout);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    GridAuswahl = new TZPXDBGrid(Splitter);
    GridAuswahl->setObjectName(QStringLiteral("GridAuswahl"));
    GridAuswahl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAuswahl->setToolTip(QStringLiteral("Rechnungen für Objekt"));
    GridAuswahl->SetLayoutSection(QStringLiteral("Grids\\Objektrechnungen"));
    auto* rechts = new QWidget(Splitter);
    auto* rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->setContentsMargins(0, 0, 0, 0);
    PageControl = new TZPPageControl(rechts);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto page = [this](const char* n, const char* caption) {
        auto* w = new QWidget(PageControl);
        w->setObjectName(QString::fromLatin1(n));
        PageControl->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    TSAbrechnung = page("TSAbrechnung", "Abrechnung");
    TSTexte = page("TSTexte", "Texte");
    TSEinzelpositionen = page("TSEinzelpositionen", "Einzelpositionen");
    TSBuchungen = page("TSBuchungen", "Buchungen");
    rechtsLayout->addWidget(PageControl, 1);
    buildBottom(rechtsLayout);
    // The order counts: the grid takes position 0 and the pages position 1, which the stretch
    // factor and the sizes below refer to.
    Splitter->addWidget(GridAuswahl);
    Splitter->addWidget(rechts);
    // Extra window width goes to the pages, and the selection grid keeps its own.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({190, 1130});
    layout->addWidget(Splitter, 1);

    // Both builders fill pages created above and use the sources, so they cannot run earlier.
    buildTexte();
    buildEinzelpositionen();

    // Connected only now, because adding the first tab already emits currentChanged, and
    // UpdatePage reaches for the line grid, which did not exist until the step above.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdatePage(); });

    // The tariff search lives with the window; the explorer and the rich-text editor come on demand.
    m_tarifSuche = TFOVater::CreateForm<TFOTarifSuche>(this);
    // The flag makes the search a top-level window although this window stays its parent and
    // deletes it.
    m_tarifSuche->setWindowFlag(Qt::Window);
    m_rightClicked = nullptr;
    // The module is asked for at the time of the change, so the filter reaches whichever module is
    // set then. The frame itself was created with the toolbar.
    FRTarifFilter->OnChange = [this](const QString& list) {
        if (TDMBasisRechnung* dm = Rechnung()) guarded([dm, list] { dm->SetTarifFilter(list); });
    };

    SetFormStorageActive(true);
    TZPFormStorage* storage = FormStorage();
    for (const TRechnungSpalte* s : m_spalten)
        storage->AddStoredValue(storedWidthName(s->objectName()), s->Breite());
    // A width of 0 stands for "nothing stored yet"; restoring skips it and leaves the built layout
    // alone.
    for (QWidget* w : {PABrutto, PADB, PAEinkauf, static_cast<QWidget*>(GridAuswahl), PARechnungstext})
        storage->AddStoredValue(storedWidthName(w->objectName()), 0);
    storage->AddStoredValue(QStringLiteral("Seite"), PageControl->indexOf(TSEinzelpositionen));
    // Widths and page are not tracked while the window is used; they are collected just before the
    // placement is saved.
    storage->BeforeSavePlacement = [this] { storeValues(); };
    // Moves from the first tab to the line items and so runs UpdatePage through the connection
    // above.
    PageControl->setCurrentWidget(TSEinzelpositionen);
    placeSpalten();
    // The fifteen columns beside the selection grid and the line text fill a small screen's width.
    resize(1330, 640);
}

TFOBasisRechnung::~TFOBasisRechnung()
{
    // The grid's live panel follows the line source by its own link, which must go first.
    GridLeistAbr->SetDataSource(nullptr);
}

void TFOBasisRechnung::AfterConstruction()
{
    TFOBasis::AfterConstruction();
    // The current display of the prices, as any later change of the option shows it.
    OptionChanged(kOptionBruttoRech, GetOptionStr(kOptionBruttoRech));
    // The constructor placed only the captions; this puts the line edits under them.
    ArrangeColumns();
    UpdatePage();
}

// Creates the buttons in the order in which they appear and connects those this class serves
// itself. It also creates the gross/net label and the tariff filter frame, whose callback the
// constructor sets later.
void TFOBasisRechnung::buildToolBar(QVBoxLayout* Layout)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PAToolBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto button = [&](const char* name, const char* hint, const char* icon) {
        TZPBitBtn* b = ThemeGlyphButton(name, hint, icon, bar);
        row->addWidget(b);
        return b;
    };
    BtnNeu = button("BtnNeu", "Neues Preisschema anlegen", "document-new");
    BtnNeu->hide();
    BtnBezeichnung = button("BtnBezeichnung", "Bezeichnung ändern", "edit-rename");
    BtnLoeschen = button("BtnLoeschen", "Preisschema löschen", "edit-delete");
    BtnZeileNeu = button("BtnZeileNeu", "Neue Leistungszeile einfügen", "list-add");
    BtnZeileLoeschen = button("BtnZeileLoeschen", "Leistungszeile löschen", "list-remove");
    BtnNachUnten = button("BtnNachUnten", "Einzelleistung nach unten rücken", "go-down");
    BtnNachOben = button("BtnNachOben", "Einzelleistung nach oben rücken", "go-up");
    BtnNummerieren = button("BtnNummerieren", "Positionen neu nummerieren", "view-sort-ascending");
    BtnAdresse = button("BtnAdresse", "Adresse aktualisieren", "view-refresh");
    BtnUebernehmen = button("BtnUebernehmen", "Rechnung ins Soll übernehmen", "document-import");
    BtnAusbuchen = button("BtnAusbuchen", "Rechnung ausbuchen", "document-export");
    BtnMahnen = button("BtnMahnen", "Rechnung mahnen", "dialog-warning");
    BtnStorno = button("BtnStorno", "Rechnung stornieren", "edit-undo");
    BtnBuchungStorno = button("BtnBuchungStorno", "Selektierte Buchungen stornieren", "edit-clear");
    BtnBuchen = button("BtnBuchen", "Manuelle Buchung durchführen", "accessories-calculator");
    BtnZusatztexte = button("BtnZusatztexte", "Zusatztexte zu den Leistungen anzeigen", "view-list-details");
    BtnFormatText = button("BtnFormatText", "Formatierter Zusatztext", "format-text-bold");
    BtnExplorer = button("BtnExplorer", "Artikelexplorer öffnen", "folder-open");
    BtnTarifSuche = button("BtnTarifSuche", "Tarif / Artikel suchen", "edit-find");
    BtnNeuArtikel =
        button("BtnNeuArtikel", "Legt für die aktuelle Leistung einen Artikel an", "document-save-as");
    BtnSchliessen = button("BtnSchliessen", "Fenster schließen", "window-close");
    // The booking buttons belong to the invoice windows, which show and enable them.
    for (TZPBitBtn* b : {BtnBuchungStorno, BtnBuchen}) {
        b->hide();
        b->setEnabled(false);
    }
    // The invoice buttons get their actions from the derived windows, which enable them; until then a
    // click would do nothing.
    for (TZPBitBtn* b : {BtnBezeichnung, BtnAdresse, BtnUebernehmen, BtnAusbuchen, BtnMahnen, BtnStorno})
        b->setEnabled(false);
    // The checked state is the switch for the detail texts, and FitRows reads it from the button.
    BtnZusatztexte->setCheckable(true);

    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { DeleteRecord(); });
    connect(BtnZeileNeu, &QPushButton::clicked, this, [this] { InsertLine(); });
    connect(BtnZeileLoeschen, &QPushButton::clicked, this, [this] { DeleteLine(); });
    connect(BtnNachUnten, &QPushButton::clicked, this, [this] { ZeileVerschieben(false); });
    connect(BtnNachOben, &QPushButton::clicked, this, [this] { ZeileVerschieben(true); });
    connect(BtnNummerieren, &QPushButton::clicked, this, [this] { Nummerieren(); });
    // toggled rather than clicked, so that setting the state from code resizes the rows as well.
    connect(BtnZusatztexte, &QPushButton::toggled, this, [this] { FitRows(); });
    connect(BtnFormatText, &QPushButton::clicked, this, [this] { FormatierterZusatztext(); });
    connect(BtnExplorer, &QPushButton::clicked, this, [this] { ArtikelExplorer(); });
    connect(BtnTarifSuche, &QPushButton::clicked, this, [this] { TarifSuchen(); });
    connect(BtnNeuArtikel, &QPushButton::clicked, this, [this] { NeuerArtikel(); });
    connect(BtnSchliessen, &QPushButton::clicked, this, [this] { close(); });

    auto* brutto = new TBruttoPanel(QStringLiteral("Preise brutto"), bar);
    brutto->setObjectName(QStringLiteral("LblPreiseBrutto"));
    brutto->setToolTip(QStringLiteral("Doppelklicken um Brutto/Netto zu ändern"));
    brutto->setFrameShape(QFrame::Panel);
    brutto->setFrameShadow(QFrame::Sunken);
    brutto->setMargin(3);
    // Set on the derived type before the member takes the label, since the plain QLabel has no
    // such callback.
    brutto->OnDoubleClick = [this] { BruttoUmschalten(); };
    LblPreiseBrutto = brutto;
    row->addSpacing(8);
    row->addWidget(LblPreiseBrutto);
    FRTarifFilter = new TFRTarifFilterRech(bar);
    row->addWidget(FRTarifFilter);
    row->addStretch(1);
    Layout->addWidget(bar);
}

void TFOBasisRechnung::buildTexte()
{
    auto* grid = new QGridLayout(TSTexte);
    // Places one caption and its memo in a grid row, bound to a field of the invoice record rather
    // than of the current line.
    auto memo = [&](const char* name, const char* caption, const char* field, int row) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), TSTexte), row, 0, Qt::AlignTop);
        auto* m = new TZPDBMemo(TSTexte);
        m->setObjectName(QString::fromLatin1(name));
        m->SetDataSource(SRMaster);
        m->SetDataField(QString::fromLatin1(field));
        m->SetKategorie(QStringLiteral("Rechnungstext"));
        grid->addWidget(m, row, 1);
        return m;
    };
    DBText = memo("DBText", "Text am Rechnungskopf", "TEXT", 0);
    DBFusstext = memo("DBFusstext", "Text am Rechnungsende", "FUSSTEXT", 1);
    DBBeitext = memo("DBBeitext", "Begleitender Rechnungstext", "BEITEXT", 2);
    grid->addWidget(new QLabel(QStringLiteral("Ertragsgruppe (zur Statistik)"), TSTexte), 3, 0);
    DBErtragsgruppe = new TZPDBLookupCombo(TSTexte);
    DBErtragsgruppe->setObjectName(QStringLiteral("DBErtragsgruppe"));
    // The list comes from SREingabe, which UpdatePage activates on the texts page. NAME is the
    // lookup field, and TYPWERT is the key that belongs to the invoice's ERTRAGSGRUPPE.
    DBErtragsgruppe->SetLookupSource(SREingabe);
    DBErtragsgruppe->SetLookupField(QStringLiteral("NAME"));
    DBErtragsgruppe->SetKeyField(QStringLiteral("TYPWERT"));
    DBErtragsgruppe->SetDataSource(SRMaster);
    DBErtragsgruppe->SetDataField(QStringLiteral("ERTRAGSGRUPPE"));
    // A group typed that is not in the list yet is added to it.
    DBErtragsgruppe->SetAutoInsert(true);
    grid->addWidget(DBErtragsgruppe, 3, 1, Qt::AlignLeft);
    DBErtragsgruppe->setMinimumWidth(250);
    grid->setColumnStretch(1, 1);
}

// Builds the line page: the caption strip above the control grid on the left, and the text of the
// current line on the right. The edits are children of the grid's live panel, because the grid
// shows the other rows as pictures of that one panel.
void TFOBasisRechnung::buildEinzelpositionen()
{
    auto* pageLayout = new QHBoxLayout(TSEinzelpositionen);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, TSEinzelpositionen);
    split->setObjectName(QStringLiteral("SplitterPositionen"));
    pageLayout->addWidget(split);

    auto* zeilen = new QWidget(split);
    zeilen->setObjectName(QStringLiteral("PAZeilen"));
    auto* zeilenLayout = new QVBoxLayout(zeilen);
    zeilenLayout->setContentsMargins(0, 0, 0, 0);
    zeilenLayout->setSpacing(0);
    PASpalten = new QWidget(zeilen);
    PASpalten->setObjectName(QStringLiteral("PASpalten"));
    PASpalten->setFixedHeight(kZeilenHoehe);
    zeilenLayout->addWidget(PASpalten);
    GridLeistAbr = new TZPDBCtrlGrid(zeilen);
    GridLeistAbr->setObjectName(QStringLiteral("GridLeistAbr"));
    GridLeistAbr->SetPanelHeight(kZeilenHoehe);
    GridLeistAbr->SetRowCount(12);
    GridLeistAbr->SetDataSource(SRLeistAbr);
    // The grid's requests end in the same methods as the toolbar buttons, so the same checks apply
    // to both ways.
    GridLeistAbr->WantInsert = [this](QObject*) { InsertLine(); };
    GridLeistAbr->WantDelete = [this](QObject*) { DeleteLine(); };
    GridLeistAbr->WantEdit = [this](QObject*) { EditLine(); };
    zeilenLayout->addWidget(GridLeistAbr, 1);
    // eventFilter refits the number of rows when this container is resized, which also happens
    // when the splitter moves and the window size stays the same.
    zeilen->installEventFilter(this);

    QWidget* panel = GridLeistAbr->Panel();
    // The order of the table becomes the order of the captions from left to right.
    for (const TRechnungsSpalte& s : kRechnungsSpalten)
        neueSpalte(QString::fromLatin1(s.stem), QString::fromUtf8(s.caption), QString::fromUtf8(s.hint),
                   QString::fromLatin1(s.field), s.breite, s.readOnly);
    DBDetailtext = new TZPDBMemo(panel);
    DBDetailtext->setObjectName(QStringLiteral("DBDetailtext"));
    DBDetailtext->setToolTip(QStringLiteral("Detaillierte Leistungsbeschreibung"));
    DBDetailtext->SetDataSource(SRLeistAbr);
    DBDetailtext->SetDataField(QStringLiteral("DETAILTEXT"));
    DBDetailtext->SetKategorie(QStringLiteral("Leistungstext"));
    // Stays disabled until FitRows makes the rows tall enough to show it; in a low row it has no
    // height and should not take the focus.
    DBDetailtext->setEnabled(false);

    // Prepares a lookup box that lies hidden in the live panel. feldBetreten shows it over the
    // matching line edit when that gets the focus, and leaving the box hides it again.
    auto floating = [this](auto* box, const char* name, const char* field, TZPDataSource* list,
                           const char* lookupField, QStringList columns) {
        box->setObjectName(QString::fromLatin1(name));
        box->SetDataSource(SRLeistAbr);
        box->SetDataField(QString::fromLatin1(field));
        box->SetLookupSource(list);
        box->SetLookupField(QString::fromLatin1(lookupField));
        box->SetColumnStrings(columns);
        box->SetDropDownWidth(420);
        box->hide();
        box->OnExit = [box](QObject*) { box->hide(); };
    };
    // Each entry names a list field and its column width, separated by a semicolon.
    const QStringList tarifSpalten{QStringLiteral("TARIFNR;70"), QStringLiteral("NAME;180"),
                                   QStringLiteral("HAUPTBETRAG;70"), QStringLiteral("NAMERECH;180")};
    FCTarifNr = new TZPDBLookupCombo(panel);
    floating(FCTarifNr, "FCTarifNr", "TARIF", SRTarif, "TARIFNR", tarifSpalten);
    FCTarifNr->SetKeyField(QStringLiteral("TARIFNR"));
    FCTarifName = new TZPDBLookupEdit(panel);
    floating(FCTarifName, "FCTarifName", "TARIFBEZ", SRTarif, "NAME", tarifSpalten);
    // Belongs to the edit DBKontonr, but is bound to the field KONTONAME: the lookup field is
    // NUMMER and the key is ID.
    FCKonto = new TZPDBLookupCombo(panel);
    floating(FCKonto, "FCKonto", "KONTONAME", SRKontoName, "NUMMER",
             {QStringLiteral("NUMMER;60"), QStringLiteral("BEZEICHNUNG;200"), QStringLiteral("UST_PROZ;50")});
    FCKonto->SetKeyField(QStringLiteral("ID"));

    PARechnungstext = new QWidget(split);
    PARechnungstext->setObjectName(QStringLiteral("PARechnungstext"));
    auto* textLayout = new QVBoxLayout(PARechnungstext);
    textLayout->setContentsMargins(2, 0, 0, 0);
    textLayout->addWidget(new QLabel(QStringLiteral("Rechnungstext"), PARechnungstext));
    DBRechnungstext = new TZPDBMemo(PARechnungstext);
    DBRechnungstext->setObjectName(QStringLiteral("DBRechnungstext"));
    DBRechnungstext->setToolTip(QStringLiteral("Raum für zusätzlichen Rechnungstext"));
    DBRechnungstext->SetDataSource(SRLeistAbr);
    DBRechnungstext->SetDataField(QStringLiteral("RECHNUNGSTEXT"));
    DBRechnungstext->SetKategorie(QStringLiteral("Artikeltext"));
    textLayout->addWidget(DBRechnungstext, 1);
    split->addWidget(zeilen);
    split->addWidget(PARechnungstext);
    // Added width goes to the lines, where the columns need it; the text panel keeps its size.
    split->setStretchFactor(0, 1);
    split->setSizes({970, 140});
}

void TFOBasisRechnung::buildBottom(QVBoxLayout* Layout)
{
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("PABottom"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 2, 0, 2);
    // These object names are part of the keys for stored widths, except for PANetto, whose width
    // is not kept.
    PANetto = summenPanel(bottom, "PANetto", "Netto:", DBNetto, SRMaster, "NETTO");
    PABrutto = summenPanel(bottom, "PABrutto", "Brutto:", DBBrutto, SRMaster, "Brutto");
    PAEinkauf = summenPanel(bottom, "PAEinkauf", "Einkaufspreis:", DBEKSumme, SRMaster, "EKSUMME");
    PADB = summenPanel(bottom, "PADB", "DB:", DBDBBeitrag, SRMaster, "DBBeitrag");
    // A second value in the same panel, so the percentage appears and disappears together with the
    // amount.
    DBDBProz = new TZPDBText(PADB);
    DBDBProz->setObjectName(QStringLiteral("DBDBProz"));
    DBDBProz->SetDataSource(SRMaster);
    DBDBProz->SetDataField(QStringLiteral("DBProz"));
    DBDBProz->OnGetText = [](QObject*, QString& text) { text = DBProzText(text); };
    PADB->layout()->addWidget(DBDBProz);
    for (QWidget* w : {PANetto, PABrutto, PAEinkauf, PADB}) {
        w->setMinimumWidth(150);
        row->addWidget(w);
    }
    row->addStretch(1);
    Layout->addWidget(bottom);
}

// Puts the percentage in brackets: "12,5" becomes "(12,5%)". An empty text or exactly "0" gives
// nothing; the test compares text, not numbers.
QString TFOBasisRechnung::DBProzText(const QString& Text)
{
    if (Text.trimmed().isEmpty() || Text.trimmed() == QLatin1String("0")) return QString();
    return QStringLiteral("(") + Text.trimmed() + QStringLiteral("%)");
}

// Null when there is no module or when it is of another type, so callers test the result before
// use.
TDMBasisRechnung* TFOBasisRechnung::Rechnung() const
{
    return qobject_cast<TDMBasisRechnung*>(GetDataModule());
}

// Runs the step at once and shows a std::exception as a message instead of letting it pass into
// the event loop. What follows the failing call inside the step is skipped, while the caller
// carries on after guarded, so anything that depends on success belongs inside the step.
void TFOBasisRechnung::guarded(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// --- protocol

void TFOBasisRechnung::DataModuleChanged()
{
    TFOBasis::DataModuleChanged();
    TDMBasisRechnung* dm = Rechnung();
    if (!dm) return;
    SRMaster->SetDataSet(dm->TAMaster);
    SRLeistAbr->SetDataSet(dm->TALeistAbr);
    SRTarif->SetDataSet(dm->TATarif);
    SRKontoName->SetDataSet(dm->TAKontoName);
    SREingabe->SetDataSet(dm->TAEingabe);
    // Looked up by name instead of through a member like the datasets above.
    SRBuchung->SetDataSet(ModuleDataSet(dm, QStringLiteral("TABuchung")));
    // The filter the frame shows is the one in force.
    const QString filter = FRTarifFilter->EDFilterarten->text();
    // An empty filter is not passed on, so the module keeps the filter it has.
    if (!filter.isEmpty()) guarded([dm, filter] { dm->SetTarifFilter(filter); });
    UpdatePage();
}

void TFOBasisRechnung::RefreshData()
{
    TFOBasis::RefreshData();
    // Brings sources and buttons back to what the current page needs after the base step.
    UpdatePage();
}

void TFOBasisRechnung::WindowDeactivated()
{
    // The floating lookup boxes are hidden too, so none stays open over a line while the user
    // works in another window.
    TFOBasis::WindowDeactivated();
    for (QWidget* box : {static_cast<QWidget*>(FCTarifNr), static_cast<QWidget*>(FCTarifName),
                         static_cast<QWidget*>(FCKonto)})
        box->hide();
}

void TFOBasisRechnung::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasis::OptionChanged(Number, Value);
    // AfterConstruction also calls this for the first display; other option numbers concern the
    // base step alone.
    if (Number != kOptionBruttoRech) return;
    QPalette p = LblPreiseBrutto->palette();
    if (Value.toString() == QLatin1String("J")) {
        LblPreiseBrutto->setText(QStringLiteral("Preise BRUTTO"));
        p.setColor(QPalette::WindowText, Qt::red);
    } else {
        LblPreiseBrutto->setText(QStringLiteral("Preise netto"));
        // Takes the window's own text colour, because the label's palette may still hold the red
        // of the gross display.
        p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    }
    LblPreiseBrutto->setPalette(p);
}

// Does nothing here, which goes with the hidden BtnNeu.
void TFOBasisRechnung::NewRecord() {}

void TFOBasisRechnung::CancelChanges()
{
    TFOBasis::CancelChanges();
    UpdatePage();
}

void TFOBasisRechnung::SaveChanges()
{
    TFOBasis::SaveChanges();
    UpdatePage();
}

void TFOBasisRechnung::InsertLine()
{
    TDMBasisRechnung* dm = Rechnung();
    // The button's state stands for the permission to insert. The check is needed here because the
    // grid's insert request calls this method without going through the button.
    if (!dm || !BtnZeileNeu->isEnabled()) return;
    guarded([this, dm] {
        dm->InsertLineAfter();
        // With the tariff number column hidden its edit is hidden as well, and the focus stays
        // where it is. Otherwise the focus brings up the tariff lookup through feldBetreten. If
        // the insert throws, this step is not reached.
        if (QWidget* edit = ZeilenEdit(Spalte(QStringLiteral("LblTarifnr"))); edit && edit->isVisible())
            edit->setFocus();
    });
}

// Receives the grid's edit request; there is nothing to open, as a line is edited directly in its
// row.
void TFOBasisRechnung::EditLine() {}

void TFOBasisRechnung::DeleteLine()
{
    if (!BtnZeileLoeschen->isEnabled()) return;
    // Must come before DeleteLineConfirmed, which is asked afterwards for the outcome.
    TFOBasis::DeleteLine();
    TDMBasisRechnung* dm = Rechnung();
    // Outside the line items page nothing is deleted, even after a confirmation.
    if (!dm || !DeleteLineConfirmed() || PageControl->currentWidget() != TSEinzelpositionen) return;
    guarded([dm] { DeleteCurrentRecord(dm->TALeistAbr); });
}

// Activates the sources the visible page needs. Lines and bookings exclude each other: opening one
// page switches the other's source off. The texts page only adds its lookup list and leaves both
// as they are.
void TFOBasisRechnung::UpdatePage()
{
    QWidget* page = PageControl->currentWidget();
    const bool positionen = page == TSEinzelpositionen;
    const bool buchungen = page == TSBuchungen;
    if (Rechnung()) {
        guarded([&] {
            // The invoice record comes first, since the lines and bookings hang on it.
            SRMaster->SetActive(true);
            if (positionen) {
                SRLeistAbr->SetActive(true);
                SRTarif->SetActive(true);
                SRKontoName->SetActive(true);
                SRBuchung->SetActive(false);
            } else if (buchungen) {
                SRBuchung->SetActive(true);
                SRLeistAbr->SetActive(false);
            } else if (page == TSTexte) {
                SREingabe->SetActive(true);
            }
        });
    }
    // Outside the guard, so the buttons match the page even without a module or after an
    // activation failed.
    SeitenKnoepfe();
}

// Sets the controls that depend on the page. BtnZeileNeu and BtnZeileLoeschen carry more than
// their look: InsertLine, DeleteLine, TarifSuchen and the explorer's callback read their enabled
// state before they change a line.
void TFOBasisRechnung::SeitenKnoepfe()
{
    QWidget* page = PageControl->currentWidget();
    const bool positionen = page == TSEinzelpositionen;
    const bool buchungen = page == TSBuchungen;
    for (QWidget* w : {static_cast<QWidget*>(BtnNachOben), static_cast<QWidget*>(BtnNachUnten),
                       static_cast<QWidget*>(BtnZeileNeu), static_cast<QWidget*>(BtnZeileLoeschen),
                       static_cast<QWidget*>(GridLeistAbr)})
        w->setEnabled(positionen);
    BtnBuchungStorno->setEnabled(buchungen);
    BtnBuchen->setEnabled(buchungen);
}

// --- line actions

void TFOBasisRechnung::TarifSuchen()
{
    TDMBasisRechnung* dm = Rechnung();
    if (!dm || !BtnZeileNeu->isEnabled()) return;
    // The search window is reused, so the previous choice is cleared; otherwise an OK without a
    // new choice could add the old tariff again.
    m_tarifSuche->Result = QVariant();
    if (m_tarifSuche->ShowModal() != mrOk) return;
    const QVariant nr = m_tarifSuche->Result;
    // Confirming without a usable number ends here and adds no line.
    if (!nr.isValid() || nr.isNull() || nr.toString().isEmpty()) return;
    guarded([dm, nr] { dm->AddTarifZeile(nr.toString()); });
}

// Null until ArtikelExplorer has opened the window for the first time.
TFOTarifExplorer* TFOBasisRechnung::Explorer() const
{
    return m_explorer.data();
}

void TFOBasisRechnung::ArtikelExplorer()
{
    // Created on first use and then kept, so later calls only bring the window forward.
    if (!m_explorer) {
        m_explorer = TFOVater::CreateForm<TFOTarifExplorer>(this);
        m_explorer->setWindowFlag(Qt::Window);
        m_explorer->OnKeyChosen = [this](const QVariant& key) {
            // The explorer stays open beside this window, so module and page may have changed
            // since it was opened; both are checked anew for each choice.
            TDMBasisRechnung* dm = Rechnung();
            if (dm && key.isValid() && !key.toString().isEmpty() && BtnZeileNeu->isEnabled())
                guarded([dm, key] { dm->AddTarifZeile(key.toString()); });
        };
    }
    m_explorer->show();
    m_explorer->raise();
}

void TFOBasisRechnung::NeuerArtikel()
{
    if (TDMBasisRechnung* dm = Rechnung()) guarded([dm] { dm->NewArticleFromLine(); });
}

void TFOBasisRechnung::FormatierterZusatztext()
{
    if (!m_richEdit) {
        QWidget* window = CreateWindowOfClass(QStringLiteral("TFORichEdit"), this);
        // Gives null both when no window was created and when the window lacks the interface.
        // Deleting a null pointer below is harmless, so one branch covers both cases.
        auto* rich = dynamic_cast<IRichEditWindow*>(window);
        if (!rich) {
            delete window;
            ShowMessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                           TMsgDlgType::Information, mbOK);
            return;
        }
        // Bound to the line source, not to one record, so the editor is tied to the line that is
        // current there.
        rich->SetMemoField(SRLeistAbr, QStringLiteral("DETAILTEXT"));
        // Remembered only after success; a failed attempt leaves the member empty, and the next
        // click tries again.
        m_richEdit = window;
    }
    m_richEdit->show();
    m_richEdit->raise();
}

void TFOBasisRechnung::Nummerieren()
{
    TDMBasisRechnung* dm = Rechnung();
    if (!dm || !dm->TALeistAbr->Active()) return;
    guarded([dm] {
        dm->RenumberLines();
        // Inside the same step, so a renumbering that throws does not mark the module as modified
        // here.
        dm->SetModified(true);
    });
}

void TFOBasisRechnung::ZeileVerschieben(bool NachOben)
{
    TDMBasisRechnung* dm = Rechnung();
    if (!dm || !dm->TALeistAbr->Active() || dm->TALeistAbr->IsEmpty()) return;
    guarded([dm, NachOben] {
        // An edit still open on the line is posted before the move, which works on the records of
        // the dataset. If posting fails, the line is not moved.
        dm->TALeistAbr->Post();
        MoveRecordLfdNr(dm->TALeistAbr, NachOben);
        dm->SetModified(true);
    });
    // The rows other than the live one are pictures and would show the old order. Being outside
    // the guard, this also runs after an error.
    GridLeistAbr->RefreshPanels();
}

void TFOBasisRechnung::BruttoUmschalten()
{
    // "J" becomes "N", and anything else, including an empty value, becomes "J". The label is not
    // touched here; OptionChanged updates it.
    SetOption(kOptionBruttoRech, GetOptionStr(kOptionBruttoRech) == QLatin1String("J") ? QStringLiteral("N")
                                                                                       : QStringLiteral("J"));
}

// Edits the address in the invoice record through the person dialog. The record is put into edit
// mode for the dialog, posted on OK and cancelled otherwise.
void TFOBasisRechnung::EditRechnungsPerson()
{
    TDMBasisRechnung* dm = Rechnung();
    if (!dm || !dm->TAMaster->Active() || dm->TAMaster->IsEmpty()) return;
    try {
        // Earlier edits are posted first, so that the Cancel below takes back only what was
        // changed in the dialog. If this fails, the dialog does not open.
        dm->TAMaster->Post();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    auto* dialog = TFOVater::CreateForm<TDLGInputPerson>(this);
    dialog->setWindowFlag(Qt::Window);
    dialog->setWindowModality(Qt::ApplicationModal);
    guarded([&] {
        dm->TAMaster->Edit();
        // The dialog is given the invoice dataset itself and the prefix KUNDE, so no address is
        // copied back after OK.
        dialog->SetFeldPrefix(dm->TAMaster, QStringLiteral("KUNDE"));
        if (dialog->ShowAndWait() == mrOk) {
            dm->TAMaster->Post();
            dm->SetModified(true);
        } else {
            dm->TAMaster->Cancel();
        }
    });
    // A post the database refused leaves the typed address for another try rather than losing it.
    delete dialog;
}

// --- columns and rows

TRechnungSpalte* TFOBasisRechnung::Spalte(const QString& Name) const
{
    // Compares the full object name, as in "LblStk", and gives null for an unknown column.
    for (TRechnungSpalte* s : m_spalten)
        if (s->objectName() == Name) return s;
    return nullptr;
}

// Derives the edit's name from the caption's: mid(3) cuts off "Lbl", so LblStk leads to DBStk.
// Only direct children of the live panel are searched, and the result is null if the caption is
// null or has no edit.
QWidget* TFOBasisRechnung::ZeilenEdit(const TRechnungSpalte* Spalte) const
{
    if (!Spalte) return nullptr;
    return GridLeistAbr->Panel()->findChild<QWidget*>(QStringLiteral("DB") + Spalte->objectName().mid(3),
                                                      Qt::FindDirectChildrenOnly);
}

// Creates a caption and its line edit as a pair tied by the stem. It neither places them nor
// registers the width for storage: the constructor does that for the built-in columns and
// AddSpalte for later ones.
TRechnungSpalte* TFOBasisRechnung::neueSpalte(const QString& Stem, const QString& Caption,
                                              const QString& Hint, const QString& Field, int Breite,
                                              bool ReadOnly)
{
    auto* spalte = new TRechnungSpalte(QStringLiteral("Lbl") + Stem, Caption, Hint, Breite, PASpalten);
    spalte->OnResized = [this](TRechnungSpalte*) {
        // The captions come first, because ArrangeColumns reads their x positions.
        placeSpalten();
        ArrangeColumns();
    };
    spalte->OnContextMenu = [this](TRechnungSpalte* sp, const QPoint& pos) { spaltenMenu(sp, pos); };
    m_spalten << spalte;
    auto* edit = new TZPDBEdit(GridLeistAbr->Panel());
    edit->setObjectName(QStringLiteral("DB") + Stem);
    edit->SetDataSource(SRLeistAbr);
    edit->SetDataField(Field);
    if (!Hint.isEmpty()) edit->setToolTip(Hint);
    if (ReadOnly) {
        edit->SetReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    // Must follow the read-only branch, so that the remembered policy is the one this edit is
    // meant to have.
    edit->setProperty(kTabStopProperty, int(edit->focusPolicy()));
    // Lets eventFilter see the focus arrive and open the matching lookup box.
    edit->installEventFilter(this);
    return spalte;
}

// Adds a writable column at the right end of a finished window. Call it before the placement is
// restored, or the column keeps the given width instead of the stored one.
TRechnungSpalte* TFOBasisRechnung::AddSpalte(const QString& Stem, const QString& Caption, const QString& Hint,
                                             const QString& Field, int Breite)
{
    TRechnungSpalte* spalte = neueSpalte(Stem, Caption, Hint, Field, Breite, false);
    // The constructor registered only the columns that existed at that time.
    FormStorage()->AddStoredValue(storedWidthName(spalte->objectName()), Breite);
    placeSpalten();
    ArrangeColumns();
    return spalte;
}

// Lines the captions up without gaps: widths of 60, 180 and 40 start at 0, 60 and 240. A hidden
// column has width 0 and takes no room.
void TFOBasisRechnung::placeSpalten()
{
    int left = 0;
    for (TRechnungSpalte* s : m_spalten) {
        s->setGeometry(left, 0, s->Breite(), kZeilenHoehe);
        left += s->Breite();
    }
}

// Copies position and width of each caption to its line edit, then adjusts the detail text, the
// purchase totals and the row pictures. placeSpalten must have run before, since x() is read from
// the captions.
void TFOBasisRechnung::ArrangeColumns()
{
    int summe = 0;
    for (TRechnungSpalte* s : m_spalten) {
        summe += s->Breite();
        QWidget* edit = ZeilenEdit(s);
        if (!edit) continue;
        edit->setGeometry(s->x(), 0, s->Breite(), kZeilenHoehe);
        if (s->Breite() == 0) {
            edit->hide();
            // With the focus policy removed, neither Tab nor a click can lead into a column the
            // user cannot see.
            edit->setFocusPolicy(Qt::NoFocus);
        } else {
            edit->show();
            edit->setFocusPolicy(Qt::FocusPolicy(edit->property(kTabStopProperty).toInt()));
        }
    }
    // The memo spans all columns below the edits. A row of 80 leaves 80 - 20 - 1 = 59 pixels; a
    // row of 20 would give -1, which is raised to 0.
    DBDetailtext->setGeometry(0, kZeilenHoehe, summe,
                              std::max(0, GridLeistAbr->PanelHeight() - kZeilenHoehe - 1));
    // The purchase total and the DB panel are shown as long as at least one of the two purchase
    // price columns is visible, so hiding both also removes these sums from the screen. Both
    // columns must exist, since the lookups are used without a null check.
    const bool einkauf = Spalte(QStringLiteral("LblEKPreis"))->Breite() > 0 ||
                         Spalte(QStringLiteral("LblEKNebenPreis"))->Breite() > 0;
    PAEinkauf->setVisible(einkauf);
    PADB->setVisible(einkauf);
    // The other rows are pictures of the live one: they are taken again in the new columns.
    GridLeistAbr->RefreshPanels();
}

void TFOBasisRechnung::HideColumn(TRechnungSpalte* Spalte)
{
    if (!Spalte) return;
    // Width 0 is the hidden state; there is no separate flag, so the state is stored and restored
    // with the widths.
    Spalte->SetBreite(0);
    placeSpalten();
    ArrangeColumns();
}

void TFOBasisRechnung::ShowAllColumns()
{
    for (TRechnungSpalte* s : m_spalten)
        if (s->Breite() == 0) s->SetBreite(kSichtbarBreite);
    placeSpalten();
    ArrangeColumns();
}

void TFOBasisRechnung::spaltenMenu(TRechnungSpalte* Spalte, const QPoint& GlobalPos)
{
    // popup returns before the user has chosen, so the caption is remembered here for the action
    // that runs later.
    m_rightClicked = Spalte;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PMSpalten"));
    // A new menu is made for each right click, and this removes it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Feld verbergen"), this, [this] { HideColumn(m_rightClicked); });
    menu->addAction(QStringLiteral("Alle Felder sichtbar"), this, [this] { ShowAllColumns(); });
    menu->popup(GlobalPos);
}

// Applies the detail text switch. The panel height must be set first: the number of rows that fit
// depends on it, and ArrangeColumns derives the memo's height from it.
void TFOBasisRechnung::FitRows()
{
    const bool mitText = BtnZusatztexte->isChecked();
    GridLeistAbr->SetPanelHeight(mitText ? kZeilenHoeheMitText : kZeilenHoehe);
    DBDetailtext->setEnabled(mitText);
    FitCtrlGridRows(GridLeistAbr, PASpalten->height());
    ArrangeColumns();
}

// Shows the lookup box that belongs to the line edit just entered; other columns have none. For
// the two tariff fields it also sets the module's AutoFill.
void TFOBasisRechnung::feldBetreten(QWidget* Edit)
{
    TDMBasisRechnung* dm = Rechnung();
    if (!dm || !dm->TALeistAbr->Active()) return;
    data::DataSet* line = dm->TALeistAbr;
    const QString name = Edit->objectName();
    if (name == QLatin1String("DBTarifnr")) {
        dm->AutoFill = true;
        ShowFocusCtrl(Edit, FCTarifNr, 0);
    } else if (name == QLatin1String("DBKontonr")) {
        ShowFocusCtrl(Edit, FCKonto, 0);
    } else if (name == QLatin1String("DBTarifbez")) {
        const bool neueFreieZeile =
            fieldText(line, "TARIF").trimmed().isEmpty() && line->State() == data::DataSetState::Insert;
        // A new line without a tariff number turns AutoFill on, as does any line whose text is
        // still empty. An existing line with a text turns it off when its name field is entered.
        dm->AutoFill = neueFreieZeile || fieldText(line, "TARIFBEZ").isEmpty();
        ShowFocusCtrl(Edit, FCTarifName, 0);
    }
}

bool TFOBasisRechnung::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusIn) {
        // The filter also sits on the container of the grid; the parent test limits this branch to
        // direct children of the live panel.
        if (auto* w = qobject_cast<QWidget*>(Watched); w && w->parentWidget() == GridLeistAbr->Panel())
            feldBetreten(w);
    } else if (Event->type() == QEvent::Resize && Watched == GridLeistAbr->parentWidget()) {
        FitCtrlGridRows(GridLeistAbr, PASpalten->height());
    }
    // The event is passed on in each case, so the filter observes without holding anything back.
    return TFOBasis::eventFilter(Watched, Event);
}

void TFOBasisRechnung::resizeEvent(QResizeEvent* event)
{
    TFOBasis::resizeEvent(event);
    FitCtrlGridRows(GridLeistAbr, PASpalten->height());
}

void TFOBasisRechnung::showEvent(QShowEvent* event)
{
    TFOBasis::showEvent(event);
    BtnFormatText->SetDown(false);
    // On showing, the row height, the number of rows and the columns are brought in line with the
    // actual size and the state of the text button.
    FitRows();
}

void TFOBasisRechnung::changeEvent(QEvent* event)
{
    TFOBasis::changeEvent(event);
    // The event comes on gaining and on losing activation; the rows are fitted only on gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FitCtrlGridRows(GridLeistAbr, PASpalten->height());
}

void TFOBasisRechnung::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    TFOBasis::FormKeyDown(Key, Shift);
    // The key works on whatever page is open, but TarifSuchen returns at once while BtnZeileNeu is
    // disabled, as it is outside the line items.
    if (Key == Qt::Key_F12) TarifSuchen();
}

void TFOBasisRechnung::FormClose(TCloseAction& Action)
{
    if (TWindowModule* module = GetDataModule()) {
        try {
            // Open edits are posted before the automatic save, so that the last field typed is
            // part of it. A failure is shown but does not stop the window from closing.
            module->PostEdits();
            module->AutoSave();
        } catch (const std::exception& e) {
            // The changes stay pending in the module; the user saves them from the window that owns it.
            ShowError(e);
        }
    }
    // The companion windows work on this window's lines, so they are closed with it; either may
    // never have been opened.
    if (m_explorer) m_explorer->close();
    if (m_richEdit) m_richEdit->close();
    TFOBasis::FormClose(Action);
}

// --- stored values

void TFOBasisRechnung::storeValues()
{
    TZPFormStorage* storage = FormStorage();
    for (const TRechnungSpalte* s : m_spalten)
        storage->SetStoredValue(storedWidthName(s->objectName()), s->Breite());
    // This list has to match the one registered in the constructor, as both build the same keys.
    for (QWidget* w : {PABrutto, PADB, PAEinkauf, static_cast<QWidget*>(GridAuswahl), PARechnungstext})
        storage->SetStoredValue(storedWidthName(w->objectName()), w->width());
    storage->SetStoredValue(QStringLiteral("Seite"), PageControl->currentIndex());
}

void TFOBasisRechnung::FormStorageAfterRestorePlacement()
{
    TFOBasis::FormStorageAfterRestorePlacement();
    const TZPFormStorage* storage = FormStorage();
    for (TRechnungSpalte* s : m_spalten) {
        bool ok = false;
        const int breite = storage->StoredValue(storedWidthName(s->objectName())).toInt(&ok);
        // The flag tells a stored 0, which means a hidden column, from a value that is missing or
        // unreadable and leaves the starting width in place.
        if (ok && breite >= 0) s->SetBreite(breite);
    }
    for (QWidget* w : {PABrutto, PADB, PAEinkauf}) {
        const int breite = storage->StoredValue(storedWidthName(w->objectName())).toInt();
        // The stored width returns as a minimum, capped at 400 so that one panel cannot force the
        // window very wide. For example, 520 becomes 400.
        if (breite > 0) w->setMinimumWidth(std::min(breite, 400));
    }
    const int auswahl = storage->StoredValue(storedWidthName(GridAuswahl->objectName())).toInt();
    // The pages get the rest: 200 stored in a splitter 1320 wide gives 200 and 1120. The lower
    // bound of 1 covers a stored width larger than the splitter.
    if (auswahl > 0) Splitter->setSizes({auswahl, std::max(1, Splitter->width() - auswahl)});
    const int text = storage->StoredValue(storedWidthName(PARechnungstext->objectName())).toInt();
    // The text panel's parent is the inner splitter, which has no member of its own and is reached
    // this way.
    if (auto* split = qobject_cast<QSplitter*>(PARechnungstext->parentWidget()); split && text > 0)
        split->setSizes({std::max(1, split->width() - text), text});
    const int seite = storage->StoredValue(QStringLiteral("Seite")).toInt();
    // The stored index may not fit the tabs of this window, so it is checked before use. A change
    // of page runs UpdatePage.
    if (seite >= 0 && seite < PageControl->count()) PageControl->setCurrentIndex(seite);
    // The widths above were set caption by caption; the layout is redone once at the end for all
    // columns.
    placeSpalten();
    ArrangeColumns();
}
