/*
 * Runs the window in which a user gathers properties from the loaded grid into a working list on
 * the right and gives them a sweep book number, a route or an employee. The grid shows the data
 * module's TAMaster, and the list is a text copy of those of its rows that match the key and
 * employee typed above it; a list row refers back to the data by bookmark. Changes run through
 * schreiben, which wraps them in a savepoint and then has RefreshList rebuild the list from the
 * data set. Within such a step the local filter is switched off before rows are visited by
 * bookmark, and RefreshList switches it on again. The month row below sums up working times
 * without writing anything.
 */
#include "planning/routes/FormRoutenEinteilung.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "reports/planning/DatenFRRouteEinteilung.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by month minus 1. The umlauts are UTF-8 bytes, which is why knopf converts its caption
// with fromUtf8.
const char* const kMonate[12] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun",
                                 "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
// Within this many pixels of the list's top or bottom edge a drag scrolls the list.
constexpr int kScrollRand = 10;

// A field the data set does not have reads as empty text, so a caller cannot tell a missing field
// from an empty one.
QString feld(data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// Missing and null fields both count as 0, which ZeilenText takes as "no time given".
int zahl(data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->Value().toInt() : 0;
}

// The object name is plain Latin-1 for lookups by name, while the hint may hold umlauts and is
// read as UTF-8. The parent owns the button.
QToolButton* werkzeug(const char* name, const char* hint, const char* icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    b->setAutoRaise(true);
    return b;
}

// A null hint leaves the field without a tooltip.
QLineEdit* zeile(const char* name, const char* hint, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (hint) e->setToolTip(QString::fromUtf8(hint));
    return e;
}

// The box accepts typed text that matches no entry, and NoInsert keeps such text from being added
// to the list on Enter. Code that reads currentText must therefore expect values that are not in
// the lookup.
QComboBox* auswahl(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QPushButton* knopf(const char* name, const char* caption, const char* hint, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    return b;
}

} // namespace

// Builds the right-hand panel in code and hooks it into the frames the grid base has already made.
// Those frames are found by object name, and a frame that is not found is skipped. No data module
// is touched here; AfterConstruction and DataModuleChanged take care of that.
TFORoutenEinteilung::TFORoutenEinteilung(QWidget* owner)
    : TFOBasisGrid(owner, QStringLiteral("FORoutenEinteilung"))
{
    setWindowTitle(QStringLiteral("Routen und Kehrbuch zuweisen"));
    TBLaden()->setToolTip(QStringLiteral("Beliebige Arbeitsliste laden"));
    // The day-list controls of the grid base have no meaning here.
    TBDatLaden()->hide();
    EDDatum()->hide();
    QFrame* top = PATop();
    TBObjektSuchen =
        ThemeGlyphButton("TBObjektSuchen", "Positioniert die Objektverwaltung auf das erste markierte Objekt",
                         "edit-find", top, 22, QSize(36, 34));
    BtnSearchNext = ThemeGlyphButton("BtnSearchNext",
                                     "Positioniert die Objektverwaltung auf das nächste markierte Objekt",
                                     "go-down-search", top, 22, QSize(36, 34));
    if (auto* bar = qobject_cast<QHBoxLayout*>(top->layout())) {
        const int at = bar->indexOf(TBSave()) + 1;
        // Both buttons go in at the same index, so the one inserted last comes first: the bar ends
        // up as Save, TBObjektSuchen, BtnSearchNext.
        bar->insertWidget(at, BtnSearchNext);
        bar->insertWidget(at, TBObjektSuchen);
    }

    // Below the grid: taking the marked rows into the working list.
    auto* left = findChild<QFrame*>(QStringLiteral("PALeft"));
    BntMarkLaden =
        knopf("BntMarkLaden", "Objekte laden", "Markierte Objekte in die Bearbeitungsliste laden", left);
    if (left && left->layout()) left->layout()->addWidget(BntMarkLaden);

    auto* rechts = new QFrame(this);
    rechts->setObjectName(QStringLiteral("PARight"));
    rechts->setFixedWidth(470);
    auto* rLayout = new QVBoxLayout(rechts);
    rLayout->setContentsMargins(2, 2, 2, 2);
    rLayout->setSpacing(3);
    if (auto* hintergrund = findChild<QFrame*>(QStringLiteral("PAHntgrnd")))
        if (hintergrund->layout()) hintergrund->layout()->addWidget(rechts);

    // Filter group "Auswahl ".
    GBAuswahl = new QGroupBox(QStringLiteral("Auswahl "), rechts);
    GBAuswahl->setObjectName(QStringLiteral("GBAuswahl"));
    auto* aGrid = new QGridLayout(GBAuswahl);
    aGrid->setContentsMargins(4, 2, 4, 2);
    aGrid->setVerticalSpacing(2);
    EDMitarbeiter = auswahl("EDMitarbeiter", GBAuswahl);
    EDVonObjNr = zeile("EDVonObjNr", nullptr, GBAuswahl);
    EDBisObjNr = zeile("EDBisObjNr", nullptr, GBAuswahl);
    EDVonKB = zeile("EDVonKB", "Von Kehrbuchnummer", GBAuswahl);
    EDBisKB = zeile("EDBisKB", nullptr, GBAuswahl);
    EDRoute = auswahl("EDRoute", GBAuswahl);
    BtnListeLaden =
        knopf("BtnListeLaden", "Liste laden", "Liste nach linksstehenden Angaben laden", GBAuswahl);
    aGrid->addWidget(new QLabel(QStringLiteral("Mitarbeiter: "), GBAuswahl), 0, 0);
    aGrid->addWidget(EDMitarbeiter, 0, 1);
    aGrid->addWidget(new QLabel(QStringLiteral("Route:"), GBAuswahl), 0, 2);
    aGrid->addWidget(EDRoute, 0, 3);
    aGrid->addWidget(new QLabel(QStringLiteral("Von ObjNr: "), GBAuswahl), 1, 0);
    aGrid->addWidget(EDVonObjNr, 1, 1);
    aGrid->addWidget(new QLabel(QStringLiteral("Bis  ObjNr: "), GBAuswahl), 1, 2);
    aGrid->addWidget(EDBisObjNr, 1, 3);
    aGrid->addWidget(new QLabel(QStringLiteral("Kehrbuch: "), GBAuswahl), 2, 0);
    aGrid->addWidget(EDVonKB, 2, 1);
    aGrid->addWidget(new QLabel(QStringLiteral("Bis  KB: "), GBAuswahl), 2, 2);
    aGrid->addWidget(EDBisKB, 2, 3);
    aGrid->addWidget(BtnListeLaden, 3, 3);
    rLayout->addWidget(GBAuswahl);

    // Group "Route ": the working list's key and employee, and the new values for selected rows.
    GBRoute = new QGroupBox(QStringLiteral("Route "), rechts);
    GBRoute->setObjectName(QStringLiteral("GBRoute"));
    auto* rGrid = new QGridLayout(GBRoute);
    rGrid->setContentsMargins(4, 2, 4, 2);
    rGrid->setVerticalSpacing(2);
    EDKennung = zeile("EDKennung", "Kehrbuch für Bearbeitungsliste", GBRoute);
    EDMitarbeiterRoute = zeile("EDMitarbeiterRoute", "Mitarbeiter für Bearbeitungsliste", GBRoute);
    TBSort = knopf("TBSort", "Sortieren", "Kehrblattnummern neu sortieren", GBRoute);
    BtnTake = knopf("BtnTake", "Aktualisieren", "Anzeige aktualisieren", GBRoute);
    rGrid->addWidget(new QLabel(QStringLiteral("Kehrbuch: "), GBRoute), 0, 0);
    rGrid->addWidget(EDKennung, 0, 1);
    rGrid->addWidget(new QLabel(QStringLiteral("Mitarbeiter: "), GBRoute), 0, 2);
    rGrid->addWidget(EDMitarbeiterRoute, 0, 3);
    rGrid->addWidget(TBSort, 1, 1);
    rGrid->addWidget(BtnTake, 1, 3);

    // Holds the fields for new values. It starts hidden and updateNeueRoute shows it while at
    // least one list row is selected, since these actions work on selected rows.
    PANeueRoute = new QFrame(GBRoute);
    PANeueRoute->setObjectName(QStringLiteral("PANeueRoute"));
    auto* nGrid = new QGridLayout(PANeueRoute);
    nGrid->setContentsMargins(0, 0, 0, 0);
    nGrid->setVerticalSpacing(1);
    EDNeueRoute = auswahl("EDNeueRoute", PANeueRoute);
    TBRoute = werkzeug("TBRoute", "Gewünschte Objekte zuerst markieren und dann Route zuweisen.",
                       "dialog-ok-apply", PANeueRoute);
    EDNeuerMitarbeiter = auswahl("EDNeuerMitarbeiter", PANeueRoute);
    TBMitarbeiter = werkzeug("TBMitarbeiter", "Neuen Mitarbeiter zuordnen", "dialog-ok-apply", PANeueRoute);
    EDNeuesKehrbuch = zeile("EDNeuesKehrbuch", nullptr, PANeueRoute);
    TBName = werkzeug("TBName", "Namen der Kehrbuchbezeichnung ändern", "dialog-ok-apply", PANeueRoute);
    nGrid->addWidget(new QLabel(QStringLiteral("Neue Route:"), PANeueRoute), 0, 0);
    nGrid->addWidget(EDNeueRoute, 0, 1);
    nGrid->addWidget(TBRoute, 0, 2);
    nGrid->addWidget(new QLabel(QStringLiteral("Neuer Mitarb:"), PANeueRoute), 1, 0);
    nGrid->addWidget(EDNeuerMitarbeiter, 1, 1);
    nGrid->addWidget(TBMitarbeiter, 1, 2);
    nGrid->addWidget(new QLabel(QStringLiteral("Neues Kehrb."), PANeueRoute), 2, 0);
    nGrid->addWidget(EDNeuesKehrbuch, 2, 1);
    nGrid->addWidget(TBName, 2, 2);
    rGrid->addWidget(PANeueRoute, 2, 0, 1, 4);
    PANeueRoute->hide();
    rLayout->addWidget(GBRoute);

    auto* sortZeile = new QHBoxLayout;
    sortZeile->addWidget(new QLabel(QStringLiteral("Sortieren nach:"), rechts));
    RBObjekt = new QRadioButton(QStringLiteral("Objekt"), rechts);
    RBObjekt->setObjectName(QStringLiteral("RBObjekt"));
    // The initial choice matches the 0 that DataModuleChanged hands to the module when neither of
    // the other two buttons is checked.
    RBObjekt->setChecked(true);
    RBKehrbuch = new QRadioButton(QStringLiteral("Kehrbuch"), rechts);
    RBKehrbuch->setObjectName(QStringLiteral("RBKehrbuch"));
    RBAdresse = new QRadioButton(QStringLiteral("Adresse"), rechts);
    RBAdresse->setObjectName(QStringLiteral("RBAdresse"));
    SBAuswahl = werkzeug("SBAuswahl", "Alle/Keinen markiern", "edit-select-all", rechts);
    BtnToggleSelect = werkzeug("BtnToggleSelect", "Markierung umkehren", "edit-select-invert", rechts);
    // The three radio buttons share the parent "rechts", which is what makes them exclude one
    // another. A button given another parent would drop out of the group.
    for (QWidget* w : std::initializer_list<QWidget*>{RBObjekt, RBKehrbuch, RBAdresse})
        sortZeile->addWidget(w);
    sortZeile->addStretch(1);
    sortZeile->addWidget(SBAuswahl);
    sortZeile->addWidget(BtnToggleSelect);
    rLayout->addLayout(sortZeile);

    LBRoute = new QListWidget(rechts);
    LBRoute->setObjectName(QStringLiteral("LBRoute"));
    LBRoute->setToolTip(QStringLiteral("Liste der zu bearbeitenden Objekte"));
    LBRoute->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBRoute->setDragEnabled(true);
    LBRoute->setAcceptDrops(true);
    LBRoute->viewport()->setAcceptDrops(true);
    // The list's own drag and drop is enabled only so that drags can start and arrive; eventFilter
    // handles the drop itself and does not let the widget insert or delete rows.
    LBRoute->setDragDropMode(QAbstractItemView::DragDrop);
    LBRoute->setDefaultDropAction(Qt::MoveAction);
    // Two filters are needed because Qt delivers drag and drop events to the viewport but key
    // presses to the list itself.
    LBRoute->viewport()->installEventFilter(this);
    LBRoute->installEventFilter(this);
    rLayout->addWidget(LBRoute, 1);

    // Per month: button, count and time.
    PACalcZeit = new QFrame(rechts);
    PACalcZeit->setObjectName(QStringLiteral("PACalcZeit"));
    auto* zGrid = new QGridLayout(PACalcZeit);
    zGrid->setContentsMargins(0, 0, 0, 0);
    zGrid->setHorizontalSpacing(1);
    zGrid->setVerticalSpacing(0);
    zGrid->addWidget(new QLabel(QStringLiteral("Anz:"), PACalcZeit), 1, 0);
    zGrid->addWidget(new QLabel(QStringLiteral("Zeit:"), PACalcZeit), 2, 0);
    // Months run from 1 to 12. Grid column 0 holds the row captions, so month m sits in column m,
    // while Bt, Txt and Txa are filled from index 0: March is column 3 and Txt[2].
    for (int m = 1; m <= 12; ++m) {
        auto* b = knopf("", kMonate[m - 1], nullptr, PACalcZeit);
        b->setObjectName(QStringLiteral("Bt%1").arg(m));
        b->setFixedWidth(34);
        auto* anzahl = new QLabel(PACalcZeit);
        anzahl->setObjectName(QStringLiteral("Txt%1").arg(m));
        auto* zeit = new QLabel(PACalcZeit);
        zeit->setObjectName(QStringLiteral("Txa%1").arg(m));
        for (QLabel* l : {anzahl, zeit})
            l->setAlignment(Qt::AlignCenter);
        zGrid->addWidget(b, 0, m);
        zGrid->addWidget(anzahl, 1, m);
        zGrid->addWidget(zeit, 2, m);
        Bt << b;
        Txt << anzahl;
        Txa << zeit;
        // m is captured by value; a reference would dangle once the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, m] { MonatClick(m); });
    }
    BtnZeit = knopf("BtnZeit", "Arbeitszeit berechnen", nullptr, PACalcZeit);
    // Spans 13 columns: the caption column and the twelve months.
    zGrid->addWidget(BtnZeit, 3, 0, 1, 13);
    rLayout->addWidget(PACalcZeit);

    ScrollTimer = new QTimer(this);
    ScrollTimer->setObjectName(QStringLiteral("ScrollTimer"));
    // While a drag rests near an edge, the list moves one single step every 50 ms. The scroll bar
    // limits the value to its range, so no check for the ends is needed.
    ScrollTimer->setInterval(50);
    connect(ScrollTimer, &QTimer::timeout, this, [this] {
        if (m_scrollRichtung == 0) return;
        QScrollBar* bar = LBRoute->verticalScrollBar();
        bar->setValue(bar->value() + m_scrollRichtung * bar->singleStep());
    });

    if (ILoadObjekteFrame* frame = FRGrid()) {
        if (TZPXDBGrid* grid = frame->GridMaster()) {
            grid->SetMultiSelect(true);
            grid->setDragEnabled(true);
            // The grid takes drops too: dragging list rows back onto it removes them from the
            // working list, see eventFilter.
            grid->viewport()->setAcceptDrops(true);
            grid->viewport()->installEventFilter(this);
            // Column order on screen is the order of this table. The names must match TAMaster's
            // field names, some of which RefreshList reads as well.
            QList<TZPGridColumn> spalten;
            const std::pair<const char*, const char*> titel[] = {{"MITARBEITER", "Mitarb"},
                                                                 {"KEHRBUCH", "Kehrbuch"},
                                                                 {"OBJEKT", "ObjNr"},
                                                                 {"ROUTE", "Route"},
                                                                 {"SUCHCODE", "Suchcode"},
                                                                 {"OBJEKTTYP", "Objekttyp"},
                                                                 {"KEHRKARTE", "Kehrkarte"},
                                                                 {"KEHRKUNDE", "Kehrkunde"},
                                                                 {"VONZEIT", "VonZeit"},
                                                                 {"BISZEIT", "BisZeit"},
                                                                 {"TITELNAME", "Name"},
                                                                 {"ADRESSE", "Adresse"},
                                                                 {"STRASSE", "Strasse"},
                                                                 {"GEBIET", "Gebiet"},
                                                                 {"HNR", "Hnr"},
                                                                 {"HNRTXT", "Zus"},
                                                                 {"ORT", "Ort"},
                                                                 {"ROUTENNAME", "Routenname"}};
            for (const auto& [name, text] : titel) {
                TZPGridColumn c;
                c.FieldName = QString::fromLatin1(name);
                c.Title = QString::fromUtf8(text);
                c.Visible = true;
                spalten << c;
            }
            grid->SetColumns(spalten);
        }
    }

    connect(TBObjektSuchen, &QAbstractButton::clicked, this, [this] { ObjektSuchen(false); });
    connect(BtnSearchNext, &QAbstractButton::clicked, this, [this] { ObjektSuchen(true); });
    connect(BntMarkLaden, &QAbstractButton::clicked, this, [this] { BntMarkLadenClick(); });
    connect(BtnListeLaden, &QAbstractButton::clicked, this, [this] { BtnListeLadenClick(); });
    connect(TBSort, &QAbstractButton::clicked, this, [this] { TBSortClick(); });
    connect(BtnTake, &QAbstractButton::clicked, this, [this] { RefreshList(); });
    connect(TBRoute, &QAbstractButton::clicked, this, [this] { TBRouteClick(); });
    connect(TBMitarbeiter, &QAbstractButton::clicked, this, [this] { TBMitarbeiterClick(); });
    connect(TBName, &QAbstractButton::clicked, this, [this] { TBNameClick(); });
    // clicked reacts to the user and not to setChecked, so checking RBObjekt during construction
    // starts no sorting. The numbers 0, 1 and 3 must agree with those in DataModuleChanged.
    connect(RBObjekt, &QRadioButton::clicked, this, [this] { SortierungClick(0); });
    connect(RBKehrbuch, &QRadioButton::clicked, this, [this] { SortierungClick(1); });
    connect(RBAdresse, &QRadioButton::clicked, this, [this] { SortierungClick(3); });
    connect(SBAuswahl, &QAbstractButton::clicked, this, [this] { SBAuswahlClick(); });
    connect(BtnToggleSelect, &QAbstractButton::clicked, this, [this] { BtnToggleSelectClick(); });
    connect(BtnZeit, &QAbstractButton::clicked, this, [this] { BtnZeitClick(); });
    connect(LBRoute, &QListWidget::itemSelectionChanged, this, [this] { updateNeueRoute(); });
    connect(LBRoute, &QListWidget::itemDoubleClicked, this, [this] { ObjektSuchen(false); });
    // Listens on the inner line edit because a combo box has no editingFinished signal of its own.
    connect(EDMitarbeiter->lineEdit(), &QLineEdit::editingFinished, this, [this] { EDMitarbeiterExit(); });
}

TFORoutenEinteilung::~TFORoutenEinteilung() = default;

void TFORoutenEinteilung::AfterConstruction()
{
    TFOBasisGrid::AfterConstruction();
    // The window makes its own module; the list counts as loaded by the wizard until "Liste laden".
    if (!GetDataModule()) SetDataModule(CreateDataModule());
    UpdateControls();
}

TWindowModule* TFORoutenEinteilung::CreateDataModule()
{
    return ::CreateDataModule<TDMFRRouteEinteilung>(this);
}

TDMFRRouteEinteilung* TFORoutenEinteilung::Module() const
{
    return qobject_cast<TDMFRRouteEinteilung*>(GetDataModule());
}

// A newly attached module does not know the radio buttons' state, so the chosen order is passed on
// before the lookups are filled. Also runs without a module, in which case fillLookups returns at
// once.
void TFORoutenEinteilung::DataModuleChanged()
{
    TFOBasisGrid::DataModuleChanged();
    if (TDMFRRouteEinteilung* dm = Module())
        dm->SetSortierung(RBKehrbuch->isChecked() ? 1 : RBAdresse->isChecked() ? 3 : 0);
    fillLookups();
}

// Enables the grid's data source after the inherited update, so that whatever state the base
// leaves it in does not last.
void TFORoutenEinteilung::UpdateControls()
{
    TFOBasisGrid::UpdateControls();
    if (ILoadObjekteFrame* frame = FRGrid())
        if (frame->SRMaster()) frame->SRMaster()->SetEnabled(true);
}

// The wizard is made through the window registry by class name, so its header is not needed here.
// The result is null when the window made is not a TFOBasis.
TFOBasis* TFORoutenEinteilung::CreateLoadWizard()
{
    return qobject_cast<TFOBasis*>(CreateWindowOfClass(QStringLiteral("TWIZFRLadeListe"), this));
}

// After a save the view is brought up to date the way it was loaded: through the filter fields
// again if "Liste laden" was the last way of loading, otherwise by rebuilding the working list
// from the open data set. Other messages get the inherited handling alone.
void TFORoutenEinteilung::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisGrid::ZPSourceMessage(Mess);
    if (Mess.Msg != MSG_AFTER_SAVE) return;
    if (m_ueberFilter)
        BtnListeLadenClick();
    else
        RefreshList();
}

