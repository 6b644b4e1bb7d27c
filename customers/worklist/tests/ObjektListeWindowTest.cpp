// The work list window headless on the work list fixture: the bulk-run protocol (savepoint, marked rows,
// cancel, rollback, change log), the action controls' checks, the stored state colours, the tools
// window's callback with numbering and appointments, click mode, and a screenshot under
// build/screenshots/.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FormObjektListe.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "customers/worklist/FrameObjektListeFilter.h"
#include "customers/worklist/WorklistClasses.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameGridSuchListe.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameSelektion.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

namespace {

// Drives the real work list window without a user: the fixture loads sample rows, opens the window
// with its stored settings and replaces the year option, the clock, the settings store and the
// tools window by test doubles. Tests tick filters, mark rows and press buttons, then compare what
// the window's own transaction sees with what is committed. Message boxes are collected as texts
// in boxes and answered with the value in answer. Because the window keeps its changes
// uncommitted, assertions on them must go through pending() or count(), while committed() shows
// the state outside that transaction. The replacements have to be in place before the window
// opens, and they are taken out again after it is gone.
const QString kFensterErfolg = QStringLiteral("Vorgang erfolgreich abgeschlossen! - Bitte jetzt speichern!");
const QString kFensterKeine =
    QStringLiteral("Keine Bearbeitung! - Eventuell passt die geladene Liste nicht zur geplanten Aktion!?");

// Twelve more properties A01 .. A12 of 2026, billed, each with a sweep sheet "A-00nn"; the list orders
// by number, so they come before L1 and L2.
QStringList fensterExtraRows()
{
    // The same id serves all three tables, so i = 3 gives id 8003, number A03 and sheet A-0003.
    // The zero padding matters: the list sorts by number as text, and without it A10 would come
    // before A2.
    QStringList sql;
    for (int i = 1; i <= 12; ++i) {
        const QString nr = QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
        const int id = 8000 + i;
        sql << QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (%1, '%2', 'K2', 5003, 'J')")
                   .arg(id)
                   .arg(nr)
            << QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS, ABRECHNEN, "
                              "KEHRBUCH) VALUES (%1, '%2', 2026, 'K2', 5003, '000000000000', 'J', 'A-00%3')")
                   .arg(id)
                   .arg(nr)
                   .arg(i, 2, 10, QLatin1Char('0'))
            << QStringLiteral("INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (%1, '%2', 2026, 0)")
                   .arg(id)
                   .arg(nr);
    }
    // Bills one row of the base fixture as well. With the twelve above that makes 13 billed rows,
    // the number the tests expect once the list is filtered for billed properties.
    sql << QStringLiteral("UPDATE OBJEKT_JAHR SET ABRECHNEN = 'J' WHERE ID = 7002");
    return sql;
}

// The tools window as the work list sees it: the values of its active page, the counter it advances
// after a numbered row, and the results it was shown.
class FensterFakeTools : public QWidget, public IBearbTools
{
public:
    // Qt::Window makes it a window of its own although it has a parent; the parent still deletes
    // it, so the tests hold it in a QPointer.
    explicit FensterFakeTools(QWidget* parent) : QWidget(parent, Qt::Window) {}
    QWidget* ToolsWidget() override { return this; }
    // Keeps the work list's callback so that a test can call it the way a button in the tools
    // window would.
    void SetCallback(TCallback c) override { callback = std::move(c); }
    void ApplyListState(const QVariantList& state) override
    {
        // Wrapped in a QVariant so that the whole state is stored as one entry; appending the bare
        // list would spread its values over several entries.
        states << QVariant(state);
        // State 1 reports the number just given. With kind 0 in params[1] the counter in params[3]
        // moves on: after {1, 7} it is 8 and the following row gets 8. Other states are just
        // recorded. params must hold at least four values by then, since a missing kind also reads
        // as 0.
        if (state.value(0).toInt() == 1 && params.value(1).toInt() == 0) params[3] = state.value(1).toInt() + 1;
    }
    QVariantList GetActionParams() override { return params; }
    void SetListKind(const QString& page) override { listKind = page; }
    void SetMonat(int m) override { monat = m; }
    void SetRouteKind(int) override {}
    void ShowTerminResult(bool ok, const QString& message, int minutes) override
    {
        // One text per reported appointment, so the number of entries tells how many rows a run
        // reported.
        results << QStringLiteral("%1 %2 %3").arg(ok).arg(message).arg(minutes);
    }
    void SetPeriode(const QVariant&) override {}

    TCallback callback;
    QVariantList params;
    QVariantList states;
    QStringList results;
    QString listKind;
    int monat = -1;
};

// Counts the rounds of event processing of a bulk run (one after each row) by posting itself again on
// every delivery; after the given round it presses the tools window's cancel.
class FensterRowCounter : public QObject
{
public:
    // Posts the first event at once, so the counter must exist before the run starts. An event
    // still waiting when the counter goes out of scope is removed by QObject's destructor.
    FensterRowCounter(TFOObjektListe* w, int after) : window(w), cancelAfter(after) { repost(); }
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        // Callback action 0 is the cancel. With cancelAfter = 4 it comes after the fourth row, so
        // that row stays done and the fifth is not begun.
        if (++rounds == cancelAfter) window->ToolsCallback(0, {}, false);
        repost();
        return true;
    }
    void repost() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    TFOObjektListe* window;
    int cancelAfter;
    int rounds = 0;
};

} // namespace

