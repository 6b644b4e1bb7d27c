/*
 * Drives the tour planning window: a work list is loaded, its objects get sweep passes, and each
 * pass is split into day tours, with further pages for tours, statistics, help functions and the
 * year take-over. The window owns the controls, while TDMTourenplanung and its TDMTourDatum hold
 * the data and do the work. Many clicks run through Schritt to a handler that reads the fields,
 * calls a module and refreshes the lists. Long runs report to ShowProgress, which locks the pages.
 * BuildKehrgangFilter sets m_kehrgang, the pass the assignment steps work on, so filtering comes
 * before calculating and assigning.
 */
#include "planning/tours/FormTourenplanung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "components/planners/ZPCalendar.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DragWerte.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/FrameTour.h"
#include "planning/tours/MessageRoutenaufTouren.h"
#include "planning/tours/TourListe.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/TDMHints.h"
#include "shell/windows/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// Number of the option that holds the working year: arbeitsjahr() reads it and OptionChanged
// reacts to it, so both depend on the same value.
constexpr int kTpJahr = 1;
constexpr int kTpTippEinfuegen = 10;
// Delay in milliseconds between a changed selection in LVTouren and the load of its objects;
// LVTourenSelectItem starts the timer with it, ShowSelectedTourObjects ends it.
constexpr int kTpTimerMs = 400;

// The colours of the original palette (0x00BBGGRR values given as RGB here).
const QColor kTpMoneyGreen(192, 220, 192);
// Together with the green above and the pink below, this tells neighbouring tours apart in
// LVObjekte; in LVStatistik it marks the rows without a tour.
const QColor kTpInfoBk(255, 255, 225);
const QColor kTpRosa(255, 198, 198);
// Background of PNKehrgaenge when the flagged passes of the current row do not match its number of
// sweeps, see DBKehrgangFieldChanged.
const QColor kTpRahmenRot(255, 91, 91);
const QColor kTpInactiveCaption(191, 205, 219);

// The position is the month minus one, so index 2 is "März", month 3. The month boxes are filled
// from this list, and AssignByMonths counts on exactly twelve names: it takes index 12 and above
// as "no such pass".
const char* const kTpMonate[] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// These headings are also keys. LVObjekteCustomDrawItem looks up "Tour" by its caption and
// nachsortieren picks the number sort by "Kehrung", so renaming one changes behaviour. The object
// number has to stay in column 0, where the drag data, the double click and the "SUMME" check read
// it.
const QStringList kTpObjektSpalten = {"Objekt",  "Name",    "Adresse",   "PLZ",        "Ort",
                                      "VonZeit", "BisZeit", "Tourfolge", "Kehrbuch",   "Kehrung",
                                      "Monat",   "Tour",    "Zeit",      "Sortierung", "Uhrzeit"};
// Column 0 carries the tour number that the drop handler, the marking and the tour search read
// back as text; the heading "Datum" makes nachsortieren compare that column as dates.
const QStringList kTpTourSpalten = {"Nr", "Kehrtag", "Zuordnung", "Datum", "Mitarbeiter", "Bezeichnung"};
// LVStatistikCustomDrawItem reads the second column for "GESAMT" or an empty tour, and
// nachsortieren treats every column but "Mitarbeiter" as numbers, so order and headings both
// matter.
const QStringList kTpStatistikSpalten = {"Kehrgang", "Tour",     "Mitarbeiter", "Objekte", "Leistungen",
                                         "Wegzeit",  "Kehrzeit", "Gesamt",      "Tage"};

// Joins the lines of a message with CR LF. The texts are read as UTF-8 because they contain
// umlauts.
QString tpZeilen(std::initializer_list<const char*> zeilen)
{
    QStringList t;
    for (const char* z : zeilen)
        t << QString::fromUtf8(z);
    return t.join(QStringLiteral("\r\n"));
}

// Creates a named child control; the name lets code such as PageControlBaseChange recognise a
// page. The text reaches buttons (check boxes and radio buttons included), labels and line edits.
// For any other class it is dropped without notice, which is why group boxes get their title in a
// separate call.
template <class W> W* tpNeu(QWidget* parent, const char* name, const QString& text = {})
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, W>) w->setText(text);
    if constexpr (std::is_same_v<W, QLabel>) w->setText(text);
    if constexpr (std::is_same_v<W, QLineEdit>) w->setText(text);
    return w;
}

// Without a hint the caption itself serves as the tooltip, so a short caption such as "+↑" should
// come with a hint of its own.
QToolButton* tpWerkzeug(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = tpNeu<QToolButton>(parent, name, text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    return b;
}

// Limits only the width. No validator is set, so the user can type anything, and whoever reads the
// field goes through zahl() or tpEinheit() to deal with text that is no number.
QLineEdit* tpZahlEdit(QWidget* parent, const char* name, const QString& text, int breite = 50)
{
    auto* e = tpNeu<QLineEdit>(parent, name, text);
    e->setMaximumWidth(breite);
    return e;
}

QLabel* tpLabel(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// The position is in viewport coordinates, as a drop event of the list delivers it. Below the last
// row the answer is null, and both drop handlers then do nothing.
QTreeWidgetItem* tpItemAt(QTreeWidget* liste, const QPoint& pos)
{
    return liste->itemAt(pos);
}

// The day unit of a text: the number, 0 when it is none.
int tpEinheit(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A typed number does not move the up-down itself: the number its edit shows is its position.
int tpUpDownZahl(const TUpDown& UpDown)
{
    bool ok = false;
    const int n = UpDown.Associate() ? UpDown.Associate()->text().trimmed().toInt(&ok) : 0;
    return ok ? n : UpDown.Position();
}

// How a column is compared. nachsortieren chooses the kind from the list and the heading of the
// column.
enum class TpSortArt
{
    Text,
    Zahl,
    Datum
};

// The key of a cell: numbers (also "hh:mm" as minutes and the decimal comma) and dates before texts
// that are none, empty cells first.
struct TpSortSchluessel
{
    // First criterion of the order: 0 for empty cells and for every cell of a text column, 1 for a
    // readable number or date, 2 for text in a number or date column that could not be read.
    int rang = 0;
    // Holds the value only with rank 1: the number, the minutes of a time, or the Julian day of a
    // date.
    double zahl = 0;
    QString text;
};

// Turns a cell into its key. In a number column "1:30" becomes rank 1 with 90, "12,5" rank 1 with
// 12.5, and "GESAMT" rank 2, so it lands behind the numbers when sorting upwards. The trimmed text
// is kept in each case, because it decides between keys that are otherwise equal.
TpSortSchluessel tpSortSchluessel(const QString& Zelle, TpSortArt Art)
{
    TpSortSchluessel k;
    k.text = Zelle.trimmed();
    if (Art == TpSortArt::Text || k.text.isEmpty()) return k;
    // From here the cell counts as unreadable text until one of the conversions below succeeds and
    // lowers the rank to 1.
    k.rang = 2;
    if (Art == TpSortArt::Datum) {
        const QDate d = QDate::fromString(k.text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) {
            k.rang = 1;
            k.zahl = static_cast<double>(d.toJulianDay());
        }
        return k;
    }
    bool ok = false;
    const qsizetype doppelpunkt = k.text.indexOf(QLatin1Char(':'));
    // A colon in first position leaves no hours to read, so such a cell takes the decimal branch
    // instead.
    if (doppelpunkt > 0) {
        bool okM = false;
        const int stunden = k.text.left(doppelpunkt).toInt(&ok);
        const int minuten = k.text.mid(doppelpunkt + 1).toInt(&okM);
        // Both halves must be numbers; "7:xx" keeps rank 2 although 420 minutes were put into
        // zahl.
        ok = ok && okM;
        k.zahl = stunden * 60.0 + minuten;
    } else {
        // The Austrian reading comes first because the cells use the decimal comma; a number with
        // a decimal point gets its second chance in the C locale.
        k.zahl = QLocale(QLocale::German, QLocale::Austria).toDouble(k.text, &ok);
        if (!ok) k.zahl = QLocale::c().toDouble(k.text, &ok);
    }
    if (ok) k.rang = 1;
    return k;
}

// Sorts the top-level rows without recreating them: the items are taken out, ordered by keys
// computed once per row, and put back. Selection and current row are saved before and restored
// afterwards, since rows lose both when they leave the list.
void tpSortiereListe(QTreeWidget* Liste, int Spalte, Qt::SortOrder Folge, TpSortArt Art)
{
    struct Eintrag
    {
        TpSortSchluessel schluessel;
        QTreeWidgetItem* item;
    };
    std::vector<Eintrag> eintraege;
    const QList<QTreeWidgetItem*> ausgewaehlt = Liste->selectedItems();
    QTreeWidgetItem* aktuell = Liste->currentItem();
    // Taking out and reselecting rows would otherwise emit selection signals, and in LVTouren each
    // of those would start the timer that loads the objects.
    const QSignalBlocker sperre(Liste);
    for (QTreeWidgetItem* item : Liste->invisibleRootItem()->takeChildren())
        eintraege.push_back({tpSortSchluessel(item->text(Spalte), Art), item});
    // Texts in the German order whatever the process's locale.
    QCollator deutsch{QLocale(QLocale::German, QLocale::Austria)};
    deutsch.setCaseSensitivity(Qt::CaseInsensitive);
    // Rank first, then the value for two readable numbers, then the text in German order without
    // regard to case. Equal numbers also fall through to the text, so "1,0" and "1" still have a
    // fixed order.
    const auto kleiner = [&deutsch](const TpSortSchluessel& a, const TpSortSchluessel& b) {
        if (a.rang != b.rang) return a.rang < b.rang;
        if (a.rang == 1 && a.zahl != b.zahl) return a.zahl < b.zahl;
        return deutsch.compare(a.text, b.text) < 0;
    };
    // For descending order the arguments are swapped rather than the result negated. That keeps
    // the comparison strict, as std::stable_sort demands, and rows with equal keys keep their
    // previous order in both directions.
    std::stable_sort(eintraege.begin(), eintraege.end(), [&](const Eintrag& a, const Eintrag& b) {
        return Folge == Qt::AscendingOrder ? kleiner(a.schluessel, b.schluessel)
                                           : kleiner(b.schluessel, a.schluessel);
    });
    QList<QTreeWidgetItem*> items;
    for (const Eintrag& e : eintraege)
        items << e.item;
    Liste->addTopLevelItems(items);
    // NoUpdate moves the current row without touching the selection; the loop below then restores
    // exactly the rows that were selected before.
    if (aktuell) Liste->setCurrentItem(aktuell, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : ausgewaehlt)
        item->setSelected(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

const char* const TTPListe::kObjekteFormat = "application/x-ruvexa-tourobjekte";

// A flat multi-selection list that can be both source and target of a drag. The drop indicator is
// off because a drop counts for the tour of the row it hits, not for a position between rows.
TTPListe::TTPListe(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

// Names the one format the list itself offers. What it accepts from elsewhere is decided by
// OnDragOver, not by this list.
QStringList TTPListe::mimeTypes() const
{
    return {QString::fromLatin1(kObjekteFormat)};
}

// Packs the first column of the dragged rows, one per line. The drop handlers of this window check
// only that the format is present and take the objects themselves from the selection of LVObjekte.
QMimeData* TTPListe::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QStringList zeilen;
    for (const QTreeWidgetItem* item : items)
        zeilen << item->text(0);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kObjekteFormat), zeilen.join(u'\n').toUtf8());
    return data;
}

// Makes the drag data of the current selection available without a running drag. The caller gets a
// new object and has to take care of it.
QMimeData* TTPListe::DragDaten() const
{
    return mimeData(selectedItems());
}

// Decides through OnDragOver whether the drag may enter at all. The base class is not asked, and
// without a handler the drag is refused.
void TTPListe::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && OnDragOver && OnDragOver(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Qt asks again on each movement, so the same check has to stand here too; otherwise the base
// class would judge by its own rules while the pointer moves over the rows.
void TTPListe::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && OnDragOver && OnDragOver(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Hands the data and the position to OnDragDrop and leaves out the base class, which would insert
// rows into the list by itself. The lists change only when the handler reloads them.
void TTPListe::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !OnDragDrop) {
        event->ignore();
        return;
    }
    // Accepted before the handler runs, so the drag counts as taken even when the handler finds no
    // target row and does nothing.
    event->acceptProposedAction();
    OnDragDrop(*event->mimeData(), event->position().toPoint());
}

// OnKeyDown sees the key first and can claim it through its third argument. Only unclaimed keys
// reach the tree widget, whose own keyboard search would otherwise jump to another row.
void TTPListe::keyPressEvent(QKeyEvent* event)
{
    bool erledigt = false;
    if (OnKeyDown) OnKeyDown(event->key(), event->modifiers(), erledigt);
    if (erledigt) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------

TFOTourenplanung::TFOTourenplanung(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOTourenplanung"))
{
    setWindowTitle(QStringLiteral("Tourenplanung"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControlBase = tpNeu<QTabWidget>(this, "PageControlBase");
    layout->addWidget(PageControlBase);
    // The order of the tabs is relied on elsewhere: FormKeyDown expects the planning at index 0
    // and the overview at index 1, and BtnFinishClick returns to index 0.
    PageControlBase->addTab(bauePlanung(), QStringLiteral("Tourenplanung"));
    PageControlBase->addTab(baueUebersicht(), QStringLiteral("Tourenübersicht"));
    PageControlBase->addTab(baueStatistik(), QStringLiteral("Statistik"));
    PageControlBase->addTab(baueHilfen(), QStringLiteral("Hilfsfunktionen"));
    PageControlBase->addTab(baueUebernahme(), QStringLiteral("Jahresübernahme"));
    // Connected after the tabs were added, since adding the first one already changes the current
    // page. The signal comes when the change has happened, so a refused change has to be turned
    // back to m_vorherigeSeite.
    connect(PageControlBase, &QTabWidget::currentChanged, this, [this](int index) {
        if (!PageControlBaseChanging()) {
            // A long run is going on: the page it shows stays.
            QSignalBlocker sperre(PageControlBase);
            PageControlBase->setCurrentIndex(m_vorherigeSeite);
            return;
        }
        m_vorherigeSeite = index;
        PageControlBaseChange();
    });

    // the progress panel lies over the window
    PNProgress = tpNeu<QFrame>(this, "PNProgress");
    PNProgress->setFrameShape(QFrame::Box);
    PNProgress->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(PNProgress);
    LblProgress = tpNeu<QLabel>(PNProgress, "LblProgress");
    PBProgress = tpNeu<QProgressBar>(PNProgress, "PBProgress");
    PBProgress->setRange(0, 100);
    BtnCancel = tpNeu<QPushButton>(PNProgress, "BtnCancel", QStringLiteral("Abbruch"));
    pl->addWidget(LblProgress);
    pl->addWidget(PBProgress);
    pl->addWidget(BtnCancel, 0, Qt::AlignHCenter);
    PNProgress->setFixedSize(360, 110);
    PNProgress->hide();
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });

    TimerObjekte = new TZPTimer(this);
    TimerObjekte->setObjectName(QStringLiteral("TimerObjekte"));
    TimerObjekte->SetInterval(kTpTimerMs);
    TimerObjekte->OnTimer = [this](QObject*) { ShowSelectedTourObjects(); };

    // creation defaults
    TSTourZuweisen->setEnabled(true);
    // The page for assigning tours stays hidden until a filter names exactly one pass;
    // ShowAssignPage then brings up its tab.
    PCZuweisen->setTabVisible(PCZuweisen->indexOf(TSTourZuweisen), false);
    // Passes can be assigned only to a loaded work list; BtnLadenClick enables the page.
    TSKehrgaenge->setEnabled(false);
    const int jahr = arbeitsjahr();
    LblKg1Datum->setText(QDate(jahr, 1, 1).toString(QStringLiteral("dd.MM.yyyy")));
    // Blocks the chain in EDV1ChangeDate while the five starting dates are set, which are 1 March,
    // 1 May, 1 July, 1 September and 1 November for passes 2 to 6.
    m_setztDatum = true;
    for (int i = 0; i < 5; ++i)
        EDV[static_cast<size_t>(i)]->setDate(QDate(jahr, 3 + 2 * i, 1));
    m_setztDatum = false;
    // Called directly to fill the base year on the take-over page, before the option has ever
    // changed.
    OptionChanged(kTpJahr, jahr);
    RBKgZuordnen3->setChecked(true);
    // Checking a radio button from code emits no clicked signal. This handler and the ones below
    // are therefore called by hand, so that enabled and visible fields fit the preset choices.
    RBKgZuordnen2Click();
    RBArbeitszeitClick();
    RBAutoArbeitszeitClick();
    RBZeitAutoClick();
    CBAnzahlKehrungenClick();
    // Has to come after CBAnzahlKehrungenClick, which enables the button when its box is not
    // ticked. At the start there is nothing to filter.
    BtnFilter->setEnabled(false);

    // form storage: the user's layout and choices
    TZPFormStorage* fs = FormStorage();
    // Registers each value with its default. The same names are written in speichereWerte and read
    // in FormStorageAfterRestorePlacement, so a new setting needs an entry in all three places.
    fs->AddStoredValue(QStringLiteral("LinkeBreite"), 0);
    fs->AddStoredValue(QStringLiteral("TourListeBreite"), 0);
    fs->AddStoredValue(QStringLiteral("SpaltenTouren"), QString());
    fs->AddStoredValue(QStringLiteral("SpaltenObjekte"), QString());
    fs->AddStoredValue(QStringLiteral("SpaltenStatistik"), QString());
    fs->AddStoredValue(QStringLiteral("ObjekteZeigen"), true);
    fs->AddStoredValue(QStringLiteral("Sortierung"), 3);
    fs->AddStoredValue(QStringLiteral("Tageseinheit"), QStringLiteral("420"));
    fs->AddStoredValue(QStringLiteral("FixeMinuten"), QStringLiteral("20"));
    for (int p = 2; p <= 6; ++p)
        fs->AddStoredValue(QStringLiteral("Monat%1").arg(p), 2 * p - 2);
    // The fields are copied into the storage just before it saves; without this the values
    // registered above would never follow what the user changed.
    fs->BeforeSavePlacement = [this] { speichereWerte(); };

    resize(1300, 700);
}

TFOTourenplanung::~TFOTourenplanung()
{
    // The module is the window's component and goes with it; it must not call back meanwhile.
    if (m_dm) m_dm->OnProgress = nullptr;
}

// Creates the data module only when none has been set before, so a module supplied from outside is
// kept. DataModuleChanged then connects it to the controls.
void TFOTourenplanung::InitControls()
{
    TFOBasisMain::InitControls();
    SetToolButtons(ToolButton(tbSave));
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMTourenplanung>(this));
}

// Watches the grid and its viewport for released mouse buttons and keys, the moments when the user
// may have changed the selection. The event is passed on in every case.
bool TFOTourenplanung::eventFilter(QObject* watched, QEvent* event)
{
    TZPXDBGrid* grid = FRGrid ? FRGrid->GridMaster() : nullptr;
    if (grid && (watched == grid || watched == grid->viewport()) &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease))
        QTimer::singleShot(0, this, [this] { auswahlGeaendert(); });
    return TFOBasisMain::eventFilter(watched, event);
}

// Gives the working year, or the calendar year as long as the option holds no number above 0, so
// that dates and captions built from it stay valid.
int TFOTourenplanung::arbeitsjahr() const
{
    const int jahr = ReadOptionInt(kTpJahr);
    return jahr > 0 ? jahr : QDate::currentDate().year();
}

// Reads a whole number from a field. Empty or unreadable text gives Vorgabe, but a readable 0 or
// negative number comes through unchanged, so callers that need a lower limit apply their own, as
// BtnSelectTourClick does with 1.
int TFOTourenplanung::zahl(const QLineEdit* Edit, int Vorgabe) const
{
    bool ok = false;
    const int n = Edit->text().trimmed().toInt(&ok);
    return ok ? n : Vorgabe;
}

// Null as long as the window has no data module; otherwise the tour module that TDMTourenplanung
// creates on first use.
TDMTourDatum* TFOTourenplanung::TourModule() const
{
    return m_dm ? m_dm->GetTourModule() : nullptr;
}

// ------------------------------------------------------------------------------------------ building

QWidget* TFOTourenplanung::bauePlanung()
{
    auto* seite = tpNeu<QWidget>(PageControlBase, "TSTourenplanung");
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(2, 2, 2, 2);

    auto* filter = new QHBoxLayout;
    filter->addWidget(tpLabel(seite, QStringLiteral("Kehrgänge:")));
    for (int p = 1; p <= 6; ++p) {
        auto* b = tpNeu<QCheckBox>(seite, "", QString::number(p));
        b->setObjectName(QStringLiteral("CBKehrgang%1").arg(p));
        CBKehrgang[static_cast<size_t>(p - 1)] = b;
        filter->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this] { CBKgZugewiesenClick(); });
    }
    CBKgZugewiesen = tpNeu<QCheckBox>(seite, "CBKgZugewiesen", QStringLiteral("zugewiesen"));
    // The third state is a choice of its own: ticked asks for complete rows, empty for incomplete
    // ones, and grey leaves completeness out of the filter. BuildKehrgangFilter turns them into
    // "J", "N" and "X".
    CBKgZugewiesen->setTristate(true);
    CBKgZugewiesen->setCheckState(Qt::PartiallyChecked);
    CBKgZugewiesen->setToolTip(QStringLiteral("Angehakt: alle Kehrgänge zugewiesen, leer: nicht alle, "
                                              "grau: ohne Filter"));
    filter->addWidget(CBKgZugewiesen);
    CBAnzahlKehrungen = tpNeu<QCheckBox>(seite, "CBAnzahlKehrungen", QStringLiteral("Anzahl Kehrungen"));
    EDAnzahlKehrungen = tpZahlEdit(seite, "EDAnzahlKehrungen", QStringLiteral("1"), 40);
    filter->addWidget(CBAnzahlKehrungen);
    filter->addWidget(EDAnzahlKehrungen);
    filter->addWidget(tpLabel(seite, QStringLiteral("Mitarbeiter:")));
    EDMitarbeiter = tpNeu<QComboBox>(seite, "EDMitarbeiter");
    EDMitarbeiter->setEditable(true);
    EDMitarbeiter->setMinimumWidth(60);
    filter->addWidget(EDMitarbeiter);
    BtnFilter = tpNeu<QPushButton>(seite, "BtnFilter", QStringLiteral("Filter"));
    filter->addWidget(BtnFilter);
    BtnLaden = tpNeu<QPushButton>(seite, "BtnLaden", QStringLiteral("Arbeitsliste laden (alle Objekte)"));
    filter->addWidget(BtnLaden);
    filter->addStretch(1);
    filter->addWidget(tpLabel(seite, QStringLiteral("Sortierung:")));
    RBSort1 = tpNeu<QRadioButton>(seite, "RBSort1", QStringLiteral("Objektnr"));
    RBSort2 = tpNeu<QRadioButton>(seite, "RBSort2", QStringLiteral("Kehrbuch"));
    RBSort3 = tpNeu<QRadioButton>(seite, "RBSort3", QStringLiteral("Tourfolge"));
    RBSort3->setChecked(true);
    for (QRadioButton* b : {RBSort1, RBSort2, RBSort3}) {
        filter->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { Schritt([this] { RBSort1Click(); }); });
    }
    v->addLayout(filter);
    connect(CBKgZugewiesen, &QCheckBox::clicked, this, [this] { CBKgZugewiesenClick(); });
    connect(CBAnzahlKehrungen, &QCheckBox::clicked, this, [this] { CBAnzahlKehrungenClick(); });
    connect(EDAnzahlKehrungen, &QLineEdit::textEdited, this, [this] { CBKgZugewiesenClick(); });
    connect(EDMitarbeiter, &QComboBox::currentTextChanged, this, [this] { CBKgZugewiesenClick(); });
    connect(BtnFilter, &QPushButton::clicked, this, [this] { Schritt([this] { BtnFilterClick(); }); });
    connect(BtnLaden, &QPushButton::clicked, this, [this] { Schritt([this] { BtnLadenClick(); }); });

    auto* teiler = tpNeu<QSplitter>(seite, "SplitterPlanung");
    teiler->setOrientation(Qt::Horizontal);
    v->addWidget(teiler, 1);
    m_linkesPanel = tpNeu<QWidget>(teiler, "PNLinks");
    auto* links = new QVBoxLayout(m_linkesPanel);
    links->setContentsMargins(0, 0, 0, 0);
    LblStatus = tpNeu<QLabel>(m_linkesPanel, "LblStatus");
    LblStatus->setMinimumWidth(10);
    links->addWidget(LblStatus);
    FRGrid = new TFRAuswahlGrid(m_linkesPanel);
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    // The frame comes with more buttons than this page uses. A button it does not provide is null,
    // hence the check before hiding.
    for (QWidget* b : {static_cast<QWidget*>(FRGrid->BtnOpen()), static_cast<QWidget*>(FRGrid->BtnSave()),
                       static_cast<QWidget*>(FRGrid->BtnAscii()), static_cast<QWidget*>(FRGrid->BtnSms())})
        if (b) b->setVisible(false);
    links->addWidget(FRGrid, 1);
    TZPXDBGrid* grid = FRGrid->GridMaster();
    // the work list is held in memory: its columns carry only their names
    grid->SetColumnCaptions(true);
    grid->OnPaintColumnCell = [this](int, QColor& hinten, QColor& schrift) {
        GridMasterPaintColumnCell(hinten, schrift);
    };
    // Mouse events arrive at the viewport and key events at the grid itself, so the filter has to
    // be installed on both.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);

    PCZuweisen = tpNeu<QTabWidget>(teiler, "PCZuweisen");
    PCZuweisen->addTab(baueKehrgaenge(), QStringLiteral("Kehrgänge zuweisen"));
    PCZuweisen->addTab(baueTourZuweisen(), QStringLiteral("Tour zuweisen"));
    teiler->addWidget(m_linkesPanel);
    teiler->addWidget(PCZuweisen);
    teiler->setStretchFactor(0, 1);
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({560, 700});
    return seite;
}