// Builds the visible text of a list row. The leading "! " marks a property with a time restriction
// and appears as soon as one of the two times is not 0.
QString TFORoutenEinteilung::ZeilenText(const QString& Mitarbeiter, const QString& Kehrbuch,
                                        const QString& Objekt, const QString& Route, const QString& Adresse,
                                        const QString& TitelName, int VonZeit, int BisZeit)
{
    const QString marke = VonZeit != 0 || BisZeit != 0 ? QStringLiteral("! ") : QString();
    // All values go into a single arg call, which replaces the placeholders in one pass. With
    // chained calls, a "%1" inside a name or address would be taken for a placeholder.
    return QStringLiteral("%1%2  %3   %4   %5,  %6  / %7.  %8")
        .arg(marke, Mitarbeiter, Kehrbuch, Objekt, Route, Adresse, TitelName,
             FormatVonBisZeit(VonZeit, BisZeit, QString()));
}

// The key with a dash, for example "A" gives "A-". With an empty key field the result is "-" and
// not empty text. RefreshList compares with it and the writing steps pass it to SetKehrbuch, so
// both must keep using the same form.
QString TFORoutenEinteilung::Prefix() const
{
    return EDKennung->text() + QLatin1Char('-');
}

QString TFORoutenEinteilung::ListenMitarbeiter() const
{
    return EDMitarbeiterRoute->text();
}

