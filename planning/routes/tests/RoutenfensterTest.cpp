// The window "Terminplanung" offscreen on a real database with three routes of type "4", two active
// employees and twelve properties (RoutenfensterTestdaten.h): the calendar page with its free list and drops,
// the transfer of the route dates to the appointments, fixing, deleting, moving and clock times. Message
// boxes are answered by the fixture and written down.
#include "planning/routes/FormRoutenplanung.h"
#include "planning/routes/MessageTermineFixieren.h"
#include "planning/routes/tests/RoutenfensterTestdaten.h"

#include "components/controls/ZPButton.h"
#include "components/planners/Feiertage.h"
#include "components/planners/ZPCalendar.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DragWerte.h"
#include "planning/appointments/IHauptkehrung.h"
#include "planning/appointments/tests/TageslisteKatalog.h"
#include "planning/routes/DatenRoutenplanung.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/FormCancel.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// Compared with the complete box list, so the wording and the \r\n must match the window's text
// character for character.
const QString kJahrGeaendert = QStringLiteral("Das Bearbeitungsjahr wurde geändert!\r\nEine Änderung des "
                                              "Bearbeitungsjahres während der Terminplanung ist "
                                              "nicht erlaubt!");
// Question about overwriting the dates of a year that has already begun. The tests count it in
// boxes by exact equality, so a changed character would make the count 0 instead of failing at the
// text itself.
const QString kBegonnen = QStringLiteral(
    "ACHTUNG: Sie sind im Begriff Termine für ein bereits angefangenes\r\nJahr zu überschreiben. Wollen Sie "
    "fortfahren ?");
// Expected in the status bar when the transfer is cancelled while the route dates are still being
// computed.
const QString kAbgebrochen =
    QStringLiteral("Übertragung abgebrochen – nicht alle Routen wurden geschrieben.");

// Opens a fresh window for each test on a database that the whole suite shares. Tests commit
// through the window, so SetUp has to put the shared rows back. Message boxes land in boxes and
// are answered with answer; both are used here without being declared, and tests set or clear them
// between steps.
class Routenfenster : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base has to run first, because the inserts below go through temp. They run once for
        // the suite: 12 properties spread over 3 routes.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : RoutenfensterTestdaten(12, 3))
            temp->db().executeImmediate(sql);
    }

    void SetUp() override
    {
        // What follows undoes the changes earlier tests may have committed. A test that changes
        // further columns of the shared rows needs its own reset here if other tests depend on
        // them.
        ModuleDatabaseTest::SetUp();
        execute("DELETE FROM TERMIN");
        // the seventh property of one test
        execute("DELETE FROM KEHRBUCH WHERE KBID = 299999");
        // The extra property is removed from the sweep book up to the property itself, the reverse
        // of the order in which SetzeUhrzeitenAddsTheBreakOnceAfterItsStart inserts it.
        execute("DELETE FROM PLANLEISTUNG WHERE ID = 299999");
        execute("DELETE FROM OBJEKT_JAHR WHERE ID = 299999");
        execute("DELETE FROM OBJEKT WHERE ID = 299999");
        // Route dates and calendars must start empty: tests expect exact row counts, such as 9
        // route rows after a full transfer and 3 after a cancelled one.
        execute("DELETE FROM ROUTE_TERMINE");
        execute("DELETE FROM KALENDER");
        // The fixing tests count properties by TERMINFIXIERUNG, so a value left from an earlier
        // test would change their totals.
        execute("UPDATE OBJEKT_JAHR SET TERMINFIXIERUNG = NULL WHERE OBJEKT STARTING WITH 'RF'");
        // Position n of KEHRUNG stands for month n, so this restores sweeps in March and June
        // after a test has moved a sweep to another month.
        execute("UPDATE KEHRBUCH SET KEHRUNG = 'FFTFFTFFFFFF', PLANTAG = '' WHERE TARIF = 'RF60'");
        // Option 1 is the working year and 58 the start time of the day. Tests overwrite single
        // entries of this map to change what the window reads.
        optionen = {{1, s("2025")},   {58, s("07:00")}, {59, s("0")}, {60, s("12:00")},
                    {61, s("12:30")}, {79, s("J")},     {91, s("J")}, {210, s("0")}};
        // The lambda looks into optionen at each call, so an entry changed in mid-test takes
        // effect at the next read. A number without an entry gives a null string. The reader must
        // be in place before the window opens, since the window takes its year from the options.
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        oeffnen();
    }
    void TearDown() override
    {
        // Drops what the test left unsaved while the module still exists. The check on window
        // covers a SetUp that ended before the window was made.
        if (window && window->Module()) window->Module()->Rollback();
        window.reset();
        // The reader holds a pointer to this fixture and must not outlive it. It is taken away
        // after the window, which may still read options until it is gone.
        SetOptionTextReader(nullptr);
        // The dragged employee and day are kept outside the window, so without this they would
        // carry over into the next test.
        SetDragMitarbeiter(QString());
        SetDragDatum(QVariant());
        ModuleDatabaseTest::TearDown();
    }
    void oeffnen()
    {
        // Also called in mid-test to get a second window. The new form is created before reset
        // destroys the old one, so both exist for a moment.
        window.reset(TFOVater::CreateForm<TFORoutenplanung>());
        window->show();
        // A failed ASSERT leaves just this helper. Called from SetUp it keeps the test body from
        // running; called from a test body, the test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    static QString s(const char* text) { return QString::fromUtf8(text); }
    // Valid only as long as the current window lives; do not keep the pointer across oeffnen().
    TDMRoutenplanung* dm() { return window->Module(); }
    // Reads within the window's own transaction and so sees changes that are not committed yet.
    // Use committed() where a test has to prove that something was really saved.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), *dm()->Trans, sql);
    }
    // An empty result gives -1, so a query without rows cannot pass for a count of 0.
    int zahl(const QVariantList& werte) { return werte.isEmpty() ? -1 : werte.first().toInt(); }
    // The calendar cell that shows the day.
    std::pair<int, int> zelle(const QDate& tag)
    {
        // Column 0 and row 0 are headers and are skipped. Month and day are compared but not the
        // year, so a date of another year finds the cell with the same day and month.
        for (int col = 1; col < TZPCalendar::kColCount; ++col)
            for (int row = 1; row < TZPCalendar::kRowCount; ++row)
                if (TZPCalendar::MonthOfCol(col) == tag.month() &&
                    window->Kalender->DayOfCell(col, row) == tag.day())
                    return {col, row};
        // No cell shows the day, for example 30 February. Callers pass the pair on unchecked, so
        // they must ask for days the calendar has.
        return {-1, -1};
    }
    void freienEintragZiehen(const QString& text, const QDate& tag)
    {
        // Calls the drop handler directly with the data a drag from the free list would carry, the
        // entry's text in UTF-8. No mouse is involved, so the result does not depend on the
        // platform's drag and drop.
        QMimeData data;
        data.setData(QString::fromLatin1(TFORoutenplanung::kFreieTageFormat), text.toUtf8());
        const auto [col, row] = zelle(tag);
        window->KalenderDragDrop(data, col, row);
    }
    QStringList freieTage()
    {
        // Keeps the order of the list, which the opening test relies on when it checks the first
        // entry.
        QStringList liste;
        for (int i = 0; i < window->LBFreieTage->count(); ++i)
            liste << window->LBFreieTage->item(i)->text();
        return liste;
    }
    // Gives the day's first label. In comparisons the fields of TKehrtag come as number, weekday,
    // month: "1. Montag im Juni" is {1, 1, 6}, with Monday as 1.
    TKehrtag label(int monat, int tag) { return window->Kalender->GetKehrtag1(monat, tag); }
    // Runs the step as soon as the next modal dialog or event loop starts.
    static void danach(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }
    // Adds an appointment of type 1. Call it before ZeigeTag, which fills the list the tests then
    // look at.
    void termin(const char* objekt, const char* datum, const char* mitarbeiter)
    {
        // MONAT is taken from the first ten characters of datum, so "2025-03-12 08:00" gives 3 and
        // the two columns cannot disagree. The UTF-8 buffer is a temporary that lives until
        // execute returns.
        execute(QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) "
                               "VALUES (GEN_ID(G$ID, 1), '%1', 2025, %2, '%3', 1, '%4')")
                    .arg(s(objekt),
                         QString::number(QDate::fromString(s(datum).left(10), Qt::ISODate).month()), s(datum),
                         s(mitarbeiter))
                    .toUtf8()
                    .constData());
    }
    // The order matters: first choose the labelling by working days, then label the calendar, then
    // transfer, which derives the route dates from those labels.
    void ganzeUebertragung()
    {
        window->RBKehrtage2->click();
        window->BtnKehrtageZuordnen->click();
        window->BtnTermineUebertragen->click();
    }

    // Option texts by number, filled anew in SetUp and read by the window through the lambda set
    // there.
    QMap<int, QString> optionen;
    // Owns the form and through it the module and transaction that dm() and gesehen() use.
    std::unique_ptr<TFORoutenplanung> window;
};