// Builds the three ways to give objects their passes (by hand, from dates, from start months) and
// the autopilot box. All three radio buttons share one parent, which makes them exclude each
// other; RBKgZuordnen2Click enables only the fields of the chosen way.
QWidget* TFOTourenplanung::baueKehrgaenge()
{
    // Created without a parent; the tab widget takes ownership when bauePlanung adds the page.
    TSKehrgaenge = tpNeu<QWidget>(nullptr, "TSKehrgaenge");
    auto* aussen = new QVBoxLayout(TSKehrgaenge);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(TSKehrgaenge);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    aussen->addWidget(scroll);
    auto* inhalt = tpNeu<QWidget>(scroll, "PNKehrgaengeInhalt");
    scroll->setWidget(inhalt);
    auto* v = new QVBoxLayout(inhalt);

    // 1: manual
    RBKgZuordnen1 =
        tpNeu<QRadioButton>(inhalt, "RBKgZuordnen1", QStringLiteral("Kehrgang manuell zuweisen:"));
    v->addWidget(RBKgZuordnen1);
    PNKehrgaenge = tpNeu<QFrame>(inhalt, "PNKehrgaenge");
    PNKehrgaenge->setFrameShape(QFrame::Box);
    PNKehrgaenge->setAutoFillBackground(true);
    auto* kg = new QHBoxLayout(PNKehrgaenge);
    kg->setContentsMargins(3, 3, 3, 3);
    for (int p = 1; p <= 6; ++p) {
        // Frame and check box mean different things: the frame is coloured by the passes of the
        // current row, while the box inside holds the pattern that BtnZuweisen1Click will assign.
        auto* pn = tpNeu<QFrame>(PNKehrgaenge, "");
        pn->setObjectName(QStringLiteral("PNKg%1").arg(p));
        pn->setAutoFillBackground(true);
        auto* l = new QHBoxLayout(pn);
        l->setContentsMargins(3, 1, 3, 1);
        auto* b = tpNeu<QCheckBox>(pn, "", QString::number(p));
        b->setObjectName(QStringLiteral("CBZuweisen%1").arg(p));
        l->addWidget(b);
        PNKg[static_cast<size_t>(p - 1)] = pn;
        CBZuweisen[static_cast<size_t>(p - 1)] = b;
        kg->addWidget(pn);
    }
    kg->addStretch(1);
    auto* z1 = new QHBoxLayout;
    z1->addWidget(PNKehrgaenge, 1);
    BtnZuweisen1 = tpNeu<QPushButton>(inhalt, "BtnZuweisen1", QStringLiteral("Markierte zuweisen"));
    BtnZuweisen1Alle = tpNeu<QPushButton>(inhalt, "BtnZuweisen1Alle", QStringLiteral("Alle zuweisen"));
    z1->addWidget(BtnZuweisen1);
    z1->addWidget(BtnZuweisen1Alle);
    v->addLayout(z1);

    // 2: from the last sweep dates
    RBKgZuordnen2 =
        tpNeu<QRadioButton>(inhalt, "RBKgZuordnen2",
                            QStringLiteral("Kehrgänge automatisch anhand des letzten Kehrdatums berechnen:"));
    v->addWidget(RBKgZuordnen2);
    PNDaten = tpNeu<QFrame>(inhalt, "PNDaten");
    auto* d = new QGridLayout(PNDaten);
    d->setContentsMargins(3, 3, 3, 3);
    d->addWidget(tpLabel(PNDaten, QStringLiteral("1. Kehrgang:")), 0, 0);
    LblKg1Datum = tpNeu<QLabel>(PNDaten, "LblKg1Datum");
    d->addWidget(LblKg1Datum, 0, 1);
    for (int p = 2; p <= 6; ++p) {
        // Fills three rows per column block, with pass 1 already in the first cell. Pass 2 gives
        // row 1, column 0; pass 4 gives row 0, column 2; pass 6 gives row 2, column 2. The field
        // itself stands one column further right.
        const int zeile = (p - 1) % 3;
        const int spalte = (p - 1) / 3 * 2;
        d->addWidget(tpLabel(PNDaten, QStringLiteral("%1. Kehrgang:").arg(p)), zeile, spalte);
        auto* e = new QDateEdit(PNDaten);
        e->setObjectName(QStringLiteral("EDV%1").arg(p - 1));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        EDV[static_cast<size_t>(p - 2)] = e;
        d->addWidget(e, zeile, spalte + 1);
        // The pass number is captured by value, so each field tells EDV1ChangeDate where the chain
        // of following dates begins.
        connect(e, &QDateEdit::dateChanged, this, [this, p] { EDV1ChangeDate(p); });
    }
    d->setColumnStretch(4, 1);
    auto* z2 = new QHBoxLayout;
    z2->addWidget(PNDaten, 1);
    BtnZuweisen2 = tpNeu<QPushButton>(inhalt, "BtnZuweisen2", QStringLiteral("Markierte zuweisen"));
    BtnZuweisen2Alle = tpNeu<QPushButton>(inhalt, "BtnZuweisen2Alle", QStringLiteral("Alle zuweisen"));
    z2->addWidget(BtnZuweisen2, 0, Qt::AlignBottom);
    z2->addWidget(BtnZuweisen2Alle, 0, Qt::AlignBottom);
    v->addLayout(z2);

    // 3: by sweep months
    RBKgZuordnen3 =
        tpNeu<QRadioButton>(inhalt, "RBKgZuordnen3", QStringLiteral("Kehrgänge nach Kehrmonaten zuweisen"));
    v->addWidget(RBKgZuordnen3);
    PNMonate = tpNeu<QFrame>(inhalt, "PNMonate");
    auto* m = new QGridLayout(PNMonate);
    m->setContentsMargins(3, 3, 3, 3);
    m->addWidget(tpLabel(PNMonate, QStringLiteral("1. Kehrgang:")), 0, 0);
    m->addWidget(tpLabel(PNMonate, QStringLiteral("ab   Jänner")), 0, 1);
    for (int p = 2; p <= 6; ++p) {
        const int zeile = (p - 1) % 3;
        const int spalte = (p - 1) / 3 * 2;
        m->addWidget(tpLabel(PNMonate, QStringLiteral("%1. Kehrgang:").arg(p)), zeile, spalte);
        auto* c = new QComboBox(PNMonate);
        c->setObjectName(QStringLiteral("CBMonat%1").arg(p));
        for (const char* name : kTpMonate)
            c->addItem(QString::fromUtf8(name));
        // Becomes index 12, behind the twelve months. Pass 2 has no such entry, so it always keeps
        // a start month.
        if (p >= 3) c->addItem(QStringLiteral("Kein %1. Kehrgang").arg(p));
        // Starts pass 2 at index 2 ("März") and each further pass two months later, up to index 10
        // ("November") for pass 6, the same months as the dates in the constructor.
        c->setCurrentIndex(2 * p - 2);
        CBMonat[static_cast<size_t>(p - 2)] = c;
        m->addWidget(c, zeile, spalte + 1);
    }
    m->setColumnStretch(4, 1);
    auto* z3 = new QHBoxLayout;
    z3->addWidget(PNMonate, 1);
    BtnZuweisen3 = tpNeu<QPushButton>(inhalt, "BtnZuweisen3", QStringLiteral("Markierte zuweisen"));
    BtnZuweisen3Alle = tpNeu<QPushButton>(inhalt, "BtnZuweisen3Alle", QStringLiteral("Alle zuweisen"));
    z3->addWidget(BtnZuweisen3, 0, Qt::AlignBottom);
    z3->addWidget(BtnZuweisen3Alle, 0, Qt::AlignBottom);
    v->addLayout(z3);

    // the autopilot
    GBAutopilot = tpNeu<QGroupBox>(inhalt, "GBAutopilot");
    GBAutopilot->setTitle(QStringLiteral("Automatisch einteilen nach "));
    GBAutopilot->setAutoFillBackground(true);
    auto* a = new QGridLayout(GBAutopilot);
    // The position plus one is the mode handed to the data module. RBEinteilung in
    // baueTourZuweisen has to keep the same order, because the autopilot copies its choice there
    // by index.
    const char* const modi[] = {"Arbeitszeit", "Anzahl Objekte", "Anzahl Leistungen", "Aus Vorjahr",
                                "Lücken füllen"};
    for (int i = 0; i < 5; ++i) {
        auto* b = tpNeu<QRadioButton>(GBAutopilot, "", QString::fromUtf8(modi[i]));
        b->setObjectName(QStringLiteral("RBAuto%1").arg(i + 1));
        RBAuto[static_cast<size_t>(i)] = b;
        a->addWidget(b, i, 0);
        connect(b, &QRadioButton::clicked, this, [this] { RBAutoArbeitszeitClick(); });
    }
    RBAuto[0]->setChecked(true);
    LblAutoEinheit = tpNeu<QLabel>(GBAutopilot, "LblAutoEinheit", QStringLiteral("Tageseinheit:"));
    EDAutoEinheit = tpZahlEdit(GBAutopilot, "EDAutoEinheit", QStringLiteral("420"), 60);
    UDAutoEinheit = new TUpDown(GBAutopilot);
    UDAutoEinheit->setObjectName(QStringLiteral("UDAutoEinheit"));
    UDAutoEinheit->SetRange(0, 9999);
    UDAutoEinheit->SetAssociate(EDAutoEinheit);
    UDAutoEinheit->SetPosition(420);
    auto* einheit = new QHBoxLayout;
    einheit->addWidget(EDAutoEinheit);
    einheit->addWidget(UDAutoEinheit);
    einheit->addStretch(1);
    a->addWidget(LblAutoEinheit, 0, 1);
    a->addLayout(einheit, 0, 2);
    LblZuordnungen = tpNeu<QLabel>(GBAutopilot, "LblZuordnungen", QStringLiteral("Zuordnungen:"));
    EDZuordnungen = tpNeu<QLineEdit>(GBAutopilot, "EDZuordnungen", QStringLiteral("A"));
    a->addWidget(LblZuordnungen, 1, 1);
    a->addWidget(EDZuordnungen, 1, 2);
    LblStarttour = tpNeu<QLabel>(GBAutopilot, "LblStarttour", QStringLiteral("Starttour:"));
    EDStarttour = tpZahlEdit(GBAutopilot, "EDStarttour", QStringLiteral("1"), 80);
    a->addWidget(LblStarttour, 2, 1);
    a->addWidget(EDStarttour, 2, 2);
    CB1000er = tpNeu<QCheckBox>(GBAutopilot, "CB1000er", QStringLiteral("1000er Schritte für Kehrgänge"));
    CB1000er->setChecked(true);
    a->addWidget(CB1000er, 3, 1, 1, 2);
    BtnAutopilot = tpNeu<QPushButton>(GBAutopilot, "BtnAutopilot", QStringLiteral("Autopilot"));
    a->addWidget(BtnAutopilot, 4, 1, 1, 2);
    a->setColumnStretch(2, 1);
    v->addWidget(GBAutopilot);
    v->addStretch(1);

    for (QRadioButton* b : {RBKgZuordnen1, RBKgZuordnen2, RBKgZuordnen3})
        connect(b, &QRadioButton::clicked, this, [this] { RBKgZuordnen2Click(); });
    connect(BtnZuweisen1, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnZuweisen1Click(false); }); });
    connect(BtnZuweisen1Alle, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnZuweisen1Click(true); }); });
    connect(BtnZuweisen2, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnZuweisen2Click(false); }); });
    connect(BtnZuweisen2Alle, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnZuweisen2Click(true); }); });
    connect(BtnZuweisen3, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnZuweisen3Click(false); }); });
    connect(BtnZuweisen3Alle, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnZuweisen3Click(true); }); });
    // EDAutoEinheitChange writes to EDEinheit and EDStatEinheit, which are created later on other
    // pages. The connection therefore stands at the end, and the text must not change again before
    // the constructor has built those pages.
    connect(EDAutoEinheit, &QLineEdit::textChanged, this, [this] { EDAutoEinheitChange(); });
    connect(BtnAutopilot, &QPushButton::clicked, this, [this] { Schritt([this] { BtnAutopilotClick(); }); });
    return TSKehrgaenge;
}