// Reads the route and employee names into the four combo boxes. If one of the data sets cannot be
// opened, the error is shown and the boxes stay as they were.
void TFORoutenEinteilung::fillLookups()
{
    TDMFRRouteEinteilung* dm = Module();
    if (!dm) return;
    try {
        if (!dm->TARoute->Active()) dm->TARoute->Open();
        if (!dm->TAMitarbeiter->Active()) dm->TAMitarbeiter->Open();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    QStringList routen, mitarbeiter;
    // The cursor is put back after the walk, so filling the boxes does not change which route is
    // current in the module. The employees below are treated alike.
    const data::Bookmark r = dm->TARoute->GetBookmark();
    for (dm->TARoute->First(); !dm->TARoute->Eof(); dm->TARoute->Next())
        routen << feld(dm->TARoute, "KURZBEZEICHNUNG");
    if (dm->TARoute->BookmarkValid(r)) dm->TARoute->GotoBookmark(r);
    const data::Bookmark m = dm->TAMitarbeiter->GetBookmark();
    for (dm->TAMitarbeiter->First(); !dm->TAMitarbeiter->Eof(); dm->TAMitarbeiter->Next())
        mitarbeiter << feld(dm->TAMitarbeiter, "BEZEICHNUNG");
    if (dm->TAMitarbeiter->BookmarkValid(m)) dm->TAMitarbeiter->GotoBookmark(m);
    for (QComboBox* c : {EDRoute, EDNeueRoute}) {
        // Clearing the box and adding items changes the edit text, so what the user had typed is
        // kept and written back, even if it is not among the new items.
        const QString text = c->currentText();
        c->clear();
        c->addItems(routen);
        c->setEditText(text);
    }
    for (QComboBox* c : {EDMitarbeiter, EDNeuerMitarbeiter}) {
        const QString text = c->currentText();
        c->clear();
        c->addItems(mitarbeiter);
        c->setEditText(text);
    }
}

// Starts a load through the wizard. The old rows and filter conditions are dropped first so that
// they do not mix with the wizard's choice, and m_ueberFilter is reset so that a later save does
// not reload by the filter fields. If the data set is still closed afterwards, RefreshList leaves
// the list alone.
void TFORoutenEinteilung::TBLadenClick()
{
    if (TDMFRRouteEinteilung* dm = Module()) {
        dm->TAMaster->Close();
        dm->FLTMaster->ClearConditions();
    }
    m_ueberFilter = false;
    TFOBasisGrid::TBLadenClick();
    RefreshList();
}

// Loads the grid by the "Auswahl" fields, and also serves as the reload after a save. The texts
// are passed on as typed, empty ones included. If loading fails, the working list is not rebuilt.
void TFORoutenEinteilung::BtnListeLadenClick()
{
    TDMFRRouteEinteilung* dm = Module();
    if (!dm) return;
    m_ueberFilter = true;
    try {
        // Declared inside the try block, so it is destroyed before the handler shows the error.
        TBusyCursor busy;
        dm->LoadKehrliste(EDVonObjNr->text(), EDBisObjNr->text(), EDMitarbeiter->currentText(),
                          EDVonKB->text(), EDBisKB->text(), EDRoute->currentText());
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    RefreshList();
}

// The employee chosen in the filter becomes the working list's employee too. This overwrites a
// different entry made there by hand.
void TFORoutenEinteilung::EDMitarbeiterExit()
{
    EDMitarbeiterRoute->setText(EDMitarbeiter->currentText());
}

// Rebuilds the working list from TAMaster by walking through all its rows with the local filter
// off, then turns the filter on for the current key and employee. It discards the list's selection
// and any order made by dragging that has not been written with TBSortClick.
void TFORoutenEinteilung::RefreshList()
{
    TDMFRRouteEinteilung* dm = Module();
    if (!dm || !dm->TAMaster->Active()) return;
    data::DataSet* ds = dm->TAMaster;
    const QString prefix = Prefix();
    const QString mitarbeiter = ListenMitarbeiter();
    dm->SetLocalFilter(false, prefix, mitarbeiter);
    LBRoute->clear();
    // The remembered position belongs to the old rows; -1 makes the next "search on" begin at row
    // 0.
    m_sucheIndex = -1;
    const data::Bookmark aktuell = ds->GetBookmark();
    // Keeps the grid from following the cursor through every row of the loop.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QString kehrbuch = feld(ds, "KEHRBUCH");
        // A row belongs to the list if its employee is exactly the one entered and its book is the
        // bare key or starts with key and dash. With key "A", the books "A" and "A-012" match, but
        // "AB-012" does not.
        if (feld(ds, "MITARBEITER") != mitarbeiter ||
            !(kehrbuch.startsWith(prefix) || kehrbuch == EDKennung->text()))
            continue;
        // Passing LBRoute to the constructor appends the item and makes the list its owner, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(
            ZeilenText(feld(ds, "MITARBEITER"), kehrbuch, feld(ds, "OBJEKT"), feld(ds, "ROUTE"),
                       feld(ds, "ADRESSE"), feld(ds, "TITELNAME"), zahl(ds, "VONZEIT"), zahl(ds, "BISZEIT")),
            LBRoute);
        // The bookmark leads back to the data row for writing, and the property number serves the
        // queries and the search, which need no cursor.
        item->setData(kBookmarkRole, QVariant::fromValue<quint64>(ds->GetBookmark()));
        item->setData(kObjektRole, feld(ds, "OBJEKT"));
    }
    PANeueRoute->hide();
    // The old row may no longer exist, hence the check. The position is restored while the
    // controls are still disabled, so the grid does not jump.
    if (ds->BookmarkValid(aktuell)) ds->GotoBookmark(aktuell);
    ds->EnableControls();
    dm->SetLocalFilter(true, prefix, mitarbeiter);
}