// Fixture of all window tests. It owns the open window, finds rows in its list by property number
// and reads the database through the window's transaction. A test may delete the window and open
// another one; both pointers are QPointers and turn null when their object is gone.
class ObjektListeWindowTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite, so the table, the exception and the trigger exist before
        // any test and stay for all of them. The base class goes first because it provides the
        // database used here.
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
        // A database refusal on demand: the transaction that sets FEHLER_BEI fails on that property.
        temp->db().executeImmediate(s("CREATE EXCEPTION E_LISTE_TEST 'Testfehler'"));
        // While FEHLER_BEI is not set, RDB$GET_CONTEXT returns NULL, and a comparison with NULL is
        // never true, so updates pass. The variable belongs to one transaction: a test must set it
        // in the window's transaction to make the window's run fail.
        temp->db().executeImmediate(
            s("CREATE TRIGGER LISTE_TEST_FEHLER FOR OBJEKT_JAHR BEFORE UPDATE AS BEGIN "
              "IF (NEW.OBJEKT = RDB$GET_CONTEXT('USER_TRANSACTION', 'FEHLER_BEI')) THEN EXCEPTION E_LISTE_TEST; END"));
    }

    // A fresh folder for each test, as GoogleTest builds a new fixture object every time. It
    // outlives a window closed within the test, which lets a second window read what the first one
    // stored.
    QTemporaryDir registryDir;
    QPointer<TFOObjektListe> window;
    QPointer<FensterFakeTools> tools;

    void SetUp() override
    {
        // The window comes last in this method because opening it already restores settings, reads
        // the year and loads the list. Rows, registry folder, option reader and clock set after
        // that would miss the first load.
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture) execute(sql);
        for (const QString& sql : fensterExtraRows()) temp->db().executeImmediate(sql);
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // Option 1 is the work year; the other numbers answer with an empty text. A test that
        // replaces this reader replaces it completely and has to answer option 1 itself.
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2026") : QString(); });
        // Fixes "today" at 15 March 2026, 10:00. Appointments in June and July are therefore in
        // the future and one on 1 January 2026 is in the past, whatever the day of the test run.
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        SetDatabaseTaskRunner([](const QStringList&) {});
        // The factory notes the created window in tools, which stays null until the work list asks
        // for it through BtnToolsClick. It captures the fixture, so TearDown has to unregister it
        // before the fixture is destroyed.
        RegisterNeighbour<IBearbTools>(s("TFOBearbTools"), [this](QWidget* parent) -> IBearbTools* {
            tools = new FensterFakeTools(parent);
            return tools.data();
        });
        window = open();
    }
    void TearDown() override
    {
        // The window goes first, while the database, the registry folder and the readers it may
        // still use on closing are in place. If a test has deleted it already, the QPointer is
        // null and the delete does nothing.
        delete window.data();
        RegisterNeighbour<IBearbTools>(s("TFOBearbTools"), nullptr);
        SetDatabaseTaskRunner(nullptr);
        SetProgramClock(nullptr);
        SetOptionTextReader(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        CustomerDatabaseTest::TearDown();
    }

    TFOObjektListe* open()
    {
        // Also used by tests that close the window and open a new one. The message handler is
        // connected before the settings are restored, because that step already loads the list.
        auto* w = TFOVater::CreateForm<TFOObjektListe>();
        w->ZPSource()->SetMessageHandler(bus.get());
        // Restoring the settings switches automatic filtering on and loads the list.
        w->RestorePlacement();
        return w;
    }
    // The window's own dataset, not a copy: moving in it moves the current row that the window's
    // actions work on.
    data::DataSet* list() const { return window->DM->TAMaster; }
    QString current() const { return list()->FieldByName(s("OBJEKT"))->AsString(); }
    QStringList rows() const
    {
        // Walks the list from the first row to the last and returns to the row it started on, so a
        // test can call it between go() and an action. A closed or empty list gives an empty
        // result without being touched.
        QStringList out;
        if (!list()->Active() || list()->IsEmpty()) return out;
        const data::Bookmark b = list()->GetBookmark();
        for (list()->First(); !list()->Eof(); list()->Next()) out << list()->FieldByName(s("OBJEKT"))->AsString();
        list()->GotoBookmark(b);
        return out;
    }
    // A property that is not listed fails the test, but the ASSERT leaves just this helper; the
    // calling test goes on with the current row unchanged or undefined.
    void go(const char* objekt) { ASSERT_TRUE(list()->Locate(s("OBJEKT"), QString::fromLatin1(objekt))); }
    void mark(const char* objekt)
    {
        // Adds the row to the marks already set and leaves it as the current row. Marks pile up
        // until ClearSelection, which tests with several runs have to call themselves.
        go(objekt);
        window->GridMaster->SetCurrentRowSelected(true);
    }
    // What the window's own transaction sees (the changes stay pending there).
    QVariant pending(const QString& sql)
    {
        // Returns the first column of the first row, or an empty QVariant if there is no row.
        // Sharing the window's transaction is the point: a query in another transaction would not
        // see uncommitted changes. The error test also uses it to set a context variable there.
        TZPQuery q(window);
        q.SetDatabase(window->DM->TAMaster->Database());
        q.SetTransaction(window->DM->Transaction);
        q.SetSQL(sql);
        q.ExecQuery();
        const QVariant v = q.Eof() ? QVariant() : q.Fields(0).Value();
        q.Close();
        return v;
    }
    // An empty result or NULL reads as 0.
    int count(const char* sql) { return pending(QString::fromUtf8(sql)).toInt(); }
    // Pool 100 "Tour" holding A01, A02 and A03.
    void tourPool()
    {
        // Can be run on a database that already has pool 100: UPDATE OR INSERT takes over an
        // existing pool row, and the DELETE clears old members before the three inserts.
        for (const char* sql : {"UPDATE OR INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (100, 'Tour') MATCHING (ID)",
                                "DELETE FROM POOLOBJEKT WHERE POOLID = 100",
                                "INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (100, 'A01', 10)",
                                "INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (100, 'A02', 20)",
                                "INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (100, 'A03', 30)"})
            execute(sql);
    }
    // Filtering is automatic after open(), so ticking the box reloads the list at once: 13 billed
    // rows remain and L1 drops out. It also sets a year flag, which makes BtnChange visible.
    void tickAbrechnen() { window->FRFilter->CBAbrechnen->setCheckState(Qt::Checked); }
};

// Every page of the navigation pane shows its controls within the pane's width: none asks to be
// scrolled sideways, the appointments page with its type frame included.
TEST_F(ObjektListeWindowTest, NoPageOfTheNavigationPaneScrollsSideways)
{
    window->resize(1300, 640);
    window->show();
    for (int page = 0; page < window->FRFilter->NavPanel->count(); ++page) {
        // Settle has to follow the page change, because the check measures the laid out widgets.
        // An empty list means no fault, and the page title names the culprit otherwise.
        window->FRFilter->NavPanel->setCurrentIndex(page);
        layouttest::Settle();
        EXPECT_EQ(layouttest::HiddenContentFaults(window.data()), QStringList())
            << window->FRFilter->NavPanel->itemText(page).toStdString();
    }
    window->FRFilter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(window.data(), s("Bearbeitungsliste-Termine")));
}