// Builds the page for one single pass: the objects of the current tour, the tour itself, the split
// of the list into days, and the selection by blocks. Its buttons work with m_kehrgang, so the
// page is shown only while a filter on one pass is active.
QWidget* TFOTourenplanung::baueTourZuweisen()
{
    TSTourZuweisen = tpNeu<QWidget>(nullptr, "TSTourZuweisen");
    auto* g = new QGridLayout(TSTourZuweisen);
    g->setContentsMargins(2, 2, 2, 2);
    GridObjekte = new TZPXDBGrid(TSTourZuweisen);
    GridObjekte->setObjectName(QStringLiteral("GridObjekte"));
    GridObjekte->SetLayoutSection(QStringLiteral("TourenObjekte"));
    GridObjekte->SetColumnCaptions(true);
    g->addWidget(GridObjekte, 0, 0, 1, 2);
    g->setRowStretch(0, 1);

    FRTour = new TFRTour(TSTourZuweisen);
    g->addWidget(FRTour, 1, 0);
    auto* knoepfe = new QVBoxLayout;
    BtnAutomatisch = tpNeu<QPushButton>(TSTourZuweisen, "BtnAutomatisch", QStringLiteral("Alle zuweisen"));
    BtnAutomatisch->setToolTip(QStringLiteral("Weist allen Objekten die Tour gemäß der Einteilung zu"));
    BtnKGZuweisen =
        tpNeu<QPushButton>(TSTourZuweisen, "BtnKGZuweisen", QStringLiteral("Markierte einteilen"));
    knoepfe->addWidget(BtnAutomatisch);
    knoepfe->addWidget(BtnKGZuweisen);
    knoepfe->addStretch(1);
    g->addLayout(knoepfe, 1, 1);
    FRTourdaten = new TFRTourdaten(TSTourZuweisen);
    g->addWidget(FRTourdaten, 2, 0);

    auto* einteilen = tpNeu<QGroupBox>(TSTourZuweisen, "GBEinteilung");
    einteilen->setTitle(QStringLiteral("Automatisch einteilen nach "));
    auto* e = new QGridLayout(einteilen);
    // Same modes in the same order as in the autopilot box; GetEinteilungMode returns the position
    // plus one.
    const char* const modi[] = {"Arbeitszeit", "Anzahl Objekte", "Anzahl Leistungen", "Aus Vorjahr",
                                "Lücken füllen"};
    for (int i = 0; i < 5; ++i) {
        auto* b = tpNeu<QRadioButton>(einteilen, "", QString::fromUtf8(modi[i]));
        b->setObjectName(QStringLiteral("RBEinteilung%1").arg(i + 1));
        RBEinteilung[static_cast<size_t>(i)] = b;
        e->addWidget(b, i, 0);
        connect(b, &QRadioButton::clicked, this, [this] { RBArbeitszeitClick(); });
    }
    RBEinteilung[0]->setChecked(true);
    RBEinteilung[0]->setObjectName(QStringLiteral("RBArbeitszeit"));
    LblEinheit = tpNeu<QLabel>(einteilen, "LblEinheit", QStringLiteral("Tageseinheit:"));
    EDEinheit = tpZahlEdit(einteilen, "EDEinheit", QStringLiteral("420"), 60);
    UDEinheit = new TUpDown(einteilen);
    UDEinheit->setObjectName(QStringLiteral("UDEinheit"));
    UDEinheit->SetRange(0, 9999);
    UDEinheit->SetAssociate(EDEinheit);
    UDEinheit->SetPosition(420);
    auto* eh = new QHBoxLayout;
    eh->addWidget(EDEinheit);
    eh->addWidget(UDEinheit);
    e->addWidget(LblEinheit, 0, 1);
    e->addLayout(eh, 1, 1);
    BtnCalc = tpNeu<QPushButton>(einteilen, "BtnCalc", QStringLiteral("Berechnen"));
    e->addWidget(BtnCalc, 4, 1);
    g->addWidget(einteilen, 2, 1);

    auto* auswahlBox = tpNeu<QGroupBox>(TSTourZuweisen, "GBAuswahl");
    auswahlBox->setTitle(QStringLiteral("Auswählen der Objekte "));
    auto* s = new QHBoxLayout(auswahlBox);
    BtnSelPrior = tpWerkzeug(auswahlBox, "BtnSelPrior", QStringLiteral("<"), QStringLiteral("Voriger Block"));
    EDSel = tpZahlEdit(auswahlBox, "EDSel", QStringLiteral("0"), 60);
    BtnSelNext = tpWerkzeug(auswahlBox, "BtnSelNext", QStringLiteral(">"), QStringLiteral("Nächster Block"));
    BtnSelAddTop =
        tpWerkzeug(auswahlBox, "BtnSelAddTop", QStringLiteral("+↑"), QStringLiteral("Zeile oberhalb dazu"));
    BtnSelAddBottom = tpWerkzeug(auswahlBox, "BtnSelAddBottom", QStringLiteral("+↓"),
                                 QStringLiteral("Zeile unterhalb dazu"));
    BtnSelUp = tpWerkzeug(auswahlBox, "BtnSelUp", QStringLiteral("↑"), QStringLiteral("Block nach oben"));
    BtnSelDown =
        tpWerkzeug(auswahlBox, "BtnSelDown", QStringLiteral("↓"), QStringLiteral("Block nach unten"));
    for (QWidget* w :
         {static_cast<QWidget*>(BtnSelPrior), static_cast<QWidget*>(EDSel), static_cast<QWidget*>(BtnSelNext),
          static_cast<QWidget*>(BtnSelAddTop), static_cast<QWidget*>(BtnSelAddBottom),
          static_cast<QWidget*>(BtnSelUp), static_cast<QWidget*>(BtnSelDown)})
        s->addWidget(w);
    s->addSpacing(12);
    s->addWidget(tpLabel(auswahlBox, QStringLiteral("Einteilung")));
    EDEinteilung = tpZahlEdit(auswahlBox, "EDEinteilung", QStringLiteral("1"), 60);
    s->addWidget(EDEinteilung);
    BtnFestlegen = tpNeu<QPushButton>(auswahlBox, "BtnFestlegen", QStringLiteral("Festlegen"));
    s->addWidget(BtnFestlegen);
    s->addStretch(1);
    g->addWidget(auswahlBox, 3, 0, 1, 2);

    connect(BtnAutomatisch, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnAutomatischClick(); }); });
    connect(BtnKGZuweisen, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnKGZuweisenClick(); }); });
    connect(BtnCalc, &QPushButton::clicked, this, [this] { Schritt([this] { BtnCalcClick(); }); });
    connect(BtnFestlegen, &QPushButton::clicked, this, [this] { Schritt([this] { BtnFestlegenClick(); }); });
    connect(BtnSelNext, &QToolButton::clicked, this, [this] { BtnSelNextClick(); });
    connect(BtnSelPrior, &QToolButton::clicked, this, [this] { BtnSelPriorClick(); });
    connect(BtnSelAddTop, &QToolButton::clicked, this, [this] { BtnSelGrowClick(true); });
    connect(BtnSelAddBottom, &QToolButton::clicked, this, [this] { BtnSelGrowClick(false); });
    connect(BtnSelUp, &QToolButton::clicked, this, [this] { BtnSelShiftClick(true); });
    connect(BtnSelDown, &QToolButton::clicked, this, [this] { BtnSelShiftClick(false); });
    // The arrow buttons only change this text; the selection of the block follows from here,
    // whether the number was typed or stepped.
    connect(EDSel, &QLineEdit::textChanged, this, [this] { Schritt([this] { EDSelChange(); }); });
    return TSTourZuweisen;
}