TEST_F(Routenfenster, OpensOnTheWorkingYearsEmptyFirmCalendarWithTheFullFreeList)
{
    EXPECT_EQ(window->windowTitle(), s("Terminplanung - 2025 - GENERELLE TERMINPLANUNG"));
    EXPECT_EQ(window->Kalender->Year(), 2025);
    // Four numbers for each of the five weekdays Monday to Friday in twelve months: 4 * 5 * 12 =
    // 240.
    EXPECT_EQ(window->LBFreieTage->count(), 240);
    EXPECT_EQ(freieTage().first(), s("1. Montag im Jänner"));
    // No day or month list has been shown yet, so there is no selection.
    EXPECT_TRUE(window->ListenAuswahl().isNull());
    window->TBRoutenplanung->click();
    EXPECT_EQ(window->windowTitle(), s("Terminplanung - 2025 - INDIVIDUELLE ROUTENPLANUNG"));
    EXPECT_TRUE(window->TBRoutenplanung->isChecked());
    window->RBKehrtage2->click();
    // The second kind of labels has 22 entries a month: 22 * 12 = 264.
    EXPECT_EQ(window->LBFreieTage->count(), 264);
    EXPECT_EQ(window->BtnSelect->text(), s("Freie Tage markieren"));
}

// Checks the numbering rule: holidays and weekends get no number and are not counted, and a
// month's fifth weekday stays unlabelled.
TEST_F(Routenfenster, KehrtageZuordnenSkipsHolidaysAndFifthWeekdays)
{
    window->BtnKehrtageZuordnen->click();
    struct Fall
    {
        // An nr of 0 means that the day must have no label; its wochentag is then not compared.
        int monat, tag, nr, wochentag;
    };
    // June 2025: Monday 9 is Whit Monday, so 16 June is the second Monday; March has a fifth Monday.
    const Fall faelle[] = {{6, 2, 1, 1},  {6, 9, 0, 0},  {6, 16, 2, 1}, {6, 30, 4, 1}, {3, 3, 1, 1},
                           {3, 24, 4, 1}, {3, 31, 0, 0}, {1, 6, 0, 0},  {1, 7, 1, 2},  {1, 4, 0, 0}};
    // Traced for Mondays in June: 2 is number 1, the holiday on 9 is passed over, 16 is 2, 23 is 3
    // and 30 is 4. In March the numbers are used up on 24, so 31 gets none.
    for (const Fall& f : faelle) {
        const TKehrtag k = label(f.monat, f.tag);
        EXPECT_EQ(k.Nr, f.nr) << f.tag << "." << f.monat;
        if (f.nr) EXPECT_EQ(k.Wochentag, f.wochentag) << f.tag << "." << f.monat;
        if (f.nr) EXPECT_EQ(k.Monat, f.monat);
    }
    // Only the labels without a day stay free: May 2025 has three Thursdays outside its holidays.
    const QStringList frei = freieTage();
    EXPECT_LT(frei.size(), 240);
    EXPECT_TRUE(frei.contains(s("4. Donnerstag im Mai")));
    // The Thursdays of December 2025 are 4, 11, 18 and 25. The last is Christmas Day, so three
    // remain and the fourth label finds no day.
    EXPECT_TRUE(frei.contains(s("4. Donnerstag im Dezember")));
    EXPECT_FALSE(frei.contains(s("4. Montag im Juni")));
    EXPECT_TRUE(dm()->UpdatesPending());
}