// Runs one writing step as a unit. It starts the transaction if none is active, sets a savepoint,
// calls Schritt with the module and releases the savepoint. It does not commit; the changes wait
// in the transaction for the window's save. Without a module nothing happens, so Schritt may rely
// on a valid pointer. A plain return from Schritt counts as success.
template <class F> void TFORoutenEinteilung::schreiben(F&& Schritt)
{
    TDMFRRouteEinteilung* dm = Module();
    if (!dm) return;
    static const QString kSchritt = QStringLiteral("EINTEILUNG");
    TZPTransaction* tr = dm->Transaction();
    // Records whether the savepoint really exists, because rolling back to one that was never set
    // would be an error of its own.
    bool gesichert = false;
    try {
        TBusyCursor busy;
        if (tr) {
            if (!tr->Active()) tr->StartTransaction();
            tr->savepoint(kSchritt);
            gesichert = true;
        }
        Schritt(dm);
        if (gesichert) tr->releaseSavepoint(kSchritt);
    } catch (const std::exception& e) {
        // Only the failed step is undone, so that nothing half-done is saved: the assignments made before
        // it (a record another user holds stops just this one) stay for the save, and the list is read
        // again to show what the database holds.
        try {
            // A record the failed step left in edit or insert state exists only in the data set,
            // so the database rollback would not remove it.
            if (dm->TAMaster->State() != data::DataSetState::Browse) dm->TAMaster->Cancel();
            if (gesichert) {
                tr->rollbackToSavepoint(kSchritt);
                tr->releaseSavepoint(kSchritt);
            } else {
                // Reached when there is no transaction or when the failure came before the
                // savepoint was set; there is then no narrower point to go back to.
                dm->Rollback();
            }
            if (dm->TAMaster->Active()) {
                dm->TAMaster->Close();
                dm->TAMaster->Open();
            }
        } catch (const std::exception&) {
            // the error shown below is the one the user can act on
        }
        ShowError(e);
        // The list is rebuilt because reopening TAMaster replaced the rows that the stored
        // bookmarks were taken from.
        RefreshList();
        return;
    }
    RefreshList();
}