// Checks the static rules directly, with no list or click involved: which year flag the filter
// boxes select, what the button's hint says about it and which inspection years are accepted.
TEST_F(ObjektListeWindowTest, RulesOfTheYearFlagsAndTheirHints)
{
    // The three check states in short: grey means "does not filter", so a box that is not grey is
    // a choice.
    const int g = Qt::PartiallyChecked, y = Qt::Checked, n = Qt::Unchecked;
    const struct
    {
        // Exactly one box that is not grey gives its position counted from 1, so the last of the
        // eight gives 8. Type 9 needs all eight grey, the invoice box unticked and the object box
        // ticked. Everything else gives 0, no flag to change.
        std::array<int, 8> boxes;
        int emailRech, emailObjekt, typ;
    } cases[] = {
        {{g, g, g, g, g, g, g, g}, g, g, 0},
        {{y, g, g, g, g, g, g, g}, g, g, 1},
        {{g, g, g, g, g, g, g, n}, g, y, 8},
        {{y, n, g, g, g, g, g, g}, g, g, 0}, // two boxes not grey
        {{y, g, g, g, g, g, g, g}, n, g, 0}, // "Emailrechnung" not grey beside a box
        {{g, g, g, g, g, g, g, g}, n, y, 9},
        {{g, g, g, g, g, g, g, g}, y, y, 0},
        {{g, g, g, g, g, g, g, g}, n, g, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TFOObjektListe::JahrFlagTyp(c.boxes, c.emailRech, c.emailObjekt), c.typ);

    // The second argument is the flag's present state and the text names its opposite: true with
    // type 1 offers NICHT ABRECHNEN. The third switches the wording from all to marked objects.
    EXPECT_EQ(TFOObjektListe::UmstellenHint(1, true, false), s("Stellt alle Objekte auf  NICHT ABRECHNEN"));
    EXPECT_EQ(TFOObjektListe::UmstellenHint(1, false, true), s("Stellt alle markierten Objekte auf  ABRECHNEN"));
    EXPECT_EQ(TFOObjektListe::UmstellenHint(3, true, false),
              s("Stellt alle Objekte auf  KEHRSTÄTIGUNG NICHT ERFORDERLICH"));
    EXPECT_EQ(TFOObjektListe::UmstellenHint(9, false, false),
              s("Stellt alle Objekte auf  EMAILRECHNUNG (sofern Emailadresse vorhanden ist)"));

    // Receives the parsed year; the test looks at the return value alone. Both limits belong to
    // the range, and a text that is not a number or is empty is refused.
    int jahr = 0;
    const struct
    {
        const char* text;
        bool ok;
    } jahre[] = {{"1989", false}, {"1990", true}, {"2100", true}, {"2101", false}, {"20x6", false}, {"", false}};
    for (const auto& c : jahre) EXPECT_EQ(TFOObjektListe::FBJahrGueltig(QString::fromLatin1(c.text), jahr), c.ok) << c.text;
}

// Checks the static text and time rules that the sweep sheet, numbering and appointment runs below
// depend on.
TEST_F(ObjektListeWindowTest, RulesOfSweepSheetsNumbersAndAppointmentTimes)
{
    // The prefix is trimmed and replaces the part before the dash, while the number behind it
    // stays. A sheet without a dash, such as "Blatt 3", has no number to keep and gets the third
    // argument instead.
    EXPECT_EQ(TFOObjektListe::KehrbuchNeu(s("A-0012"), s(" B "), s("Box")), s("B-0012"));
    EXPECT_EQ(TFOObjektListe::KehrbuchNeu(s("Blatt 3"), s("B"), s("Box")), s("Box"));

    // Kinds 0 and 1 build prefix, dash and counter, kind 2 the prefix alone, kind 3 an empty text.
    // An empty prefix is taken from the present sheet, so B-0012 with counter 5 and four digits
    // becomes B-0005. "Blatt" has no dash and thus no prefix, which gives "-12". The digits are a
    // minimum width: 1234 is not cut to two.
    const struct
    {
        int art;
        const char* praefix;
        const char* aktuell;
        int zaehler, stellen;
        const char* text;
    } nummern[] = {
        {0, "K", "", 7, 3, "K-007"},   {1, "K", "X-1", 7, 3, "K-007"}, {2, "K", "", 7, 3, "K"},
        {3, "K", "A-1", 7, 3, ""},     {0, "", "B-0012", 5, 4, "B-0005"}, {2, "", "B-0012", 5, 4, "B"},
        {0, "", "Blatt", 12, 1, "-12"}, {0, "K", "", 1234, 2, "K-1234"},
    };
    for (const auto& c : nummern)
        EXPECT_EQ(TFOObjektListe::NummerText(c.art, QString::fromLatin1(c.praefix), QString::fromLatin1(c.aktuell),
                                             c.zaehler, c.stellen),
                  QString::fromLatin1(c.text));

    // The next appointment is the given one plus its duration. Midnight stands for a date without
    // a time and is returned unchanged, so 00:00 plus 30 minutes does not turn into 00:30.
    const QDateTime acht(QDate(2026, 6, 1), QTime(8, 0));
    EXPECT_EQ(TFOObjektListe::NaechsterTermin(acht, 30), QDateTime(QDate(2026, 6, 1), QTime(8, 30)));
    EXPECT_EQ(TFOObjektListe::NaechsterTermin(QDateTime(QDate(2026, 6, 1), QTime(0, 0)), 30),
              QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
}

TEST_F(ObjektListeWindowTest, OpensLoadedWithTheYearInItsCaption)
{
    EXPECT_EQ(window->windowTitle(), s("Bearbeitungsliste - 2026"));
    // The twelve extra properties plus L1 and L2; no filter is set yet.
    EXPECT_EQ(rows().size(), 14);
    EXPECT_EQ(PositioningListWindow, window.data());
    window->FRGrid->CBPosition()->setChecked(true);
    EXPECT_EQ(window->Tag(), 1);
    EXPECT_FALSE(window->BtnChange->isVisibleTo(window)) << "no year flag chosen";
    // A module that saved or undid its changes reloads the list.
    list()->Close();
    // The list was closed just before, so finding it active afterwards proves that the message
    // opened it again.
    SendProgramMessage(MSG_AFTER_SAVE, 0, nullptr);
    EXPECT_TRUE(list()->Active());
    // The reader is changed before the window is told, so that the stored option and the value
    // passed to OptionChanged agree while the list reloads.
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2027") : QString(); });
    window->OptionChanged(1, 2027);
    EXPECT_EQ(window->windowTitle(), s("Bearbeitungsliste - 2027"));
    EXPECT_EQ(rows().size(), 0) << "no property has a row for 2027";
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2026") : QString(); });
    window->OptionChanged(1, 2026);
    EXPECT_EQ(rows().size(), 14);
    // Makes the class known by name; CreateWindowOfClass can then build a second work list as the
    // program's menu would.
    RegisterWorklistClasses();
    QWidget* other = CreateWindowOfClass(s("TFOObjektListe"), nullptr);
    ASSERT_NE(qobject_cast<TFOObjektListe*>(other), nullptr);
    EXPECT_EQ(PositioningListWindow, other) << "the newest work list positions";
    delete other;
    // Deleting the newest list clears the pointer. It does not fall back to the older window,
    // which is still open here.
    EXPECT_EQ(PositioningListWindow, nullptr);
}

// A run without marks covers the whole filtered list, and its changes stay in the window's
// transaction.
TEST_F(ObjektListeWindowTest, UmstellenWithoutMarksChangesEveryListedRowAndLogsIt)
{
    tickAbrechnen();
    EXPECT_EQ(rows().size(), 13) << "L1 is not billed";
    EXPECT_TRUE(window->BtnChange->isVisibleTo(window));
    EXPECT_EQ(window->BtnChange->toolTip(), s("Stellt alle Objekte auf  NICHT ABRECHNEN"));
    window->BtnChangeClick();
    // The 13 changed rows plus L1, which was not billed from the start.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'"), 14);
    EXPECT_TRUE(boxes.contains(kFensterErfolg)) << boxes.join(u'\n').toStdString();
    // The change log: every changed property once, with the action's code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 5 AND SORTNR = 5"), 13);
    // The run gives pool 5, the change log, a name as well as members.
    EXPECT_EQ(pending(s("SELECT BEZEICHNUNG FROM POOL WHERE ID = 5")).toString().isEmpty(), false);
    // committed() reads outside the window's transaction and therefore still finds just L1.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'")),
              QVariantList{1})
        << "nothing is committed before saving";
}

// Runs the same change twice, undone the first time and saved the second, which also shows that
// the window can go on working after an undo.
TEST_F(ObjektListeWindowTest, SavingCommitsTheRunAndUndoingTakesItBack)
{
    tickAbrechnen();
    window->BtnChangeClick();
    window->CancelChanges();
    // L1 alone is left with N, so the 13 changes of the run are gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'"), 1);
    EXPECT_TRUE(list()->Active()) << "the list is loaded again";
    EXPECT_EQ(rows().size(), 13);
    window->BtnChangeClick();
    window->SaveChanges();
    EXPECT_TRUE(window->LastSaveSucceeded());
    // The check reads from outside the window's transaction, so all 14 rows can be seen there only
    // because saving committed them.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'")), QVariantList{14});
}

// A single mark does not make a selection: the run takes the current row, here A02, and leaves the
// marked A05 alone.
TEST_F(ObjektListeWindowTest, UmstellenWithOneMarkedRowChangesTheCurrentRowAndMovesOn)
{
    tickAbrechnen();
    mark("A05");
    go("A02");
    // Qt sends this event when the pointer rests on a widget. Sending it by hand lets the buttons
    // renew their hints for the mark set after the filter was ticked.
    QHelpEvent hint(QEvent::ToolTip, QPoint(2, 2), window->BtnChange->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(window->BtnChange, &hint);
    EXPECT_EQ(window->BtnChange->toolTip(), s("Stellt alle markierten Objekte auf  NICHT ABRECHNEN"));
    QCoreApplication::sendEvent(window->BtnChangeRoute, &hint);
    EXPECT_EQ(window->BtnChangeRoute->toolTip(), s("Setzt für alle MARKIERTEN Objekte die neue Route"));
    window->BtnChangeClick();
    // A02 and, as before, L1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'"), 2);
    EXPECT_EQ(pending(s("SELECT ABRECHNEN FROM OBJEKT_JAHR WHERE OBJEKT = 'A02'")), QVariant(s("N")));
    // After a single row the cursor moves to the next one, so that repeated presses work down the
    // list.
    EXPECT_EQ(current(), s("A03"));
    EXPECT_TRUE(boxes.isEmpty()) << "a single row runs without a final message";
}

// The whole run stands or falls together: if one row fails, the rows before it and their log
// entries are taken back.
TEST_F(ObjektListeWindowTest, AnErrorAtTheTenthRowTakesBackTheNineBefore)
{
    tickAbrechnen();
    // Set through pending() because the variable must live in the transaction that does the
    // updates. From here on an update of A10 raises the test exception.
    pending(s("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'FEHLER_BEI', 'A10') FROM RDB$DATABASE"));
    // Starts in the middle on purpose. The run begins at the top of the list all the same, and
    // afterwards the cursor has to be back here rather than on the failed row.
    go("A04");
    window->BtnChangeClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'"), 1) << "only L1, as before";
    // The log entries of A01 to A09 lie behind the same savepoint and vanish with the changes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 5"), 0);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.constFirst().startsWith(s("Fehler: "))) << boxes.constFirst().toStdString();
    EXPECT_FALSE(boxes.contains(kFensterErfolg));
    EXPECT_EQ(current(), s("A04")) << "back on the row of the start";
    EXPECT_FALSE(window->Running());
    // The savepoint is gone and the transaction still works.
    pending(s("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'FEHLER_BEI', NULL) FROM RDB$DATABASE"));
    boxes.clear();
    window->BtnChangeClick();
    // With the trigger disarmed, the same click now reaches all 13 rows, so neither a leftover
    // savepoint nor the running flag blocks the window.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'"), 14);
}

// Cancelling ends a run early without undoing it: the finished rows stay changed and the run
// reports success.
TEST_F(ObjektListeWindowTest, CancelInTheToolsWindowStopsAfterTheCurrentRow)
{
    tickAbrechnen();
    FensterRowCounter counter(window, 4);
    window->BtnChangeClick();
    // L1 is left out of the count because it had N before the run.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N' AND OBJEKT <> 'L1'"), 4);
    EXPECT_EQ(pending(s("SELECT ABRECHNEN FROM OBJEKT_JAHR WHERE OBJEKT = 'A04'")), QVariant(s("N")));
    EXPECT_EQ(pending(s("SELECT ABRECHNEN FROM OBJEKT_JAHR WHERE OBJEKT = 'A05'")), QVariant(s("J")));
    EXPECT_TRUE(boxes.contains(kFensterErfolg));
}

TEST_F(ObjektListeWindowTest, ARunWithoutAnyDoneRowSaysSo)
{
    // Moving appointments without the move values: no row reports success.
    window->RunAction(20, QVariantList{0}, true);
    EXPECT_EQ(boxes, QStringList{kFensterKeine});
}

// A run processes events after its rows, so another click can arrive in the middle of it.
// RunAction has to refuse that call, and the outer run must finish untouched.
TEST_F(ObjektListeWindowTest, ActionControlsAreIgnoredWhileARunIsActive)
{
    tickAbrechnen();
    // A second press while the first run processes its messages must not start a run of its own.
    struct Nested : QObject
    {
        TFOObjektListe* w;
        bool tried = false;
        // Starts as true so that the test cannot pass by accident: only a refused call turns it to
        // false.
        bool result = true;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User) return QObject::event(e);
            tried = true;
            result = w->RunAction(1, 2030, true);
            return true;
        }
    } nested;
    nested.w = window;
    // Posted before the click, so it waits in the queue and is delivered while the run processes
    // its events.
    QCoreApplication::postEvent(&nested, new QEvent(QEvent::User));
    window->BtnChangeClick();
    EXPECT_TRUE(nested.tried);
    EXPECT_FALSE(nested.result);
    // The refused call would have written 2030, so no row may carry that year.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT WHERE FBJAHR = 2030"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND ABRECHNEN = 'N'"), 14);
}