// A drop on a day off needs a confirmation, and a refused one must leave both the day and the free
// list untouched.
TEST_F(Routenfenster, DropOnASundayAsksFirst)
{
    const QDate sonntag(2025, 1, 5);
    answer = mrCancel;
    freienEintragZiehen(s("2. Montag im Jänner"), sonntag);
    ASSERT_EQ(boxes, QStringList{s("ACHTUNG:  Zuordnung auf Urlaubs- oder Feiertag! OK?")});
    EXPECT_TRUE(label(1, 5).IsEmpty());
    EXPECT_EQ(window->LBFreieTage->count(), 240);
    answer = mrOk;
    freienEintragZiehen(s("2. Montag im Jänner"), sonntag);
    // The label keeps the entry's own meaning, second Monday in January, although the day it now
    // sits on is a Sunday.
    EXPECT_EQ(label(1, 5), (TKehrtag{2, 1, 1}));
    EXPECT_EQ(window->LBFreieTage->count(), 239);
    EXPECT_FALSE(freieTage().contains(s("2. Montag im Jänner")));
    // a working day takes the entry without a question
    boxes.clear();
    // 13 January is the first Monday that counts, because 6 January is a holiday.
    freienEintragZiehen(s("1. Montag im Jänner"), QDate(2025, 1, 13));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(label(1, 13), (TKehrtag{1, 1, 1}));
}

TEST_F(Routenfenster, ClearingTheCalendarIsAChangeThatClosingAsksToSave)
{
    window->BtnKehrtageZuordnen->click();
    // Saving first makes sure that the pending change seen later comes from clearing the calendar
    // and not from filling it.
    window->SaveChanges();
    ASSERT_FALSE(dm()->UpdatesPending());
    window->BtnZuordnungAufheben->click();
    EXPECT_TRUE(label(6, 2).IsEmpty());
    EXPECT_EQ(window->LBFreieTage->count(), 240);
    EXPECT_TRUE(dm()->UpdatesPending());
    boxes.clear();
    answer = mrCancel;
    // Starts as true so that the handler has to refuse the closing itself for the check to pass.
    bool schliessen = true;
    window->FormCloseQuery(schliessen);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(schliessen);
}