// Takes the rows marked in the grid into the working list by writing its key and employee to them.
// Reached by the button and by dropping grid rows onto the list. The rows show up in the list when
// schreiben calls RefreshList and finds that they match.
void TFORoutenEinteilung::BntMarkLadenClick()
{
    if (EDKennung->text().isEmpty() && EDMitarbeiterRoute->text().isEmpty()) {
        ShowMessageDlg(QStringLiteral("Mitarbeiter und Kehrbuchkennung muss angegeben werden !"),
                       TMsgDlgType::Error, mbOK);
        return;
    }
    TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr;
    if (!grid) return;
    // Copied before the step starts, because the step clears the grid's selection.
    const QList<quint64> markiert = grid->SelectedBookmarks();
    schreiben([&](TDMFRRouteEinteilung* dm) {
        data::DataSet* ds = dm->TAMaster;
        const data::Bookmark aktuell = ds->GetBookmark();
        // Rows taken into the list leave the grid; the filter must not hide them while they are written.
        dm->SetLocalFilter(false, Prefix(), ListenMitarbeiter());
        for (quint64 bm : markiert) {
            if (!ds->BookmarkValid(bm)) continue;
            ds->GotoBookmark(bm);
            dm->SetKehrbuch(Prefix(), ListenMitarbeiter(), 0);
        }
        // Marks of rows now hidden would take them in once more and undo their numbers.
        grid->ClearSelection();
        if (ds->BookmarkValid(aktuell)) ds->GotoBookmark(aktuell);
    });
}

