/*
 * Plans a year's sweep dates in one window: a calendar on top, pages for sweep days, routes and
 * tours below, and a property list at the side. Clicks and drops end in calls on the data module,
 * which is marked modified afterwards. The handlers share m_listAuswahl, which is empty, a date or
 * a month number and says what the list shows, and m_dragDatum, the day last picked in the
 * calendar. Rows of the list are paired by index with m_nummern and, once computed, with m_zeiten.
 * Calendar edits stay in the control until KalenderSpeichern puts them into the module, so that
 * has to run before the employee or the year changes.
 */
#include "planning/routes/FormRoutenplanung.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/planners/SelDays.h"
#include "components/planners/ZPCalendar.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/appointments/DragWerte.h"
#include "planning/appointments/IHauptkehrung.h"
#include "planning/routes/DatenRoutenplanung.h"
#include "planning/routes/MessageTermineFixieren.h"
#include "planning/routes/Tagesregeln.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/FormTourenplanung.h"
#include "planning/tours/TourListe.h"
#include "platform/data/Field.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormCancel.h"
#include "shell/wizards/WizzardVater.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Option numbers for ReadOptionInt and ReadOptionText; OptionChanged compares incoming numbers
// with some of them as well. The time options are read as "hh:mm" text, the two switches as "J"
// for on.
constexpr int kRfJahr = 1;
constexpr int kRfStartzeit = 58;
constexpr int kRfWegzeit = 59;
constexpr int kRfPauseStart = 60;
constexpr int kRfPauseStop = 61;
constexpr int kRfMitUhrzeit = 79;
constexpr int kRfRouteZeit = 91;
constexpr int kRfReportTagesliste = 224;

// Counted from 0, so a month is looked up with Monat - 1. The texts hold umlauts and are read with
// fromUtf8.
const char* const kRfKurzMonate[] = {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Splits minutes into hours and a rest: 135 gives "2h 15min", 60 gives "1h 0min". Zero and
// negative values give an empty text, so an unknown total shows as a blank.
QString rfStunden(int Minuten)
{
    if (Minuten <= 0) return {};
    return QStringLiteral("%1h %2min").arg(Minuten / 60).arg(Minuten % 60);
}

// Minutes since midnight of "hh:mm"; -1 when the text is no time.
int rfMinuten(const QString& Text)
{
    bool okH = false;
    bool okM = false;
    // Digits are taken from the fixed places 0-1 and 3-4, so the hour needs its leading zero:
    // "08:30" gives 510, while "8:30" yields "8:" as the hour and ends in -1. An empty option text
    // ends in -1 too.
    const int h = Text.mid(0, 2).toInt(&okH);
    const int m = Text.mid(3, 2).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return -1;
    return h * 60 + m;
}

// Turns a clock time stored as the number hhmm into text: 830 becomes "08:30". Null and 0 both
// mean that no time is set, so midnight cannot be shown this way.
QString rfHhmm(const QVariant& Wert)
{
    const int v = Wert.toInt();
    if (Wert.isNull() || v == 0) return {};
    return QStringLiteral("%1:%2")
        .arg(v / 100, 2, 10, QLatin1Char('0'))
        .arg(v % 100, 2, 10, QLatin1Char('0'));
}

// The parent widget owns the button. Without a text of its own the button shows the hint as its
// caption.
QToolButton* rfWerkzeug(QWidget* parent, const char* name, const QString& hint, const QString& text = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(text.isEmpty() ? hint : text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QPushButton* rfKnopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* rfLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Tells which planning types BerechneRouteFuerAlle recalculates; a route of another type keeps its
// dates there.
bool rfTypMitRegel(const QString& Typ)
{
    return Typ == QLatin1String("2") || Typ == QLatin1String("4") || Typ == QLatin1String("5") ||
           Typ == QLatin1String("6") || Typ == QLatin1String("7");
}

// The route's label text of a layer, "2. Montag im Jänner", or empty.
QString rfKehrtagText(const TKehrtag& Kt)
{
    // A layer without a number or without a weekday is unassigned. ShowComment relies on the empty
    // text to put working-day texts in its place.
    if (Kt.Nr == 0 || Kt.Wochentag == 0) return {};
    return QStringLiteral("%1. %2 im %3").arg(Kt.Nr).arg(WochentagName(Kt.Wochentag), MonatName(Kt.Monat));
}

} // namespace

// These two formats keep the drags apart: the calendar and the lists decide by them whether they
// take a drop and what it means.
const char* const TFORoutenplanung::kObjektListeFormat = "application/x-ruvexa-objektliste";
const char* const TFORoutenplanung::kFreieTageFormat = "application/x-ruvexa-freietage";

// ---------------------------------------------------------------------------------------------------------

TRPListe::TRPListe(QWidget* parent) : QListWidget(parent)
{
    // Both directions are on because the same list is the source of a drag and the target of
    // another.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
}

// Keeps the number of columns constant by deriving the cell width from the viewport: 600 pixels
// and 3 columns give cells of 200. With Columns at 0 the list keeps its own layout.
void TRPListe::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    if (Columns <= 0) return;
    // the row height of the list as it lays out its items by themselves
    const int row = count() > 0 ? sizeHintForRow(0) : fontMetrics().height() + 2;
    // Integer division rounds the width down, so the columns together never exceed the viewport.
    setGridSize(QSize(viewport()->width() / Columns, row));
}

// Offers the list's own format alone, so a receiver recognises the source by the format and not by
// the text.
QStringList TRPListe::mimeTypes() const
{
    return {DragFormat};
}

// Packs the row texts as UTF-8, one per line. For a free day the calendar reads the first line
// back; for properties it reads the selection of the list itself. The caller takes over the
// returned object.
QMimeData* TRPListe::mimeData(const QList<QListWidgetItem*>& items) const
{
    QStringList zeilen;
    for (QListWidgetItem* item : items)
        zeilen << item->text();
    auto* data = new QMimeData;
    data->setData(DragFormat, zeilen.join(u'\n').toUtf8());
    return data;
}

// Builds the same data as a drag of the current selection, with the rows in list order from top to
// bottom. The caller owns the result.
QMimeData* TRPListe::DragDaten() const
{
    QList<QListWidgetItem*> items;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) items << item(i);
    return mimeData(items);
}