TEST_F(Routenfenster, ClosingWithoutSavingAsksOnceAndDropsTheChanges)
{
    window->BtnKehrtageZuordnen->click();
    window->SaveChanges();
    // The stored state before the change. The calendar data read after closing must equal it,
    // which proves that nothing of the clearing was committed.
    const QVariantList gespeichert = committed(s("SELECT DATEN FROM KALENDER ORDER BY ID"));
    ASSERT_FALSE(gespeichert.isEmpty());
    window->BtnZuordnungAufheben->click();
    ASSERT_TRUE(dm()->UpdatesPending());
    boxes.clear();
    answer = mrNo;
    // Starts as false, the reverse of the previous test, because here the handler has to permit
    // the closing.
    bool schliessen = false;
    window->FormCloseQuery(schliessen);
    // "Nein" already says that the changes go: no second question, and nothing of them is kept.
    EXPECT_EQ(boxes, QStringList{s("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    EXPECT_TRUE(schliessen);
    EXPECT_FALSE(dm()->UpdatesPending());
    EXPECT_EQ(committed(s("SELECT DATEN FROM KALENDER ORDER BY ID")), gespeichert);
}

TEST_F(Routenfenster, DraggingADayOntoTheFreeListClearsItAndMarksTheChange)
{
    window->BtnKehrtageZuordnen->click();
    window->SaveChanges();
    ASSERT_FALSE(dm()->UpdatesPending());
    QMimeData data;
    // The payload a drag out of the calendar carries, with the date in front. The label of that
    // date, 2 June, is the one that must disappear.
    data.setData(QLatin1String(TZPCalendar::kDragMimeType), QByteArray("2025-06-02|153"));
    const int vorher = window->LBFreieTage->count();
    window->FreieTageDragDrop(data);
    EXPECT_TRUE(label(6, 2).IsEmpty());
    // A label taken off a day becomes free again, so the list grows by exactly one.
    EXPECT_EQ(window->LBFreieTage->count(), vorher + 1);
    EXPECT_TRUE(dm()->UpdatesPending());
}

// The whole path from calendar labels through ROUTE_TERMINE to TERMIN. It reads with committed(),
// so the transfer must have saved its results by itself.
TEST_F(Routenfenster, FullTransferComputesNineRouteRowsAndWritesTheAppointments)
{
    ganzeUebertragung();
    EXPECT_EQ(boxes.size(), 2) << boxes.join(s(" | ")).toStdString();
    EXPECT_EQ(boxes.value(0), kBegonnen);
    EXPECT_TRUE(boxes.value(1).startsWith(s("ACHTUNG: Es werden alle Termine NEU geschrieben !")));
    EXPECT_EQ(window->StatusBar->currentMessage(), s("Objekttermine wurden geschrieben."));
    EXPECT_TRUE(window->isEnabled());
    // committed: firm, "A" and "B" for each route
    EXPECT_EQ(zahl(committed(s("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE JAHR = 2025"))), 9);
    // A row for a single employee exists too, so the 9 above is not reached by duplicates for one
    // route alone.
    EXPECT_EQ(
        zahl(committed(s("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE ROUTE = 9302 AND MITARBEITER = 'B'"))), 1);
    // route r: the r-th working day, so route 2 sweeps on 4 March and 3 June
    EXPECT_EQ(
        committed(s("SELECT CAST(TERMIN3 AS DATE) FROM ROUTE_TERMINE WHERE ROUTE = 9302 AND MITARBEITER IS "
                    "NULL"))
            .value(0)
            .toDate(),
        QDate(2025, 3, 4));
    // Twelve properties with sweeps in March and June: 12 * 2 = 24.
    EXPECT_EQ(
        zahl(committed(s("SELECT COUNT(*) FROM TERMIN WHERE TERMINTYP = 1 AND OBJEKT STARTING WITH 'RF'"))),
        24);
    // The property's appointment falls on the same day as the March date of route 9302 above.
    EXPECT_EQ(committed(s("SELECT CAST(DATUM AS DATE) FROM TERMIN WHERE OBJEKT = 'RF00002' AND MONAT = 3"))
                  .value(0)
                  .toDate(),
              QDate(2025, 3, 4));
}

// A cancelled transfer keeps the routes already finished and never reaches the appointments.
TEST_F(Routenfenster, CancellingDuringTheRecomputationKeepsWhatWasDoneAndWritesNoAppointment)
{
    window->RBKehrtage2->click();
    window->BtnKehrtageZuordnen->click();
    // the first pending events are processed after the first route
    danach([this] {
        // The progress window is looked for among the visible top-level windows. The step has to
        // be queued before the click below, because the click does not return until the transfer
        // has ended.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fortschritt = qobject_cast<TFOCancel*>(w); fortschritt && fortschritt->isVisible())
                fortschritt->Button1()->click();
    });
    window->BtnTermineUebertragen->click();
    EXPECT_EQ(window->StatusBar->currentMessage(), kAbgebrochen);
    // One finished route of three: its firm row, "A" and "B".
    EXPECT_EQ(zahl(committed(s("SELECT COUNT(*) FROM ROUTE_TERMINE WHERE JAHR = 2025"))), 3);
    // The calendar was stored as well, although the transfer was broken off.
    EXPECT_EQ(zahl(committed(s("SELECT COUNT(*) FROM KALENDER WHERE JAHR = 2025"))), 1);
    EXPECT_EQ(zahl(committed(s("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT STARTING WITH 'RF'"))), 0);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(Routenfenster, AYearChangeStoresTheOldCalendarAndStopsTheSingleRouteButtons)
{
    window->RBKehrtage2->click();
    window->BtnKehrtageZuordnen->click();
    // Both steps are needed: the map changes what later reads return, and OptionChanged tells the
    // open window about it.
    optionen[1] = s("2026");
    window->OptionChanged(1, s("2026"));
    EXPECT_EQ(window->Kalender->Year(), 2026);
    // The calendar of 2025 is stored by the year change itself, without SaveChanges. It is read in
    // the window's transaction, so this does not claim a commit.
    EXPECT_EQ(gesehen(s("SELECT OCTET_LENGTH(DATEN) FROM KALENDER WHERE JAHR = 2025 AND GESELLE IS NULL")),
              QVariantList{4758});
    // The calendar of the new year starts without labels.
    EXPECT_EQ(window->Kalender->GetArbeitstag(1, 2).Nr, 0);
    boxes.clear();
    // Transferring one route and deleting its dates are both refused with the message about the
    // changed year, while the transfer of all appointments further down is not.
    window->BtnTermineUebertragenClick(TFORoutenplanung::TUebertragung::Route);
    EXPECT_EQ(boxes, QStringList{kJahrGeaendert});
    boxes.clear();
    window->BtnDelObjTerminClick();
    EXPECT_EQ(boxes, QStringList{kJahrGeaendert});
    boxes.clear();
    window->BtnTermineUebertragenClick(TFORoutenplanung::TUebertragung::AlleTermine);
    // Other questions may appear here, so the test just rules out the message about the changed
    // year.
    EXPECT_FALSE(boxes.contains(kJahrGeaendert));
    // the route has no dates in the new year: nothing was written, and the window says so
    EXPECT_EQ(window->StatusBar->currentMessage(),
              s("Die Route hat keine Termine: es wurden keine Objekttermine geschrieben."));
}

// The warning about the begun year is remembered per window, across the different kinds of
// transfer, once it has been accepted.
TEST_F(Routenfenster, TheBegunYearQuestionComesOncePerWindowAlsoAfterOk)
{
    window->BtnTermineUebertragenClick(TFORoutenplanung::TUebertragung::Route);
    window->BtnTermineUebertragenClick(TFORoutenplanung::TUebertragung::AlleTermine);
    EXPECT_EQ(boxes.count(kBegonnen), 1);
    // Cancel does not count as the warning given
    oeffnen();
    // Without this the question from the first window would still be counted and the total below
    // would be 3.
    boxes.clear();
    answer = mrCancel;
    window->BtnTermineUebertragenClick(TFORoutenplanung::TUebertragung::Route);
    answer = mrOk;
    window->BtnTermineUebertragenClick(TFORoutenplanung::TUebertragung::Route);
    // Asked at the cancelled attempt and again at the next one, because Cancel leaves the warning
    // open.
    EXPECT_EQ(boxes.count(kBegonnen), 2);
}

TEST_F(Routenfenster, DroppingListedPropertiesOnADayMovesTheirAppointments)
{
    termin("RF00001", "2025-03-12 08:00", "A");
    termin("RF00004", "2025-03-12 09:00", "B");
    // No employee is chosen, so the list holds the appointments of both "A" and "B".
    window->ZeigeTag(QDate(2025, 3, 12));
    ASSERT_EQ(window->LBListe->count(), 2);
    EXPECT_EQ(window->Nummern(), (QStringList{s("RF00001"), s("RF00004")}));
    EXPECT_EQ(window->LblAnz->text(), s("2 Objekte am 12.03.2025"));
    window->LBListe->selectAll();
    // The caller owns the drag data that DragDaten returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(window->LBListe->DragDaten());
    const auto [col, row] = zelle(QDate(2025, 3, 19));
    window->KalenderDragDrop(*data, col, row);
    EXPECT_EQ(window->StatusBar->currentMessage(), s("2 Objekte verschoben"));
    // The list follows the properties to the target day, so the next drop starts from there.
    EXPECT_EQ(window->ListenAuswahl().toDate(), QDate(2025, 3, 19));
    EXPECT_EQ(window->LBListe->count(), 2);
    // Just the date moves; the clock time of 09:00 stays.
    EXPECT_EQ(gesehen(s("SELECT DATUM FROM TERMIN WHERE OBJEKT = 'RF00004'")),
              QVariantList{QDateTime(QDate(2025, 3, 19), QTime(9, 0))});
}

TEST_F(Routenfenster, DroppingAMonthListOnAnotherMonthMovesTheSweepsAfterTheExactQuestion)
{
    window->ZeigeMonat(3);
    // All twelve have a sweep in March and none has an appointment yet.
    ASSERT_EQ(window->LBListe->count(), 12);
    EXPECT_EQ(window->LblAnz->text(), s("12 Objekte OHNE Kehrtermin im März"));
    window->LBListe->item(0)->setSelected(true);
    window->LBListe->item(1)->setSelected(true);
    window->BT1DragDrop(4, false);
    ASSERT_EQ(boxes, QStringList{s(
                         "Es werden alle Kehrungen des Monats 3 in den Monat 4 verschoben, sofern im 4 noch "
                         "keine Kehrung vorgesehen ist.\r\nBetrifft folgende Objekte:\r\nRF00001,RF00002")});
    // The T moves from position 3 to position 4, and the one for June at position 6 stays:
    // FFTFFTFFFFFF becomes FFFTFTFFFFFF.
    EXPECT_EQ(gesehen(s("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 200002")),
              QVariantList{s("FFFTFTFFFFFF")});
    // This property was not selected and keeps its March sweep.
    EXPECT_EQ(gesehen(s("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 200003")),
              QVariantList{s("FFTFFTFFFFFF")});
    // the month header of the calendar is a drop target too
    boxes.clear();
    answer = mrCancel;
    std::unique_ptr<QMimeData> data(window->LBListe->DragDaten());
    // A month takes seven columns and column 0 is a header, so May begins at 1 + 7 * 4 = 29; row 0
    // is the month header. Cancel is set because just the question matters here.
    window->KalenderDragDrop(*data, 1 + 7 * 4, 0);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).startsWith(s("Es werden alle Kehrungen des Monats 3 in den Monat 5")));
}

TEST_F(Routenfenster, TheFixingDialogsFixTheYearOrReleaseTheRoute)
{
    // Queued before the click, since the modal dialog blocks the click until it is closed.
    danach([] {
        auto* dialog = qobject_cast<TMSTermineFixierenDatum*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->UDMOnat->value(), 12);
        EXPECT_TRUE(dialog->RBFixieren->isChecked());
        dialog->UDMOnat->setValue(6);
        dialog->BtnOK->click();
    });
    window->TBFixieren->click();
    EXPECT_EQ(
        gesehen(
            s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'RF' AND TERMINFIXIERUNG = 6")),
        QVariantList{12});
    // On the route page the same button opens the dialog for the current route instead of the one
    // for the year.
    window->TBRoutenplanung->click();
    danach([] {
        auto* dialog = qobject_cast<TMSTermineFixierenRoute*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->RBAufheben->setChecked(true);
        dialog->BtnOK->click();
    });
    window->TBFixieren->click();
    const QVariant route = dm()->TAMaster->FieldByName(s("ID"))->Value();
    // A released property may hold NULL or 0, and COALESCE accepts both. Twelve properties on
    // three routes give four for any current route, so the test need not know which one it is.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'RF' AND "
                                     "COALESCE(TERMINFIXIERUNG, 0) = 0 AND ROUTE = %1")
                          .arg(route.toInt())),
              QVariantList{4});
    // 12 fixed properties less the 4 of the released route.
    EXPECT_EQ(
        gesehen(
            s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'RF' AND TERMINFIXIERUNG = 6")),
        QVariantList{8});
}