// Numbers the books by the order now seen in the list, which may come from dragging. The bookmarks
// are collected before the step, and each row is then written with its position counted from 1.
void TFORoutenEinteilung::TBSortClick()
{
    if (EDKennung->text().isEmpty()) {
        ShowMessageDlg(
            QStringLiteral(
                "Die Sortierung ist nur möglich, wenn bereits eine Kehrbuchbezeichnung festgelegt wurde."),
            TMsgDlgType::Error, mbOK);
        return;
    }
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr) grid->ClearSelection();
    QList<quint64> reihe;
    for (int i = 0; i < LBRoute->count(); ++i)
        reihe << LBRoute->item(i)->data(kBookmarkRole).value<quint64>();
    schreiben([&](TDMFRRouteEinteilung* dm) {
        if (!dm->TAMaster->Active()) dm->TAMaster->Open();
        dm->SetLocalFilter(false, Prefix(), ListenMitarbeiter());
        int position = 0;
        for (quint64 bm : reihe) {
            // Counted before the check, so a row that has disappeared leaves a gap: if the third
            // of four is gone, the others get 1, 2 and 4.
            ++position;
            if (!dm->TAMaster->BookmarkValid(bm)) continue;
            dm->TAMaster->GotoBookmark(bm);
            dm->SetKehrbuch(Prefix(), ListenMitarbeiter(), position);
        }
    });
}

// Goes through the list from top to bottom instead of using selectedItems, whose order need not be
// that of the rows. MoveSelectedRows depends on this order to keep the moved rows in sequence.
QList<QListWidgetItem*> TFORoutenEinteilung::selectedRows() const
{
    QList<QListWidgetItem*> zeilen;
    for (int i = 0; i < LBRoute->count(); ++i)
        if (LBRoute->item(i)->isSelected()) zeilen << LBRoute->item(i);
    return zeilen;
}

// Places TAMaster on the data row of each list row and calls Schritt there; rows whose bookmark is
// no longer valid are passed over. Call it inside schreiben, which guarantees the module, and with
// the local filter off, since the filter hides the very rows the list holds. An exception from
// Schritt ends the loop and schreiben undoes the whole step.
void TFORoutenEinteilung::alleSchreiben(const QList<QListWidgetItem*>& Zeilen,
                                        const std::function<void()>& Schritt)
{
    TDMFRRouteEinteilung* dm = Module();
    for (QListWidgetItem* zeile : Zeilen) {
        const quint64 bm = zeile->data(kBookmarkRole).value<quint64>();
        if (!dm->TAMaster->BookmarkValid(bm)) continue;
        dm->TAMaster->GotoBookmark(bm);
        Schritt();
    }
}

// Takes the selected rows out of the working list by writing an empty prefix and an empty employee
// to them. Called for the Delete key and for a drop onto the grid; without a selection nothing is
// written.
void TFORoutenEinteilung::EntfernenClick()
{
    const QList<QListWidgetItem*> zeilen = selectedRows();
    if (zeilen.isEmpty()) return;
    schreiben([&](TDMFRRouteEinteilung* dm) {
        dm->SetLocalFilter(false, Prefix(), ListenMitarbeiter());
        alleSchreiben(zeilen, [dm] { dm->SetKehrbuch(QString(), QString(), 0); });
    });
}