// Builds the overview with the tours on the left and the objects of the selected tours on the
// right. Objects are moved by dragging them onto a tour or onto an object of another tour, and a
// date from the calendar can be dropped on a tour.
QWidget* TFOTourenplanung::baueUebersicht()
{
    auto* seite = tpNeu<QWidget>(PageControlBase, "TSTourenuebersicht");
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(2, 2, 2, 2);

    // edit bar
    auto* bearbeiten = new QHBoxLayout;
    bearbeiten->addWidget(tpLabel(seite, QStringLiteral("Tourname:")));
    EDTourname = tpNeu<QLineEdit>(seite, "EDTourname");
    EDTourname->setMaximumWidth(120);
    bearbeiten->addWidget(EDTourname);
    bearbeiten->addWidget(tpLabel(seite, QStringLiteral("Kehrtag:")));
    EDKehrtag = tpZahlEdit(seite, "EDKehrtag", QString(), 50);
    bearbeiten->addWidget(EDKehrtag);
    bearbeiten->addWidget(tpLabel(seite, QStringLiteral("Zuordnung:")));
    EDZuordnung = tpNeu<QLineEdit>(seite, "EDZuordnung");
    EDZuordnung->setMaximumWidth(80);
    bearbeiten->addWidget(EDZuordnung);
    // Button name, caption, hint and the mode for EditSelectedTours. The modes do not follow the
    // button numbers: the third button sends 4 and the fourth sends 3.
    const struct
    {
        const char* name;
        const char* text;
        const char* hint;
        int modus;
    } zuordnen[] = {{"BtnZuordnen1", "Name", "Name der markierten Touren setzen", 1},
                    {"BtnZuordnen2", "Kehrtag", "Kehrtag der markierten Touren setzen", 2},
                    {"BtnZuordnen3", "Kehrtag +", "Kehrtage der markierten Touren aufsteigend setzen", 4},
                    {"BtnZuordnen4", "Zuordnung", "Zuordnung der markierten Touren setzen", 3},
                    {"BtnZuordnen5", "Name +", "Namen der markierten Touren aufsteigend setzen", 5}};
    for (size_t i = 0; i < 5; ++i) {
        const auto& z = zuordnen[i];
        BtnZuordnen[i] = tpWerkzeug(seite, z.name, QString::fromUtf8(z.text), QString::fromUtf8(z.hint));
        bearbeiten->addWidget(BtnZuordnen[i]);
        // Copied out of the table, which is local and gone by the time the button is clicked.
        const int modus = z.modus;
        connect(BtnZuordnen[i], &QToolButton::clicked, this,
                [this, modus] { Schritt([this, modus] { BtnZuordnen1Click(modus); }); });
    }
    BtnTourFilter = tpWerkzeug(seite, "BtnTourFilter", QStringLiteral("Filter"),
                               QStringLiteral("Touren nach Name, Kehrtag und Zuordnung filtern"));
    BtnSelectAll =
        tpWerkzeug(seite, "BtnSelectAll", QStringLiteral("Alle"), QStringLiteral("Alle Touren markieren"));
    BtnTourDel = tpWerkzeug(seite, "BtnTourDel", QStringLiteral("Deaktivieren"),
                            QStringLiteral("Markierte Touren deaktivieren"));
    for (QToolButton* b : {BtnTourFilter, BtnSelectAll, BtnTourDel})
        bearbeiten->addWidget(b);
    bearbeiten->addStretch(1);
    v->addLayout(bearbeiten);

    // marking bar, search box, times and appointments
    auto* markieren = new QHBoxLayout;
    markieren->addWidget(tpLabel(seite, QStringLiteral("Jeden")));
    EDJeden = tpZahlEdit(seite, "EDJeden", QStringLiteral("1"), 40);
    markieren->addWidget(EDJeden);
    markieren->addWidget(tpLabel(seite, QStringLiteral("markieren")));
    markieren->addWidget(tpLabel(seite, QStringLiteral("von/bis")));
    EDVon = tpZahlEdit(seite, "EDVon", QString(), 60);
    EDBis = tpZahlEdit(seite, "EDBis", QString(), 60);
    markieren->addWidget(EDVon);
    markieren->addWidget(EDBis);
    BtnSelectTour =
        tpWerkzeug(seite, "BtnSelectTour", QStringLiteral("Ausführen"), QStringLiteral("Touren markieren"));
    markieren->addWidget(BtnSelectTour);
    markieren->addSpacing(10);
    markieren->addWidget(tpLabel(seite, QStringLiteral("Tour:")));
    EDNeueTour = tpZahlEdit(seite, "EDNeueTour", QString(), 70);
    EDNeueTour->setToolTip(QStringLiteral("Tour suchen oder anlegen"));
    markieren->addWidget(EDNeueTour);
    BtnAktivieren =
        tpWerkzeug(seite, "BtnAktivieren", QStringLiteral("Aktivieren"), QStringLiteral("Tour aktivieren"));
    BtnTourEinfuegen = tpWerkzeug(seite, "BtnTourEinfuegen", QStringLiteral("Einfügen"),
                                  QStringLiteral("Nach dieser Tour eine neue Tour einfügen"));
    BtnTourEntf =
        tpWerkzeug(seite, "BtnTourEntf", QStringLiteral("Entfernen"), QStringLiteral("Tour entfernen"));
    for (QToolButton* b : {BtnAktivieren, BtnTourEinfuegen, BtnTourEntf})
        markieren->addWidget(b);
    markieren->addStretch(1);
    v->addLayout(markieren);

    auto* zeiten = new QHBoxLayout;
    zeiten->addWidget(tpLabel(seite, QStringLiteral("Uhrzeiten einteilen:")));
    RBZeitFix = tpNeu<QRadioButton>(seite, "RBZeitFix", QStringLiteral("Fixe Minuten:"));
    EDFixMinuten = tpZahlEdit(seite, "EDFixMinuten", QStringLiteral("20"), 40);
    RBZeitAuto = tpNeu<QRadioButton>(seite, "RBZeitAuto", QStringLiteral("automatisch"));
    RBZeitAuto->setChecked(true);
    zeiten->addWidget(RBZeitFix);
    zeiten->addWidget(EDFixMinuten);
    zeiten->addWidget(RBZeitAuto);
    BtnSortNeu = tpNeu<QPushButton>(seite, "BtnSortNeu", QStringLiteral("Sortierung neu schreiben"));
    BtnUhrzeiten = tpNeu<QPushButton>(seite, "BtnUhrzeiten", QStringLiteral("Uhrzeiten schreiben"));
    zeiten->addWidget(BtnSortNeu);
    zeiten->addWidget(BtnUhrzeiten);
    zeiten->addSpacing(10);
    zeiten->addWidget(tpLabel(seite, QStringLiteral("Termine:")));
    BtnTermineAusgewaehlt = tpNeu<QPushButton>(seite, "BtnTermineAusgewaehlt", QStringLiteral("Ausgewählte"));
    BtnTermineAlle = tpNeu<QPushButton>(seite, "BtnTermineAlle", QStringLiteral("Alle"));
    zeiten->addWidget(BtnTermineAusgewaehlt);
    zeiten->addWidget(BtnTermineAlle);
    zeiten->addStretch(1);
    v->addLayout(zeiten);

    auto* teiler = tpNeu<QSplitter>(seite, "SplitterUebersicht");
    teiler->setOrientation(Qt::Horizontal);
    v->addWidget(teiler, 1);
    m_uebersichtLinks = tpNeu<QWidget>(teiler, "PNTouren");
    auto* links = new QVBoxLayout(m_uebersichtLinks);
    links->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    BtnReloadTour = tpWerkzeug(m_uebersichtLinks, "BtnReloadTour", QStringLiteral("Neu laden"),
                               QStringLiteral("Tourenliste neu laden"));
    BtnSwitchFilter = tpWerkzeug(m_uebersichtLinks, "BtnSwitchFilter", QStringLiteral("Objekte"),
                                 QStringLiteral("Objekte der markierten Touren anzeigen (F9)"));
    CBAutoObjekte = tpNeu<QCheckBox>(m_uebersichtLinks, "CBAutoObjekte", QStringLiteral("Auto"));
    CBAutoObjekte->setToolTip(QStringLiteral("Objekte der markierten Touren automatisch anzeigen"));
    CBAutoObjekte->setChecked(true);
    kopf->addWidget(BtnReloadTour);
    kopf->addWidget(BtnSwitchFilter);
    kopf->addWidget(CBAutoObjekte);
    kopf->addStretch(1);
    links->addLayout(kopf);
    LVTouren = new TTPListe(m_uebersichtLinks);
    LVTouren->setObjectName(QStringLiteral("LVTouren"));
    LVTouren->setHeaderLabels(kTpTourSpalten);
    // The tours only receive drops. Objects are dragged out of LVObjekte alone.
    LVTouren->setDragEnabled(false);
    links->addWidget(LVTouren, 1);
    auto* verschieben = new QHBoxLayout;
    verschieben->addWidget(tpLabel(m_uebersichtLinks, QStringLiteral("Verschieben ")));
    BtnMoveUp = tpWerkzeug(m_uebersichtLinks, "BtnMoveUp", QStringLiteral("↑"),
                           QStringLiteral("Objekte der markierten Touren nach vor verschieben"));
    BtnMoveBack = tpWerkzeug(m_uebersichtLinks, "BtnMoveBack", QStringLiteral("↓"),
                             QStringLiteral("Objekte der markierten Touren nach hinten verschieben"));
    CBRefresh = tpNeu<QCheckBox>(m_uebersichtLinks, "CBRefresh", QStringLiteral("Refresh"));
    CBRefresh->setChecked(true);
    verschieben->addWidget(BtnMoveUp);
    verschieben->addWidget(BtnMoveBack);
    verschieben->addWidget(CBRefresh);
    verschieben->addStretch(1);
    links->addLayout(verschieben);
    LVObjekte = new TTPListe(teiler);
    LVObjekte->setObjectName(QStringLiteral("LVObjekte"));
    LVObjekte->setHeaderLabels(kTpObjektSpalten);
    LVObjekte->setTextElideMode(Qt::ElideRight);
    teiler->addWidget(m_uebersichtLinks);
    teiler->addWidget(LVObjekte);
    teiler->setSizes({420, 860});

    LVTouren->OnDragOver = [this](const QMimeData& d) { return LVTourenDragOver(d); };
    LVTouren->OnDragDrop = [this](const QMimeData& d, const QPoint& pos) {
        // Capturing by reference is allowed here because Schritt runs the step before it returns.
        Schritt([&] { LVTourenDragDrop(d, tpItemAt(LVTouren, pos)); });
    };
    LVObjekte->OnDragOver = [this](const QMimeData& d) { return LVObjekteDragOver(d); };
    LVObjekte->OnDragDrop = [this](const QMimeData& d, const QPoint& pos) {
        Schritt([&] { LVObjekteDragDrop(d, tpItemAt(LVObjekte, pos)); });
    };
    LVObjekte->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift, bool& erledigt) {
        Schritt([&] { LVObjekteKeyDown(key, shift, erledigt); });
    };
    connect(LVObjekte, &QTreeWidget::itemDoubleClicked, this, [this] { LVObjekteDblClick(); });
    for (QTreeWidget* liste : {static_cast<QTreeWidget*>(LVTouren), static_cast<QTreeWidget*>(LVObjekte)})
        liste->header()->setSectionsClickable(true);
    connect(LVTouren->header(), &QHeaderView::sectionClicked, this, [this](int c) { LVTourenAutoSort(c); });
    connect(LVObjekte->header(), &QHeaderView::sectionClicked, this, [this](int c) { LVObjekteAutoSort(c); });
    connect(LVTouren, &QTreeWidget::itemSelectionChanged, this, [this] { LVTourenSelectItem(); });
    connect(BtnReloadTour, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnReloadTourClick(); }); });
    connect(BtnSwitchFilter, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnSwitchFilterClick(); }); });
    connect(BtnTourFilter, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnTourFilterClick(); }); });
    connect(BtnSelectAll, &QToolButton::clicked, this, [this] { BtnSelectAllClick(); });
    connect(BtnSelectTour, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnSelectTourClick(); }); });
    connect(BtnTourDel, &QToolButton::clicked, this, [this] { Schritt([this] { BtnTourDelClick(); }); });
    connect(BtnMoveUp, &QToolButton::clicked, this, [this] { Schritt([this] { BtnMoveBackClick(true); }); });
    connect(BtnMoveBack, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnMoveBackClick(false); }); });
    connect(EDNeueTour, &QLineEdit::editingFinished, this, [this] { Schritt([this] { EDNeueTourExit(); }); });
    connect(BtnAktivieren, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnAktivierenClick(); }); });
    connect(BtnTourEinfuegen, &QToolButton::clicked, this,
            [this] { Schritt([this] { BtnTourEinfuegenClick(); }); });
    connect(BtnTourEntf, &QToolButton::clicked, this, [this] { Schritt([this] { BtnTourEntfClick(); }); });
    connect(BtnTermineAusgewaehlt, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnTermineSchreibenClick(false); }); });
    connect(BtnTermineAlle, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnTermineSchreibenClick(true); }); });
    connect(BtnSortNeu, &QPushButton::clicked, this, [this] { Schritt([this] { BtnSortClick(false); }); });
    connect(BtnUhrzeiten, &QPushButton::clicked, this, [this] { Schritt([this] { BtnSortClick(true); }); });
    for (QRadioButton* b : {RBZeitFix, RBZeitAuto})
        connect(b, &QRadioButton::clicked, this, [this] { RBZeitAutoClick(); });
    return seite;
}

// Builds the statistics page. Changing the kind or "Nur geladene Objekte" loads the figures again,
// while the two display boxes and the employee only show the loaded figures in another form.
QWidget* TFOTourenplanung::baueStatistik()
{
    auto* seite = tpNeu<QWidget>(PageControlBase, "TSStatistik");
    auto* v = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(tpLabel(seite, QStringLiteral("Auswertung:")));
    const char* const arten[] = {"Kehrgänge (Touren)", "Kehrungen (Routen)", "Alle Kehrungen",
                                 "Nach Monaten"};
    // The position plus one is the kind that LoadStatistik expects, from 1 for passes to 4 for
    // months.
    for (size_t i = 0; i < 4; ++i) {
        RBStatistik[i] = tpNeu<QRadioButton>(seite, "", QString::fromUtf8(arten[i]));
        RBStatistik[i]->setObjectName(QStringLiteral("RBStatistik%1").arg(i + 1));
        kopf->addWidget(RBStatistik[i]);
        connect(RBStatistik[i], &QRadioButton::clicked, this,
                [this] { Schritt([this] { RBStatistik2Click(); }); });
    }
    RBStatistik[0]->setChecked(true);
    CBNurGeladen = tpNeu<QCheckBox>(seite, "CBNurGeladen", QStringLiteral("Nur geladene Objekte"));
    kopf->addWidget(CBNurGeladen);
    kopf->addStretch(1);
    v->addLayout(kopf);
    auto* zwei = new QHBoxLayout;
    CBMitTouren = tpNeu<QCheckBox>(seite, "CBMitTouren", QStringLiteral("Touren einzeln anführen"));
    CBMitMitarbeiter =
        tpNeu<QCheckBox>(seite, "CBMitMitarbeiter", QStringLiteral("Mitarbeiter einzeln anführen"));
    zwei->addWidget(CBMitTouren);
    zwei->addWidget(CBMitMitarbeiter);
    zwei->addWidget(tpLabel(seite, QStringLiteral("Filter Mitarbeiter:")));
    EDStatMitarbeiter = tpNeu<QComboBox>(seite, "EDStatMitarbeiter");
    EDStatMitarbeiter->setMinimumWidth(60);
    zwei->addWidget(EDStatMitarbeiter);
    zwei->addWidget(tpLabel(seite, QStringLiteral("Tageseinheit [min]:")));
    EDStatEinheit = tpZahlEdit(seite, "EDStatEinheit", QStringLiteral("420"), 60);
    zwei->addWidget(EDStatEinheit);
    BtnStatReload = tpWerkzeug(seite, "BtnStatReload", QStringLiteral("Neu laden"),
                               QStringLiteral("Statistik neu laden"));
    zwei->addWidget(BtnStatReload);
    zwei->addStretch(1);
    v->addLayout(zwei);
    LVStatistik = tpNeu<QTreeWidget>(seite, "LVStatistik");
    LVStatistik->setRootIsDecorated(false);
    LVStatistik->setHeaderLabels(kTpStatistikSpalten);
    LVStatistik->header()->setSectionsClickable(true);
    connect(LVStatistik->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { LVStatistikAutoSort(c); });
    v->addWidget(LVStatistik, 1);
    connect(CBNurGeladen, &QCheckBox::clicked, this, [this] { Schritt([this] { RBStatistik2Click(); }); });
    connect(BtnStatReload, &QToolButton::clicked, this, [this] { Schritt([this] { RBStatistik2Click(); }); });
    for (QCheckBox* b : {CBMitTouren, CBMitMitarbeiter})
        connect(b, &QCheckBox::clicked, this, [this] { Schritt([this] { CBMitTourenClick(); }); });
    connect(EDStatMitarbeiter, &QComboBox::currentTextChanged, this,
            [this] { Schritt([this] { CBMitTourenClick(); }); });
    return seite;
}

// Builds the page of help functions, each with a letter that BtnDeleteAllClick switches on. The
// running row number r is shared by the helper and the rows written out below it.
QWidget* TFOTourenplanung::baueHilfen()
{
    auto* seite = tpNeu<QWidget>(PageControlBase, "TSHilfsfunktionen");
    auto* h = new QHBoxLayout(seite);
    auto* links = new QGridLayout;
    h->addLayout(links, 0);
    int r = 0;
    // Adds one row: title, optional "ab Tour" field and button. A null field means that the
    // function has no starting tour. The letter is captured by value in the click handler, since
    // it outlives this call.
    const auto zeile = [&](const char* titel, QLineEdit* abTour, char funktion, const char* knopf) {
        links->addWidget(tpLabel(seite, QString::fromUtf8(titel)), r, 0);
        if (abTour) {
            auto* ab = new QHBoxLayout;
            ab->addWidget(tpLabel(seite, QStringLiteral("ab Tour")));
            ab->addWidget(abTour);
            links->addLayout(ab, r, 1);
        }
        auto* b = tpNeu<QPushButton>(seite, knopf, QStringLiteral("Durchführen"));
        links->addWidget(b, r, 2);
        connect(b, &QPushButton::clicked, this,
                [this, funktion] { Schritt([this, funktion] { BtnDeleteAllClick(funktion); }); });
        ++r;
    };
    EDAbTourB = tpZahlEdit(seite, "EDAbTourB", QStringLiteral("1"), 60);
    EDAbTourC = tpZahlEdit(seite, "EDAbTourC", QStringLiteral("1"), 60);
    EDAbTourD = tpZahlEdit(seite, "EDAbTourD", QStringLiteral("1"), 60);
    zeile("A) Kehrgänge entfernen", nullptr, 'A', "BtnHilfeA");
    zeile("B) Tourenzuordnung entfernen", EDAbTourB, 'B', "BtnHilfeB");
    zeile("C) Kehrtage und Zuordnung aus Touren entfernen.", EDAbTourC, 'C', "BtnHilfeC");
    zeile("D) Datum aus den Touren entfernen", EDAbTourD, 'D', "BtnHilfeD");
    zeile("E) Datum aus den Objekten entfernen", nullptr, 'E', "BtnHilfeE");
    links->addWidget(tpLabel(seite, QStringLiteral("F) Kehrmonate harmonisieren")), r, 0);
    auto* f = new QHBoxLayout;
    auto* fAlle = tpNeu<QPushButton>(seite, "BtnHilfeFAlle", QStringLiteral("Alle Obejkte"));
    auto* fGeladen = tpNeu<QPushButton>(seite, "BtnHilfeFGeladen", QStringLiteral("Geladene"));
    f->addWidget(fAlle);
    f->addWidget(fGeladen);
    // The row counter advances only here, so the label above and these two buttons stay on the
    // same row.
    links->addLayout(f, r++, 1, 1, 2);
    connect(fAlle, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnDeleteAllClick('F', true); }); });
    connect(fGeladen, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnDeleteAllClick('F', false); }); });
    links->addWidget(tpLabel(seite, QStringLiteral("G) Routen auf Tourenplanung ")), r, 0);
    auto* routen = tpNeu<QPushButton>(seite, "BtnRouten", QStringLiteral("Routen anzeigen"));
    links->addWidget(routen, r++, 2);
    connect(routen, &QPushButton::clicked, this, [this] { Schritt([this] { BtnRoutenClick(); }); });
    links->addWidget(tpLabel(seite, QStringLiteral("H) Touren aktivieren / deaktivieren")), r, 0);
    auto* akt = new QVBoxLayout;
    const char* const arten[] = {"Nur verwendete aktivieren", "Alle aktivieren", "Alle deaktivieren"};
    for (size_t i = 0; i < 3; ++i) {
        RBAktivieren[i] = tpNeu<QRadioButton>(seite, "", QString::fromUtf8(arten[i]));
        RBAktivieren[i]->setObjectName(QStringLiteral("RBAktivieren%1").arg(i + 1));
        akt->addWidget(RBAktivieren[i]);
    }
    RBAktivieren[0]->setChecked(true);
    links->addLayout(akt, r, 1);
    auto* hKnopf = tpNeu<QPushButton>(seite, "BtnHilfeH", QStringLiteral("Durchführen"));
    links->addWidget(hKnopf, r++, 2, Qt::AlignTop);
    connect(hKnopf, &QPushButton::clicked, this, [this] { Schritt([this] { BtnTourDeaktivierenClick(); }); });
    // The row behind the last one takes the spare height and keeps the functions together at the
    // top.
    links->setRowStretch(r, 1);

    auto* rechts = tpNeu<QGroupBox>(seite, "GBKeineTouren");
    rechts->setTitle(QStringLiteral("Nicht zugeordnete Objekte"));
    auto* rv = new QVBoxLayout(rechts);
    auto* abrufen = tpNeu<QPushButton>(rechts, "BtnAbrufen", QStringLiteral("Abrufen"));
    rv->addWidget(abrufen, 0, Qt::AlignLeft);
    GridKeineTouren = new TZPXDBGrid(rechts);
    GridKeineTouren->setObjectName(QStringLiteral("GridKeineTouren"));
    GridKeineTouren->SetColumnCaptions(true);
    rv->addWidget(GridKeineTouren, 1);
    h->addWidget(rechts, 1);
    // The letter X has no title of its own in the list on the left; it only reads the objects
    // without a tour into the grid below.
    connect(abrufen, &QPushButton::clicked, this, [this] { Schritt([this] { BtnDeleteAllClick('X'); }); });
    return seite;
}