TEST_F(Routenfenster, PrintingOpensTheDayListWithTheEmployeeAndThePressedDay)
{
    // Option 224 names the report that printing starts.
    optionen[224] = s("Tagesliste");
    TageslisteKatalog katalog;
    SetReportHandler(&katalog);
    window->EDMitarbeiter->setCurrentText(s("A"));
    const auto [col, row] = zelle(QDate(2025, 3, 12));
    // Selecting the date and then pressing and releasing its cell is the sequence of a real click;
    // the pressed day is what the report must receive.
    window->Kalender->SetSelectedDate(QDate(2025, 3, 12));
    window->KalenderMouseDown(col, row, Qt::NoModifier);
    window->KalenderMouseUp(col, row);
    // With no changes pending there is nothing to ask about, so any box that appears at printing
    // is a failure.
    window->SaveChanges();
    ASSERT_FALSE(dm()->UpdatesPending());
    boxes.clear();
    window->TBPrint->click();
    // The handler points to a local object, so it is taken away before an ASSERT below can leave
    // the test.
    SetReportHandler(nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s(" | ")).toStdString();
    ASSERT_EQ(katalog.gestartet, QStringList{s("Tagesliste")});
    ASSERT_TRUE(katalog.wizard);
    EXPECT_EQ(katalog.wizard->mitarbeiter, s("A"));
    EXPECT_EQ(katalog.wizard->datum, QDate(2025, 3, 12));
    EXPECT_TRUE(katalog.wizard->isVisible());
    // The day list window stays open after printing; the test ends its life before the catalogue
    // goes out of scope.
    delete katalog.wizard.data();
}