// Gives the selected rows the route named in EDNeueRoute. Any answer other than Yes ends it.
void TFORoutenEinteilung::TBRouteClick()
{
    if (ShowMessageDlg(
            QStringLiteral("Wollen sie für die markierten Objekte die angegebene Route neu setzen ?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    const QList<QListWidgetItem*> zeilen = selectedRows();
    schreiben([&](TDMFRRouteEinteilung* dm) {
        if (!dm->TARoute->Active()) dm->TARoute->Open();
        dm->SetLocalFilter(false, Prefix(), ListenMitarbeiter());
        const QString route = EDNeueRoute->currentText();
        // AssignRoute is passed no route, so Locate must first put TARoute on the wanted one. An
        // empty or unknown name leaves the step without writing; schreiben then still rebuilds the
        // list.
        if (route.isEmpty() || !dm->TARoute->Locate(QStringLiteral("KURZBEZEICHNUNG"), route)) return;
        alleSchreiben(zeilen, [dm] { dm->AssignRoute(); });
    });
}

// Works like TBRouteClick, with TAMitarbeiter placed on the chosen employee by Locate before
// AssignMitarbeiter runs for each row. An empty or unknown name writes nothing.
void TFORoutenEinteilung::TBMitarbeiterClick()
{
    if (ShowMessageDlg(
            QStringLiteral("Wollen sie für die markierten Objekte den zuständigen Mitarbeiter neu setzen ?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    const QList<QListWidgetItem*> zeilen = selectedRows();
    schreiben([&](TDMFRRouteEinteilung* dm) {
        if (!dm->TAMitarbeiter->Active()) dm->TAMitarbeiter->Open();
        dm->SetLocalFilter(false, Prefix(), ListenMitarbeiter());
        const QString mitarbeiter = EDNeuerMitarbeiter->currentText();
        if (mitarbeiter.isEmpty() || !dm->TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), mitarbeiter))
            return;
        dm->SetMitarbeiterListe(nullptr);
        alleSchreiben(zeilen, [dm] { dm->AssignMitarbeiter(); });
    });
}

// Moves the selected rows to another book name. The dash is added here, just as Prefix does it, so
// the name is entered without one.
void TFORoutenEinteilung::TBNameClick()
{
    if (ShowMessageDlg(
            QStringLiteral("Wollen sie für die markierten Objekte die Kehrbuchbezeichnung neu setzen ?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    const QList<QListWidgetItem*> zeilen = selectedRows();
    // Read once before the step, so that the written prefix and the key set afterwards come from
    // the same text.
    const QString name = EDNeuesKehrbuch->text();
    schreiben([&](TDMFRRouteEinteilung* dm) {
        dm->SetLocalFilter(false, Prefix(), ListenMitarbeiter());
        alleSchreiben(zeilen, [dm, name] { dm->SetKehrbuch(name + QLatin1Char('-'), QString(), 0); });
        // The list follows the properties to their new name.
        EDKennung->setText(name);
    });
}

// Changes the module's sort order. It goes through schreiben for its error handling and for the
// RefreshList at the end, which puts the working list into the new order too.
void TFORoutenEinteilung::SortierungClick(int Sortierung)
{
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr) grid->ClearSelection();
    schreiben([&](TDMFRRouteEinteilung* dm) { dm->SetSortierung(Sortierung); });
}

// Adds up, for each month, the count and minutes that GetObjektZeit returns for the selected rows,
// or for the whole list when none is selected. It asks once per row and month, so 50 rows mean 600
// calls.
void TFORoutenEinteilung::BtnZeitClick()
{
    TDMFRRouteEinteilung* dm = Module();
    if (!dm) return;
    QList<QListWidgetItem*> zeilen = selectedRows();
    if (zeilen.isEmpty())
        for (int i = 0; i < LBRoute->count(); ++i)
            zeilen << LBRoute->item(i);
    TBusyCursor busy;
    try {
        for (int m = 1; m <= 12; ++m) {
            Txt[m - 1]->clear();
            Txa[m - 1]->clear();
            int anzahl = 0, minuten = 0;
            for (QListWidgetItem* zeile : zeilen) {
                int a = 0, min = 0;
                dm->GetObjektZeit(zeile->data(kObjektRole).toString(), ListenMitarbeiter(), m, min, a);
                anzahl += a;
                minuten += min;
            }
            // A month with nothing due stays blank instead of showing zeros. Minutes become hours
            // and minutes of at least two digits each: 125 gives 125 / 60 = 2 and 125 % 60 = 5,
            // shown as "02:05".
            if (anzahl > 0) {
                Txt[m - 1]->setText(QString::number(anzahl));
                Txa[m - 1]->setText(QString::asprintf("%.2d:%2.2d", minuten / 60, minuten % 60));
            }
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Narrows the selection to the rows with a sweep in that month and then recalculates the times. It
// looks among the selected rows, or in the whole list if none is selected, so clicking several
// months in turn keeps those due in all of them.
void TFORoutenEinteilung::MonatClick(int Monat)
{
    TDMFRRouteEinteilung* dm = Module();
    if (!dm) return;
    QList<QListWidgetItem*> zeilen = selectedRows();
    if (zeilen.isEmpty())
        for (int i = 0; i < LBRoute->count(); ++i)
            zeilen << LBRoute->item(i);
    try {
        TBusyCursor busy;
        // The due rows are collected before the selection is touched, so an error from IsKehrmonat
        // leaves the selection unchanged.
        QList<QListWidgetItem*> faellig;
        for (QListWidgetItem* zeile : zeilen)
            if (dm->IsKehrmonat(zeile->data(kObjektRole).toString(), Monat)) faellig << zeile;
        // Holds back the selection signal for each single row; updateNeueRoute is called once
        // below instead, after the blocker's scope has ended.
        const QSignalBlocker block(LBRoute);
        LBRoute->clearSelection();
        for (QListWidgetItem* zeile : faellig)
            zeile->setSelected(true);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    updateNeueRoute();
    // If no row was due, the selection is now empty, and BtnZeitClick then counts the whole list.
    BtnZeitClick();
}

// Asks the other windows to go to a property of the selection: the first one, or with Weiter the
// next one after the row found last. m_sucheIndex keeps that row between calls.
void TFORoutenEinteilung::ObjektSuchen(bool Weiter)
{
    const int anzahl = LBRoute->count();
    int start = Weiter ? m_sucheIndex + 1 : 0;
    if (selectedRows().isEmpty()) {
        ShowMessageDlg(
            QStringLiteral(
                "Es muss mindestens eine Zeile markiert sein, um das Objekt zu \r\npositionieren."),
            TMsgDlgType::Error, mbOK);
        return;
    }
    // After the last selected row the search begins again at the top.
    for (int schritt = 0; schritt < anzahl; ++schritt) {
        // Wraps around at the end. With 5 rows, rows 1 and 3 selected and 3 found last, the search
        // visits 4, 0 and 1 and stops at 1. If only one row is selected, it is found again.
        const int i = (start + schritt) % anzahl;
        if (!LBRoute->item(i)->isSelected()) continue;
        m_sucheIndex = i;
        // The message carries the field name and the value to look for; this window is named as
        // the sender.
        SendProgramMessage(
            MSG_LOCATE,
            QVariantList{QStringLiteral("OBJEKT"), LBRoute->item(i)->data(kObjektRole).toString()}, this);
        return;
    }
}

// One button for both directions: with no or one selected row it selects all, with two or more it
// clears the selection.
void TFORoutenEinteilung::SBAuswahlClick()
{
    if (selectedRows().size() < 2)
        LBRoute->selectAll();
    else
        LBRoute->clearSelection();
}

void TFORoutenEinteilung::BtnToggleSelectClick()
{
    // Without the block, updateNeueRoute would run for each row that changes. The signals are
    // released before it is called once by hand.
    QSignalBlocker block(LBRoute);
    for (int i = 0; i < LBRoute->count(); ++i)
        LBRoute->item(i)->setSelected(!LBRoute->item(i)->isSelected());
    block.unblock();
    updateNeueRoute();
}

void TFORoutenEinteilung::updateNeueRoute()
{
    PANeueRoute->setVisible(!LBRoute->selectedItems().isEmpty());
}

// Moves the selected rows in front of row Ziel and keeps their order among themselves. A Ziel
// outside the list, such as -1 for a drop below the last row, puts them at the end. Only the
// display changes; TBSortClick writes the new order.
void TFORoutenEinteilung::MoveSelectedRows(int Ziel)
{
    const QList<QListWidgetItem*> zeilen = selectedRows();
    if (zeilen.isEmpty()) return;
    // The row under the drop point stays the anchor: the moved rows go in before it.
    QListWidgetItem* anker = Ziel >= 0 && Ziel < LBRoute->count() ? LBRoute->item(Ziel) : nullptr;
    // A selected row is about to be taken out and cannot serve as anchor, so the next unselected
    // one below takes its place, or the end of the list if there is none.
    while (anker && anker->isSelected()) {
        const int next = LBRoute->row(anker) + 1;
        anker = next < LBRoute->count() ? LBRoute->item(next) : nullptr;
    }
    const QSignalBlocker block(LBRoute);
    for (QListWidgetItem* zeile : zeilen)
        LBRoute->takeItem(LBRoute->row(zeile));
    // Looked up after the removal, since rows above the anchor may be gone. With A, B, C, D and A
    // and B dropped on D, D has moved from 3 to 1, and the result is C, A, B, D.
    int at = anker ? LBRoute->row(anker) : LBRoute->count();
    for (QListWidgetItem* zeile : zeilen) {
        LBRoute->insertItem(at++, zeile);
        zeile->setSelected(true);
    }
}

// Richtung is -1 for up, 1 for down and 0 for stop. A running timer is not started again: drag
// moves arrive in quick succession, and each restart would begin the 50 ms anew, so the timer
// might never fire.
void TFORoutenEinteilung::SetScrollDirection(int Richtung)
{
    m_scrollRichtung = Richtung;
    if (Richtung == 0)
        ScrollTimer->stop();
    else if (!ScrollTimer->isActive())
        ScrollTimer->start();
}

// Handles the Delete key and all dragging between grid and working list. Returning true keeps the
// event from the widget, and what is not handled here goes to the inherited filter.
bool TFORoutenEinteilung::eventFilter(QObject* watched, QEvent* event)
{
    // Looked up on each call, and null while there is no frame or grid; the branches below check
    // for that.
    QWidget* gridView = FRGrid() && FRGrid()->GridMaster() ? FRGrid()->GridMaster()->viewport() : nullptr;
    if (watched == LBRoute && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        EntfernenClick();
        return true;
    }
    if (watched == LBRoute->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // This cast also fits DragEnter, because QDragEnterEvent derives from QDragMoveEvent.
            auto* e = static_cast<QDragMoveEvent*>(event);
            const int y = e->position().toPoint().y();
            // With a viewport 200 pixels high, y from 0 to 9 scrolls up, from 191 on scrolls down,
            // and anything between stops the scrolling.
            SetScrollDirection(y < kScrollRand                                   ? -1
                               : y > LBRoute->viewport()->height() - kScrollRand ? 1
                                                                                 : 0);
            e->acceptProposedAction();
            return true;
        }
        case QEvent::DragLeave:
            SetScrollDirection(0);
            // Passed on so that the list can also end its own drag state.
            return false;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            // No DragLeave follows a drop, so the timer has to be stopped here as well.
            SetScrollDirection(0);
            if (e->source() == LBRoute) {
                // indexAt gives row -1 for a point below the last row, which MoveSelectedRows
                // takes as "append".
                MoveSelectedRows(LBRoute->indexAt(e->position().toPoint()).row());
            } else if (auto* quelle = qobject_cast<QWidget*>(e->source());
                       gridView && quelle && quelle->isAncestorOf(gridView)) {
                BntMarkLadenClick();
            }
            // The rows have already been moved or reloaded. If the drop were reported as a move,
            // the view the drag came from would delete its selected rows afterwards.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
            return true;
        }
        default:
            break;
        }
    }
    if (gridView && watched == gridView) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Accepts only drags from the working list; others, such as those from the grid
            // itself, go on to the inherited filter.
            if (e->source() == LBRoute) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->source() == LBRoute) {
                EntfernenClick();
                e->setDropAction(Qt::IgnoreAction);
                e->accept();
                return true;
            }
        }
    }
    return TFOBasisGrid::eventFilter(watched, event);
}

// Must run before the window is requested by its class name. The form is made through CreateForm
// rather than with a plain new, in keeping with the two-step construction that AfterConstruction
// belongs to.
void RegisterTFORoutenEinteilung()
{
    RegisterWindowClass(QStringLiteral("TFORoutenEinteilung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFORoutenEinteilung>(owner);
    });
}