// Builds the page that takes over the tours from the appointments of a base year. BtnExecute
// writes them, and BtnFinish afterwards lets the autopilot fill the gaps.
QWidget* TFOTourenplanung::baueUebernahme()
{
    auto* seite = tpNeu<QWidget>(PageControlBase, "TSJahresuebernahme");
    auto* v = new QVBoxLayout(seite);
    auto* erklaerung = tpNeu<QLabel>(
        seite, "LblErklaerung",
        QStringLiteral("Die Touren des Arbeitsjahres werden aus den Terminen des Basisjahres übernommen: "
                       "Objekte mit Terminen am selben Tag kommen in dieselbe Tour, in der Reihenfolge ihrer "
                       "Uhrzeiten. Danach werden mit \"Fertigstellen\" die Lücken automatisch gefüllt."));
    erklaerung->setWordWrap(true);
    v->addWidget(erklaerung);
    auto* g = new QGridLayout;
    v->addLayout(g);
    g->addWidget(tpLabel(seite, QStringLiteral("Mitarbeiter:")), 0, 0);
    EDMitarbeiter1 = tpNeu<QComboBox>(seite, "EDMitarbeiter1");
    EDMitarbeiter1->setEditable(true);
    EDMitarbeiter1->setMinimumWidth(80);
    EDMitarbeiter1->setToolTip(
        QStringLiteral("Mitarbeiter aus dem Objektstamm; leer: alle Objekte gemeinsam"));
    g->addWidget(EDMitarbeiter1, 0, 1);
    g->addWidget(tpLabel(seite, QStringLiteral("Touren-Offset:")), 1, 0);
    EDTourOffset = tpZahlEdit(seite, "EDTourOffset", QStringLiteral("0"), 80);
    g->addWidget(EDTourOffset, 1, 1);
    g->addWidget(tpLabel(seite, QStringLiteral("Maximale Anzahl Kehrungen ")), 2, 0);
    EDMaxKehrungen = tpZahlEdit(seite, "EDMaxKehrungen", QStringLiteral("4"), 50);
    g->addWidget(EDMaxKehrungen, 2, 1);
    auto* basis = tpNeu<QGroupBox>(seite, "GBBasis");
    basis->setTitle(QStringLiteral("Basis der Planung "));
    auto* b = new QGridLayout(basis);
    RBTGeplant = tpNeu<QRadioButton>(basis, "RBTGeplant", QStringLiteral("Geplanten Terminen aus dem Jahr"));
    RBTDurchgefuehrt = tpNeu<QRadioButton>(basis, "RBTDurchgefuehrt",
                                           QStringLiteral("Durchgeführten Terminen aus dem Jahr"));
    RBTGeplant->setChecked(true);
    EDJahrPlan = tpZahlEdit(basis, "EDJahrPlan", QString(), 60);
    b->addWidget(RBTGeplant, 0, 0);
    b->addWidget(RBTDurchgefuehrt, 1, 0);
    b->addWidget(EDJahrPlan, 0, 1);
    CBMitplanen = tpNeu<QCheckBox>(basis, "CBMitplanen", QStringLiteral("Aktuelles Jahr mitplanen"));
    b->addWidget(CBMitplanen, 2, 0, 1, 2);
    g->addWidget(basis, 3, 0, 1, 2);
    CBNurTourRouten = tpNeu<QCheckBox>(seite, "CBNurTourRouten", QStringLiteral("Nur Objekte mit Routentyp"));
    g->addWidget(CBNurTourRouten, 4, 0);
    g->addWidget(tpLabel(seite, QStringLiteral("Tourenplanung")), 4, 1);
    g->setColumnStretch(2, 1);
    auto* knoepfe = new QHBoxLayout;
    BtnDelTour = tpNeu<QPushButton>(seite, "BtnDelTour", QStringLiteral("Touren vorher löschen"));
    BtnExecute = tpNeu<QPushButton>(seite, "BtnExecute", QStringLiteral("Ausführen"));
    BtnFinish = tpNeu<QPushButton>(seite, "BtnFinish", QStringLiteral("Fertigstellen"));
    BtnRoutenAufTour = tpNeu<QPushButton>(seite, "BtnRoutenAufTour",
                                          QStringLiteral("Alle Routen auf Tourenplanung umstellen"));
    for (QPushButton* k : {BtnDelTour, BtnExecute, BtnFinish, BtnRoutenAufTour})
        knoepfe->addWidget(k);
    knoepfe->addStretch(1);
    v->addLayout(knoepfe);
    v->addStretch(1);

    connect(BtnDelTour, &QPushButton::clicked, this, [this] { Schritt([this] { BtnDelTourClick(); }); });
    connect(BtnExecute, &QPushButton::clicked, this, [this] { Schritt([this] { BtnExecuteClick(); }); });
    connect(BtnFinish, &QPushButton::clicked, this, [this] { Schritt([this] { BtnFinishClick(); }); });
    connect(BtnRoutenAufTour, &QPushButton::clicked, this,
            [this] { Schritt([this] { BtnRoutenAufTourClick(); }); });
    connect(EDMitarbeiter1, &QComboBox::currentIndexChanged, this, [this] { EDMitarbeiter1Change(); });
    for (QRadioButton* r : {RBTGeplant, RBTDurchgefuehrt})
        connect(r, &QRadioButton::clicked, this, [this] { RBTGeplantClick(); });
    // textEdited reports only what the user types, so the year that OptionChanged sets by code
    // does not come through here.
    connect(EDJahrPlan, &QLineEdit::textEdited, this, [this] { RBTGeplantClick(); });
    return seite;
}

// ------------------------------------------------------------------------------------------ life cycle

void TFOTourenplanung::Schritt(const std::function<void()>& Step)
{
    try {
        Step();
    } catch (const std::exception& e) {
        // A failed step must not leave the window locked behind its progress panel.
        if (PNProgress->isVisible()) ShowProgress(QString(), -2);
        ShowError(e);
    }
}

// Connects a newly set module to the grids, the tour frame, the employee boxes and the progress
// panel. A module of another class leaves m_dm null and the rest undone.
void TFOTourenplanung::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_dm = qobject_cast<TDMTourenplanung*>(GetDataModule());
    if (!m_dm) return;
    // The handler refers to this window, which is why the destructor takes it back. Its answer
    // goes into the caller's flag, so a long run learns in its next step that "Abbruch" was
    // pressed.
    m_dm->OnProgress = [this](const QString& text, int wert, bool& abbrechen) {
        abbrechen = ShowProgress(text, wert);
    };
    FRGrid->SetDataSet(m_dm->TAListe);
    TDMTourDatum* tm = m_dm->GetTourModule();
    // The data source is created once and only pointed to the new data set when the module
    // changes; the same holds for the one below.
    if (!m_srObjekte) m_srObjekte = new TZPDataSource(this);
    m_srObjekte->SetDataSet(tm->TAObjekte);
    GridObjekte->SetDataSource(m_srObjekte);
    if (!m_srKeineTouren) m_srKeineTouren = new TZPDataSource(this);
    m_srKeineTouren->SetDataSet(m_dm->TAKeineTouren);
    GridKeineTouren->SetDataSource(m_srKeineTouren);
    FRTour->SetTourModule(tm);
    fuelleMitarbeiter();
    // A view has a selection model only once it has a model, so this comes after SetDataSet. The
    // flag m_zeileVerbunden prevents a second connection, which would run the handler twice for
    // each change of row.
    QItemSelectionModel* auswahlModell = FRGrid->GridMaster()->selectionModel();
    if (auswahlModell && !m_zeileVerbunden) {
        connect(auswahlModell, &QItemSelectionModel::currentRowChanged, this,
                [this] { DBKehrgangFieldChanged(); });
        m_zeileVerbunden = true;
    }
}

// Reads the employee codes into all three boxes, behind an empty first entry that stands for "no
// restriction". When reading fails, the error is shown and the boxes still get the entries read so
// far.
void TFOTourenplanung::fuelleMitarbeiter()
{
    if (!m_dm) return;
    QStringList codes;
    try {
        if (!m_dm->TAMitarbeiter->Active()) m_dm->TAMitarbeiter->Open();
        for (m_dm->TAMitarbeiter->First(); !m_dm->TAMitarbeiter->Eof(); m_dm->TAMitarbeiter->Next())
            codes << NamedText(m_dm->TAMitarbeiter, "BEZEICHNUNG");
    } catch (const std::exception& e) {
        ShowError(e);
    }
    for (QComboBox* box : {EDMitarbeiter, EDStatMitarbeiter, EDMitarbeiter1}) {
        // Filling would otherwise fire the handlers of the boxes: the filter button would light
        // up, the statistics would be drawn and the tour offset would be rewritten.
        QSignalBlocker sperre(box);
        box->clear();
        box->addItem(QString());
        box->addItems(codes);
        box->setCurrentIndex(0);
    }
}

// Keeps the take-over page on the year before the working year: with 2026 the field shows 2025 and
// the caption offers to plan 2025 as well. A value that is not above 0 is replaced by
// arbeitsjahr().
void TFOTourenplanung::OptionChanged(int Number, const QVariant& Value)
{
    TFOBasisMain::OptionChanged(Number, Value);
    if (Number != kTpJahr) return;
    const int basis = (Value.toInt() > 0 ? Value.toInt() : arbeitsjahr()) - 1;
    EDJahrPlan->setText(QString::number(basis));
    CBMitplanen->setText(QStringLiteral("Touren für Jahr %1 mitplanen").arg(basis));
}

// After changes were dropped, the tour list may still show them, so it is read again, but only if
// the overview was opened before.
void TFOTourenplanung::CancelChanges()
{
    TFOBasisMain::CancelChanges();
    if (m_tourListeGeladen) Schritt([this] { ReloadTourList(); });
}

// The visible progress panel is the sign of a running operation; ShowProgress opens it with -1 and
// closes it with -2.
bool TFOTourenplanung::Busy() const
{
    return PNProgress->isVisible();
}

// Can only refuse. A no from the base class stays, and a running operation adds its own, since the
// window must not vanish while ShowProgress is still being called.
void TFOTourenplanung::FormCloseQuery(bool& CanClose)
{
    TFOBasisMain::FormCloseQuery(CanClose);
    if (Busy()) CanClose = false;
}

// Keeps the progress panel centred. With a window of 1300 by 700 and a panel of 360 by 110 it
// lands at 470, 295.
void TFOTourenplanung::resizeEvent(QResizeEvent* event)
{
    TFOBasisMain::resizeEvent(event);
    PNProgress->move((width() - PNProgress->width()) / 2, (height() - PNProgress->height()) / 2);
}

// F9 loads the objects of the selected tours; F3 steps back and F4 forward, in the work list on
// the planning page and in the tours on the overview.
void TFOTourenplanung::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    TFOBasisMain::FormKeyDown(Key, Shift);
    const bool uebersicht = PageControlBase->currentIndex() == 1;
    if (Key == Qt::Key_F9) {
        Schritt([this] { ShowSelectedTourObjects(); });
    } else if (Key == Qt::Key_F3 || Key == Qt::Key_F4) {
        const bool vor = Key == Qt::Key_F4;
        if (PageControlBase->currentIndex() == 0 && m_dm) {
            if (vor)
                m_dm->TAListe->Next();
            else
                m_dm->TAListe->Prior();
        } else if (uebersicht && LVTouren->topLevelItemCount() > 0) {
            const int i = LVTouren->indexOfTopLevelItem(LVTouren->currentItem());
            // Stops at both ends. Without a current row the index is -1, so F4 gives 0 and F3
            // gives -2, which is raised to 0: either key starts at the first tour.
            const int neu = std::clamp(i + (vor ? 1 : -1), 0, LVTouren->topLevelItemCount() - 1);
            LVTouren->clearSelection();
            LVTouren->setCurrentItem(LVTouren->topLevelItem(neu));
            LVTouren->topLevelItem(neu)->setSelected(true);
        }
    }
}

// Copies widths, column states, choices and numbers into the form storage, called by it just
// before saving. The header states are binary and therefore stored as Base64 text.
void TFOTourenplanung::speichereWerte()
{
    TZPFormStorage* fs = FormStorage();
    fs->SetStoredValue(QStringLiteral("LinkeBreite"), m_linkesPanel->width());
    fs->SetStoredValue(QStringLiteral("TourListeBreite"), m_uebersichtLinks->width());
    fs->SetStoredValue(QStringLiteral("SpaltenTouren"),
                       QString::fromLatin1(LVTouren->header()->saveState().toBase64()));
    fs->SetStoredValue(QStringLiteral("SpaltenObjekte"),
                       QString::fromLatin1(LVObjekte->header()->saveState().toBase64()));
    fs->SetStoredValue(QStringLiteral("SpaltenStatistik"),
                       QString::fromLatin1(LVStatistik->header()->saveState().toBase64()));
    fs->SetStoredValue(QStringLiteral("ObjekteZeigen"), CBAutoObjekte->isChecked());
    fs->SetStoredValue(QStringLiteral("Sortierung"), RBSort1->isChecked() ? 1 : RBSort2->isChecked() ? 2 : 3);
    fs->SetStoredValue(QStringLiteral("Tageseinheit"), EDEinheit->text());
    fs->SetStoredValue(QStringLiteral("FixeMinuten"), EDFixMinuten->text());
    for (int p = 2; p <= 6; ++p)
        fs->SetStoredValue(QStringLiteral("Monat%1").arg(p),
                           CBMonat[static_cast<size_t>(p - 2)]->currentIndex());
    // A grid that never showed its columns would store none over the user's.
    if (TZPAppStorage* raster = rasterSpeicher(); raster && !GridObjekte->EffectiveColumns().isEmpty())
        GridObjekte->SaveLayout(*raster);
}

// Gives the storage for the layout of GridObjekte, separate from that of the form but on the same
// branch. It is created once and belongs to the window. The branch is set again on each call
// because the form's may have changed; without an application storage the answer is null and the
// callers skip the grid.
TZPAppStorage* TFOTourenplanung::rasterSpeicher()
{
    TZPAppStorage* speicher = FormStorage()->AppStorage();
    if (!speicher) return nullptr;
    if (!m_rasterSpeicher) {
        m_rasterSpeicher = new TZPAppStorage(this);
        m_rasterSpeicher->SetRoot(QStringLiteral("Ruvexa"));
    }
    m_rasterSpeicher->SetBranch(speicher->Branch());
    return m_rasterSpeicher;
}

// Brings the stored choices back into the controls. Each value is checked before use, so a missing
// or outdated one leaves the preset in place.
void TFOTourenplanung::FormStorageAfterRestorePlacement()
{
    TFOBasisMain::FormStorageAfterRestorePlacement();
    TZPFormStorage* fs = FormStorage();
    const auto kopf = [fs](QTreeWidget* liste, const char* name) {
        const QByteArray zustand =
            QByteArray::fromBase64(fs->StoredValue(QString::fromLatin1(name)).toString().toLatin1());
        if (!zustand.isEmpty()) liste->header()->restoreState(zustand);
    };
    kopf(LVTouren, "SpaltenTouren");
    kopf(LVObjekte, "SpaltenObjekte");
    kopf(LVStatistik, "SpaltenStatistik");
    // A restored header brings its sort arrow along, but not the order of the rows. The arrow is
    // copied into m_sortierung, so that nachsortieren applies it when the list is filled next.
    for (QTreeWidget* liste : {static_cast<QTreeWidget*>(LVTouren), static_cast<QTreeWidget*>(LVObjekte),
                               static_cast<QTreeWidget*>(LVStatistik)})
        if (liste->header()->isSortIndicatorShown())
            m_sortierung[liste] = {liste->header()->sortIndicatorSection(),
                                   liste->header()->sortIndicatorOrder()};
    CBAutoObjekte->setChecked(fs->StoredValue(QStringLiteral("ObjekteZeigen")).toBool());
    const int sortierung = fs->StoredValue(QStringLiteral("Sortierung")).toInt();
    (sortierung == 1 ? RBSort1 : sortierung == 2 ? RBSort2 : RBSort3)->setChecked(true);
    const QString einheit = fs->StoredValue(QStringLiteral("Tageseinheit")).toString();
    if (tpEinheit(einheit) > 0) {
        EDEinheit->setText(einheit);
        // Setting the text does not move the up-down, so its position is set along with it.
        UDEinheit->SetPosition(tpEinheit(einheit));
    }
    const QString fix = fs->StoredValue(QStringLiteral("FixeMinuten")).toString();
    if (!fix.isEmpty()) EDFixMinuten->setText(fix);
    for (int p = 2; p <= 6; ++p) {
        QComboBox* box = CBMonat[static_cast<size_t>(p - 2)];
        const int i = fs->StoredValue(QStringLiteral("Monat%1").arg(p)).toInt();
        // The range differs: the box of pass 2 has 12 entries, the others have 13.
        if (i >= 0 && i < box->count()) box->setCurrentIndex(i);
    }
    // Gives the left side of a splitter its stored width and leaves the rest to the right: sizes
    // of 560 and 700 with a stored 400 become 400 and 860. A width of 0 or one that fills the
    // whole splitter is ignored, as the right side would disappear.
    const auto breite = [](QWidget* panel, int b) {
        auto* teiler = qobject_cast<QSplitter*>(panel->parentWidget());
        if (!teiler || b <= 0) return;
        QList<int> groessen = teiler->sizes();
        const int summe = groessen.value(0) + groessen.value(1);
        if (summe > b) teiler->setSizes({b, summe - b});
    };
    m_linkeBreite = fs->StoredValue(QStringLiteral("LinkeBreite")).toInt();
    breite(m_linkesPanel, m_linkeBreite);
    breite(m_uebersichtLinks, fs->StoredValue(QStringLiteral("TourListeBreite")).toInt());
    if (TZPAppStorage* raster = rasterSpeicher()) {
        try {
            GridObjekte->LoadLayout(*raster);
        } catch (const std::exception&) {
            // Without the stored columns the grid shows the data set's own.
        }
    }
    // Checking a radio button by code does not sort, so the restored order is applied here.
    Schritt([this] { RBSort1Click(); });
}