TEST_F(Routenfenster, TheDayListFixesAndReleasesTheSelectedProperties)
{
    termin("RF00001", "2025-03-12 08:00", "A");
    termin("RF00003", "2025-03-12 09:00", "A");
    window->ZeigeTag(QDate(2025, 3, 12));
    // the day list of a press on the calendar offers the fixing
    const auto [col, row] = zelle(QDate(2025, 3, 12));
    window->Kalender->SetSelectedDate(QDate(2025, 3, 12));
    window->KalenderMouseDown(col, row, Qt::NoModifier);
    window->KalenderMouseUp(col, row);
    EXPECT_EQ(DragDatum(), QVariant(QDate(2025, 3, 12)));
    ASSERT_TRUE(window->SBFixieren->isVisible());
    // Rows come in the order of their times, so row 1 is RF00003 at 09:00.
    window->LBListe->item(1)->setSelected(true);
    window->SBFixieren->click();
    EXPECT_EQ(gesehen(s("SELECT OBJEKT FROM OBJEKT_JAHR WHERE TERMINFIXIERUNG = 12")),
              QVariantList{s("RF00003")});
    window->LBListe->selectAll();
    window->SBFixierungLoesen->click();
    // Counts values above 0, so NULL and 0 both pass as released.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE TERMINFIXIERUNG > 0")), QVariantList{0});
}

TEST_F(Routenfenster, BothDeletesRemoveTheTransferredAppointments)
{
    ganzeUebertragung();
    const QString termine =
        s("SELECT COUNT(*) FROM TERMIN WHERE TERMINTYP = 1 AND OBJEKT STARTING WITH 'RF'");
    ASSERT_EQ(gesehen(termine), QVariantList{24});
    window->TBRoutenplanung->click();
    // The delete below works on the current row of TAMaster, so the route is fixed here rather
    // than left to the sort order.
    ASSERT_TRUE(dm()->TAMaster->Locate(s("ID"), 9301));
    boxes.clear();
    window->BtnDelObjTerminClick();
    EXPECT_TRUE(
        boxes.value(0).startsWith(s("Es werden die Objekt-Termine (für die angegebene Route) gelöscht")));
    // route 9301 holds RF00001, RF00004, RF00007 and RF00010, two sweeps each
    EXPECT_EQ(gesehen(termine), QVariantList{16});
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'RF00004'")), QVariantList{0});
    // Back on the calendar page, deleting covers the whole year instead of one route.
    window->TBKehrtage->click();
    boxes.clear();
    window->TBLoeschen->click();
    EXPECT_TRUE(
        boxes.value(0).startsWith(s("Es werden alle vergebenen Objekt-Termine (für das Jahr) gelöscht")));
    EXPECT_EQ(gesehen(termine), QVariantList{0});
}

TEST_F(Routenfenster, SetzeUhrzeitenAddsTheBreakOnceAfterItsStart)
{
    // seven properties of "A" on one day, 60 minutes each, no travel
    for (const char* nr : {"RF00001", "RF00003", "RF00005", "RF00007", "RF00009", "RF00011"})
        termin(nr, "2025-03-12 00:00", "A");
    // A seventh property of 60 minutes carries the day past the break. SetUp removes these rows by
    // the number 299999, so keep both places in step.
    execute("INSERT INTO OBJEKT (ID, NUMMER, JAHR, KUNDE) VALUES (299999, 'RF99999', 2025, 'K')");
    execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, AKTIVIERT, BEWOHNER, KEHRBUCH, ROUTE, MITARBEITER, "
            "WEGZEIT) "
            "VALUES (299999, 'RF99999', 2025, 'J', 200001, 99, 9301, 'A', 0)");
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN, LFDNR) VALUES (299999, 'RF99999', "
            "'FFTFFFFFFFFF', 1)");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, KEHRUNG, PLANTAG, AKTIVIERT) VALUES "
            "(299999, "
            "299999, 2025, 'RF60', 1, 'FFTFFFFFFFFF', '', 'J')");
    termin("RF99999", "2025-03-12 00:00", "A");
    window->ZeigeTag(QDate(2025, 3, 12));
    window->SetzeUhrzeiten();
    EXPECT_EQ(boxes, QStringList{s("Kein Mitarbeiter ausgewählt")});
    // The appointments were all created at 00:00, so any hour above 0 would show that times were
    // written in spite of the message.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM TERMIN WHERE EXTRACT(HOUR FROM DATUM) > 0")), QVariantList{0});
    window->EDMitarbeiter->setCurrentText(s("A"));
    // The list is loaded again after the employee has been chosen, since the times are set for the
    // listed properties.
    window->ZeigeTag(QDate(2025, 3, 12));
    ASSERT_EQ(window->LBListe->count(), 7);
    boxes.clear();
    optionen[58] = s("");
    window->SetzeUhrzeiten();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).startsWith(s("Keine Startzeit angegeben")));
    optionen[58] = s("07:00");
    // From 07:00 in steps of 60 minutes the sixth property starts at 12:00, exactly when the break
    // begins, and is not pushed back. It ends at 13:00, the half hour of the break is added once,
    // and the seventh starts at 13:30.
    window->SetzeUhrzeiten();
    QStringList zeiten;
    for (const QVariant& v : gesehen(s("SELECT DATUM FROM TERMIN ORDER BY DATUM")))
        zeiten << v.toDateTime().toString(s("HH:mm"));
    EXPECT_EQ(zeiten, (QStringList{s("07:00"), s("08:00"), s("09:00"), s("10:00"), s("11:00"), s("12:00"),
                                   s("13:30")}));
    // Seven services of 60 minutes; the break is not part of the sum.
    EXPECT_EQ(window->LblZeit->text(), s("7 Leistungen / 7h 0min"));
}