// A year outside the range stops the action before any row; the limits themselves are accepted.
TEST_F(ObjektListeWindowTest, TheInspectionYearMustLieBetween1990And2100)
{
    window->FRFilter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageFeuerbeschau);
    ASSERT_TRUE(list()->Active());
    // Counted after the page change, as the page can influence what is listed; the successful runs
    // have to reach this many rows.
    const int listed = rows().size();
    window->EDFBJahrNeu->setText(s("1989"));
    window->GridMaster->SelectAll();
    window->BtnFBJahrClick();
    EXPECT_EQ(boxes, QStringList{s("Falsches Jahr eingegeben!")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM OBJEKT WHERE FBJAHR = 1989"), 0);
    // Both limits in turn. The second run overwrites the first one's years, so each count is taken
    // right after its own run.
    for (const char* jahr : {"1990", "2100"}) {
        boxes.clear();
        window->EDFBJahrNeu->setText(QString::fromLatin1(jahr));
        window->GridMaster->SelectAll();
        window->BtnFBJahrClick();
        EXPECT_EQ(boxes, QStringList{kFensterErfolg}) << jahr;
        EXPECT_EQ(pending(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE FBJAHR = %1").arg(QLatin1String(jahr))).toInt(),
                  listed);
    }
}

// Replaces the letter of the marked sheets and leaves their numbers: A-0003 becomes B-0003. A04
// lies between the two marks and must stay as it is.
TEST_F(ObjektListeWindowTest, TheSweepBookKeepsTheRunningNumber)
{
    window->FRFilter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageRoute);
    window->EDSetKehrbuch->setText(s("B"));
    mark("A03");
    mark("A07");
    window->BtnChangeKehrbuchClick();
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A03' AND JAHR = 2026")), QVariant(s("B-0003")));
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A07' AND JAHR = 2026")), QVariant(s("B-0007")));
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A04' AND JAHR = 2026")), QVariant(s("A-0004")));
}

// Covers the two notices in front of the global service changes. Both dialogs are replaced by
// seams that return false, which counts as cancelled, so nothing is changed.
TEST_F(ObjektListeWindowTest, TheServiceButtonsWarnOnceAndRefreshAFilterThatIsOff)
{
    int asked = 0;
    window->LeistungDialog = [&](QVariantList&) {
        ++asked;
        return false;
    };
    const QString warnung = s("ACHTUNG:\r\nMit dieser Funktion können Leistungen global (für mehrere Objekte) verändert, "
                              "angelegt, bzw. auch gelöscht werden.\r\nEs wird empfohlen, vorher über \"Wartung/Datenbank "
                              "sichern\" eine Sicherung der Datenbank anzulegen!");
    window->BtnChangeLeistClick();
    window->BtnChangeLeistClick();
    // Two clicks open the dialog twice but show the warning once per window.
    EXPECT_EQ(boxes.count(warnung), 1);
    EXPECT_EQ(asked, 2);

    boxes.clear();
    window->WerteDialog = [](const QString&, QVariantList&) { return false; };
    // With automatic filtering off, the list may be closed or out of date. Closing it by hand
    // gives the click something to repair.
    window->FRGrid->BtnSwitchFilter()->click();
    ASSERT_FALSE(window->FRFilter->AutoFilter());
    list()->Close();
    // The click has to announce the refresh and load the list before it asks for values; the
    // dialog then cancels, so the notice stays the only message.
    window->BtnChangeTarifClick();
    EXPECT_EQ(boxes, QStringList{s("Filtereinstellungen werden vorher aktualisiert!")});
    EXPECT_TRUE(list()->Active()) << "the list was loaded first";
}

// Cancelling the warning ends that click before the dialog. The warning still counts as shown, so
// the next click goes straight to the dialog.
TEST_F(ObjektListeWindowTest, CancelledWarningStopsThatUseOnly)
{
    answer = mrCancel;
    int asked = 0;
    window->LeistungDialog = [&](QVariantList&) {
        ++asked;
        return false;
    };
    window->BtnChangeLeistClick();
    EXPECT_EQ(asked, 0);
    answer = mrOk;
    window->BtnChangeLeistClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.size(), 1) << "the warning came once";
}