// ------------------------------------------------------------------------------------------ progress

bool TFOTourenplanung::ShowProgress(const QString& Text, int Value)
{
    if (Value == -1) {
        // Clears the wish to stop from an earlier run, which would otherwise end the new one at
        // its first step.
        m_abbrechen = false;
        LblProgress->setText(Text + QStringLiteral("  "));
        PBProgress->setValue(0);
        PNProgress->move((width() - PNProgress->width()) / 2, (height() - PNProgress->height()) / 2);
        PNProgress->show();
        PNProgress->raise();
        // Step calls process events, so the user could click into the assignment while it is
        // running. Disabling PCZuweisen prevents that and is also what PageControlBaseChanging
        // checks.
        PCZuweisen->setEnabled(false);
        PageControlBase->tabBar()->setEnabled(false);
        return false;
    }
    if (Value == -2) {
        PNProgress->hide();
        PCZuweisen->setEnabled(true);
        PageControlBase->tabBar()->setEnabled(true);
        return m_abbrechen;
    }
    // Lets "Abbruch" be clicked between the steps of the loop.
    QCoreApplication::processEvents();
    LblProgress->setText(Text + QStringLiteral("  "));
    // Values outside 1 to 99 change only the text and leave the bar where it stands.
    if (Value >= 1 && Value <= 99) PBProgress->setValue(Value);
    return m_abbrechen;
}

// ------------------------------------------------------------------------------------------ work list

QList<quint64> TFOTourenplanung::auswahl() const
{
    return FRGrid->GridMaster()->SelectedBookmarks();
}

// The criteria on screen no longer match the shown list, so "Filter" becomes available;
// BtnFilterClick disables it again.
void TFOTourenplanung::filterAn() const
{
    BtnFilter->setEnabled(true);
}

// Loads the work list for pass 1, sorts it and opens the assignment page with the choice by sweep
// months, which the autopilot also needs.
void TFOTourenplanung::BtnLadenClick()
{
    LblStatus->setVisible(false);
    {
        TBusyCursor sanduhr;
        m_dm->LoadListe(1);
    }
    RBSort1Click();
    TSKehrgaenge->setEnabled(true);
    RBKgZuordnen3->setChecked(true);
    RBKgZuordnen2Click();
    LblStatus->setVisible(true);
    DBKehrgangFieldChanged();
}

// Sorts the work list by the chosen field and moves to its first row, so the previous position is
// lost. FormStorageAfterRestorePlacement, BtnLadenClick and AssignByMonths call it as well.
void TFOTourenplanung::RBSort1Click()
{
    if (!m_dm) return;
    const QString feld = RBSort1->isChecked()   ? QStringLiteral("OBJEKT")
                         : RBSort2->isChecked() ? QStringLiteral("KEHRBUCH")
                                                : QStringLiteral("TOURFOLGE");
    m_dm->TAListe->SortOnFields(feld);
    m_dm->TAListe->First();
}

void TFOTourenplanung::CBKgZugewiesenClick()
{
    filterAn();
}

// Ticking the box only shows the number field; "Filter" becomes available once a number is typed.
// Removing the tick lifts the restriction and enables the button at once.
void TFOTourenplanung::CBAnzahlKehrungenClick()
{
    EDAnzahlKehrungen->setVisible(CBAnzahlKehrungen->isChecked());
    if (!CBAnzahlKehrungen->isChecked()) filterAn();
}

// Builds the filter text for ApplyListFilter: one letter for completeness, then one digit per
// pass, "2" for a ticked one. With "zugewiesen" ticked and only pass 2 chosen the result is
// "J121111". It also sets m_kehrgang, so it has to run before anything that depends on the current
// pass.
QString TFOTourenplanung::BuildKehrgangFilter()
{
    const Qt::CheckState zustand = CBKgZugewiesen->checkState();
    QString filter = zustand == Qt::Checked     ? QStringLiteral("J")
                     : zustand == Qt::Unchecked ? QStringLiteral("N")
                                                : QStringLiteral("X");
    int anzahl = 0;
    int einziger = 0;
    for (int p = 1; p <= 6; ++p) {
        const bool an = CBKehrgang[static_cast<size_t>(p - 1)]->isChecked();
        filter += an ? QLatin1Char('2') : QLatin1Char('1');
        if (an) {
            ++anzahl;
            einziger = p;
        }
    }
    // Exactly one ticked pass gives its number, several give -1 and none gives 0. Only a value
    // above 0 allows tours to be assigned.
    m_kehrgang = anzahl == 1 ? einziger : anzahl > 1 ? -1 : 0;
    return filter;
}

// Shows the tour page only for a single pass and switches to it; in every other case the page is
// hidden and the one for the passes comes to the front.
void TFOTourenplanung::ShowAssignPage()
{
    const int tab = PCZuweisen->indexOf(TSTourZuweisen);
    PCZuweisen->setTabVisible(tab, m_kehrgang > 0);
    if (m_kehrgang > 0)
        PCZuweisen->setCurrentWidget(TSTourZuweisen);
    else
        PCZuweisen->setCurrentWidget(TSKehrgaenge);
}

// Applies the criteria to the work list. The page chosen at the start is provisional, because
// ShowAssignPage decides at the end from the number of ticked passes. The autopilot calls this
// once per pass.
void TFOTourenplanung::BtnFilterClick()
{
    TBusyCursor sanduhr;
    LblStatus->setVisible(false);
    if (CBKgZugewiesen->checkState() == Qt::Checked)
        PCZuweisen->setCurrentWidget(TSTourZuweisen);
    else if (CBKgZugewiesen->checkState() == Qt::Unchecked)
        PCZuweisen->setCurrentWidget(TSKehrgaenge);
    const QString filter = BuildKehrgangFilter();
    // -1 stands for no restriction on the number of sweeps; a ticked box with unreadable text
    // counts as 1.
    const int anzahl = CBAnzahlKehrungen->isChecked() ? zahl(EDAnzahlKehrungen, 1) : -1;
    m_dm->ApplyListFilter(filter, anzahl, EDMitarbeiter->currentText().trimmed(), GetEinteilungMode());
    ShowAssignPage();
    BtnFilter->setEnabled(false);
    LblStatus->setVisible(true);
    // Needs one definite pass and therefore comes after BuildKehrgangFilter has set it.
    if (m_kehrgang > 0) FRTour->ShowCurrentTour();
}

// Assigns the ticked pattern to the selected rows; ticks on passes 1 and 4 give "211211". The
// selection is read before it is cleared. Afterwards the filter may no longer fit the rows, so it
// is offered again.
void TFOTourenplanung::BtnZuweisen1Click(bool Alle)
{
    TZPXDBGrid* grid = FRGrid->GridMaster();
    if (Alle) grid->SelectAll();
    QString kehrgang;
    for (QCheckBox* b : CBZuweisen)
        kehrgang += b->isChecked() ? QLatin1Char('2') : QLatin1Char('1');
    // Without a selection the current row is taken. The two other ways of assigning do not do this
    // and pass the empty selection on.
    if (grid->SelectedBookmarks().isEmpty()) grid->SetCurrentRowSelected(true);
    m_dm->AssignKehrgang(kehrgang, auswahl());
    grid->ClearSelection();
    filterAn();
    DBKehrgangFieldChanged();
}

// Hands over the start dates of passes 2 to 6 in this order; pass 1 has no field, because it
// starts on 1 January.
void TFOTourenplanung::BtnZuweisen2Click(bool Alle)
{
    TZPXDBGrid* grid = FRGrid->GridMaster();
    if (Alle) grid->SelectAll();
    std::array<QDate, 5> daten;
    for (size_t i = 0; i < 5; ++i)
        daten[i] = EDV[i]->date();
    m_dm->KehrgangFromDates(auswahl(), daten);
    grid->ClearSelection();
    filterAn();
    DBKehrgangFieldChanged();
}

void TFOTourenplanung::BtnZuweisen3Click(bool Alle)
{
    AssignByMonths(Alle, false);
}

// Assigns passes by their start months. Shared by the buttons of the third way, which never skip
// rows, and the autopilot, which skips complete ones in some modes.
void TFOTourenplanung::AssignByMonths(bool Alle, bool Ueberspringen)
{
    TZPXDBGrid* grid = FRGrid->GridMaster();
    if (Alle) grid->SelectAll();
    std::array<int, 5> monate{};
    for (size_t i = 0; i < 5; ++i) {
        const int pos = CBMonat[i]->currentIndex();
        // Turns the list position into a month: "März" at index 2 becomes 3, and the "Kein" entry
        // at index 12 becomes 13, which the module reads as "no such pass".
        monate[i] = pos >= 12 ? 13 : pos + 1;
    }
    m_dm->KehrgangFromMonths(auswahl(), monate, Ueberspringen);
    // Sorted again because the rows were changed; this also returns to the first row.
    RBSort1Click();
    grid->ClearSelection();
    filterAn();
    DBKehrgangFieldChanged();
}

// Enables the fields and buttons of the chosen way and disables those of the two others. The table
// ties each radio button to its controls, so a further control belongs into its row.
void TFOTourenplanung::RBKgZuordnen2Click()
{
    const std::array<std::pair<QRadioButton*, std::array<QWidget*, 3>>, 3> optionen = {{
        {RBKgZuordnen1, {PNKehrgaenge, BtnZuweisen1, BtnZuweisen1Alle}},
        {RBKgZuordnen2, {PNDaten, BtnZuweisen2, BtnZuweisen2Alle}},
        {RBKgZuordnen3, {PNMonate, BtnZuweisen3, BtnZuweisen3Alle}},
    }};
    for (const auto& [knopf, teile] : optionen)
        for (QWidget* w : teile)
            w->setEnabled(knopf->isChecked());
    // The autopilot assigns passes by the start months itself, so it is available only together
    // with the third way, whose fields it reads.
    GBAutopilot->setEnabled(RBKgZuordnen3->isChecked());
    QPalette p = GBAutopilot->palette();
    p.setColor(QPalette::Window,
               RBKgZuordnen3->isChecked() ? palette().color(QPalette::Window) : kTpInactiveCaption);
    GBAutopilot->setPalette(p);
}

// Moves the following pass to two months after the changed one. Setting that date fires the same
// handler for the next pass, so the change runs through to pass 6: 15 February for pass 2 gives 15
// April, 15 June, 15 August and 15 October. Dates entered by hand in later passes are overwritten.
void TFOTourenplanung::EDV1ChangeDate(int Kehrgang)
{
    if (m_setztDatum || Kehrgang < 2 || Kehrgang > 5) return;
    // EDV starts with pass 2 at index 0, so the field of the next pass has the index Kehrgang - 1
    // and the changed field Kehrgang - 2.
    QDateEdit* naechste = EDV[static_cast<size_t>(Kehrgang - 1)];
    naechste->setDate(AddMonths(2, EDV[static_cast<size_t>(Kehrgang - 2)]->date()));
}

// Shows the passes of the current row in the six frames and checks them against its number of
// sweeps. Without a loaded row all frames appear unassigned and the warning is off.
void TFOTourenplanung::DBKehrgangFieldChanged()
{
    data::DataSet* ds = m_dm ? m_dm->TAListe : nullptr;
    const bool zeile = ds && ds->Active() && !ds->IsEmpty();
    const QString kehrgang = zeile ? NamedText(ds, "KEHRGANG") : QString();
    const int kehrungen = zeile ? NamedValue(ds, "ANZAHLKEHRUNGEN").toInt() : 0;
    int zweier = 0;
    for (size_t p = 0; p < 6; ++p) {
        // A text that is too short gives an empty piece here and counts as not assigned.
        const bool an = kehrgang.mid(static_cast<int>(p), 1) == QLatin1String("2");
        zweier += an ? 1 : 0;
        QPalette pal = PNKg[p]->palette();
        pal.setColor(QPalette::Window,
                     an ? palette().color(QPalette::Highlight) : palette().color(QPalette::Window));
        pal.setColor(QPalette::WindowText,
                     an ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::WindowText));
        PNKg[p]->setPalette(pal);
    }
    QPalette rahmen = PNKehrgaenge->palette();
    // A row without any pass is merely unplanned and gives no warning. "212111" has two passes, so
    // with three sweeps the background turns red.
    const bool falsch = zweier > 0 && zweier != kehrungen;
    rahmen.setColor(QPalette::Window, falsch ? kTpRahmenRot : palette().color(QPalette::Window));
    PNKehrgaenge->setPalette(rahmen);
    // Records the result of the check as a property too, so that it can be read without looking at
    // the colour.
    PNKehrgaenge->setProperty("falsch", falsch);
}

// Has the module sum up the selected rows and shows objects, passes and minutes in the frame below
// the tour.
void TFOTourenplanung::FRGridGridMasterSelectedRowsChanged()
{
    if (!m_dm) return;
    FRTourdaten->ShowSummary(m_dm->SummariseSelection(auswahl()));
}

// Refreshes everything that depends on the selection. Selecting by code does not pass through
// eventFilter, so such handlers call this themselves.
void TFOTourenplanung::auswahlGeaendert()
{
    FRGridGridMasterSelectedRowsChanged();
    DBKehrgangFieldChanged();
}

// Called for the cells of the work list; the values come from the row on which TAListe stands at
// that moment. Odd numbers in Einteilung are green and even ones plain, which makes the border
// between two days visible, and selected rows get blue text.
void TFOTourenplanung::GridMasterPaintColumnCell(QColor& Background, QColor& Font)
{
    if (!m_dm) return;
    const bool ungerade = NamedValue(m_dm->TAListe, "Einteilung").toInt() % 2 != 0;
    Background = ungerade ? kTpMoneyGreen : palette().color(QPalette::Base);
    const quint64 b = m_dm->TAListe->GetBookmark();
    if (FRGrid->GridMaster()->SelectedBookmarks().contains(b)) Font = Qt::blue;
}

// ------------------------------------------------------------------------------------------ tour assignment

int TFOTourenplanung::GetEinteilungMode() const
{
    for (size_t i = 0; i < 5; ++i)
        if (RBEinteilung[i]->isChecked()) return static_cast<int>(i) + 1;
    return 0;
}

// The same for the autopilot box; the numbers mean the same modes as in GetEinteilungMode.
int TFOTourenplanung::GetAutoMode() const
{
    for (size_t i = 0; i < 5; ++i)
        if (RBAuto[i]->isChecked()) return static_cast<int>(i) + 1;
    return 0;
}

// Divides the filtered list into blocks for the current pass without assigning tours yet. Only the
// colours change on screen, hence the repaint.
void TFOTourenplanung::BtnCalcClick()
{
    m_dm->PrecalcEinteilung(m_kehrgang, GetEinteilungMode(), zahl(EDEinheit, 420));
    FRGrid->GridMaster()->viewport()->update();
}

void TFOTourenplanung::BtnKGZuweisenClick()
{
    m_dm->AssignCurrentTourToSelection(m_kehrgang, auswahl());
    FRGrid->GridMaster()->viewport()->update();
}

// Assigns tours to all rows by their block, beginning with the tour that is current in the tour
// module, or with tour 1 and day 0 when there is none. The start has to be set before the
// assignment, which counts on from it.
void TFOTourenplanung::BtnAutomatischClick()
{
    TDMTourDatum* tm = TourModule();
    const bool tour = tm->TAMaster->Active() && !tm->TAMaster->IsEmpty();
    m_dm->SetStartTour(tour ? NamedValue(tm->TAMaster, "ID").toInt() : 1,
                       tour ? NamedValue(tm->TAMaster, "KEHRTAG").toInt() : 0);
    m_dm->AssignToursFromEinteilung(m_kehrgang, EDMitarbeiter->currentText());
    FRTour->ShowCurrentTour();
}

// Puts the selected rows into the block entered by hand, 1 when the field holds no number; the
// colours then follow from the repaint.
void TFOTourenplanung::BtnFestlegenClick()
{
    m_dm->SetEinteilung(zahl(EDEinteilung, 1), auswahl());
    FRGrid->GridMaster()->viewport()->update();
}

// Raises the block number; the changed text makes EDSelChange select the rows of that block.
void TFOTourenplanung::BtnSelNextClick()
{
    EDSel->setText(QString::number(zahl(EDSel) + 1));
    EDEinteilung->setText(EDSel->text());
}