// The callback alone decides. Without a callback, or without data, the drag is refused.
void TRPListe::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && OnDragOver && OnDragOver(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Qt asks again on each move, so the same test has to be repeated here; the list's own rule for
// single items is not consulted.
void TRPListe::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && OnDragOver && OnDragOver(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Does not call the base class, so the list's model inserts nothing by itself. Whatever the drop
// changes is up to OnDragDrop, which gets the position in viewport pixels.
void TRPListe::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !OnDragDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDragDrop(*event->mimeData(), event->position().toPoint());
}

// ---------------------------------------------------------------------------------------------------------

// A long run: hourglass, the progress window, the window disabled, the status text and the calendar
// stored; the window is enabled and the cursor restored however the run ends.
class TFORoutenplanung::Lauf
{
public:
    Lauf(TFORoutenplanung& Fenster, const QString& Status) : m_fenster(Fenster)
    {
        // Without a parent: the disabled window would disable its Abbruch button as well.
        Fortschritt = new TFOCancel(nullptr);
        Fenster.setEnabled(false);
        Fenster.StatusBar->showMessage(Status);
        // A constructor that throws gets no destructor call, so the progress window and the
        // disabled window have to be put back here before the error goes on.
        try {
            Fenster.KalenderSpeichern();
        } catch (...) {
            delete Fortschritt.data();
            Fenster.setEnabled(true);
            throw;
        }
    }
    ~Lauf()
    {
        // Deleting is harmless if the progress window is already gone, because the QPointer is
        // null by then.
        delete Fortschritt.data();
        m_fenster.setEnabled(true);
    }
    // A copy would enable the window at its own end, while the run it was copied from is still
    // going on.
    Lauf(const Lauf&) = delete;
    Lauf& operator=(const Lauf&) = delete;
    // Tells the loops whether to go on: false as soon as the progress window is hidden or
    // destroyed. It is also false before show(), so a loop that tests it must show the window
    // first.
    bool Offen() const { return Fortschritt && Fortschritt->isVisible(); }

    // Becomes null by itself when the window is destroyed, which can happen while a loop processes
    // events.
    QPointer<TFOCancel> Fortschritt;

private:
    // Lives as long as the run. As a finished member it is also destroyed when the constructor
    // throws, so the cursor is restored in that case too.
    TBusyCursor m_cursor;
    TFORoutenplanung& m_fenster;
};

// Builds the controls in code, then connects them. No data module exists yet at this point, which
// is why handlers test m_dm before they use it.
TFORoutenplanung::TFORoutenplanung(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FORoutenplanung"))
{
    setWindowTitle(QStringLiteral("Terminplanung"));
    resize(1340, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    // tool bar
    auto* werkzeuge = new QWidget(this);
    werkzeuge->setObjectName(QStringLiteral("ToolBar"));
    auto* wz = new QHBoxLayout(werkzeuge);
    wz->setContentsMargins(0, 0, 0, 0);
    TBKehrtage = rfWerkzeug(werkzeuge, "TBKehrtage", QStringLiteral("Arbeitstage in den Kalender eintragen"),
                            QStringLiteral("Kehrtage"));
    TBRoutenplanung = rfWerkzeug(werkzeuge, "TBRoutenplanung", QStringLiteral("Individuelle Routenplanung"),
                                 QStringLiteral("Routen"));
    // A click toggles the button by itself; TBKehrtageClick and the page change then set it to
    // match the page shown.
    TBRoutenplanung->setCheckable(true);
    TBSelect =
        rfWerkzeug(werkzeuge, "TBSelect", QStringLiteral("Urlaubstage markieren"), QStringLiteral("Urlaub"));
    TBFixieren = rfWerkzeug(werkzeuge, "TBFixieren", QStringLiteral("Termine fixieren / Fixierung lösen"),
                            QStringLiteral("Fixieren"));
    TBHK =
        rfWerkzeug(werkzeuge, "TBHK",
                   QStringLiteral("Hauptkehrungen nach Monaten festlegen. Die Hauptkehrtermine werden dabei "
                                  "noch nicht zu den Objekten übertragen."),
                   QStringLiteral("HK"));
    BtnZeit = rfWerkzeug(werkzeuge, "BtnZeit", QStringLiteral("Uhrzeit für alle Termine setzen"),
                         QStringLiteral("Uhrzeit"));
    TBPrint = rfWerkzeug(werkzeuge, "TBPrint", QStringLiteral("Tagesarbeitsliste drucken"),
                         QStringLiteral("Drucken"));
    TBLoeschen = rfWerkzeug(werkzeuge, "TBLoeschen",
                            QStringLiteral("Alle Termine aus den Objekten entfernen (bei einer Neuplanung). "
                                           "Termine der Routen bleiben dabei erhalten"),
                            QStringLiteral("Löschen"));
    for (QToolButton* b :
         {TBKehrtage, TBRoutenplanung, TBSelect, TBFixieren, TBHK, BtnZeit, TBPrint, TBLoeschen})
        wz->addWidget(b);
    LblDatum = rfLabel(werkzeuge, "LblDatum");
    LblTag = rfLabel(werkzeuge, "LblTag");
    LblKT0 = rfLabel(werkzeuge, "LblKT0");
    LblDatum->setMinimumWidth(80);
    LblTag->setMinimumWidth(120);
    LblKT0->setMinimumWidth(160);
    wz->addWidget(LblDatum);
    wz->addWidget(LblTag);
    wz->addWidget(LblKT0);
    wz->addStretch(1);
    // employee panel
    wz->addWidget(new QLabel(QStringLiteral("Mitarbeiter: "), werkzeuge));
    EDMitarbeiter = new QComboBox(werkzeuge);
    EDMitarbeiter->setObjectName(QStringLiteral("EDMitarbeiter"));
    EDMitarbeiter->setToolTip(QStringLiteral("Feld leer lassen, um ALLE Mitarbeiter anzuzeigen"));
    EDMitarbeiter->setMinimumWidth(70);
    wz->addWidget(EDMitarbeiter);
    SBMitarbeiterDefault =
        rfWerkzeug(werkzeuge, "SBMitarbeiterDefault",
                   QStringLiteral("Standardwerte (ALLE Mitarbeiter) setzen"), QStringLiteral("Standard"));
    // Stays hidden until EDMitarbeiterChange sees an employee, because the standard values of all
    // employees cannot be reset to themselves.
    SBMitarbeiterDefault->setVisible(false);
    wz->addWidget(SBMitarbeiterDefault);
    LblMitarbeiter = rfLabel(werkzeuge, "LblMitarbeiter");
    LblMitarbeiter->setMinimumWidth(140);
    wz->addWidget(LblMitarbeiter);
    CBAlle = new QCheckBox(QStringLiteral("Alle"), werkzeuge);
    CBAlle->setObjectName(QStringLiteral("CBAlle"));
    wz->addWidget(CBAlle);
    layout->addWidget(werkzeuge);

    Kalender = new TZPCalendar(this);
    Kalender->setObjectName(QStringLiteral("Kalender"));
    Kalender->ColorHoliday = Qt::red;
    // The colour number holds red in its lowest byte: 10930928 is 0xA6CAF0, which splits into red
    // 240, green 202 and blue 166.
    Kalender->ColorSelect = QColor(10930928 & 0xFF, (10930928 >> 8) & 0xFF, (10930928 >> 16) & 0xFF);
    Kalender->ColorKehrtag = palette().color(QPalette::WindowText);
    Kalender->ColorFreeday = QColor(0x80, 0x80, 0x00);
    Kalender->setToolTip(
        QStringLiteral("Datum kann per Drag&Drop zur Tour gezogen werden. (Auch in der Tourenplanung!)"));
    // With a fixed height for the calendar, extra height of the window goes to the splitter below,
    // the one widget added with a stretch.
    Kalender->setFixedHeight(175);
    layout->addWidget(Kalender);

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    teiler->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(teiler, 1);

    // page control
    PageControl = new QTabWidget(teiler);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* kehrtage = new QWidget(PageControl);
    kehrtage->setObjectName(QStringLiteral("TSKehrtage"));
    auto* kt = new QGridLayout(kehrtage);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Dem "), kehrtage));
    LblDatum1 = rfLabel(kehrtage, "LblDatum1");
    zeile->addWidget(LblDatum1);
    zeile->addWidget(new QLabel(QStringLiteral("sind folgende Kehrtage zugeordnet:"), kehrtage));
    zeile->addStretch(1);
    kt->addLayout(zeile, 0, 0, 1, 3);
    LBLKT1 = rfLabel(kehrtage, "LBLKT1");
    LblKT2 = rfLabel(kehrtage, "LblKT2");
    LblKT3 = rfLabel(kehrtage, "LblKT3");
    auto* labels = new QVBoxLayout;
    for (QLabel* l : {LBLKT1, LblKT2, LblKT3})
        labels->addWidget(l);
    kt->addLayout(labels, 1, 0);
    auto* statistik = new QGroupBox(kehrtage);
    statistik->setObjectName(QStringLiteral("PAStatistik"));
    auto* st = new QGridLayout(statistik);
    const char* const statNamen[] = {"Objekte:", "Leistungen:", "Wegzeit:", "Arbeitszeit:", "Gesamt:"};
    const char* const statObjekte[] = {"LblStatObjekte", "LblStatLeistungen", "LblStatWegzeit",
                                       "LblStatArbeitszeit", "LblStatGesamt"};
    // The order of these names is the index order statistikZeigen writes to: properties, services,
    // travel, work, total. Changing one means changing the other.
    for (int i = 0; i < 5; ++i) {
        st->addWidget(new QLabel(QString::fromUtf8(statNamen[i]), statistik), i, 0);
        Statistik[i] = rfLabel(statistik, statObjekte[i]);
        Statistik[i]->setMinimumWidth(80);
        st->addWidget(Statistik[i], i, 1);
    }
    kt->addWidget(statistik, 2, 0);
    LBFreieTage = new TRPListe(kehrtage);
    LBFreieTage->setObjectName(QStringLiteral("LBFreieTage"));
    LBFreieTage->DragFormat = QString::fromLatin1(kFreieTageFormat);
    LBFreieTage->setViewMode(QListView::ListMode);
    LBFreieTage->setFlow(QListView::TopToBottom);
    LBFreieTage->setWrapping(true);
    LBFreieTage->setResizeMode(QListView::Adjust);
    LBFreieTage->setToolTip(
        QStringLiteral("Um die Kehrtage einem Datum zuzuordnen, ziehen Sie die Kehrtage auf "
                       "das gewünschte Datum im Kalender"));
    {
        // Three columns of the longest sweep-day or working-day text stay readable side by side; the
        // rest of the list scrolls.
        int breiteste = 0;
        for (int m = 1; m <= 12; ++m) {
            for (int nr = 1; nr <= 4; ++nr)
                for (int wt = 1; wt <= 5; ++wt)
                    breiteste = qMax(breiteste, LBFreieTage->fontMetrics().horizontalAdvance(KehrtagToText(
                                                    {std::uint8_t(nr), std::uint8_t(wt), std::uint8_t(m)})));
            // 22 is the highest working-day number FuelleFreieTage offers per month, so no wider
            // text can appear in the list.
            for (int nr = 1; nr <= 22; ++nr)
                breiteste = qMax(breiteste, LBFreieTage->fontMetrics().horizontalAdvance(
                                                ArbeitstagToText({std::uint8_t(m), std::uint8_t(nr), 1})));
        }
        // Each column gets 12 pixels beside its text. With a widest text of 150 pixels the minimum
        // is 3 * 162 = 486 plus the frame on both sides.
        LBFreieTage->setMinimumWidth(3 * (breiteste + 12) + 2 * LBFreieTage->frameWidth());
        // From here on resizeEvent lays out the grid in three columns.
        LBFreieTage->Columns = 3;
    }
    kt->addWidget(LBFreieTage, 1, 1, 2, 1);
    auto* rechts = new QVBoxLayout;
    RBKehrtage1 = new QRadioButton(QStringLiteral("Zuordnung System 1.Montag, ..."), kehrtage);
    RBKehrtage1->setObjectName(QStringLiteral("RBKehrtage1"));
    // The two radio buttons exclude each other through their common parent. Which one is checked
    // decides on this page whether assigning, clearing and dragging work on sweep days or on
    // working days.
    RBKehrtage1->setChecked(true);
    RBKehrtage2 = new QRadioButton(QStringLiteral("Arbeittage pro Monat"), kehrtage);
    RBKehrtage2->setObjectName(QStringLiteral("RBKehrtage2"));
    rechts->addWidget(RBKehrtage1);
    rechts->addWidget(RBKehrtage2);
    BtnTermineUebertragen = rfKnopf(kehrtage, "BtnTermineUebertragen", QStringLiteral("Termine übertragen"));
    BtnZuordnungAufheben = rfKnopf(kehrtage, "BtnZuordnungAufheben", QStringLiteral("Zuordnung aufheben"));
    BtnKehrtageZuordnen = rfKnopf(kehrtage, "BtnKehrtageZuordnen", QStringLiteral("Kehrtage zuordnen"));
    BtnSelect = rfKnopf(kehrtage, "BtnSelect", QStringLiteral("Urlaubstage markieren"));
    BtnHKSetzen = rfKnopf(kehrtage, "BtnHKSetzen", QStringLiteral("Hauptkehrung setzen"));
    BtnPseudotage = rfKnopf(kehrtage, "BtnPseudotage", QStringLiteral("Pseudotage berechnen"));
    BtnPseudotage->setToolTip(
        QStringLiteral("Berechnet für Routen mit Planungstyp 2-6 die Pseudotermine neu auf "
                       "Basis der aktuell eingestellten Kehr-, bzw. Arbeitstage"));
    for (QPushButton* b : {BtnTermineUebertragen, BtnZuordnungAufheben, BtnKehrtageZuordnen, BtnSelect,
                           BtnHKSetzen, BtnPseudotage})
        rechts->addWidget(b);
    rechts->addStretch(1);
    kt->addLayout(rechts, 1, 2, 2, 1);
    kt->setColumnStretch(1, 1);
    // The order of the three addTab calls is fixed by their users: TBKehrtageClick switches
    // between 0 and 1, routenSeite tests for 1, and the page handler loads the tours for 2.
    PageControl->addTab(kehrtage, QStringLiteral("Kehrtage"));
    auto* routenTab = new QWidget(PageControl);
    routenTab->setObjectName(QStringLiteral("TSRoutenplanung"));
    LBLAT = rfLabel(routenTab, "LBLAT");
    LBAT2 = rfLabel(routenTab, "LBAT2");
    baueRoutenseite(routenTab);
    PageControl->addTab(routenTab, QStringLiteral("Routenplanung"));
    auto* tourSeite = new QWidget(PageControl);
    tourSeite->setObjectName(QStringLiteral("TSTourenplanung"));
    baueTourseite(tourSeite);
    PageControl->addTab(tourSeite, QStringLiteral("Tourenplanung"));
    teiler->addWidget(PageControl);

    // list panel
    auto* listPanel = new QWidget(teiler);
    listPanel->setObjectName(QStringLiteral("PAListe"));
    auto* lp = new QVBoxLayout(listPanel);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    LblZeit = rfLabel(listPanel, "LblZeit", QStringLiteral("Zeit"));
    LblAnz = rfLabel(listPanel, "LblAnz", QStringLiteral("Anzahl"));
    BtnTagZeit = rfWerkzeug(listPanel, "BtnTagZeit", QStringLiteral("Uhrzeit für aktuellen Tag setzen"),
                            QStringLiteral("Uhrzeit"));
    SBFixieren =
        rfWerkzeug(listPanel, "SBFixieren", QStringLiteral("Termine für ausgewählte Objekte fixieren"),
                   QStringLiteral("Fix"));
    SBFixierungLoesen =
        rfWerkzeug(listPanel, "SBFixierungLoesen",
                   QStringLiteral("Terminfixierung für ausgewählte Objekte lösen"), QStringLiteral("Lösen"));
    SBAuswahl = rfWerkzeug(listPanel, "SBAuswahl", QStringLiteral("Alle / keine Objekte markieren"),
                           QStringLiteral("Alle"));
    lp->addWidget(LblAnz);
    lp->addWidget(LblZeit);
    // Hidden until a list is loaded; FuelleListe and ZeigeTag show the buttons that fit its
    // content.
    for (QToolButton* b : {BtnTagZeit, SBFixieren, SBFixierungLoesen, SBAuswahl}) {
        b->setVisible(false);
        kopf->addWidget(b);
    }
    kopf->addStretch(1);
    lp->addLayout(kopf);
    LBListe = new TRPListe(listPanel);
    LBListe->setObjectName(QStringLiteral("LBListe"));
    LBListe->DragFormat = QString::fromLatin1(kObjektListeFormat);
    // Moving, fixing and shifting dates act on the selected rows, so several rows must be
    // selectable at once.
    LBListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lp->addWidget(LBListe, 1);
    bauePARoute(listPanel);
    lp->addWidget(PARoute);
    teiler->addWidget(listPanel);
    teiler->setStretchFactor(0, 3);
    teiler->setStretchFactor(1, 2);
    teiler->setSizes({760, 520});

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    // events
    connect(TBKehrtage, &QToolButton::clicked, this, [this] { TBKehrtageClick(false); });
    connect(TBRoutenplanung, &QToolButton::clicked, this, [this] { TBKehrtageClick(true); });
    connect(TBSelect, &QToolButton::clicked, this, [this] { BtnSelectClick(); });
    connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
    connect(TBFixieren, &QToolButton::clicked, this, [this] { TBFixierenClick(); });
    connect(TBHK, &QToolButton::clicked, this, [this] { HauptkehrungsmonateFestlegen(); });
    connect(BtnZeit, &QToolButton::clicked, this, [this] { SetzeUhrzeiten(); });
    connect(BtnTagZeit, &QToolButton::clicked, this, [this] { SetzeUhrzeiten(); });
    connect(TBPrint, &QToolButton::clicked, this, [this] { TBPrintClick(); });
    connect(TBLoeschen, &QToolButton::clicked, this, [this] { TBLoeschenClick(); });
    connect(SBMitarbeiterDefault, &QToolButton::clicked, this, [this] { SBMitarbeiterDefaultClick(); });
    // Fires on changes made by code as well. DataModuleChanged therefore sets m_laden while it
    // refills the box, and CBAlleClick uses the signal to clear the filter.
    connect(EDMitarbeiter, &QComboBox::currentTextChanged, this, [this] { EDMitarbeiterChange(); });
    connect(CBAlle, &QCheckBox::clicked, this, [this] { CBAlleClick(); });
    // Uses clicked and not toggled: a switch toggles both buttons and would rebuild the list of
    // free days twice.
    connect(RBKehrtage1, &QRadioButton::clicked, this, [this] { RBKehrtage1Click(); });
    connect(RBKehrtage2, &QRadioButton::clicked, this, [this] { RBKehrtage1Click(); });
    // With Kehrtage the handler transfers the dates of the routes in the module's list; its other
    // values handle the current route alone.
    connect(BtnTermineUebertragen, &QPushButton::clicked, this,
            [this] { BtnTermineUebertragenClick(TUebertragung::Kehrtage); });
    connect(BtnZuordnungAufheben, &QPushButton::clicked, this, [this] { BtnZuordnungAufhebenClick(); });
    connect(BtnKehrtageZuordnen, &QPushButton::clicked, this, [this] { BtnKehrtageZuordnenClick(); });
    connect(BtnHKSetzen, &QPushButton::clicked, this, [this] { BtnHKAlleClick(true); });
    connect(BtnPseudotage, &QPushButton::clicked, this, [this] {
        if (!m_dm) return;
        try {
            // Works on the days as the calendar holds them now, including changes that
            // KalenderSpeichern has not stored yet.
            m_dm->BerechneAlleTagesregeln(Kalender->Days());
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    connect(SBAuswahl, &QToolButton::clicked, this, [this] { SBAuswahlClick(); });
    connect(SBFixieren, &QToolButton::clicked, this, [this] { SBFixierenClick(true); });
    connect(SBFixierungLoesen, &QToolButton::clicked, this, [this] { SBFixierenClick(false); });
    connect(LBListe, &QListWidget::itemSelectionChanged, this, [this] { LBListeSelectionChanged(); });
    connect(LBListe, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { LBListeDblClick(i); });
    // Keeps the tool button in step when the user switches by the tab itself. The tours are loaded
    // when their page is opened and not before.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int Seite) {
        TBRoutenplanung->setChecked(routenSeite());
        if (Seite == 2) TourenLaden(false);
    });

    Kalender->OnShowComment = [this](const QDate& d) { ShowComment(d); };
    Kalender->OnMouseDown = [this](int c, int r, Qt::KeyboardModifiers s) { KalenderMouseDown(c, r, s); };
    Kalender->OnMouseUp = [this](int c, int r, Qt::KeyboardModifiers) { KalenderMouseUp(c, r); };
    // Tests the kind of data alone. Whether the cell under the mouse can take it is decided in
    // KalenderDragDrop, which also gets the column and row.
    Kalender->OnDragOver = [this](const QMimeData& d, int, int) {
        return d.hasFormat(QString::fromLatin1(kObjektListeFormat)) ||
               d.hasFormat(QString::fromLatin1(kFreieTageFormat)) ||
               d.hasFormat(QString::fromLatin1(TTPListe::kObjekteFormat));
    };
    Kalender->OnDragDrop = [this](const QMimeData& d, int c, int r) { KalenderDragDrop(d, c, r); };
    // The three callbacks cover sweep days, working days and marked days. kalenderGeaendert
    // ignores them while a calendar is being loaded.
    Kalender->SetOnKehrtagChanged([this](int, int, const TKehrtag&) { kalenderGeaendert(); });
    Kalender->SetOnArbeitstagChanged([this](int, int, const TArbeitstag&) { kalenderGeaendert(); });
    Kalender->SetOnSelectedChanged([this](int, int, bool) { kalenderGeaendert(); });
    // Takes days dragged out of the calendar; dropping one here removes its assignment.
    LBFreieTage->OnDragOver = [](const QMimeData& d) {
        return d.hasFormat(QLatin1String(TZPCalendar::kDragMimeType));
    };
    LBFreieTage->OnDragDrop = [this](const QMimeData& d, const QPoint&) { FreieTageDragDrop(d); };
    // Takes rows of its own format, so a drag within the list changes their order, which
    // SetzeUhrzeiten later follows.
    LBListe->OnDragOver = [](const QMimeData& d) {
        return d.hasFormat(QString::fromLatin1(kObjektListeFormat));
    };
    LBListe->OnDragDrop = [this](const QMimeData&, const QPoint& p) {
        // A point below the last row has no valid index and is passed as -1, which LBListeDragDrop
        // reads as the end of the list.
        const QModelIndex index = LBListe->indexAt(p);
        LBListeDragDrop(index.isValid() ? index.row() : -1);
    };
}

TFORoutenplanung::~TFORoutenplanung() = default;

void TFORoutenplanung::InitControls()
{
    TFOBasisMain::InitControls();
    SetToolButtons(ToolButton(tbSave));
    // A module that has already been set is kept; a second one would not share its unsaved data.
    if (!GetDataModule()) {
        m_dm = ::CreateDataModule<TDMRoutenplanung>(this);
        SetDataModule(m_dm);
    }
}

// Binds the controls to the module, fills the employee box and loads the calendar. Without a
// module of the expected type it stops after the cast, and the handlers stay inactive through
// their test of m_dm.
void TFORoutenplanung::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_dm = qobject_cast<TDMRoutenplanung*>(GetDataModule());
    if (!m_dm) return;
    // Adding and clearing entries changes the box's text, and without the flag each such change
    // would set the employee filter.
    m_laden = true;
    EDMitarbeiter->clear();
    // The blank entry at index 0 stands for all employees. CBAlleClick and
    // SBMitarbeiterDefaultClick select it by that index.
    EDMitarbeiter->addItem(QString());
    for (m_dm->TAMitarbeiter->First(); !m_dm->TAMitarbeiter->Eof(); m_dm->TAMitarbeiter->Next())
        EDMitarbeiter->addItem(NamedText(m_dm->TAMitarbeiter, "BEZEICHNUNG"));
    m_laden = false;
    DBAktiv->SetDataSource(m_dm->SRMaster);
    DBRoutenname->SetDataSource(m_dm->SRMaster);
    DBKurzBez->SetDataSource(m_dm->SRMaster);
    for (TZPDBRadioButton* b : DBTyp)
        b->SetDataSource(m_dm->SRMaster);
    for (int m = 1; m <= 12; ++m)
        M[m]->SetDataSource(m_dm->SRMaster);
    RouteAnzeigen();
    m_extraWegzeit = ReadOptionInt(kRfWegzeit);
    BtnZeit->setVisible(ReadOptionText(kRfMitUhrzeit) == QLatin1String("J"));
    // Remembers the year the planning started with; jahrGeprueft compares it with the option
    // later.
    m_ladeJahr = arbeitsjahr();
    Kalender->SetYear(arbeitsjahr());
    // An invalid value means that no list is shown; no times are computed and no rows are shifted
    // then.
    m_listAuswahl = QVariant();
    m_dragDatum = QDate();
    try {
        SetMitarbeiter(QString());
        // filterSetzen loads the calendar just when the employee code differs from the module's,
        // so an unchanged blank code needs this explicit load.
        KalenderLaden();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    TBKehrtageClick(false);
    SendProgramMessage(MSG_HINTS, 1, this);
}

// Reads the option afresh on each call. It can therefore differ from m_ladeJahr, and that
// difference is what jahrGeprueft looks for.
int TFORoutenplanung::arbeitsjahr() const
{
    return ReadOptionInt(kRfJahr);
}

bool TFORoutenplanung::routeZeit() const
{
    return ReadOptionText(kRfRouteZeit) == QLatin1String("J");
}

bool TFORoutenplanung::routenSeite() const
{
    return PageControl->currentIndex() == 1;
}

// Gives an invalid value without a module or while the route list is closed or empty.
QVariant TFORoutenplanung::aktuelleRoute() const
{
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return {};
    return NamedValue(m_dm->TAMaster, "ID");
}

QString TFORoutenplanung::routenKurz() const
{
    if (!m_dm || !m_dm->TAMaster->Active() || m_dm->TAMaster->IsEmpty()) return {};
    return NamedText(m_dm->TAMaster, "KURZBEZEICHNUNG");
}

// Collects the keys before a long run, because the run moves the same data set with Locate. The
// data set is left at its end, so callers look up the route they want afterwards.
QList<QVariant> TFORoutenplanung::routen() const
{
    QList<QVariant> ids;
    TZPDataSet* r = m_dm->TAMaster;
    for (r->First(); !r->Eof(); r->Next())
        ids << NamedValue(r, "ID");
    return ids;
}

void TFORoutenplanung::OptionChanged(int Number, const QVariant& Value)
{
    // m_ladeJahr keeps its old value here, so jahrGeprueft refuses transfers for a single route
    // until a fresh start or routeBerechnen takes over the new year.
    if (Number == kRfJahr && m_dm) {
        try {
            // Must come before SetYear: a new row gets the calendar's year, and the edited days
            // belong to the old one.
            KalenderSpeichern();
            const int jahr = Value.toInt() > 0 ? Value.toInt() : arbeitsjahr();
            Kalender->SetYear(jahr);
            // Closed so that the rows of the old year are not used any more; KalenderLaden opens
            // the data set again if it is still closed.
            m_dm->TAKalender->Close();
            m_dm->SetMitarbeiter(m_dm->Mitarbeiter());
            KalenderLaden();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    } else if (Number == kRfMitUhrzeit) {
        const bool an = Value.toString() == QLatin1String("J");
        BtnZeit->setVisible(an);
        // The button for the day's times makes sense just while the list shows a day, not a month.
        BtnTagZeit->setVisible(an && m_listAuswahl.typeId() == QMetaType::QDate);
    } else if (Number == kRfWegzeit) {
        m_extraWegzeit = Value.toInt();
    }
    TFOBasisMain::OptionChanged(Number, Value);
}

void TFORoutenplanung::SaveChanges()
{
    if (m_dm) {
        // Open edits and the calendar have to be in the module before the base class saves it;
        // otherwise they would miss this save.
        m_dm->PostEdits();
        KalenderSpeichern();
    }
    TFOBasisMain::SaveChanges();
}

void TFORoutenplanung::CancelChanges()
{
    // The base class undoes the changes first, then the tours and the route are read again, so
    // both show the restored data.
    TFOBasisMain::CancelChanges();
    TourenLaden(false);
    RouteAnzeigen();
}

void TFORoutenplanung::FormCloseQuery(bool& CanClose)
{
    try {
        // Brings calendar edits into the module and marks it modified before the base class
        // handles the closing. An error is shown, but the base class is still asked.
        KalenderSpeichern();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    TFOBasisMain::FormCloseQuery(CanClose);
}

void TFORoutenplanung::ZPSourceMessage(TZPMessage& Mess)
{
    TFOBasisMain::ZPSourceMessage(Mess);
    // Skipped while m_massenlauf is set, because a reload would replace the calendar in the middle
    // of the run.
    if (Mess.Msg == MSG_AFTER_SAVE && m_dm && !m_massenlauf) {
        try {
            KalenderLaden();
        } catch (const std::exception&) {
            // The calendar shown stays; the next employee or year change loads it again.
        }
    }
}

// --- employees and calendar storage ----------------------------------------------------------------------

void TFORoutenplanung::filterSetzen(const QString& Code, const QString& Feld)
{
    // Compared before the module is switched, because afterwards the old code is gone.
    const bool anders = Code != m_dm->Mitarbeiter();
    // The edited days belong to the employee still set in the module, so they are stored before
    // the switch.
    if (anders) KalenderSpeichern();
    // Set even when the code is unchanged, like the two calls that follow; just storing and
    // loading the calendar depend on a real change.
    SetDragMitarbeiter(Code);
    m_dm->SetMitarbeiterFeld(Feld);
    m_dm->SetMitarbeiter(Code);
    if (anders) KalenderLaden();
}

void TFORoutenplanung::SetMitarbeiter(const QString& Code)
{
    if (!m_dm) return;
    if (!Code.isEmpty()) {
        QString name;
        if (m_dm->TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), Code))
            name = NamedText(m_dm->TAMitarbeiter, "NAME1");
        LblMitarbeiter->setText(name);
        // Setting the mark by code sends no clicked signal, so CBAlleClick does not run and cannot
        // empty the field again.
        CBAlle->setChecked(false);
    } else {
        LblMitarbeiter->clear();
    }
    // The code filters the module, while the second value is what stands in the box. They can
    // differ when this is called with a blank code.
    filterSetzen(Code, EDMitarbeiter->currentText().trimmed());
}

void TFORoutenplanung::EDMitarbeiterChange()
{
    // The box also changes while DataModuleChanged refills it, and no filter may be set then.
    if (m_laden || !m_dm) return;
    const QString text = EDMitarbeiter->currentText().trimmed();
    SBMitarbeiterDefault->setVisible(!text.isEmpty());
    try {
        SetMitarbeiter(text);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Shows the code the module ended up with, also after an error.
    EDZuordnung->setText(m_dm->Mitarbeiter());
}

void TFORoutenplanung::CBAlleClick()
{
    // Removing the mark changes nothing by itself; it goes away when an employee is chosen.
    if (!CBAlle->isChecked()) return;
    // Emptying the field sets no employee through its change.
    if (EDMitarbeiter->currentText().isEmpty()) return;
    // The change signal runs EDMitarbeiterChange, which sets the blank filter and loads the
    // calendar for it.
    EDMitarbeiter->setCurrentIndex(0);
    SBMitarbeiterDefault->setVisible(false);
}

// Puts the calendar into the module, not yet into the database; SaveChanges does that. Without
// edited days it returns at once, so callers can use it freely before a switch.
void TFORoutenplanung::KalenderSpeichern()
{
    if (!m_dm || !Kalender->Days().Modified()) return;
    TZPDataSet* k = m_dm->TAKalender;
    if (!k->Active()) k->Open();
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    Kalender->SaveToStream(puffer);
    // The first store appends a row with the calendar's year, later ones overwrite the row found.
    // All days go into one field as a stream.
    if (k->IsEmpty()) {
        k->Append();
        SetNamed(k, "JAHR", Kalender->Year());
    } else {
        k->Edit();
    }
    SetNamed(k, "DATEN", puffer.data());
    k->Post();
    m_dm->SetModified(true);
}

// Shows the stored calendar of the module's current employee, or an empty one if none is stored.
void TFORoutenplanung::KalenderLaden()
{
    if (!m_dm) return;
    // Loading sets days through the control. Without the flag its callbacks would mark the module
    // modified and rebuild the free-day list over and over.
    m_laden = true;
    try {
        TZPDataSet* k = m_dm->TAKalender;
        if (!k->Active()) k->Open();
        const QByteArray daten = k->IsEmpty() ? QByteArray() : NamedValue(k, "DATEN").toByteArray();
        // Data shorter than a full stream is treated like no data, so LoadFromStream does not run
        // short.
        if (daten.size() >= TSelDays::kStreamSize) {
            QBuffer puffer;
            puffer.setData(daten);
            puffer.open(QIODevice::ReadOnly);
            Kalender->LoadFromStream(puffer);
        } else {
            Kalender->Clear();
            Kalender->Days().ClearArbeitstage();
            // Clearing must not count as an edit, or merely looking at an employee without a
            // calendar would store an empty one.
            Kalender->Days().SetModified(false);
        }
    } catch (...) {
        // If the flag stayed set after an error, later edits in the calendar would no longer mark
        // the module as modified.
        m_laden = false;
        throw;
    }
    m_laden = false;
    Kalender->viewport()->update();
    // The callbacks were muted during the load, so the list of unassigned days has to be rebuilt
    // here.
    FuelleFreieTage();
}

void TFORoutenplanung::kalenderGeaendert()
{
    if (m_laden) return;
    // A mass run changes hundreds of days; the list is rebuilt once at its end instead of after
    // each day.
    if (!m_massenlauf) FuelleFreieTage();
    if (m_dm) m_dm->SetModified(true);
}

// --- calendar page ---------------------------------------------------------------------------------------

void TFORoutenplanung::TBKehrtageClick(bool Routenplanung)
{
    PageControl->setCurrentIndex(Routenplanung ? 1 : 0);
    // A click toggles the button even if the page stays the same, and then no page change corrects
    // it, so the state is set here in any case.
    TBRoutenplanung->setChecked(Routenplanung);
    setWindowTitle(QStringLiteral("Terminplanung - %1 - %2")
                       .arg(arbeitsjahr())
                       .arg(Routenplanung ? QStringLiteral("INDIVIDUELLE ROUTENPLANUNG")
                                          : QStringLiteral("GENERELLE TERMINPLANUNG")));
}

// Shows the instructions and marks nothing itself. KalenderMouseDown leaves clicks with Shift or
// Ctrl alone for this reason.
void TFORoutenplanung::BtnSelectClick()
{
    ShowMessageDlg(
        QStringLiteral("Diese Funktion wurde geändert:\r\nUm einen Urlaubstag zu setzen/löschen beim "
                       "Anklicken die \"Shift-Taste\" gedrückt halten und Datum anklicken.\r\nUm einen "
                       "Reservestag zu setzen/löschen beim Anklicken die \"Strg-Taste\" gedrückt halten "
                       "und Datum anklicken."),
        TMsgDlgType::Information, mbOK);
}

void TFORoutenplanung::RBKehrtage1Click()
{
    BtnSelect->setText(RBKehrtage1->isChecked() ? QStringLiteral("Urlaubstage markieren")
                                                : QStringLiteral("Freie Tage markieren"));
    FuelleFreieTage();
}

// Lists what is not yet assigned in the system chosen by the radio buttons: first the keys in use
// are collected from the calendar, then the possible ones are run through and the rest is shown.
void TFORoutenplanung::FuelleFreieTage()
{
    const TSelDays& tage = Kalender->Days();
    QStringList eintraege;
    if (RBKehrtage1->isChecked()) {
        QSet<int> vergeben;
        // The number and the weekday have one digit each, so the key is unique: the 2nd Tuesday in
        // March gives 3 * 100 + 2 * 10 + 2 = 322.
        auto schluessel = [](const TKehrtag& k) { return k.Monat * 100 + k.Nr * 10 + k.Wochentag; };
        for (int i = 1; i <= TSelDays::kDays; ++i) {
            const QDate d = tage.DateOfDay(i);
            // A day counts when its first sweep day is complete; then the second and third layer
            // are taken as used as well, as far as they are filled.
            if (!d.isValid() || !tage.GetKehrtag1(d.month(), d.day()).IsComplete()) continue;
            for (const TKehrtag& k :
                 {tage.GetKehrtag1(d.month(), d.day()), tage.GetKehrtag2(d.month(), d.day()),
                  tage.GetKehrtag3(d.month(), d.day())})
                if (!k.IsEmpty()) vergeben.insert(schluessel(k));
        }
        // 12 months with 4 numbers and 5 weekdays make exactly 240 entries, so the limit cuts
        // nothing off.
        for (int m = 1; m <= 12 && eintraege.size() < 240; ++m)
            for (int nr = 1; nr <= 4; ++nr)
                for (int wt = 1; wt <= 5; ++wt) {
                    const TKehrtag k{std::uint8_t(nr), std::uint8_t(wt), std::uint8_t(m)};
                    if (!vergeben.contains(schluessel(k)) && eintraege.size() < 240)
                        eintraege << KehrtagToText(k);
                }
    } else {
        QSet<int> vergeben;
        for (int i = 1; i <= TSelDays::kDays; ++i) {
            const QDate d = tage.DateOfDay(i);
            if (!d.isValid()) continue;
            const TArbeitstag a = tage.GetArbeitstag(d.month(), d.day());
            // Kind 1 marks a numbered working day; other kinds take no number away. Day 5 of March
            // gives the key 305.
            if (a.Art == 1 && a.Monat != 0 && a.Nr != 0) vergeben.insert(a.Monat * 100 + a.Nr);
        }
        // 12 months with up to 22 numbers make 264 entries at most.
        for (int m = 1; m <= 12 && eintraege.size() < 264; ++m)
            for (int nr = 1; nr <= 22; ++nr)
                if (!vergeben.contains(m * 100 + nr) && eintraege.size() < 264)
                    eintraege << ArbeitstagToText({std::uint8_t(m), std::uint8_t(nr), 1});
    }
    LBFreieTage->clear();
    LBFreieTage->addItems(eintraege);
}

void TFORoutenplanung::BtnKehrtageZuordnenClick()
{
    TSelDays& tage = Kalender->Days();
    const int jahr = Kalender->Year();
    // Each assignment runs the calendar's callback; with the flag the free-day list is rebuilt
    // once at the end.
    m_massenlauf = true;
    try {
        if (RBKehrtage1->isChecked()) {
            // Holds the keys given out in this run, so a number and weekday are used once per
            // month. Assignments from before the run are not looked at.
            QSet<int> gegeben;
            for (QDate d(jahr, 1, 1); d.year() == jahr; d = d.addDays(1)) {
                // Holidays, marked days and weekends are passed over without using up a number, so
                // the next free Monday after a holiday Monday still gets the lower number.
                if (FeiertagCode(d) > 0 || tage.GetDayFlag(d.month(), d.day()) != 0 || d.dayOfWeek() > 5)
                    continue;
                // Takes the lowest number not yet given. The first open Monday in January finds
                // 111 free and becomes number 1, the second gets 121 and number 2. A fifth Monday
                // finds all four taken and is not assigned.
                for (int nr = 1; nr <= 4; ++nr) {
                    const int key = d.month() * 100 + nr * 10 + d.dayOfWeek();
                    if (gegeben.contains(key)) continue;
                    gegeben.insert(key);
                    Kalender->SetKehrtag(
                        d.month(), d.day(),
                        {std::uint8_t(nr), std::uint8_t(d.dayOfWeek()), std::uint8_t(d.month())});
                    break;
                }
            }
        } else {
            int monat = 0;
            int zaehler = 0;
            for (QDate d(jahr, 1, 1); d.year() == jahr; d = d.addDays(1)) {
                if (!IsArbeitstag(d) || tage.GetDayFlag(d.month(), d.day()) != 0) continue;
                // Days of kind 2 keep their entry and do not count, so the numbering continues on
                // the next day.
                if (tage.GetArbeitstag(d.month(), d.day()).Art == 2) continue;
                // Counts on within a month and restarts at 1 on its first counted day. The start
                // value 0 matches no month, so January begins at 1 as well.
                zaehler = d.month() == monat ? zaehler + 1 : 1;
                monat = d.month();
                Kalender->SetArbeitstag(d.month(), d.day(),
                                        {std::uint8_t(d.month()), std::uint8_t(zaehler), std::uint8_t(1)});
            }
        }
    } catch (const std::exception& e) {
        m_massenlauf = false;
        ShowError(e);
    }
    m_massenlauf = false;
    // Runs after an error too, because the days assigned before it remain in the calendar.
    tage.SetModified(true);
    if (m_dm) m_dm->SetModified(true);
    Kalender->viewport()->update();
    FuelleFreieTage();
}

void TFORoutenplanung::BtnZuordnungAufhebenClick()
{
    if (RBKehrtage1->isChecked())
        Kalender->Days().ClearDays();
    else
        Kalender->Days().ClearNormaleArbeitstage();
    // Cleared days are a change like any other: without the mark they would be lost on closing.
    Kalender->Days().SetModified(true);
    if (m_dm) m_dm->SetModified(true);
    Kalender->viewport()->update();
    FuelleFreieTage();
}

void TFORoutenplanung::FreieTageDragDrop(const QMimeData& Data)
{
    QDate datum;
    int index = 0;
    // The dropped data must carry a calendar day; otherwise nothing is cleared. The index, not the
    // date, addresses the day in the calendar's data.
    if (!TZPCalendar::DragDay(Data, datum, index)) return;
    TSelDays& tage = Kalender->Days();
    // Removes the day's assignment in the chosen system; the other system keeps its own.
    if (RBKehrtage1->isChecked())
        tage.ClearKehrtage(index);
    else
        tage.ClearArbeitstag(index);
    tage.SetModified(true);
    if (m_dm) m_dm->SetModified(true);
    Kalender->viewport()->update();
    FuelleFreieTage();
}

// Three kinds of data can land here: a free day is assigned to the date, tours get the date, and
// properties get their sweep date moved or set. They are tested in that order.
void TFORoutenplanung::KalenderDragDrop(const QMimeData& Data, int Col, int Row)
{
    const int monat = TZPCalendar::MonthOfCol(Col);
    // Row 0 holds the months. Properties dropped there move from the list's month to this one;
    // other data is ignored.
    if (Row == 0) {
        if (monat >= 1 && Data.hasFormat(QString::fromLatin1(kObjektListeFormat))) BT1DragDrop(monat, false);
        return;
    }
    const int tag = Kalender->DayOfCell(Col, Row);
    if (tag == 0) return;
    const QDate datum(Kalender->Year(), monat, tag);
    try {
        if (Data.hasFormat(QString::fromLatin1(kFreieTageFormat))) {
            // With several entries dragged the first one is used, because a drop assigns a single
            // entry to the date.
            const QString text =
                QString::fromUtf8(Data.data(QString::fromLatin1(kFreieTageFormat))).section(u'\n', 0, 0);
            if (text.isEmpty()) return;
            // A holiday or a marked day is allowed as a target, but just after the user agrees.
            if (!Kalender->IsPlanbarerTag(monat, tag) &&
                ShowMessageDlg(QStringLiteral("ACHTUNG:  Zuordnung auf Urlaubs- oder Feiertag! OK?"),
                               TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
                return;
            if (RBKehrtage1->isChecked()) {
                Kalender->SetKehrtag(monat, tag, TextToKehrtag(text));
            } else {
                TArbeitstag a = TextToArbeitstag(text);
                // Sets the kind to a numbered working day, the one FuelleFreieTage counts as
                // assigned, whatever the parsed text gave.
                a.Art = 1;
                Kalender->SetArbeitstag(monat, tag, a);
            }
            Kalender->Days().SetModified(true);
            if (m_dm) m_dm->SetModified(true);
            Kalender->viewport()->update();
            FuelleFreieTage();
            return;
        }
        if (Data.hasFormat(QString::fromLatin1(TTPListe::kObjekteFormat)) && m_dm) {
            const QString feld = EDMitarbeiter->currentText().trimmed();
            // The tour numbers come from the selection in the tour list; the dragged data just
            // tells that tours are meant.
            for (const QString& nr : SelectedCaptions(LVTouren))
                m_dm->GetTourDatum()->SetTourDate(feld, nr.toInt(), datum);
            m_dm->SetModified(true);
            m_dragDatum = datum;
            return;
        }
        if (!Data.hasFormat(QString::fromLatin1(kObjektListeFormat)) || !m_dm) return;
        int anzahl = 0;
        for (int i = 0; i < LBListe->count(); ++i) {
            if (!LBListe->item(i)->isSelected()) continue;
            const QString objekt = ObjektNummer(LBListe->item(i)->text());
            // The list's content decides what the drop means. From a day list the date moves from
            // that day to the new one; from a month list, whose properties have no date in that
            // month, a date is set for it.
            if (m_listAuswahl.typeId() == QMetaType::QDate)
                m_dm->Termine()->ExecTerminVerschieben(objekt, m_listAuswahl.toDate(), datum);
            else if (m_listAuswahl.typeId() == QMetaType::Int)
                m_dm->Termine()->ExecTerminSetzen(objekt, m_listAuswahl.toInt(),
                                                  QDateTime(datum, QTime(0, 0)));
            else
                continue;
            ++anzahl;
        }
        m_dm->SetModified(true);
        StatusBar->showMessage(QStringLiteral("%1 Objekte verschoben").arg(anzahl));
        // Set before ZeigeTag, because FuelleListe compares the shown day with it to decide
        // whether the fixing buttons appear.
        m_dragDatum = datum;
        // Shows the target day, so m_listAuswahl changes too and a following drag starts from this
        // date.
        ZeigeTag(datum);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BT1DragDrop(int Monat, bool AlleZeilen)
{
    // Needs a month list, because the source month is taken from it; with a day list nothing
    // happens.
    if (!m_dm || m_listAuswahl.typeId() != QMetaType::Int) return;
    const int von = m_listAuswahl.toInt();
    if (AlleZeilen) LBListe->selectAll();
    QStringList objekte;
    for (int i = 0; i < LBListe->count(); ++i)
        if (LBListe->item(i)->isSelected()) objekte << ObjektNummer(LBListe->item(i)->text());
    // A drop on the source month, or one without selected rows, ends without a question.
    if (von == Monat || objekte.isEmpty()) return;
    const QString text =
        QStringLiteral("Es werden alle Kehrungen des Monats %1 in den Monat %2 verschoben, sofern im "
                       "%2 noch keine Kehrung vorgesehen ist.\r\nBetrifft folgende Objekte:\r\n%3")
            .arg(von)
            .arg(Monat)
            .arg(objekte.join(u','));
    if (ShowMessageDlg(text, TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk) return;
    try {
        TBusyCursor cursor;
        m_dm->VerschiebeKehrmonat(objekte, von, Monat);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::KalenderMouseDown(int Col, int Row, Qt::KeyboardModifiers Shift)
{
    // Clicks with Shift or Ctrl mark days, so they leave the drag date as it is.
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier)) return;
    if (Col < 1 || Row < 1) return;
    m_dragDatum = Kalender->GetSelectedDate();
    // Passes the day on for drags that end in another window; an invalid day is passed as an empty
    // value.
    SetDragDatum(m_dragDatum.isValid() ? QVariant(m_dragDatum) : QVariant());
}

void TFORoutenplanung::KalenderMouseUp(int Col, int Row)
{
    try {
        // A click on a month heading lists the properties without a date in it, a click on a day
        // lists the properties of that day.
        if (Row == 0 && Col >= 1) {
            ZeigeMonat(TZPCalendar::MonthOfCol(Col));
        } else if (Col >= 1 && Row >= 1 && Kalender->DayOfCell(Col, Row) != 0 && m_dragDatum.isValid()) {
            ZeigeTag(m_dragDatum);
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::ShowComment(const QDate& Datum)
{
    if (!Datum.isValid()) return;
    const TSelDays& tage = Kalender->Days();
    const TArbeitstag at = tage.GetArbeitstag(Datum.month(), Datum.day());
    LBLAT->setText(ArbeitstagToText(at));
    const int nr = tage.ArbeitstagNummer(Datum);
    LBAT2->setText(nr == 0 ? QString() : QStringLiteral("%1. Arbeitstag").arg(nr));
    LblDatum->setText(Datum.toString(QStringLiteral("dd.MM.yyyy")));
    LblDatum1->setText(LblDatum->text());
    LblTag->setText(FeiertagName(FeiertagCode(Datum)));
    LBLKT1->setText(rfKehrtagText(tage.GetKehrtag1(Datum.month(), Datum.day())));
    QString kt2 = rfKehrtagText(tage.GetKehrtag2(Datum.month(), Datum.day()));
    QString kt3 = rfKehrtagText(tage.GetKehrtag3(Datum.month(), Datum.day()));
    // The second and third label do double duty: with working days chosen, or without a further
    // sweep day, they show the working-day texts instead.
    if (RBKehrtage2->isChecked() || kt2.isEmpty()) kt2 = LBLAT->text();
    if (RBKehrtage2->isChecked() || kt3.isEmpty()) kt3 = LBAT2->text();
    LblKT2->setText(kt2);
    LblKT3->setText(kt3);
    LblKT0->setText(LBLKT1->text());
    // The second set of labels copies the finished texts, so these lines have to stay behind the
    // choice made above.
    LBLKT1a->setText(LBLKT1->text());
    LBLKT2a->setText(LblKT2->text());
    LBLKT3a->setText(LblKT3->text());
}

void TFORoutenplanung::TBPrintClick()
{
    if (!m_dm) return;
    // The question comes before the report starts, because changes still pending in this window
    // are not in the stored data yet.
    if (m_dm->UpdatesPending()) {
        if (ShowMessageDlg(
                QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"),
                TMsgDlgType::Confirmation, mbYes | mbCancel) != mrYes)
            return;
        SaveChanges();
        // After a failed save no list is printed, so none can appear with outdated data.
        if (!LastSaveSucceeded()) return;
    }
    // The day list is the report option 224 names, preset with the employee filter and the drag date.
    IReportHandler* katalog = ReportHandler();
    if (!katalog) return;
    try {
        TWIZVater* wizard = katalog->RunReportByName(ReadOptionText(kRfReportTagesliste));
        if (!wizard) return;
        wizard->PresetSelection(EDMitarbeiter->currentText().trimmed(), m_dragDatum);
        wizard->show();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// --- property list ---------------------------------------------------------------------------------------

QString TFORoutenplanung::ObjektNummer(const QString& Zeile)
{
    // Cuts the number from the front of a row as FuelleListe builds it: "12/3 {A}  [4]" ends at "
    // {", "12/3 [4]" at " [", and a row with neither at the first double blank. Changing the row
    // format means changing this too.
    for (const QLatin1String trenner : {QLatin1String(" {"), QLatin1String(" [")}) {
        const int p = Zeile.indexOf(trenner);
        if (p >= 0) return Zeile.left(p).trimmed();
    }
    const int p = Zeile.indexOf(QLatin1String("  "));
    return (p >= 0 ? Zeile.left(p) : Zeile).trimmed();
}

void TFORoutenplanung::ZeigeTag(const QDate& Tag)
{
    // Set before the list is filled, because FuelleListe takes the row colour and the fixing
    // buttons from it.
    m_listAuswahl = Tag;
    data::DataSet* liste = m_dm->LoadTagesObjekte(Tag);
    FuelleListe(liste);
    // FuelleListe hides the button on each call, so showing it has to come after.
    BtnTagZeit->setVisible(true);
    LblAnz->setText(QStringLiteral("%1 Objekte am %2")
                        .arg(LBListe->count())
                        .arg(Tag.toString(QStringLiteral("dd.MM.yyyy"))));
    // Comes last, because it adds the travel time that FuelleListe has just summed up.
    zeitenZeigen();
}

void TFORoutenplanung::ZeigeMonat(int Monat)
{
    if (Monat < 1 || Monat > 12) return;
    m_listAuswahl = Monat;
    // On the route page the list is limited to the current route; on the other pages it covers the
    // properties of all routes.
    if (routenSeite()) {
        FuelleListe(m_dm->LoadMonatOhneTerminInRoute(Monat));
        LblAnz->setText(QStringLiteral("%1 Objekte dieser Route OHNE Kehrtermin im %2")
                            .arg(LBListe->count())
                            .arg(QString::fromUtf8(kRfKurzMonate[Monat - 1])));
    } else {
        FuelleListe(m_dm->LoadMonatOhneTermin(Monat));
        LblAnz->setText(
            QStringLiteral("%1 Objekte OHNE Kehrtermin im %2").arg(LBListe->count()).arg(MonatName(Monat)));
    }
    zeitenZeigen();
}

// Rebuilds the rows from a query result and resets everything that belongs to the old ones:
// numbers, times, totals and buttons. Null gives an empty list.
void TFORoutenplanung::FuelleListe(data::DataSet* Liste)
{
    // Clearing the list would otherwise report a changed selection and compute times for rows that
    // are just being replaced.
    const QSignalBlocker block(LBListe);
    LBListe->clear();
    // Row i of the list belongs to entry i here, so whatever moves a row has to move its number as
    // well.
    m_nummern.clear();
    // Empty means not yet computed; zeitenBerechnen fills the times when they are first needed.
    m_zeiten.clear();
    m_anzObjekte = 0;
    m_anzLeistungen = 0;
    m_wegzeit = 0;
    m_kehrzeit = 0;
    BtnTagZeit->setVisible(false);
    if (!Liste) return;
    // The day and month queries deliver different fields, so each optional part of a row depends
    // on whether its field exists.
    const bool mitRoute = Liste->FindField(QStringLiteral("KURZBEZEICHNUNG")) != nullptr;
    const bool mitAnzahl = Liste->FindField(QStringLiteral("ANZKEHRUNG")) != nullptr;
    const bool mitDatum = Liste->FindField(QStringLiteral("DATUM")) != nullptr;
    const bool mitWunsch =
        Liste->FindField(QStringLiteral("VONZEIT")) && Liste->FindField(QStringLiteral("BISZEIT"));
    for (Liste->First(); !Liste->Eof(); Liste->Next()) {
        QString zeit;
        if (mitDatum && !NamedIsNull(Liste, "DATUM")) {
            const QTime t = NamedValue(Liste, "DATUM").toDateTime().time();
            zeit = QStringLiteral("%1:%2  ")
                       .arg(t.hour(), 2, 10, QLatin1Char('0'))
                       .arg(t.minute(), 2, 10, QLatin1Char('0'));
            // Midnight stands for a date without a time and is not shown as one.
            if (zeit == QLatin1String("00:00  ")) zeit = QStringLiteral(" ");
        }
        const QString anzahl =
            mitAnzahl ? QStringLiteral(" [%1]").arg(NamedText(Liste, "ANZKEHRUNG")) : QString();
        // Adds the wished day and hours: 08:30 with the day "Mo", 800 and 1200 becomes "08:30
        // (Mo/08:00-12:00) ". The slash appears just when a day is given.
        if (mitWunsch) {
            QString wunsch = NamedText(Liste, "WUNSCHTAG");
            if (!wunsch.isEmpty()) wunsch += u'/';
            zeit = QStringLiteral("%1 (%2%3-%4) ")
                       .arg(zeit.trimmed(), wunsch, rfHhmm(NamedValue(Liste, "VONZEIT")),
                            rfHhmm(NamedValue(Liste, "BISZEIT")));
        }
        const QString nummer = NamedText(Liste, "NUMMER");
        QString zeile;
        if (mitRoute)
            zeile = QStringLiteral("%1 {%2} %3%4  %5  %6,  %7")
                        .arg(nummer, NamedText(Liste, "KURZBEZEICHNUNG"), anzahl, zeit,
                             NamedText(Liste, "KEHRBUCH"), NamedText(Liste, "ADRESSE"),
                             NamedText(Liste, "NAME1"));
        else
            zeile = QStringLiteral("%1%2  %3%4  %5,  %6")
                        .arg(nummer, anzahl, zeit, NamedText(Liste, "KEHRBUCH"), NamedText(Liste, "ADRESSE"),
                             NamedText(Liste, "NAME1"));
        LBListe->addItem(zeile);
        m_nummern << nummer;
        // The extra travel time from the options is added per property: 10 minutes with 5 extra
        // count as 15.
        m_wegzeit += NamedValue(Liste, "WEGZEIT").toDouble() + m_extraWegzeit;
    }
    if (mitRoute)
        LBListe->setToolTip(mitDatum ? QStringLiteral("Objekt {Route} [Kehrungen] Uhrzeit (geplante Uhrzeit) "
                                                      "Kehrbuch Adresse Name")
                                     : QStringLiteral("Objekt {Route} [Kehrungen] Kehrbuch Adresse Name"));
    else
        LBListe->setToolTip(mitDatum
                                ? QStringLiteral("Objekt [Kehrungen] Uhrzeit (geplante Uhrzeit) Kehrbuch "
                                                 "Adresse Name")
                                : QStringLiteral("Objekt [Kehrungen] Kehrbuch Adresse Name"));
    m_anzObjekte = LBListe->count();
    // Fixing is offered just when the shown day is also the day picked in the calendar, because
    // tagesListeNeu reloads that picked day afterwards.
    const bool tagListe = m_listAuswahl.typeId() == QMetaType::QDate && m_listAuswahl.toDate() == m_dragDatum;
    SBFixieren->setVisible(m_anzObjekte > 0 && tagListe);
    SBFixierungLoesen->setVisible(m_anzObjekte > 0 && tagListe);
    SBAuswahl->setVisible(m_anzObjekte > 0);
    // The new rows are unselected and the signal is blocked, so the button is switched off by
    // hand.
    BtnAndereRoute->setEnabled(false);
    zeilenFarben();
    statistikZeigen();
}

void TFORoutenplanung::zeilenFarben()
{
    const bool grau = m_listAuswahl.isNull() || !m_listAuswahl.isValid();
    const QColor farbe = grau ? QColor(Qt::gray) : palette().color(QPalette::WindowText);
    for (int i = 0; i < LBListe->count(); ++i)
        LBListe->item(i)->setForeground(farbe);
}

void TFORoutenplanung::zeitenBerechnen()
{
    // Times are computed once per list and then reused; FuelleListe empties them when the list
    // changes.
    if (!m_zeiten.isEmpty() || !m_dm) return;
    const bool tag = m_listAuswahl.typeId() == QMetaType::QDate;
    const QString typ = NamedText(m_dm->TAMaster, "PLANUNGSTYP");
    // The month times are limited to the current route on the route page, except for planning type
    // 6. An invalid value stands for no such limit.
    const QVariant route = routenSeite() && typ != QLatin1String("6") ? aktuelleRoute() : QVariant();
    QList<std::array<int, 3>> zeiten;
    data::DataSet* liste = m_dm->TAObjektListe;
    int i = 0;
    for (liste->First(); !liste->Eof() && i < m_nummern.size(); liste->Next(), ++i) {
        const TKehrzeit k =
            tag ? m_dm->Termine()->GetKehrzeitTag(m_nummern[i], m_dm->Mitarbeiter(), m_listAuswahl.toDate())
                : m_dm->Termine()->GetKehrzeitMonat(m_nummern[i], m_dm->Mitarbeiter(), arbeitsjahr(),
                                                    m_listAuswahl.toInt(), route);
        // The three numbers are travel time with the extra minutes, count of services and sweeping
        // time, in the order the selection totals read them.
        zeiten.append(
            {NamedValue(liste, "WEGZEIT").toInt() + m_extraWegzeit, k.AnzahlLeistungen, k.Kehrzeit});
    }
    // Assigned at the very end, so an error on the way leaves the list empty and the next call
    // starts over.
    m_zeiten = zeiten;
}

void TFORoutenplanung::zeitenZeigen()
{
    if (!routeZeit() || !m_dm) {
        LblZeit->clear();
        return;
    }
    // These totals cover the whole list as the module has them; LBListeSelectionChanged later
    // replaces them with those of the selected rows.
    m_anzLeistungen = m_dm->AnzahlLeistungen();
    m_kehrzeit = m_dm->Kehrzeit();
    const int summe = m_kehrzeit + int(m_wegzeit);
    // Sweeping and travel are added before they are split: 130 and 25 minutes make 155 and show as
    // "2h 35min".
    LblZeit->setText(
        QStringLiteral("%1 Leistungen / %2h %3min").arg(m_anzLeistungen).arg(summe / 60).arg(summe % 60));
    statistikZeigen();
}

void TFORoutenplanung::statistikZeigen()
{
    // Zero shows as a blank and not as a number. The total appears just when there are services,
    // so travel time alone gives none.
    Statistik[0]->setText(m_anzObjekte > 0 ? QString::number(m_anzObjekte) : QString());
    Statistik[1]->setText(m_anzLeistungen > 0 ? QString::number(m_anzLeistungen) : QString());
    Statistik[2]->setText(rfStunden(int(m_wegzeit)));
    Statistik[3]->setText(rfStunden(m_kehrzeit));
    Statistik[4]->setText(m_anzLeistungen > 0 ? rfStunden(int(m_wegzeit) + m_kehrzeit) : QString());
}

void TFORoutenplanung::LBListeSelectionChanged()
{
    BtnAndereRoute->setEnabled(!LBListe->selectedItems().isEmpty());
    // Without a shown list, or with the calculation switched off, no times exist to add up and the
    // totals stay as they are.
    if (m_listAuswahl.isNull() || !m_listAuswahl.isValid() || !routeZeit()) return;
    try {
        zeitenBerechnen();
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    // From here the totals count the selected rows alone. With nothing selected they end at zero
    // and the fields go blank.
    m_anzObjekte = 0;
    m_anzLeistungen = 0;
    m_wegzeit = 0;
    m_kehrzeit = 0;
    for (int i = 0; i < LBListe->count() && i < m_zeiten.size(); ++i) {
        if (!LBListe->item(i)->isSelected()) continue;
        ++m_anzObjekte;
        m_wegzeit += m_zeiten[i][0];
        m_anzLeistungen += m_zeiten[i][1];
        m_kehrzeit += m_zeiten[i][2];
    }
    statistikZeigen();
}

// Moves the selected rows in front of the given row and keeps their order. Numbers and computed
// times move along, so the three lists stay in step.
void TFORoutenplanung::LBListeDragDrop(int Zeile)
{
    // A negative row, or one past the end, means the end of the list.
    const int ziel = Zeile < 0 || Zeile > LBListe->count() ? LBListe->count() : Zeile;
    QList<int> gewaehlt;
    for (int i = 0; i < LBListe->count(); ++i)
        if (LBListe->item(i)->isSelected()) gewaehlt << i;
    if (gewaehlt.isEmpty()) return;
    // The times take part just when there is one for each row; while they are not computed they
    // are left alone.
    const bool mitZeiten = m_zeiten.size() == LBListe->count();
    QList<QListWidgetItem*> zeilen;
    QStringList nummern;
    QList<std::array<int, 3>> zeiten;
    int vorZiel = 0;
    // Taking rows out changes the selection, and the totals must not be computed while rows and
    // times are out of step.
    const QSignalBlocker block(LBListe);
    // Runs from the bottom up, so removing a row does not shift the indices still to come;
    // prepending restores the original order.
    for (int n = int(gewaehlt.size()) - 1; n >= 0; --n) {
        const int i = gewaehlt[n];
        if (i < ziel) ++vorZiel;
        zeilen.prepend(LBListe->takeItem(i));
        nummern.prepend(m_nummern.takeAt(i));
        if (mitZeiten) zeiten.prepend(m_zeiten.takeAt(i));
    }
    // The target moves up by the selected rows that stood above it. With rows A to E, A and D
    // selected and target 2, one row lies above, so both go in at 1: B A D C E.
    const int an = ziel - vorZiel;
    for (int n = 0; n < zeilen.size(); ++n) {
        LBListe->insertItem(an + n, zeilen[n]);
        // A row taken out loses its selection, so it is selected again for the next move.
        zeilen[n]->setSelected(true);
        m_nummern.insert(an + n, nummern[n]);
        if (mitZeiten) m_zeiten.insert(an + n, zeiten[n]);
    }
}

void TFORoutenplanung::LBListeDblClick(QListWidgetItem* Item)
{
    if (!Item) return;
    const QString text = Item->text();
    // The number sent to the other windows is the text up to the first blank.
    const int p = text.indexOf(u' ');
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("OBJEKT"), p < 0 ? text : text.left(p)}, this);
}

void TFORoutenplanung::SBAuswahlClick()
{
    // One selected row is enough for the click to clear the selection; just an empty selection is
    // turned into a full one.
    if (LBListe->selectedItems().isEmpty())
        LBListe->selectAll();
    else
        LBListe->clearSelection();
}

void TFORoutenplanung::tagesListeNeu()
{
    if (!m_dragDatum.isValid()) return;
    ZeigeTag(m_dragDatum);
}

void TFORoutenplanung::SBFixierenClick(bool Fixieren)
{
    if (!m_dm) return;
    try {
        for (int i = 0; i < LBListe->count(); ++i)
            if (LBListe->item(i)->isSelected())
                m_dm->Termine()->SetObjektTermineFixiert(ObjektNummer(LBListe->item(i)->text()),
                                                         Fixieren ? 12 : 0);
        m_dm->SetModified(true);
        // Reads the day again so that the rows show the stored state; the selection is lost by
        // this.
        tagesListeNeu();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// --- transfers ---------------------------------------------------------------------------------------------

bool TFORoutenplanung::jahrGeprueft()
{
    // Stops a transfer when the working year was changed after the dates were loaded, because they
    // would be written for the wrong year.
    if (arbeitsjahr() == m_ladeJahr) return true;
    ShowMessageDlg(
        QStringLiteral("Das Bearbeitungsjahr wurde geändert!\r\nEine Änderung des Bearbeitungsjahres "
                       "während der Terminplanung ist nicht erlaubt!"),
        TMsgDlgType::Error, mbOK);
    return false;
}

bool TFORoutenplanung::jahrBestaetigt()
{
    // Asks when the working year has begun or is over: in 2030, planning 2031 passes without a
    // question, planning 2030 asks. One agreement holds as long as the window exists.
    if (m_jahrGewarnt || QDate::currentDate().year() < arbeitsjahr()) return true;
    if (ShowMessageDlg(
            QStringLiteral("ACHTUNG: Sie sind im Begriff Termine für ein bereits angefangenes\r\nJahr zu "
                           "überschreiben. Wollen Sie fortfahren ?"),
            TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return false;
    m_jahrGewarnt = true;
    return true;
}

void TFORoutenplanung::routeBerechnen()
{
    // Recalculates the route the module stands on, for the employee set as filter: reads its
    // monthly dates, lets the module apply the rule with the current calendar and writes the
    // twelve results back.
    m_dm->OpenRouteTermine();
    TMonatsFelder felder;
    // The row for 12 sweeps a year holds one date per month. Missing rows and empty months leave
    // their field empty as input for the calculation.
    if (m_dm->TATermine->Locate(QStringLiteral("ANZAHLKEHRUNGEN"), 12))
        for (int m = 1; m <= 12; ++m) {
            const QVariant wert = m_dm->TATermine->FieldByName(QStringLiteral("TERMIN%1").arg(m))->Value();
            if (!wert.isNull()) felder[m - 1] = TagMonatText(wert.toDateTime().date());
        }
    m_ladeJahr = arbeitsjahr();
    int woche = 0;
    int wochentag = -1;
    // Splits the one stored number of the route into week and weekday, the two values the
    // calculation takes.
    KehrtagZuWocheTag(NamedValue(m_dm->TAMaster, "KEHRTAG").toInt(), woche, wochentag);
    felder = m_dm->BerechneRoutentermine(Kalender->Days(), woche, wochentag, felder);
    for (int m = 1; m <= 12; ++m)
        m_dm->SetRouteTermin(12, m, felder[m - 1]);
}

void TFORoutenplanung::BerechneRouteFuerAlle()
{
    // Expects the route list to stand on the wanted route. Types without a rule return before the
    // filter is touched.
    if (!m_dm || !rfTypMitRegel(NamedText(m_dm->TAMaster, "PLANUNGSTYP"))) return;
    // The caller may already be in a mass run, so the former value is put back and not simply
    // false.
    const bool vorher = m_massenlauf;
    m_massenlauf = true;
    try {
        // The dates for all employees come first, then those of each employee; every pass sets the
        // filter, which also switches to that employee's calendar.
        filterSetzen(QString(), QString());
        routeBerechnen();
        // The codes are collected first, so the employee list is not being walked while the filter
        // changes.
        QStringList mitarbeiter;
        TZPDataSet* ma = m_dm->TAMitarbeiter;
        for (ma->First(); !ma->Eof(); ma->Next())
            mitarbeiter << NamedText(ma, "BEZEICHNUNG");
        for (const QString& code : std::as_const(mitarbeiter)) {
            filterSetzen(code, QString());
            routeBerechnen();
        }
        filterSetzen(QString(), QString());
    } catch (...) {
        m_massenlauf = vorher;
        throw;
    }
    m_massenlauf = vorher;
}

// Writes route dates to the properties. For the route buttons it handles the current route alone;
// for the button on the sweep-day page it first recalculates the routes, saves, and then writes
// them one by one.
void TFORoutenplanung::BtnTermineUebertragenClick(TUebertragung Knopf)
{
    if (!m_dm) return;
    if (Knopf == TUebertragung::Route && !jahrGeprueft()) return;
    if (!jahrBestaetigt()) return;
    const QString feld = EDMitarbeiter->currentText().trimmed();
    try {
        // Stores the calendar and disables the window; each return below ends the run and enables
        // it again.
        Lauf lauf(*this, QStringLiteral("Objekttermine werden geschrieben.      ...Bitte warten."));
        if (Knopf != TUebertragung::Kehrtage) {
            // the dates typed in the date view are the route's before its properties get them
            SpeichereRoutentermine();
            m_dm->PostEdits();
            // Without dates nothing is written, so the dates the properties have are not touched.
            if (!m_dm->HatRoutentermine()) {
                StatusBar->showMessage(
                    QStringLiteral("Die Route hat keine Termine: es wurden keine Objekttermine geschrieben."));
                return;
            }
            m_dm->Termine()->ExecAktualisiereRoute(aktuelleRoute(), feld, false);
            m_dm->SetModified(true);
            StatusBar->showMessage(QStringLiteral("Objekttermine wurden geschrieben."));
            return;
        }
        if (ShowMessageDlg(
                QStringLiteral(
                    "ACHTUNG: Es werden alle Termine NEU geschrieben !\n\rBereits vergebene Termine werden "
                    "vorher GELÖSCHT und gemäß den Einstellungen für die Kehrtage (1. Montag, etc.) neu "
                    "geschrieben!\n\rDie Termine werden dabei sofort gespeichert.\n\rSchließen Sie alle "
                    "offenen Ruvexa-Fenster (auch im Netzwerk) bevor Sie fortfahren !\n\rDieser Vorgang "
                    "kann mehrere Minuten dauern."),
                TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
            return;
        TFOCancel* f = lauf.Fortschritt;
        // Must be visible before the loops start, because Offen() takes a hidden window as a
        // cancelled run.
        f->show();
        f->ProgressBar()->setValue(1);
        f->LblMess()->setText(QStringLiteral("Schreibe Kalender"));
        const QList<QVariant> ids = routen();
        m_massenlauf = true;
        bool vollstaendig = true;
        for (const QVariant& id : ids) {
            if (!lauf.Offen()) {
                vollstaendig = false;
                break;
            }
            // BerechneRouteFuerAlle works on the current route, so the route is looked up first;
            // one that is no longer there is skipped.
            if (m_dm->TAMaster->Locate(QStringLiteral("ID"), id)) BerechneRouteFuerAlle();
            // Lets the progress window repaint and take a click on its cancel button, which
            // Offen() sees on the next round.
            QCoreApplication::processEvents();
        }
        m_massenlauf = false;
        if (lauf.Fortschritt) {
            // The maximum fits the steps that follow: with 10 routes it is 12, the saved calendar
            // counts as 2 and each written route adds one.
            lauf.Fortschritt->ProgressBar()->setRange(1, int(ids.size()) + 2);
        }
        // Saves the recalculated route dates before the properties are written, also after a
        // cancel. In that case the second loop ends at its first test.
        SaveChanges();
        if (lauf.Fortschritt) lauf.Fortschritt->ProgressBar()->setValue(2);
        for (const QVariant& id : ids) {
            if (!lauf.Offen()) {
                vollstaendig = false;
                break;
            }
            if (!m_dm->TAMaster->Locate(QStringLiteral("ID"), id)) continue;
            lauf.Fortschritt->LblMess()->setText(QStringLiteral("Schreibe Route ") + routenKurz());
            m_dm->Termine()->ExecAktualisiereRoute(id, feld, true);
            lauf.Fortschritt->ProgressBar()->setValue(lauf.Fortschritt->ProgressBar()->value() + 1);
            QCoreApplication::processEvents();
        }
        StatusBar->showMessage(
            vollstaendig ? QStringLiteral("Objekttermine wurden geschrieben.")
                         : QStringLiteral("Übertragung abgebrochen – nicht alle Routen wurden geschrieben."));
    } catch (const std::exception& e) {
        // The flag has to be cleared here as well, or the calendar would no longer be reloaded
        // after saving. The run has already ended at this point, so the message appears over an
        // enabled window.
        m_massenlauf = false;
        ShowError(e);
    }
}

void TFORoutenplanung::BtnHKAlleClick(bool Kehrtage)
{
    if (!m_dm) return;
    const int antwort = MessageDlgCaptioned(
        QStringLiteral("Hauptkehrungsmonate festlegen"),
        QStringLiteral(
            "Die Hauptkehrungen werden entsprechend den im Objektstamm gesetzten Hauptkehrungsmonaten "
            "eingetragen.\r\nDamit werden die (bereits vergebenen) Termine unterstrichen und damit als "
            "\"Hauptkehrung\" gekennzeichnet.\r\nWollen sie die Hauptkehrungsmonate vorher noch "
            "festlegen?\r\n\r\nJA ..... Die Hauptkehrungsmonate werden vorher noch definiert\r\nNEIN ... Die "
            "Hauptkehrungsmonate sind bereits festgelegt"),
        TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    // Closing the question or cancelling it ends the function; no and yes both lead to the
    // writing, yes with the months defined first.
    if (antwort != mrYes && antwort != mrNo) return;
    if (antwort == mrYes) {
        HauptkehrungsmonateFestlegen();
        // Asked a second time because the dialog for the months may have been cancelled or changed
        // nothing.
        if (MessageDlgCaptioned(QStringLiteral("Termine unterstreichen"),
                                QStringLiteral("Sollen die Termine nun unterstrichen werden?"),
                                TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
            return;
    }
    try {
        Lauf lauf(*this, QStringLiteral("Hauptkehrungen werden geschrieben.     ...Bitte warten."));
        // Goes through the routes for the button on the sweep-day page and whenever another page
        // than the route page is open; otherwise just the current route is written.
        if (Kehrtage || !routenSeite()) {
            const QList<QVariant> ids = routen();
            lauf.Fortschritt->ProgressBar()->setRange(0, int(ids.size()));
            lauf.Fortschritt->ProgressBar()->setValue(0);
            // Shown before the loop, because Offen() would end it at once while the window is
            // hidden.
            lauf.Fortschritt->show();
            for (const QVariant& id : ids) {
                if (!lauf.Offen()) break;
                m_dm->Termine()->ExecSetzeHkRoute(id);
                lauf.Fortschritt->ProgressBar()->setValue(lauf.Fortschritt->ProgressBar()->value() + 1);
                if (m_dm->TAMaster->Locate(QStringLiteral("ID"), id))
                    lauf.Fortschritt->LblMess()->setText(QStringLiteral("Schreibe Route ") + routenKurz());
                QCoreApplication::processEvents();
            }
        } else {
            m_dm->Termine()->ExecSetzeHkRoute(aktuelleRoute());
        }
        m_dm->SetModified(true);
        StatusBar->showMessage(QStringLiteral("Hauptkehrungen wurden geschrieben."));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::HauptkehrungsmonateFestlegen()
{
    if (!m_dm) return;
    // Looked up by name on first use and kept for later calls. If none is registered the user gets
    // a message and the function ends.
    if (!m_hauptkehrung) {
        const THauptkehrungCreator creator = HauptkehrungRegistry::Find(QStringLiteral("TMSHauptkehrung"));
        if (creator) m_hauptkehrung = creator(this);
        if (!m_hauptkehrung) {
            ShowMessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                           TMsgDlgType::Information, mbOK);
            return;
        }
    }
    try {
        m_hauptkehrung->SetTarife(m_dm->TATarif);
        if (!m_dm->TATarif->Active()) m_dm->TATarif->Open();
        m_hauptkehrung->SetTitel(routenSeite()
                                     ? QStringLiteral("Hauptkehrung setzen für Route ") + routenKurz()
                                     : QStringLiteral("Hauptkehrung setzen für ALLE Objekte"));
        if (!m_hauptkehrung->Ausfuehren()) return;
        TBusyCursor cursor;
        // On the route page the change is limited to the current route; elsewhere an empty value
        // stands for all properties, as the title says.
        const QVariant route = routenSeite() ? aktuelleRoute() : QVariant();
        // The dialog offers two ways: months chosen directly are set as they are, otherwise they
        // come from the chosen tariff, and existing ones are replaced if the user asked for it.
        if (m_hauptkehrung->MonateDirekt())
            m_dm->Termine()->ExecHKFestlegen(m_hauptkehrung->Monate(), route);
        else
            m_dm->SetzeHKTarif(m_hauptkehrung->Tarif(), route, m_hauptkehrung->Ueberschreiben());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::TBFixierenClick()
{
    if (!m_dm) return;
    try {
        // On the route page the dates of the current route are fixed or released for the working
        // year, elsewhere those of the month chosen in the dialog.
        if (routenSeite()) {
            TMSTermineFixierenRoute dialog(this);
            if (dialog.exec() != mrOk) return;
            m_dm->Termine()->SetRouteTermineFixiert(dialog.Fixieren(), aktuelleRoute(), arbeitsjahr());
        } else {
            TMSTermineFixierenDatum dialog(this);
            if (dialog.exec() != mrOk) return;
            m_dm->Termine()->SetTermineFixiert(dialog.Fixieren(), dialog.Monat());
        }
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::TBLoeschenClick()
{
    if (!m_dm) return;
    try {
        // The page decides how much is removed: on the route page the dates of the current route
        // for the employee in the filter, elsewhere the property dates of the whole working year.
        if (routenSeite()) {
            if (ShowMessageDlg(
                    QStringLiteral("Es werden die Objekt-Termine (für die angegebene Route) gelöscht\n\rund "
                                   "können danach neu übertragen werden\n\rWollen Sie die Objekttermine "
                                   "dieser Route entfernen ?"),
                    TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
                return;
            m_dm->Termine()->ExecTermineRouteLoeschen(m_dm->Mitarbeiter(), aktuelleRoute(), arbeitsjahr());
        } else {
            if (ShowMessageDlg(
                    QStringLiteral("Es werden alle vergebenen Objekt-Termine (für das Jahr) gelöscht\n\rDie "
                                   "Termine der Routen bleiben erhalten und können neu übertragen "
                                   "werden\n\rWollen Sie die Objekttermine entfernen ?"),
                    TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
                return;
            m_dm->Termine()->DeleteTermineJahr(arbeitsjahr());
        }
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnDelObjTerminClick()
{
    // Works on the current route whatever page is open and, unlike TBLoeschenClick, refuses when
    // the working year has changed since loading.
    if (!m_dm || !jahrGeprueft()) return;
    try {
        if (ShowMessageDlg(
                QStringLiteral("Es werden die Objekt-Termine (für die angegebene Route) gelöscht\n\rund "
                               "können danach neu übertragen werden\n\rWollen Sie die Objekttermine "
                               "dieser Route entfernen ?"),
                TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
            return;
        m_dm->Termine()->ExecTermineRouteLoeschen(m_dm->Mitarbeiter(), aktuelleRoute(), arbeitsjahr());
        m_dm->SetModified(true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::SBMitarbeiterDefaultClick()
{
    if (!m_dm) return;
    if (ShowMessageDlg(
            QStringLiteral("ACHTUNG:\n\rEs werden die eingetragenen Urlaubstage, sowie die individuellen "
                           "Termine des aktuellen Mitarbeiters gelöscht \n\rund die Standardwerte (ALLE "
                           "Mitarbeiter) gesetzt.\n\rWollen Sie fortfahren ?"),
            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    try {
        // Reads the employee from the box, so it has to run before the box is set back to blank in
        // the next line.
        m_dm->SetDefaultRoutenTermine(EDMitarbeiter->currentText().trimmed());
        EDMitarbeiter->setCurrentIndex(0);
        // Setting the box already clears the filter through its signal; this call also covers the
        // case that it was blank before and sent none.
        SetMitarbeiter(QString());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFORoutenplanung::BtnResetMitarbeiterRouteClick()
{
    if (!m_dm) return;
    if (ShowMessageDlg(
            QStringLiteral("Es werden die individuellen Termine der Mitarbeiter\n\rfür DIESE ROUTE wieder "
                           "zu den Terminen für \"ALLE\" zurückgesetzt\n\rWollen Sie fortfahren ?"),
            TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    try {
        m_dm->ResetMitarbeiterRoute();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Gives the properties of the shown day their clock times in list order: each starts when the
// travel and sweeping of those before it are over, and the break is put in once.
void TFORoutenplanung::SetzeUhrzeiten()
{
    if (!m_dm) return;
    try {
        if (m_dm->Mitarbeiter().isEmpty()) {
            ShowMessageDlg(QStringLiteral("Kein Mitarbeiter ausgewählt"), TMsgDlgType::Error, mbOK);
            return;
        }
        // The times may not exist yet, because they are computed on the first selection; here they
        // are needed without one.
        if (routeZeit() && m_listAuswahl.typeId() == QMetaType::QDate) zeitenBerechnen();
        // A time is needed for each row, as the start of a property depends on all those above it.
        if (!routeZeit() || m_zeiten.size() != LBListe->count()) {
            ShowMessageDlg(QStringLiteral("Option Arbeitszeit berechnen muss aktiviert sein!"),
                           TMsgDlgType::Error, mbOK);
            return;
        }
        const int start = rfMinuten(ReadOptionText(kRfStartzeit));
        if (start < 0) {
            ShowMessageDlg(
                QStringLiteral("Keine Startzeit angegeben\r\nGeben Sie unter \"Optionen/Programmoptionen/"
                               "Sonstiges\" eine Startzeit ein"),
                TMsgDlgType::Error, mbOK);
            return;
        }
        const int pauseStart = rfMinuten(ReadOptionText(kRfPauseStart));
        const int pauseStop = rfMinuten(ReadOptionText(kRfPauseStop));
        // Minutes from the start of work to the break, with 0 for no break left: 07:00 and 12:00
        // give 720 - 420 = 300.
        int pause = pauseStart < 0 ? 0 : pauseStart - start;
        // Without a valid end of the break its length is 0, so it changes no time.
        const int laenge = pauseStart < 0 || pauseStop < 0 ? 0 : pauseStop - pauseStart;
        const QDate tag = m_listAuswahl.toDate();
        int weg = 0;
        int kehr = 0;
        const QList<std::array<int, 3>> zeiten = m_zeiten;
        const QStringList nummern = m_nummern;
        for (int i = 0; i < nummern.size(); ++i) {
            // With a start at 07:00, a break from 12:00 to 12:30 and 10 minutes of travel and 150
            // of sweeping per row, the rows get 07:00, 09:40 and, after 320 minutes plus the break
            // of 30, 12:50.
            const QDateTime zeit(tag, QTime(0, 0).addSecs(60 * (start + kehr + weg)));
            m_dm->Termine()->SetTerminZeit(nummern[i], zeit);
            weg += zeiten[i][0];
            kehr += zeiten[i][2];
            // The break follows the property during which it falls due, which is not split.
            // Setting the value to 0 keeps it from being added again.
            if (pause != 0 && pause < kehr + weg) {
                weg += laenge;
                pause = 0;
            }
        }
        m_dm->SetModified(true);
        // Loads the day again so that the rows show the new times.
        ZeigeTag(tag);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Has to run before another part of the program asks the window factory for this name. The owner
// given there becomes the owner of the window.
void RegisterTFORoutenplanung()
{
    RegisterWindowClass(QStringLiteral("TFORoutenplanung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFORoutenplanung>(owner);
    });
}