TEST_F(Routenfenster, AnEmployeeAndAlleSwitchCalendars)
{
    window->BtnKehrtageZuordnen->click();
    ASSERT_FALSE(label(6, 2).IsEmpty());
    // Choosing an employee stores the calendar on show and loads that employee's own.
    window->EDMitarbeiter->setCurrentText(s("A"));
    EXPECT_EQ(dm()->Mitarbeiter(), s("A"));
    EXPECT_EQ(DragMitarbeiter(), s("A"));
    EXPECT_EQ(window->LblMitarbeiter->text(), s("Anna Mitarbeiter"));
    EXPECT_TRUE(window->SBMitarbeiterDefault->isVisibleTo(window.get()));
    // the firm's calendar was stored before the switch; "A" has none of its own yet
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM KALENDER WHERE GESELLE IS NULL AND JAHR = 2025")),
              QVariantList{1});
    EXPECT_TRUE(label(6, 2).IsEmpty());
    window->CBAlle->click();
    EXPECT_EQ(dm()->Mitarbeiter(), QString());
    EXPECT_TRUE(window->LblMitarbeiter->text().isEmpty());
    // The firm's label comes back from the stored calendar, which shows that the switch lost
    // nothing.
    EXPECT_EQ(label(6, 2), (TKehrtag{1, 1, 6}));
}

TEST_F(Routenfenster, DraggedRowsMoveWithinTheListWithTheirNumbers)
{
    for (const char* nr : {"RF00001", "RF00003", "RF00005", "RF00007"})
        termin(nr, "2025-03-12 00:00", "A");
    window->ZeigeTag(QDate(2025, 3, 12));
    ASSERT_EQ(window->LBListe->count(), 4);
    window->LBListe->item(0)->setSelected(true);
    window->LBListe->item(2)->setSelected(true);
    // 4 is the position behind the last row. The selected rows 0 and 2 go there in their old
    // order: 1, 3, 5, 7 becomes 3, 7, 1, 5.
    window->LBListeDragDrop(4);
    const QStringList erwartet{s("RF00003"), s("RF00007"), s("RF00001"), s("RF00005")};
    EXPECT_EQ(window->Nummern(), erwartet);
    QStringList zeilen;
    for (int i = 0; i < window->LBListe->count(); ++i)
        zeilen << TFORoutenplanung::ObjektNummer(window->LBListe->item(i)->text());
    // The shown rows and the list of numbers are checked separately, because they must stay in
    // step after a move.
    EXPECT_EQ(zeilen, erwartet);
    EXPECT_EQ(window->LBListe->selectedItems().size(), 2);
    // onto the first row
    window->LBListeDragDrop(0);
    // The moved rows are still selected, so a second drop without a new selection takes the same
    // two to the top.
    EXPECT_EQ(window->Nummern(), (QStringList{s("RF00001"), s("RF00005"), s("RF00003"), s("RF00007")}));
}

TEST_F(Routenfenster, TheCommentLineDescribesTheDayUnderTheMouse)
{
    window->BtnKehrtageZuordnen->click();
    window->ShowComment(QDate(2025, 6, 2));
    EXPECT_EQ(window->LblDatum->text(), s("02.06.2025"));
    EXPECT_EQ(window->LblDatum1->text(), s("02.06.2025"));
    EXPECT_EQ(window->LBLKT1->text(), s("1. Montag im Juni"));
    EXPECT_EQ(window->LblKT0->text(), s("1. Montag im Juni"));
    EXPECT_TRUE(window->LblTag->text().isEmpty());
    // no second label: the working-day texts stand in
    EXPECT_EQ(window->LblKT2->text(), window->LBLAT->text());
    // Whit Monday has a holiday name but no label, the reverse of 2 June above.
    window->ShowComment(QDate(2025, 6, 9));
    EXPECT_EQ(window->LblTag->text(), FeiertagName(FeiertagCode(QDate(2025, 6, 9))));
    EXPECT_FALSE(window->LblTag->text().isEmpty());
    EXPECT_TRUE(window->LBLKT1->text().isEmpty());
}

TEST_F(Routenfenster, TheStatisticsLeaveZeroesEmpty)
{
    termin("RF00001", "2025-03-12 08:00", "A");
    termin("RF00003", "2025-03-12 09:00", "A");
    window->ZeigeTag(QDate(2025, 3, 12));
    EXPECT_EQ(window->Statistik[0]->text(), s("2"));
    EXPECT_TRUE(window->Statistik[2]->text().isEmpty()); // no travel time
    // selecting rows sums their own times: one property, one service of 60 minutes
    window->LBListe->item(0)->setSelected(true);
    EXPECT_EQ(window->Statistik[0]->text(), s("1"));
    EXPECT_EQ(window->Statistik[1]->text(), s("1"));
    // Without travel time the two time fields agree.
    EXPECT_EQ(window->Statistik[3]->text(), s("1h 0min"));
    EXPECT_EQ(window->Statistik[4]->text(), s("1h 0min"));
    // With option 91 at "N" the time line stays empty, but the list has to be shown again before
    // the change is visible.
    optionen[91] = s("N");
    window->ZeigeTag(QDate(2025, 3, 12));
    EXPECT_TRUE(window->LblZeit->text().isEmpty());
}

TEST_F(Routenfenster, ListRowsGiveTheirPropertyNumber)
{
    // The number ends at the first blank, whatever follows it: a route, a bracketed figure or the
    // sweep-book number. A row without any blank is the number as a whole.
    const std::pair<const char*, const char*> faelle[] = {
        {"RF00001 {R1}  [2]  12  Bergweg 1,  Bewohner", "RF00001"},
        {"RF00002 [1]  08:00  13  Bergweg 2,  X", "RF00002"},
        {"RF00003  13  Bergweg 3,  X", "RF00003"},
        {"RF00004", "RF00004"},
    };
    for (const auto& [zeile, nummer] : faelle)
        EXPECT_EQ(TFORoutenplanung::ObjektNummer(s(zeile)), s(nummer)) << zeile;
}