// Colours are set in one window, stored on closing and read by the next. State 3 shows that a
// stored 0 means "nothing stored".
TEST_F(ObjektListeWindowTest, StateColoursSurviveClosingAndAStoredZeroKeepsTheDefault)
{
    window->SetStatusFarbe(2, 0x123456);
    window->SetStatusFarbe(3, 0x111111);
    EXPECT_EQ(window->DM->GetStatusFarbe(2), 0x123456);
    // Stores the colours explicitly; the test deletes the window directly afterwards and relies on
    // this call alone.
    window->SavePlacement();
    delete window.data();

    TZPAppStorage storage;
    // Overwrites the stored 0x111111 of state 3 between the two windows, since open() is what
    // reads the settings.
    storage.WriteString(s("FOBearbeitungsliste\\"), s("Farbe3"), s("0"));
    window = open();
    EXPECT_EQ(window->StatusFarbe(2), 0x123456);
    EXPECT_EQ(window->DM->GetStatusFarbe(2), 0x123456);
    // The default of state 3 instead of black. State 7 below was never changed and shows its
    // default too.
    EXPECT_EQ(window->StatusFarbe(3), 0x00FFFF);
    EXPECT_EQ(window->StatusFarbe(7), 0xFF8000);
}

// Five activations, three hints: the fourth and fifth switch the sum on silently.
TEST_F(ObjektListeWindowTest, TheSumHintComesAtMostThreeTimes)
{
    const QString hinweis = s("Hinweis:\r\nDie dauerhafte Aktivierung der Summenberechnung kann (vor allem bei größeren "
                              "Datenbanken)\r\ndeutliche Performanceeinbußen mit sich bringen.\r\nBitte achten sie "
                              "darauf, dass nicht zu viele Datensätze auf einmal geladen werden wenn die "
                              "Summenberechnung ein ist.");
    for (int i = 0; i < 5; ++i) {
        // The handler is called directly, without a real click, so the button's state has to be
        // set by hand first.
        window->FRGrid->BtnCalcSumme()->setChecked(true);
        window->BtnCalcSummeClick();
    }
    EXPECT_EQ(boxes.count(hinweis), 3);
}