// Stops at 0. When 0 is already shown, the text stays the same, no change is signalled and the
// selection is left alone.
void TFOTourenplanung::BtnSelPriorClick()
{
    EDSel->setText(QString::number(std::max(0, zahl(EDSel) - 1)));
    EDEinteilung->setText(EDSel->text());
}

// Extends the selected block by one row at the top or at the bottom.
void TFOTourenplanung::BtnSelGrowClick(bool Oben)
{
    FRGrid->GridMaster()->ResizeSelection(Oben ? 1 : 0, Oben ? 0 : 1);
    auswahlGeaendert();
}

// Adds a row on one side and removes one on the other, so the block moves but keeps its size: rows
// 5 to 8 moved up become rows 4 to 7.
void TFOTourenplanung::BtnSelShiftClick(bool Oben)
{
    FRGrid->GridMaster()->ResizeSelection(Oben ? 1 : -1, Oben ? -1 : 1);
    auswahlGeaendert();
}

// Selects all rows whose Einteilung equals the entered block, shows the tour with that number and
// refreshes the summary. The whole list is searched, since the rows of a block need not be
// adjacent after sorting.
void TFOTourenplanung::EDSelChange()
{
    if (!m_dm) return;
    const int block = zahl(EDSel);
    TZPXDBGrid* grid = FRGrid->GridMaster();
    data::DataSet* ds = m_dm->TAListe;
    grid->ClearSelection();
    int letzte = 0;
    quint64 letzteZeile = 0;
    // Keeps the grid from following each step of the search; EnableControls below has to match it.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next())
        if (!NamedIsNull(ds, "Einteilung") && NamedValue(ds, "Einteilung").toInt() == block) {
            grid->SetCurrentRowSelected(true);
            letzte = NamedValue(ds, "Einteilung").toInt();
            letzteZeile = ds->GetBookmark();
        }
    // Returns to the last row of the block, as the loop has run to the end of the list.
    if (letzteZeile) ds->GotoBookmark(letzteZeile);
    ds->EnableControls();
    // Block 0 is selected like any other, but no tour is looked up for it or for a block without
    // rows.
    if (letzte > 0) {
        TourModule()->LocateTour(letzte, true, QString());
        FRTour->ShowCurrentTour();
    }
    EDEinteilung->setText(EDSel->text());
    auswahlGeaendert();
}

// The day unit counts only for the modes working time, objects and services; for last year's split
// and for filling gaps the fields are hidden.
void TFOTourenplanung::RBArbeitszeitClick()
{
    const bool einheit = GetEinteilungMode() >= 1 && GetEinteilungMode() <= 3;
    for (QWidget* w : {static_cast<QWidget*>(LblEinheit), static_cast<QWidget*>(EDEinheit),
                       static_cast<QWidget*>(UDEinheit)})
        w->setVisible(einheit);
}

// The same rule for the autopilot box. Filling gaps also has no use for allocations, starting tour
// and thousands, so those are hidden in mode 5.
void TFOTourenplanung::RBAutoArbeitszeitClick()
{
    const int modus = GetAutoMode();
    const bool einheit = modus >= 1 && modus <= 3;
    for (QWidget* w : {static_cast<QWidget*>(LblAutoEinheit), static_cast<QWidget*>(EDAutoEinheit),
                       static_cast<QWidget*>(UDAutoEinheit)})
        w->setVisible(einheit);
    const bool luecken = modus == 5;
    for (QWidget* w : {static_cast<QWidget*>(LblZuordnungen), static_cast<QWidget*>(EDZuordnungen),
                       static_cast<QWidget*>(LblStarttour), static_cast<QWidget*>(EDStarttour),
                       static_cast<QWidget*>(CB1000er)})
        w->setVisible(!luecken);
}

// Carries the day unit over to the assignment page and the statistics; changes made there do not
// come back here.
void TFOTourenplanung::EDAutoEinheitChange()
{
    EDEinheit->setText(EDAutoEinheit->text());
    EDStatEinheit->setText(EDAutoEinheit->text());
}

// Runs the whole planning without further questions: passes by start month, then for each pass
// filter, split and tours, and a report at the end. It works by setting the controls of the other
// page and calling their handlers, so those controls show the state of the last pass afterwards.
void TFOTourenplanung::BtnAutopilotClick()
{
    if (MessageDlg(tpZeilen({"Es werden alle Objekte der Liste automatisch eingeteilt",
                             "Dieser Vorgang kann einige Minuten ggf. Stunden dauern!", "Weitermachen?"}),
                   TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    // BtnFilterClick reads this field, and a name left in it would confine the run to one
    // employee.
    EDMitarbeiter->setCurrentText(QString());
    const int modus = GetAutoMode();
    // BtnFilterClick and BtnCalcClick take mode and day unit from the assignment page, so both are
    // copied there before the loop.
    if (modus >= 1) RBEinteilung[static_cast<size_t>(modus - 1)]->setChecked(true);
    RBArbeitszeitClick();
    EDEinheit->setText(EDAutoEinheit->text());
    UDEinheit->SetPosition(tpUpDownZahl(*UDAutoEinheit));
    EDStatEinheit->setText(EDAutoEinheit->text());
    m_dm->ResetKehrgangWithoutSweeps();
    CBKgZugewiesen->setCheckState(Qt::Unchecked);
    for (QCheckBox* b : CBKehrgang)
        b->setChecked(false);
    // For last year's split and for filling gaps, rows whose passes are already complete stay as
    // they are; the other modes assign every row anew.
    AssignByMonths(true, modus == 4 || modus == 5);
    const int start = zahl(EDStarttour, 1);
    // Filling gaps ignores the thousands even when the hidden box is still ticked.
    const bool tausender = CB1000er->isChecked() && modus != 5;
    m_dm->SetStartTour(start, -1);
    for (int p = 1; p <= 6; ++p) {
        CBKgZugewiesen->setCheckState(Qt::Checked);
        for (size_t i = 0; i < 6; ++i)
            CBKehrgang[i]->setChecked(static_cast<int>(i) + 1 == p);
        int tour = start;
        // Gives each pass its own thousand: start 1 leads to 1001, 2001 and so on up to 6001. A
        // start that already carries a thousand loses it first, so 1005 becomes 2005 in pass 2.
        if (tausender) tour = (start >= 1000 ? start % 1000 : start) + p * 1000;
        // Without thousands only pass 1 sets a start; the later passes go on from where the module
        // stands after the previous one.
        if (tausender || p == 1) m_dm->SetStartTour(tour, -p);
        // The order matters: the filter sets m_kehrgang and limits the list to complete rows of
        // this pass, the calculation splits exactly those rows, and the assignment turns the
        // blocks into tours.
        BtnFilterClick();
        BtnCalcClick();
        m_dm->AssignToursFromEinteilung(p, EDZuordnungen->text());
    }
    AutopilotBericht();
}

// Stays silent when every object was given a tour. Otherwise one message names the objects,
// separated by those with too few passes, which the loop's filter left out, and those that got no
// tour although their passes are complete.
void TFOTourenplanung::AutopilotBericht()
{
    // An object with sweep months that got no tour would otherwise simply be missing from every pass's
    // list: the clerk learns which objects and why.
    const TDMTourenplanung::TNichtEingeteilt offen = m_dm->NichtEingeteilt();
    if (offen.Unvollstaendig.isEmpty() && offen.OhneTour.isEmpty()) return;
    // Shows at most ten objects so that the message stays readable; with twelve, ten are listed,
    // followed by " ...".
    const auto liste = [](const QStringList& objekte) {
        const qsizetype gezeigt = std::min<qsizetype>(objekte.size(), 10);
        return objekte.mid(0, gezeigt).join(QStringLiteral(", ")) +
               (objekte.size() > gezeigt ? QStringLiteral(" ...") : QString());
    };
    QStringList zeilen{QStringLiteral("Der Autopilot hat %1 von %2 Objekten der Arbeitsliste keine Tour gegeben.")
                           .arg(offen.Unvollstaendig.size() + offen.OhneTour.size())
                           .arg(offen.Objekte)};
    if (!offen.Unvollstaendig.isEmpty())
        zeilen << QStringLiteral("Mehr Kehrungen als Kehrgänge (zwei Kehrmonate in einem Kehrgang): %1. Bitte die "
                                 "Kehrgänge unter \"Kehrgänge zuweisen\" von Hand setzen oder die Startmonate der "
                                 "Kehrgänge ändern.")
                      .arg(liste(offen.Unvollstaendig));
    if (!offen.OhneTour.isEmpty())
        zeilen << QStringLiteral("Ohne Tour trotz vollständiger Kehrgänge: %1.").arg(liste(offen.OhneTour));
    MessageDlg(zeilen.join(QStringLiteral("\r\n")), TMsgDlgType::Warning, mbOK);
}

// Completes the take-over: saves, reloads the work list and starts the autopilot in the mode for
// filling gaps. Saving comes first, because the list is loaded anew. The autopilot still asks
// before it begins.
void TFOTourenplanung::BtnFinishClick()
{
    SaveChanges();
    PageControlBase->setCurrentIndex(0);
    // Index 4 is mode 5. The handler below has to be called by hand, since setting the button does
    // not click it.
    RBAuto[4]->setChecked(true);
    RBAutoArbeitszeitClick();
    BtnLadenClick();
    BtnAutopilotClick();
}

// ------------------------------------------------------------------------------------------ pages

bool TFOTourenplanung::PageControlBaseChanging() const
{
    return PCZuweisen->isEnabled();
}

// Prepares the page just opened. The statistics take over the day unit of the assignment page on
// each change of page and are loaded on each visit, while the tours are loaded only on the first.
void TFOTourenplanung::PageControlBaseChange()
{
    EDStatEinheit->setText(EDEinheit->text());
    const QWidget* seite = PageControlBase->currentWidget();
    if (seite && seite->objectName() == QLatin1String("TSTourenuebersicht")) {
        if (TDMHints* hints = TDMHints::instance()) hints->ShowTip(kTpTippEinfuegen, BtnTourEinfuegen);
        if (!m_tourListeGeladen && m_dm) {
            Schritt([this] {
                // The first load shows all tours, so a filter left in the module is cleared.
                TourModule()->SetTourFilter(QString(), QString(), QString());
                ReloadTourList();
            });
        }
    } else if (seite && seite->objectName() == QLatin1String("TSStatistik")) {
        Schritt([this] { RBStatistik2Click(); });
    }
}

// While ReloadTourList fills the list, the selection changes without the user's doing; those
// signals are ignored.
void TFOTourenplanung::LVTourenSelectItem()
{
    if (m_fuellt) return;
    TimerObjekte->StartOnce();
}

// Fills LVObjekte with the objects of the selected tours. The timer is stopped first, so a load by
// F9 or by the button also settles one that is still waiting.
void TFOTourenplanung::ShowSelectedTourObjects()
{
    TimerObjekte->Stop();
    if (m_fuellt || !m_dm) return;
    // With "Auto" off the list is emptied, so it does not go on showing objects of an earlier
    // selection.
    if (!CBAutoObjekte->isChecked()) {
        LVObjekte->clear();
        return;
    }
    // The order chosen on the planning page applies here too, unless the user has clicked a column
    // title: then nachsortieren sorts once more.
    const QString sortierung = RBSort1->isChecked()   ? QStringLiteral("OBJEKT")
                               : RBSort2->isChecked() ? QStringLiteral("KEHRBUCH")
                                                      : QStringLiteral("TOURFOLGE");
    TourModule()->LoadTourObjects(SelectedCaptions(LVTouren), LVObjekte, sortierung);
    nachsortieren(LVObjekte);
    // Loading creates the rows afresh, so their colours have to be set again.
    for (int i = 0; i < LVObjekte->topLevelItemCount(); ++i)
        LVObjekteCustomDrawItem(LVObjekte->topLevelItem(i));
}

// Loads the tours again and returns to the same position, by row and not by tour number: after a
// tour was removed, the one that moved up is selected.
void TFOTourenplanung::ReloadTourList()
{
    if (!m_dm) return;
    const int vorher = LVTouren->indexOfTopLevelItem(LVTouren->currentItem());
    {
        // Sets m_fuellt for the length of the block. The braces assign true and bind the
        // reference, and the destructor resets the flag even when loading throws; otherwise the
        // list would ignore every later selection.
        struct Fuellen
        {
            bool& f;
            ~Fuellen() { f = false; }
        } fuellen{m_fuellt = true};
        TourModule()->LoadTourList(LVTouren);
        nachsortieren(LVTouren);
        if (vorher >= 0 && vorher < LVTouren->topLevelItemCount()) {
            LVTouren->setCurrentItem(LVTouren->topLevelItem(vorher));
            LVTouren->topLevelItem(vorher)->setSelected(true);
        }
    }
    m_tourListeGeladen = true;
}

void TFOTourenplanung::BtnSwitchFilterClick()
{
    ShowSelectedTourObjects();
}

void TFOTourenplanung::BtnReloadTourClick()
{
    ReloadTourList();
}

// Accepts objects from LVObjekte and dates from the calendar. dragEnterEvent and dragMoveEvent ask
// here while the pointer moves, so it only looks at the format.
bool TFOTourenplanung::LVTourenDragOver(const QMimeData& Data) const
{
    return Data.hasFormat(QString::fromLatin1(TTPListe::kObjekteFormat)) ||
           Data.hasFormat(QLatin1String(TZPCalendar::kDragMimeType));
}

// Gives a tour the dropped date or moves the selected objects into it. Date and employee come from
// the shared values of the calendar's drag, not from the mime data.
void TFOTourenplanung::LVTourenDragDrop(const QMimeData& Data, QTreeWidgetItem* Ziel)
{
    if (!Ziel) return;
    TDMTourDatum* tm = TourModule();
    if (Data.hasFormat(QLatin1String(TZPCalendar::kDragMimeType))) {
        const QVariant datum = DragDatum();
        if (datum.isNull()) return;
        QList<QTreeWidgetItem*> touren{Ziel};
        const QList<QTreeWidgetItem*> markiert = LVTouren->selectedItems();
        // Dropped on one of several marked tours, the date goes to all of them; dropped on an
        // unmarked tour, it goes to that one alone.
        if (markiert.size() > 1 && markiert.contains(Ziel)) touren = markiert;
        for (QTreeWidgetItem* t : touren)
            tm->SetTourDate(DragMitarbeiter(), t->text(0).toInt(), datum.toDate());
        ReloadTourList();
        return;
    }
    // The objects are taken from LVObjekte. With "Refresh" off the list stays as it was, which
    // allows several moves in a row without reloading.
    if (tm->MoveObjectsToTour(Ziel->text(0), LVObjekte) && CBRefresh->isChecked()) ShowSelectedTourObjects();
}

bool TFOTourenplanung::LVObjekteDragOver(const QMimeData& Data) const
{
    return Data.hasFormat(QString::fromLatin1(TTPListe::kObjekteFormat));
}

// Dropping onto an object means "into the same tour as this one". A row that belongs to no tour,
// for which TourOfItem gives no number above 0, is no target.
void TFOTourenplanung::LVObjekteDragDrop(const QMimeData& Data, QTreeWidgetItem* Ziel)
{
    if (!Ziel || !LVObjekteDragOver(Data)) return;
    TDMTourDatum* tm = TourModule();
    const int tour = tm->TourOfItem(Ziel);
    if (tour <= 0) return;
    if (tm->MoveObjectsToTour(QString::number(tour), LVObjekte) && CBRefresh->isChecked())
        ShowSelectedTourObjects();
}

// F11 works like a double click. On the number pad, plus and minus move the current object within
// the list.
void TFOTourenplanung::LVObjekteKeyDown(int Key, Qt::KeyboardModifiers Shift, bool& Handled)
{
    if (Key == Qt::Key_F11) {
        LVObjekteDblClick();
        Handled = true;
        return;
    }
    if (Key == Qt::Key_Plus || Key == Qt::Key_Minus) {
        // Both keys are swallowed so that the list's own search does not jump; only the number pad
        // moves the object.
        Handled = true;
        if (Shift & Qt::KeypadModifier) {
            TourModule()->MoveObjectInList(LVObjekte, Key == Qt::Key_Minus);
            for (int i = 0; i < LVObjekte->topLevelItemCount(); ++i)
                LVObjekteCustomDrawItem(LVObjekte->topLevelItem(i));
        }
    }
}

// Asks the other windows to show this object. The "SUMME" row and rows without an object number
// have nothing to look up.
void TFOTourenplanung::LVObjekteDblClick()
{
    QTreeWidgetItem* item = LVObjekte->currentItem();
    if (!item || item->text(0).isEmpty() || item->text(0) == QLatin1String("SUMME")) return;
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), item->text(0)}, this);
}