TEST_F(Routenfenster, RowsAreGreyWithoutAListSelection)
{
    termin("RF00001", "2025-03-12 08:00", "A");
    window->ZeigeTag(QDate(2025, 3, 12));
    ASSERT_EQ(window->LBListe->count(), 1);
    // 17 characters take in the property number, the route in braces and the bracketed figure.
    EXPECT_EQ(window->LBListe->item(0)->text().left(17), s("RF00001 {R1}  [2]"));
    EXPECT_NE(window->LBListe->item(0)->foreground().color(), QColor(Qt::gray));
    // The button toggles: the first click selects the rows, the next one clears the selection.
    window->SBAuswahl->click();
    EXPECT_EQ(window->LBListe->selectedItems().size(), 1);
    window->SBAuswahl->click();
    EXPECT_TRUE(window->LBListe->selectedItems().isEmpty());
}

// Stands in for the dialog "Hauptkehrungsmonate" of a higher library: June first, then March.
class HauptkehrungAttrappe : public IHauptkehrung
{
public:
    // Static, because the window creates the object through the registry and the test never holds
    // it. Being static it also keeps its value between tests, so it is set to 0 before use.
    static inline int erstellt = 0;
    static inline QString titel;
    HauptkehrungAttrappe() { ++erstellt; }
    void SetTarife(data::DataSet*) override {}
    void SetTitel(const QString& Titel) override { titel = Titel; }
    // Behaves as if the user had confirmed the dialog.
    bool Ausfuehren() override { return true; }
    bool MonateDirekt() const override { return true; }
    // The order is the preference: the first month in which a property has a sweep wins.
    std::array<int, 12> Monate() const override { return {6, 3, 1, 2, 4, 5, 7, 8, 9, 10, 11, 12}; }
    QString Tarif() const override { return {}; }
    bool Ueberschreiben() const override { return false; }
};

TEST_F(Routenfenster, MainSweepsWithoutTheMonthsDialogSayItIsNotAvailable)
{
    QStringList captions;
    // Replaces the fixture's message function to record the captions too, while still filling
    // boxes and returning answer.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        captions << MessageDlgCaption();
        return answer;
    });
    answer = mrYes;
    window->BtnHKSetzen->click();
    // With Yes throughout: the opening question, the notice that the function is unavailable, and
    // the question about underlining. The notice does not stop the run.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes.value(0).startsWith(s("Die Hauptkehrungen werden entsprechend")));
    EXPECT_EQ(boxes.value(1), s("Diese Funktion ist in dieser Version noch nicht verfügbar."));
    EXPECT_EQ(boxes.value(2), s("Sollen die Termine nun unterstrichen werden?"));
    EXPECT_EQ(captions,
              (QStringList{s("Hauptkehrungsmonate festlegen"), QString(), s("Termine unterstreichen")}));
    EXPECT_EQ(MessageDlgCaption(), QString()) << "the caption goes with its box";
    EXPECT_EQ(window->StatusBar->currentMessage(), s("Hauptkehrungen wurden geschrieben."));
    EXPECT_TRUE(window->isEnabled());
    boxes.clear();
    answer = mrCancel;
    window->BtnHKSetzen->click();
    // Cancel at the first question ends the run before the other two boxes.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(Routenfenster, TheMonthsDialogIsMadeOnceAndSetsTheMainSweepMonths)
{
    HauptkehrungRegistry::Register(QStringLiteral("TMSHauptkehrung"),
                                   [](QWidget*) { return std::make_unique<HauptkehrungAttrappe>(); });
    HauptkehrungAttrappe::erstellt = 0;
    // The second click has to reuse the dialog made by the first, so the counter must stay at 1.
    window->TBHK->click();
    window->TBHK->click();
    HauptkehrungRegistry::Unregister(QStringLiteral("TMSHauptkehrung"));
    EXPECT_EQ(HauptkehrungAttrappe::erstellt, 1);
    EXPECT_EQ(HauptkehrungAttrappe::titel, s("Hauptkehrung setzen für ALLE Objekte"));
    // sweeps in March and June: June is preferred
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'RF' AND HK = 6")),
              QVariantList{12});
}

TEST_F(Routenfenster, FitsTheSmallScreenWithAFilledCalendarAndADayList)
{
    // Puts the window at the corner of the usable screen area; the wait then lets pending layout
    // events run before anything is measured.
    window->move(window->screen()->availableGeometry().topLeft());
    QTest::qWait(0);
    // The whole year without scrolling, and three columns of the free sweep days in full.
    EXPECT_EQ(window->Kalender->horizontalScrollBar()->maximum(), 0);
    // Collects the distinct left edges of the entries, which are the columns in the order in which
    // they appear.
    QList<int> spalten;
    for (int i = 0; i < window->LBFreieTage->count(); ++i) {
        const QRect r = window->LBFreieTage->visualItemRect(window->LBFreieTage->item(i));
        if (!spalten.contains(r.left())) spalten << r.left();
        // Just the first three columns must show their texts in full; the check measures the text
        // and not the item's rectangle.
        if (spalten.size() <= 3)
            EXPECT_LE(r.left() + window->LBFreieTage->fontMetrics().horizontalAdvance(
                                     window->LBFreieTage->item(i)->text()),
                      window->LBFreieTage->viewport()->width())
                << window->LBFreieTage->item(i)->text().toStdString();
    }
    EXPECT_GE(spalten.size(), 3);
    // the fourth column waits beyond the right edge instead of showing there cut
    if (spalten.size() > 3) {
        // Starting at or beyond the viewport's width means that no part of the fourth column is
        // visible.
        EXPECT_GE(spalten[3], window->LBFreieTage->viewport()->width());
    }

    window->BtnKehrtageZuordnen->click();
    termin("RF00001", "2025-03-12 08:00", "A");
    termin("RF00004", "2025-03-12 09:00", "B");
    window->ZeigeTag(QDate(2025, 3, 12));
    // Placed and settled again, because the filled calendar and the day list can change the
    // layout.
    window->move(window->screen()->availableGeometry().topLeft());
    QTest::qWait(0);
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
    // Saving a picture does not create missing folders. The screenshot is for looking at; its
    // result is not checked.
    QDir().mkpath(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots"));
    window->grab().save(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots/Terminplanung.png"));
}

} // namespace