// Action 25 numbers the sweep sheets with the values of the tools window: switch, kind, prefix,
// counter, digits. The window reports each number back and the fake advances its counter.
TEST_F(ObjektListeWindowTest, NumberingThroughTheToolsWindow)
{
    window->BtnToolsClick();
    ASSERT_TRUE(tools);
    // Opening the tools window tells it which navigation page the list is on.
    EXPECT_EQ(tools->listKind, s("NavPanAllgemein"));
    tools->params = {true, 0, s("K"), 7, 3, false};
    mark("A02");
    mark("A03");
    // A02 gets 7 and is reported as {1, 7}; the fake raises the counter to 8, and A03 gets K-008.
    EXPECT_TRUE(tools->callback(25, tools->params, false));
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A02' AND JAHR = 2026")), QVariant(s("K-007")));
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A03' AND JAHR = 2026")), QVariant(s("K-008")));
    EXPECT_EQ(tools->states, (QVariantList{QVariantList{1, 7}, QVariantList{1, 8}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 5 AND SORTNR = 25"), 2);

    // Kind 3 clears, kind 2 with an empty prefix keeps the sheet's own.
    window->GridMaster->ClearSelection();
    tools->params = {true, 3, s("K"), 1, 3, false};
    go("A02");
    tools->callback(25, tools->params, false);
    // Compared as text, so a NULL and an empty sheet both count as cleared.
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A02' AND JAHR = 2026")).toString(), QString());
    tools->params = {true, 2, s(""), 1, 3, false};
    go("A05");
    tools->callback(25, tools->params, false);
    // A-0005 keeps its prefix A and loses the number, as NummerText does for kind 2 without a
    // prefix.
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A05' AND JAHR = 2026")), QVariant(s("A")));

    // Hidden tools window: nothing is numbered.
    tools->hide();
    // Valid values on purpose: without the hidden window this call would turn A-0006 into Z-0001.
    tools->params = {true, 0, s("Z"), 1, 3, false};
    go("A06");
    tools->callback(25, tools->params, false);
    EXPECT_EQ(pending(s("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = 'A06' AND JAHR = 2026")), QVariant(s("A-0006")));
}

// Action 21 enters appointments for the marked rows: the start moves on by the duration from row
// to row, a start without a time stays the same for all, and a past date is refused.
TEST_F(ObjektListeWindowTest, SweepAppointmentsOfARunFollowOneAnother)
{
    window->BtnToolsClick();
    ASSERT_TRUE(tools);
    mark("A01");
    mark("A02");
    mark("A03");
    // Start 8:00 with 30 minutes in the fourth value gives 8:00, 8:30 and 9:00 in list order.
    EXPECT_TRUE(tools->callback(21, {QDateTime(QDate(2026, 6, 1), QTime(8, 0)), s(""), 2, 30, false}, false));
    const auto datum = [this](const char* objekt) {
        return pending(QStringLiteral("SELECT DATUM FROM TERMIN WHERE OBJEKT = '%1' AND JAHR = 2026").arg(QLatin1String(objekt)))
            .toDateTime();
    };
    EXPECT_EQ(datum("A01"), QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    EXPECT_EQ(datum("A02"), QDateTime(QDate(2026, 6, 1), QTime(8, 30)));
    EXPECT_EQ(datum("A03"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    EXPECT_EQ(tools->results.size(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 5 AND SORTNR = 21"), 3);

    window->GridMaster->ClearSelection();
    mark("A04");
    mark("A05");
    mark("A06");
    // Midnight means no time, so the duration is not added and all three rows get the same date.
    tools->callback(21, {QDateTime(QDate(2026, 7, 1), QTime(0, 0)), s(""), 2, 30, false}, false);
    for (const char* objekt : {"A04", "A05", "A06"}) EXPECT_EQ(datum(objekt), QDateTime(QDate(2026, 7, 1), QTime(0, 0)));

    // A date in the past is refused per row and counts as nothing done.
    boxes.clear();
    window->GridMaster->ClearSelection();
    mark("A07");
    mark("A08");
    // 1 January lies before the fixed clock of 15 March 2026. Both marked rows are refused with a
    // message of their own, and the run ends with the "nothing done" text.
    tools->callback(21, {QDateTime(QDate(2026, 1, 1), QTime(8, 0)), s(""), 0, 0, false}, false);
    EXPECT_EQ(boxes.count(s("Datum liegt in der Vergangenheit!")), 2);
    EXPECT_TRUE(boxes.contains(kFensterKeine));
}

// In click mode a press on the sweep sheet column numbers that row. The first press starts a
// series, and a press on another column ends it without switching click mode off.
TEST_F(ObjektListeWindowTest, ClickModeNumbersOneRowPerPressAndEndsOnOtherClicks)
{
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->BtnToolsClick();
    ASSERT_TRUE(tools);
    tools->params = {true, 0, s("K"), 7, 3, false};
    // Action 24 switches click mode on; nothing is numbered until a cell is clicked.
    tools->callback(24, tools->params, false);
    ASSERT_TRUE(window->ClickMode());
    TZPXDBGrid* grid = window->GridMaster;
    // Searched by field name because the column's position depends on the layout. Columns without
    // a field are skipped.
    int kbColumn = -1;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (grid->ColumnField(c) && grid->ColumnField(c)->FieldName().toUpper() == s("KEHRBUCH")) kbColumn = c;
    ASSERT_GE(kbColumn, 0);
    const auto click = [&](int row, int column) {
        // The cell has to be scrolled into view first: visualRect gives viewport coordinates, and
        // a press outside the visible part would miss it.
        grid->scrollTo(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    };
    const auto kb = [this](const char* objekt) {
        return pending(QStringLiteral("SELECT KEHRBUCH FROM OBJEKT_JAHR WHERE OBJEKT = '%1' AND JAHR = 2026")
                           .arg(QLatin1String(objekt)))
            .toString();
    };
    // Rows count from 0 in number order, so row 1 is A02, row 3 is A04 and row 5 is A06.
    click(1, kbColumn); // A02 starts the series and is numbered
    EXPECT_TRUE(window->SerieLaeuft());
    EXPECT_EQ(kb("A02"), s("K-007"));
    click(1, kbColumn); // the same row again: nothing
    // Still the one report from the first press, so no number was used up.
    EXPECT_EQ(tools->states.size(), 1);
    click(3, kbColumn); // a further row in the series
    EXPECT_EQ(kb("A04"), s("K-008"));
    click(4, 0); // elsewhere: the series ends
    EXPECT_FALSE(window->SerieLaeuft());
    click(5, kbColumn); // starts again
    // The counter carries on across series: 7 and 8 are used, so the new series begins with 9.
    EXPECT_EQ(kb("A06"), s("K-009"));
    EXPECT_EQ(kb("A05"), s("A-0005"));

    // A filter change switches click mode off and the tools window's numbering too.
    window->FRFilter->CBKehrkunde->setCheckState(Qt::Checked);
    EXPECT_FALSE(window->ClickMode());
    // State 2 with false tells the tools window to switch its own numbering off.
    EXPECT_EQ(tools->states.constLast(), QVariant(QVariantList{2, false}));
}

namespace {

// The dialog "Monatskehrungen global ändern" behind its seam: it answers the prepared values and keeps
// what it was preset with.
struct FensterKehrungDialog : IWerteDialog
{
    // Static because the factory builds a new dialog for each click; the test has no object to
    // prepare or to ask afterwards. The values outlive a test, so it has to set them itself.
    static inline QVariantList antwort;
    static inline QList<QVariantList> vorgaben;
    bool Execute(QVariantList& werte) override
    {
        // The preset is saved before the answer overwrites it, since both travel in the same list.
        vorgaben << werte;
        werte = antwort;
        return true;
    }
};

} // namespace

// Changes the sweep months of L1 through the dialog. The text has one letter per month:
// FFTFFFFFTFFF has T in the third and ninth place, March and September.
TEST_F(ObjektListeWindowTest, SweepMonthsChangeThroughTheDialogSeamOnTheCurrentObject)
{
    RegisterNeighbour<IWerteDialog>(s("TMSChangeKehrung"),
                                    [](QWidget*) -> IWerteDialog* { return new FensterKehrungDialog; });
    FensterKehrungDialog::vorgaben.clear();
    FensterKehrungDialog::antwort = {0, s("FFTFFFFFTFFF"), false};
    go("L1");
    window->BtnChangeKehrungClick();
    EXPECT_EQ(pending(s("SELECT KEHRUNGPLAN FROM PLANLEISTUNG WHERE ID = 7901")), QVariant(s("FFTFFFFFTFFF")));
    // 14 is the action's code in the change log; with the third answer set to true, the run below
    // is logged as 26.
    EXPECT_EQ(pending(s("SELECT SORTNR FROM POOLOBJEKT WHERE POOLID = 5 AND OBJEKT = 'L1'")), QVariant(14));
    // Keeping the number of sweeps is its own action; the dialog comes preset with the last choice.
    FensterKehrungDialog::antwort = {0, s("FFTFFFFFTFFF"), true};
    go("L1");
    window->BtnChangeKehrungClick();
    EXPECT_EQ(pending(s("SELECT SORTNR FROM POOLOBJEKT WHERE POOLID = 5 AND OBJEKT = 'L1'")), QVariant(26));
    ASSERT_EQ(FensterKehrungDialog::vorgaben.size(), 2);
    EXPECT_EQ(FensterKehrungDialog::vorgaben.at(0), QVariantList{});
    // The first two values come back as the preset, the third one is not remembered.
    EXPECT_EQ(FensterKehrungDialog::vorgaben.at(1), (QVariantList{0, s("FFTFFFFFTFFF")}));
    // TearDown unregisters the tools window only, so this factory has to be removed here or it
    // would reach the following tests.
    RegisterNeighbour<IWerteDialog>(s("TMSChangeKehrung"), nullptr);
}

// All four firm boxes complete from the FIRMA table, which the window has to read when it is
// opened.
TEST_F(ObjektListeWindowTest, TheFirmBoxesOfferTheFirmsOfTheDatabase)
{
    execute("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (7811, 1)");
    execute("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (7812, 2)");
    // The window from SetUp was opened before the two firms existed, so a new one is needed.
    delete window.data();
    window = open();
    TFRObjektListeFilter* f = window->FRFilter;
    for (QLineEdit* box : {f->EDFirma, f->EDRFirma, f->EDMFirma, f->EDLFirma}) {
        ASSERT_NE(box->completer(), nullptr) << box->objectName().toStdString();
        auto* model = qobject_cast<QStringListModel*>(box->completer()->model());
        ASSERT_NE(model, nullptr);
        QStringList firmen = model->stringList();
        // Sorted because the test is about the contents, not about the order the database
        // delivers.
        firmen.sort();
        EXPECT_EQ(firmen, (QStringList{s("1"), s("2")})) << box->objectName().toStdString();
        // Binding the module again (construction and after construction) keeps one list button.
        EXPECT_EQ(box->findChildren<QAction*>(s("Liste")).size(), 1) << box->objectName().toStdString();
    }
}

// Assigns keyword B to two marked objects and takes it away again. Keywords are stored one after
// another, each ended by a semicolon.
TEST_F(ObjektListeWindowTest, KeywordsGoToAndFromTheMarkedObjects)
{
    EXPECT_TRUE(window->BtnSelZuweisen->isHidden()) << "no keyword chosen";
    // The chosen keyword also narrows the list while filtering is automatic; to hand it to objects that
    // do not have it yet the user switches automatic filtering off first.
    ASSERT_TRUE(window->FRGrid->BtnSwitchFilter()->isChecked());
    window->FRGrid->BtnSwitchFilter()->click();
    window->FRSelektion->SetSelection(s("B;"));
    EXPECT_FALSE(window->BtnSelZuweisen->isHidden());
    mark("A01");
    mark("L1");
    window->BtnSelektionClick(true);
    EXPECT_EQ(pending(s("SELECT SELEKTION FROM OBJEKT WHERE NUMMER = 'A01'")), QVariant(s("B;")));
    // "AB;" contains the characters "B;", so a plain text search would take B for present and skip
    // L1. Keywords have to be compared as whole entries.
    EXPECT_EQ(pending(s("SELECT SELEKTION FROM OBJEKT WHERE NUMMER = 'L1'")), QVariant(s("AB;B;")))
        << "B is a keyword of its own beside AB";
    window->BtnSelektionClick(false);
    // Removing the only keyword leaves the field empty rather than holding a lone semicolon.
    EXPECT_EQ(pending(s("SELECT SELEKTION FROM OBJEKT WHERE NUMMER = 'A01'")), QVariant());
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 5 AND SORTNR = 11"), 2);
}

// F8 deletes from the pool the list is filtered by, after one question for all marked rows.
// Without such a pool the key does nothing.
TEST_F(ObjektListeWindowTest, F8RemovesTheMarkedRowsFromTheFilteredPool)
{
    tourPool();
    window->FormKeyDown(Qt::Key_F8, {});
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 100"), 3) << "no pool filtered";

    // Set directly, without the filter's selection box, so the list itself still shows all rows.
    window->FilteredPool = 100;
    // Replaces the whole reader, so the year has to be answered again along with option 99.
    SetOptionTextReader([](int number) {
        return number == 1 ? QStringLiteral("2026") : number == 99 ? QStringLiteral("J") : QString();
    });
    mark("A01");
    mark("A02");
    answer = mrCancel;
    window->FormKeyDown(Qt::Key_F8, {});
    EXPECT_EQ(boxes, QStringList{s("Zeile löschen ?")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 100"), 3);
    answer = mrOk;
    // The cancelled question left the marks in place, so the same key now removes A01 and A02
    // without marking them again.
    window->FormKeyDown(Qt::Key_F8, {});
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 100"), 1);
    EXPECT_EQ(pending(s("SELECT OBJEKT FROM POOLOBJEKT WHERE POOLID = 100")), QVariant(s("A03")));
}

// The same removal, now through the pool box of the filter, which also switches the delete button
// on and off.
TEST_F(ObjektListeWindowTest, PoolFilterEnablesLineRemovalAndF8RemovesFromThatPool)
{
    tourPool();
    const auto loeschen = [this] { return (window->EnabledToolButtons() & ToolButton(tbDeleteLine)) != 0; };
    EXPECT_FALSE(loeschen()) << "no pool filtered";

    QComboBox* pool = window->FRFilter->EDOObjektpool;
    // The box was filled before tourPool() ran, so the entry is added by hand, with the pool's ID
    // as its data.
    pool->addItem(s("Tour"), 100);
    // Selecting the entry filters the list at once, as automatic filtering is on.
    pool->setCurrentIndex(pool->count() - 1);
    EXPECT_EQ(rows(), (QStringList{s("A01"), s("A02"), s("A03")}));
    EXPECT_TRUE(loeschen());
    mark("A01");
    mark("A03");
    window->FormKeyDown(Qt::Key_F8, {});
    EXPECT_EQ(pending(s("SELECT LIST(OBJEKT) FROM POOLOBJEKT WHERE POOLID = 100")), QVariant(s("A02")));

    // The first entry stands for no pool. The button goes off, and F8 on A02 must leave the pool's
    // last member alone.
    pool->setCurrentIndex(0);
    EXPECT_FALSE(loeschen());
    go("A02");
    window->FormKeyDown(Qt::Key_F8, {});
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 100"), 1) << "the pool is no longer filtered";
}

// The filter's box and the search box above the mark colour column are two views of one setting: a
// change in either must show in the list and in the colour of the search box.
TEST_F(ObjektListeWindowTest, OneMarkColourFilterDrivesTheListAndItsSearchBox)
{
    execute("UPDATE OBJEKT SET KENNFARBE = 255 WHERE NUMMER = 'A02'");
    for (const char* name : {"ShapeColor", "CBFarbe"}) {
        // Searches the whole window, so a second set of colour controls anywhere in it would be
        // found.
        const QList<QWidget*> found = window->findChildren<QWidget*>(QString::fromLatin1(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_FALSE(found.first()->isHidden()) << name;
    }

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto suchbox = [this] {
        // Builds the search row directly instead of waiting for the timer. The row's boxes are
        // made anew, so the box has to be fetched again after each build.
        window->FRGrid->RestartBuildTimer();
        window->FRGrid->BuildFilterRow();
        return window->KennfarbeSuchbox();
    };
    // The mark colour column is hidden by default; a user's layout shows it.
    TZPGridColumn nummer, farbe;
    nummer.FieldName = s("OBJEKT");
    farbe.FieldName = s("KENNFARBE");
    window->GridMaster->SetColumns({nummer, farbe});
    QLineEdit* box = suchbox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->styleSheet().isEmpty());

    window->KennfarbDialog = [](QVariant& colour) {
        colour = 255;
        return true;
    };
    // The read-only box opens the colour dialog instead of taking text. The seam answers 255,
    // which ticks the filter and leaves A02, the one object with that colour.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(window->FRFilter->CBFarbe->isChecked());
    EXPECT_EQ(window->FRFilter->Kennfarbe(), QVariant(qint64(255)));
    EXPECT_EQ(rows(), QStringList{s("A02")});
    const QString rot = ZPGridColor(255).name();
    box = suchbox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->styleSheet().contains(rot)) << "the rebuilt row keeps the colour";

    // Unticking removes the colour from the search box and the restriction from the list, but the
    // filter remembers the colour: ticking it again below brings it back.
    window->FRFilter->CBFarbe->setChecked(false);
    EXPECT_TRUE(box->styleSheet().isEmpty());
    EXPECT_GT(rows().size(), 1);
    window->FRFilter->CBFarbe->setChecked(true);
    EXPECT_TRUE(box->styleSheet().contains(rot));
    window->FRFilter->SetKennfarbe(QVariant());
    EXPECT_TRUE(box->styleSheet().isEmpty()) << "no mark is the window colour";
}

// In service mode the first column shows the row's number, counted from 1, instead of its usual
// text. The other columns stay as they are.
TEST_F(ObjektListeWindowTest, ServiceModeShowsRecordNumbersInTheFirstColumn)
{
    struct Modus
    {
        // The mode applies to the whole program. The destructor switches it off even if an ASSERT
        // leaves the test early, so later tests are not affected.
        ~Modus() { SetMaintenanceMode(false); }
    } zurueck;
    QAbstractItemModel* model = window->GridMaster->model();
    ASSERT_GE(model->rowCount(), 2);
    const QString erste = model->data(model->index(1, 0)).toString();
    SetMaintenanceMode(true);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), s("1"));
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), s("2"));
    EXPECT_NE(model->data(model->index(1, 1)).toString(), s("2"));
    SetMaintenanceMode(false);
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), erste);
}

TEST_F(ObjektListeWindowTest, WorkStateMonthsAreTheFiltersAndPlannedMonthsFollowTheNavigation)
{
    ASSERT_NE(window->FRFilter->FRAbeitsstatus, nullptr);
    // The window and its filter must share one frame; with two of them, a month chosen in one
    // would not reach the other.
    EXPECT_EQ(static_cast<QWidget*>(window->FRFilter->FRAbeitsstatus), window->FRAbeitsstatus);
    window->FRFilter->FRAbeitsstatus->Monat(5)->click();
    EXPECT_TRUE(window->FRFilter->FRAbeitsstatus->GetMonatsString().contains(u'T'));
    window->FRFilter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    window->ApplyOnChange(nullptr);
    // The month clicked above is gone: entering this page clears the choice once the filter is
    // applied.
    EXPECT_FALSE(window->FRFilter->FRAbeitsstatus->GetMonatsString().contains(u'T'))
        << "the appointments page colours each appointment up to its own month";

    // Hiding the navigation pane hides the planned months with it, and showing it brings them
    // back.
    window->SetNavigationShown(false);
    EXPECT_TRUE(window->FRFilter->FRKehrmonate->isHidden());
    window->SetNavigationShown(true);
    EXPECT_FALSE(window->FRFilter->FRKehrmonate->isHidden());
}

// Without a registered report module (and without a script store) the frame has nothing to write letters
// from: its panel stays closed and a chosen template is only remembered.
TEST_F(ObjektListeWindowTest, WithoutAReportModuleTheLetterPanelStaysClosedAndATemplateLoadsNoScript)
{
    TFRGridSuchListe* grid = window->FRGrid;
    EXPECT_EQ(grid->DataModule(), nullptr);
    grid->BtnSerienbrief()->click();
    EXPECT_TRUE(grid->BtnSerienbrief()->isChecked());
    EXPECT_FALSE(grid->PASerienbrief()->isVisibleTo(grid));
    // Stands in for the file dialog. The path need not exist, because without a report module the
    // file is never opened, just remembered.
    grid->OpenDialog = [](const QString&, const QString&, const QString&, const QString&) {
        return QStringLiteral("/tmp/Vorlage.doc");
    };
    grid->BtnVorlageClick();
    EXPECT_EQ(grid->Vorlage(), s("/tmp/Vorlage.doc"));
    EXPECT_EQ(grid->Script(), nullptr);
    EXPECT_FALSE(grid->ScriptCompiled());
}

TEST_F(ObjektListeWindowTest, ScreenshotOfTheGeneralPage)
{
    tickAbrechnen();
    window->resize(1280, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The page open at the start, under the same name that the tools window receives as its list
    // kind.
    EXPECT_EQ(window->PageName(), s("NavPanAllgemein"));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // mkpath also succeeds if the folder exists, so repeated runs overwrite the picture.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/fo-bearbeitungsliste.png")));
}

// The navigation pages stand in a pane as wide as the widest of them (up to 320), so a page other than
// the appointments page, whose type frame is wider than a third of the small screen, shows its inputs
// whole instead of scrolling them sideways out of sight.
TEST_F(ObjektListeWindowTest, TheNavigationPagesFitTheirPaneWithoutScrollingSideways)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QToolBox* pane = window->FRFilter->NavPanel;
    for (int i = 0; i < pane->count(); ++i) {
        // The appointments page is left out here because its type frame may be wider than the pane
        // on a small screen.
        if (pane->widget(i)->objectName() == s("NavPanTermin")) continue;
        pane->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QScrollArea* area = nullptr;
        // QToolBox puts each page into a scroll area of its own, found by climbing up from the
        // page. A maximum of 0 on its horizontal bar means that nothing lies outside the visible
        // width.
        for (QWidget* p = pane->widget(i)->parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QScrollArea*>(p);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << pane->widget(i)->objectName().toStdString();
    }
}

// The tools window hands the sweep date over as its German date text, with or without the time; a run
// and a click on the date column both enter it.
TEST_F(ObjektListeWindowTest, SweepDatesAsTheToolsWindowWritesThem)
{
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->BtnToolsClick();
    ASSERT_TRUE(tools);
    const auto datum = [this](const char* objekt) {
        return pending(QStringLiteral("SELECT DATUM FROM TERMIN WHERE OBJEKT = '%1' AND JAHR = 2026")
                           .arg(QLatin1String(objekt)))
            .toDateTime();
    };
    struct Fall
    {
        const char* objekt;
        const char* text;
        QDateTime erwartet;
    };
    // The date without a time must arrive as midnight, which the appointment rules read as "no
    // time given".
    const Fall faelle[] = {{"A01", "01.06.2026 08:00", QDateTime(QDate(2026, 6, 1), QTime(8, 0))},
                           {"A02", "02.06.2026", QDateTime(QDate(2026, 6, 2), QTime(0, 0))}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        // Drops the mark of the previous case, so that each run deals with its own property alone.
        window->GridMaster->ClearSelection();
        mark(f.objekt);
        EXPECT_TRUE(tools->callback(21, {QString::fromLatin1(f.text), s(""), 0, 0, false, 0}, false));
        EXPECT_EQ(datum(f.objekt), f.erwartet);
    }

    // Click mode: the date column of a row enters the tools window's date there.
    tools->params = {s("03.06.2026 09:30"), s(""), 0, 0, false, 0};
    tools->callback(24, {true, 5, s(""), 0, 3, false}, false);
    ASSERT_TRUE(window->ClickMode());
    TZPXDBGrid* grid = window->GridMaster;
    int datumSpalte = -1;
    // Found by field name, as the column's place depends on the layout.
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (grid->ColumnField(c) && grid->ColumnField(c)->FieldName().toUpper() == s("DATUM"))
            datumSpalte = c;
    ASSERT_GE(datumSpalte, 0);
    // GridCellClick is given a column and works on the current row, so the row has to be chosen
    // first.
    go("A03");
    window->GridCellClick(datumSpalte);
    EXPECT_EQ(datum("A03"), QDateTime(QDate(2026, 6, 3), QTime(9, 30)));
}

// Changes the sweep months of the whole list while the service list of L1 is open, and checks that
// both lists show the new values without being reopened by the test.
TEST_F(ObjektListeWindowTest, SweepMonthsOfEveryListedRowChangeAndTheServiceListShowsThem)
{
    const int zeilen = int(rows().size());
    go("L1");
    // The service list as the page of the services shows it.
    window->DM->TALeistung->Open();
    window->RunAction(14, s("FFTFFFFFTFFF"), true);
    // The stored sweeps differ from the plan in the ninth month, where KEHRUNG holds S and
    // KEHRUNGPLAN holds T; both have to be written by the same run.
    EXPECT_EQ(pending(s("SELECT KEHRUNG FROM KEHRBUCH WHERE KBID = 7901")), QVariant(s("FFTFFFFFSFFF")));
    EXPECT_EQ(pending(s("SELECT KEHRUNGPLAN FROM PLANLEISTUNG WHERE ID = 7901")),
              QVariant(s("FFTFFFFFTFFF")));
    // One log entry with action code 14 for each listed row, not just for L1, whose service is
    // checked above.
    EXPECT_EQ(count("SELECT COUNT(*) FROM POOLOBJEKT WHERE POOLID = 5 AND SORTNR = 14"), zeilen);
    EXPECT_TRUE(boxes.contains(kFensterErfolg)) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(current(), s("L1")) << "back on the row of the start";
    // The row and its service list show what is stored now.
    EXPECT_EQ(list()->FieldByName(s("ARBEITSSTATUS"))->AsString(), s("001000005000"));
    // The service list must still be open after the run; a closed one would show nothing for the
    // current row.
    ASSERT_TRUE(window->DM->TALeistung->Active());
    EXPECT_EQ(window->DM->TALeistung->FieldByName(s("KEHRUNG"))->AsString(), s("FFTFFFFFSFFF"));
}