// Colours a row by its tour so that neighbouring tours differ; the sum row is yellow and bold.
// Called for every row after the list was loaded or rows were moved, since the colours are stored
// in the items.
void TFOTourenplanung::LVObjekteCustomDrawItem(QTreeWidgetItem* Item)
{
    if (!Item) return;
    const bool summe = Item->text(0) == QLatin1String("SUMME");
    QColor farbe = Qt::white;
    if (summe) {
        farbe = Qt::yellow;
    } else {
        const int jeden = zahl(EDJeden, 1);
        // Four colours normally repeat every fourth tour. If every fourth tour was marked, tours
        // 1, 5 and 9 would all leave remainder 1; divided by 3 they leave 1, 2 and 0 and stay
        // distinguishable.
        const int d = jeden > 0 && jeden % 4 == 0 ? 3 : 4;
        const int spalte = ColumnIndexByCaption(LVObjekte, QStringLiteral("Tour"));
        switch ((spalte < 0 ? 0 : Item->text(spalte).toInt()) % d) {
        case 1:
            farbe = kTpMoneyGreen;
            break;
        case 2:
            farbe = kTpInfoBk;
            break;
        case 3:
            farbe = kTpRosa;
            break;
        default:
            farbe = Qt::white;
        }
    }
    for (int c = 0; c < LVObjekte->columnCount(); ++c) {
        Item->setBackground(c, farbe);
        QFont f = Item->font(c);
        f.setBold(summe);
        Item->setFont(c, f);
    }
}

void TFOTourenplanung::LVObjekteAutoSort(int Column)
{
    autoSort(LVObjekte, Column);
}

void TFOTourenplanung::LVTourenAutoSort(int Column)
{
    autoSort(LVTouren, Column);
}

void TFOTourenplanung::LVStatistikAutoSort(int Column)
{
    autoSort(LVStatistik, Column);
}

// The first click on a column sorts it upwards, the next downwards, then upwards again. Each list
// remembers its own column and direction in m_sortierung.
void TFOTourenplanung::autoSort(QTreeWidget* Liste, int Column)
{
    // The title's own flip on a click is not relied on: the list keeps its direction itself.
    const auto bisher = m_sortierung.find(Liste);
    const bool wieder = bisher != m_sortierung.end() && bisher->second.first == Column &&
                        bisher->second.second == Qt::AscendingOrder;
    m_sortierung[Liste] = {Column, wieder ? Qt::DescendingOrder : Qt::AscendingOrder};
    nachsortieren(Liste);
}

// Applies the remembered order to a freshly filled list. A list without one keeps the order in
// which it was loaded, and a remembered column that no longer exists is ignored.
void TFOTourenplanung::nachsortieren(QTreeWidget* Liste)
{
    const auto stand = m_sortierung.find(Liste);
    if (stand == m_sortierung.end()) return;
    const auto [spalte, folge] = stand->second;
    if (spalte < 0 || spalte >= Liste->columnCount()) return;
    Liste->header()->setSortIndicatorShown(true);
    Liste->header()->setSortIndicator(spalte, folge);
    const QString titel = Liste->headerItem()->text(spalte);
    // Text unless the heading says otherwise. In the statistics everything but the employee is a
    // number, so "GESAMT", being none, comes last when sorting upwards.
    TpSortArt art = TpSortArt::Text;
    if (Liste == LVStatistik)
        art = titel == QLatin1String("Mitarbeiter") ? TpSortArt::Text : TpSortArt::Zahl;
    else if (titel == QLatin1String("Kehrung"))
        art = TpSortArt::Zahl;
    else if (titel == QLatin1String("Datum"))
        art = TpSortArt::Datum;
    tpSortiereListe(Liste, spalte, folge, art);
}

// Marks the levels of the statistics by the tour column: green for "GESAMT", light yellow for rows
// without a tour and white for single tours.
void TFOTourenplanung::LVStatistikCustomDrawItem(QTreeWidgetItem* Item)
{
    if (!Item) return;
    const QColor farbe = Item->text(1) == QLatin1String("GESAMT") ? kTpMoneyGreen
                         : Item->text(1).trimmed().isEmpty()      ? kTpInfoBk
                                                                  : QColor(Qt::white);
    for (int c = 0; c < LVStatistik->columnCount(); ++c)
        Item->setBackground(c, farbe);
}

// Passes all three fields and leaves it to the mode of the pressed button which of them is
// written. A day that is no number arrives as the default of zahl().
void TFOTourenplanung::BtnZuordnen1Click(int Modus)
{
    TourModule()->EditSelectedTours(LVTouren, Modus, EDZuordnung->text(), zahl(EDKehrtag),
                                    EDTourname->text());
}

// Sets the filter in the module, where it also holds for later reloads, and then loads the list
// with it.
void TFOTourenplanung::BtnTourFilterClick()
{
    TourModule()->SetTourFilter(EDTourname->text(), EDKehrtag->text(), EDZuordnung->text());
    ReloadTourList();
}

void TFOTourenplanung::BtnSelectAllClick()
{
    LVTouren->selectAll();
}

// Marks every n-th tour within a range. With 3, from 5 to 20, and tours numbered without gaps,
// these are 5, 8, 11, 14, 17 and 20. Tours outside the range lose their mark and are not counted.
void TFOTourenplanung::BtnSelectTourClick()
{
    // At least 1, because the number is used as a divisor below.
    const int jeden = std::max(1, zahl(EDJeden, 1));
    const bool vonGesetzt = !EDVon->text().trimmed().isEmpty();
    const int von = zahl(EDVon, 0);
    // An empty or unreadable upper limit becomes a number meant to lie above the tours, so the
    // range is open at the end.
    const int bis = EDBis->text().trimmed().isEmpty() ? 900000 : zahl(EDBis, 900000);
    {
        // Keeps each single mark from starting the timer; the objects are loaded once after the
        // block instead.
        QSignalBlocker sperre(LVTouren);
        int zaehler = 0;
        for (int i = 0; i < LVTouren->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = LVTouren->topLevelItem(i);
            const int tour = item->text(0).toInt();
            // The count restarts at the "von" tour, so that it is marked itself.
            if (vonGesetzt && tour == von) zaehler = 0;
            const bool imBereich = (!vonGesetzt || tour >= von) && tour <= bis;
            item->setSelected(imBereich && zaehler % jeden == 0);
            if (imBereich) ++zaehler;
        }
    }
    ShowSelectedTourObjects();
}

void TFOTourenplanung::BtnTourDelClick()
{
    TourModule()->DeactivateTours(SelectedCaptions(LVTouren));
    ReloadTourList();
}

// Turns the three choices into the numbers 1 (only used tours active), 2 (all active) and 3 (none
// active). The tour list is refreshed only if it has been loaded before.
void TFOTourenplanung::BtnTourDeaktivierenClick()
{
    const int art = RBAktivieren[0]->isChecked() ? 1 : RBAktivieren[1]->isChecked() ? 2 : 3;
    TourModule()->SetActivation(art);
    if (m_tourListeGeladen) ReloadTourList();
}

// Shifts the objects of the marked tours by one tour within the marked ones, towards the front or
// the back. With a single tour there is no neighbour to move to, so at least two are required.
void TFOTourenplanung::BtnMoveBackClick(bool Up)
{
    const QStringList touren = SelectedCaptions(LVTouren);
    if (touren.size() < 2) {
        MessageDlg(tpZeilen({"FEHLER:", "Es müssen mindestens 2 Touren markiert sein!"}), TMsgDlgType::Error);
        return;
    }
    const QString text =
        Up ? tpZeilen({"Die Objekte der markierten Touren werden jeweils in die vorige Tour verschoben.",
                       "Weitermachen?"})
           : tpZeilen({"Die Objekte der markierten Touren werden jeweils in die nächste Tour verschoben.",
                       "Weitermachen?"});
    if (MessageDlg(text, TMsgDlgType::Information, mbOK | mbCancel) != mrOk) return;
    TourModule()->MoveTours(touren, Up);
    ShowSelectedTourObjects();
}

// Finds the tour entered and makes it the only selected one. The comparison is by text, so "007"
// does not find tour 7; without a match the selection stays as it is.
void TFOTourenplanung::EDNeueTourExit()
{
    const QString tour = EDNeueTour->text().trimmed();
    if (tour.isEmpty()) return;
    for (int i = 0; i < LVTouren->topLevelItemCount(); ++i)
        if (LVTouren->topLevelItem(i)->text(0) == tour) {
            LVTouren->clearSelection();
            LVTouren->setCurrentItem(LVTouren->topLevelItem(i));
            LVTouren->topLevelItem(i)->setSelected(true);
            LVTouren->scrollToItem(LVTouren->topLevelItem(i));
            return;
        }
}

// After the reload the former row is current again, so the search runs once more to bring the
// activated tour into view.
void TFOTourenplanung::BtnAktivierenClick()
{
    if (TourModule()->ActivateTour(EDNeueTour->text().trimmed())) {
        ReloadTourList();
        EDNeueTourExit();
    }
}

// Later tour numbers move back by one, which also affects tours that are not shown, hence the
// question beforehand. An empty or non-positive number is ignored.
void TFOTourenplanung::BtnTourEinfuegenClick()
{
    const int tour = zahl(EDNeueTour);
    if (tour <= 0) return;
    if (MessageDlg(QStringLiteral("Es wird nach der Tour %1 eine neue Tour eingefügt!\r\n"
                                  "Aktuelle Tournummern werden nach hinten verschoben")
                       .arg(tour),
                   TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    m_dm->InsertTour(tour);
    ReloadTourList();
}

// The counterpart to inserting: later numbers move forward. The list is reloaded only if the tour
// was really removed, since the module lets the user keep a tour that objects still use.
void TFOTourenplanung::BtnTourEntfClick()
{
    const int tour = zahl(EDNeueTour);
    if (tour <= 0) return;
    if (MessageDlg(QStringLiteral("Es wird die Tour %1 gelöscht!\r\n"
                                  "Nachfolgende Tournummern werden nach vor verschoben")
                       .arg(tour),
                   TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    if (m_dm->DeleteTour(tour)) ReloadTourList();
}

// An empty variant stands for all tours and is written in one call; otherwise the marked tours are
// written one after the other, and without a mark nothing happens.
void TFOTourenplanung::BtnTermineSchreibenClick(bool Alle)
{
    TBusyCursor sanduhr;
    if (Alle) {
        TourModule()->WriteTourAppointments(QVariant());
        return;
    }
    for (const QString& tour : SelectedCaptions(LVTouren))
        TourModule()->WriteTourAppointments(tour.toInt());
}

// Writes the order of the shown objects and, if wanted, their times.
void TFOTourenplanung::BtnSortClick(bool Uhrzeiten)
{
    // 0 writes the order only, -1 works out the times automatically, and a number from 1 upwards
    // is the fixed distance in minutes. The lower limit of 1 keeps a typed 0 or -1 from being
    // taken for one of the other two.
    const int modus = !Uhrzeiten ? 0 : RBZeitAuto->isChecked() ? -1 : std::max(1, zahl(EDFixMinuten, 20));
    TourModule()->WriteSortAndTimes(LVObjekte, modus);
}

void TFOTourenplanung::RBZeitAutoClick()
{
    EDFixMinuten->setVisible(RBZeitFix->isChecked());
}

// ------------------------------------------------------------------------------------------ statistics

void TFOTourenplanung::statistikZeigen()
{
    m_dm->ShowStatistik(LVStatistik, CBMitTouren->isChecked(), EDStatEinheit->text(),
                        EDStatMitarbeiter->currentText().trimmed(), CBMitMitarbeiter->isChecked());
    nachsortieren(LVStatistik);
    for (int i = 0; i < LVStatistik->topLevelItemCount(); ++i)
        LVStatistikCustomDrawItem(LVStatistik->topLevelItem(i));
}

void TFOTourenplanung::CBMitTourenClick()
{
    if (m_dm) statistikZeigen();
}

// Loads the figures for the chosen kind and shows them. Serves the kind buttons, "Nur geladene
// Objekte", the reload button and the opening of the page.
void TFOTourenplanung::RBStatistik2Click()
{
    if (!m_dm) return;
    int art = 1;
    for (size_t i = 0; i < 4; ++i)
        if (RBStatistik[i]->isChecked()) art = static_cast<int>(i) + 1;
    m_dm->LoadStatistik(art, CBNurGeladen->isChecked());
    statistikZeigen();
}

// ------------------------------------------------------------------------------------------ help functions

void TFOTourenplanung::BtnDeleteAllClick(char Funktion, bool Alle)
{
    const int jahr = arbeitsjahr();
    // Asks whenever the working year is not in the future: in 2025 a working year of 2025 or 2024
    // needs a confirmation, 2026 does not. The question applies to every letter, including the
    // mere query X.
    if (QDate::currentDate().year() >= jahr &&
        MessageDlg(tpZeilen({"ACHTUNG: Sie führen diese Aktion für das aktuelle oder vergangene Jahre durch.",
                             "Damit werden bestehende Zuordnungen der Touren gelöscht.",
                             "Wollen Sie wirklich dieses Jahr bearbeiten ?"}),
                   TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    // Set only after the question, so the user does not answer it under a busy cursor.
    TBusyCursor sanduhr;
    switch (Funktion) {
    case 'A':
        m_dm->ClearKehrgang();
        break;
    case 'B':
        m_dm->ClearTourAssignment(zahl(EDAbTourB, 1));
        break;
    case 'C':
        m_dm->ClearKehrtage(zahl(EDAbTourC, 1));
        break;
    case 'D':
        m_dm->ClearTourDates(zahl(EDAbTourD, 1));
        break;
    case 'E':
        m_dm->DeleteSweepDates();
        break;
    case 'F':
        m_dm->AlignKehrmonate(Alle);
        break;
    case 'X':
        // The query is closed before it gets its year, so that opening it reads the rows for that
        // year afresh.
        m_dm->TAKeineTouren->Close();
        m_dm->TAKeineTouren->ParamByName(QStringLiteral("JAHR")).SetValue(jahr);
        m_dm->TAKeineTouren->Open();
        break;
    default:
        break;
    }
}

void TFOTourenplanung::BtnRoutenClick()
{
    TMSRoutenAufTouren dialog(this);
    // the in-memory work list carries no route: the routes are read from the list's source rows
    dialog.Fill(m_dm->TAMaster, m_dm->SPRoutePlantyp);
    // The dialog changes the route itself through the query passed to it; marking the module as
    // modified makes the window treat this as an unsaved change.
    if (dialog.exec() == QDialog::Accepted) m_dm->SetModified(true);
}

void TFOTourenplanung::BtnRoutenAufTourClick()
{
    if (MessageDlg(
            tpZeilen({"ACHTUNG: Es werden alle aktiven Routen auf den neuen Planungstyp umgestellt.",
                      "Dies muss dann gemacht werden, wenn wirklich ALLE Objekte über die Tourenplanung "
                      "termininsiert werden sollen."}),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    m_dm->SetAllRoutesToTours();
}

void TFOTourenplanung::BtnDelTourClick()
{
    if (MessageDlg(QStringLiteral("ACHTUNG:  Es werden alle Touren ab dem Jahr %1 entfernt.\r\n"
                                  "Bereits vergebene Touren werden damit wieder zurückgestellt!")
                       .arg(arbeitsjahr()),
                   TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    m_dm->RemoveAllTours();
}

// Writes the tours from the appointments of the base year. When the base year is planned as well,
// writing starts one year earlier, and the question names that year.
void TFOTourenplanung::BtnExecuteClick()
{
    const QString mitarbeiter = EDMitarbeiter1->currentText().trimmed();
    const int jahr = CBMitplanen->isChecked() ? arbeitsjahr() - 1 : arbeitsjahr();
    if (MessageDlg(
            QStringLiteral("ACHTUNG:  Es werden alle Touren für das Jahr %1 neu geschrieben. OK?").arg(jahr),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;
    TBusyCursor sanduhr;
    // Unreadable fields fall back to the year before the working year, four sweeps and no offset.
    m_dm->ToursFromAppointments(zahl(EDJahrPlan, arbeitsjahr() - 1), mitarbeiter, CBMitplanen->isChecked(),
                                CBNurTourRouten->isChecked(), RBTDurchgefuehrt->isChecked(),
                                zahl(EDMaxKehrungen, 4), zahl(EDTourOffset, 0));
}

// Proposes an offset for the chosen employee, so that the tours of different employees fall into
// different thousands; the second employee gives 2000. The user can still change the field.
void TFOTourenplanung::EDMitarbeiter1Change()
{
    // Row 0 is the empty entry, so the first employee gives 1000.
    EDTourOffset->setText(QString::number(1000 * std::max(0, EDMitarbeiter1->currentIndex())));
}

// There is one year field for both kinds of appointment. It moves in the grid next to the chosen
// radio button, and the caption below repeats its year. Typing in the field also comes through
// here to keep the caption current.
void TFOTourenplanung::RBTGeplantClick()
{
    auto* basis = qobject_cast<QGridLayout*>(EDJahrPlan->parentWidget()->layout());
    if (basis) {
        // Taken out of the layout first, so that the field does not occupy two cells.
        basis->removeWidget(EDJahrPlan);
        basis->addWidget(EDJahrPlan, RBTGeplant->isChecked() ? 0 : 1, 1);
    }
    CBMitplanen->setText(QStringLiteral("Touren für Jahr %1 mitplanen").arg(EDJahrPlan->text().trimmed()));
}

// ------------------------------------------------------------------------------------------ registration

void RegisterTFOTourenplanung()
{
    RegisterWindowClass(QStringLiteral("TFOTourenplanung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTourenplanung>(owner);
    });
}
