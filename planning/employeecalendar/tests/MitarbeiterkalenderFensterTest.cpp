// The window "Mitarbeiterkalender" offscreen on a schema database: its state after creation, the ranges it
// loads, views and the status label, item texts and hints, the header double-click, vacation toggles, done
// markings, route dates, the day-list drop, save and rollback, billing, the day-list print and the Outlook
// calendars.
#include "planning/employeecalendar/tests/KalenderTestdaten.h"

#include "components/planmodel/SPOutlookSource.h"
#include "components/planmodel/ZPDBSource.h"
#include "components/tests/PlannerTestSupport.h"
#include "customers/objects/DatenSchnellLeistung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenTerminChangeBasis.h"
#include "planning/appointments/DragWerte.h"
#include "planning/appointments/FormTerminChangeBasis.h"
#include "planning/appointments/tests/TageslisteKatalog.h"
#include "planning/employeecalendar/DatenLadeTagestermine.h"
#include "planning/employeecalendar/DatenMitarbeiterkalenderRuvexa.h"
#include "planning/employeecalendar/FormMitarbeiterKalenderRuvexa.h"
#include "planning/employeecalendar/ZPDayPlanner.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8, so expected texts with umlauts such as "Jänner" or "Bergstraße 5"
// compare equal to what the window shows.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The calendar module with billing counted instead of done.
class ZaehlModul : public TDMMitarbeiterkalenderRuvexa
{
public:
    using TDMMitarbeiterkalenderRuvexa::TDMMitarbeiterkalenderRuvexa;
    // Replaces the real billing, so no invoice is made. Each call adds two numbers: the
    // appointment's ID as passed, and the ID of the row TAMaster stands on at that moment. They
    // agree only if the window moved the master to the appointment before it called.
    void Verrechnen(const QVariant& TerminID) override
    {
        verrechnet << TerminID.toInt() << NamedValue(TAMaster, "ID").toInt();
    }
    // A flat list of pairs: passed ID, then master row ID, call after call. Two calls leave four
    // entries.
    QList<int> verrechnet;
};

// The window with its modal steps answered by the test.
class Fenster : public TFOMitarbeiterkalenderRuvexa
{
public:
    using TFOMitarbeiterkalenderRuvexa::TFOMitarbeiterkalenderRuvexa;
    // Puts the counting module in place of the real one. The leading :: is needed because this
    // method's own name hides the free function template of the same name.
    TWindowModule* CreateDataModule() override { return ::CreateDataModule<ZaehlModul>(this); }
    // The unchecked cast holds because CreateDataModule above makes a ZaehlModul for this window.
    // It must change along with that override.
    ZaehlModul* zaehl() const { return static_cast<ZaehlModul*>(Modul()); }
    // Counts each request for the editor, whether it is cancelled at once or really runs. A test
    // can therefore expect 0 to prove that an action never got that far.
    int editorGezeigt = 0;
    // The appointment editor itself comes up, as in the program.
    bool echterEditor = false;
    // The answer ObjektSuchen gives in place of a search dialog. Left unset it is an invalid
    // QVariant.
    QVariant gesuchtesObjekt;
    QVariant gewaehltesDatum;

protected:
    // Counts first, then either runs the real editor or answers mrCancel without showing it. The
    // real editor blocks until it is closed, so a test that sets echterEditor has to arrange for
    // its answer beforehand.
    int EditorAusfuehren(TFOTerminChange* Editor) override
    {
        ++editorGezeigt;
        if (echterEditor) return TFOMitarbeiterkalenderRuvexa::EditorAusfuehren(Editor);
        return mrCancel;
    }
    QVariant ObjektSuchen() override { return gesuchtesObjekt; }
    // Hands out the preset date only when the data set has rows. A selection that came up empty
    // thus yields an invalid value, and the preset date cannot make a test pass by accident.
    QVariant TerminAuswaehlen(data::DataSet* Termine) override
    {
        return Termine->RecordCount() > 0 ? gewaehltesDatum : QVariant();
    }
};

// Keeps what arrives through SetError as "Table: Message" and ignores the other reports. That lets
// a test tell an error that was only logged from one shown in a message box, which would appear in
// boxes.
class FakeErrorHandler : public IErrorHandler
{
public:
    void AnalyseError(const fb::Error&) override {}
    void HandleError(const fb::Error&, QObject*) override {}
    void AnalyseErrorIn(const fb::Error&, fb::Transaction*) override {}
    void SetError(const QString& Table, const QString& Message) override
    {
        fehler << Table + s(": ") + Message;
    }
    QString GetMessage() override { return {}; }
    int GetConstraintNumber() override { return -1; }
    int GetSQLCode() override { return 0; }
    QStringList fehler;
};

// Outlook with a folder tree: a store with a calendar, a mail folder and a nested calendar.
class FakeOutlook : public TSPOutlookSource
{
public:
    using TSPOutlookSource::TSPOutlookSource;
    // The number in the middle is 1 on the three folders the walk is expected to list and 0 on the
    // others. Children are built before their parents because each parent's list copies them.
    // "Privat" sits two levels below "Büro", and "Öffentlich" is a calendar at the top with no
    // parent at all.
    QList<TSPOutlookFolder> Folders() override
    {
        TSPOutlookFolder kalender{s("Kalender"), 1, {}};
        TSPOutlookFolder privat{s("Privat"), 1, {}};
        TSPOutlookFolder post{s("Posteingang"), 0, {}};
        TSPOutlookFolder ordner{s("Ordner"), 0, {privat}};
        TSPOutlookFolder store{s("Büro"), 0, {kalender, post, ordner}};
        return {store, TSPOutlookFolder{s("Öffentlich"), 1, {}}};
    }
    void ShowItem(TSPOutlookItem*) override {}
    QStringList gelesen;

protected:
    // Notes the folder path instead of reading anything. A null Calendar is noted as "<Standard>",
    // so a test can see that a reading took place without a particular calendar.
    void ReadCalendar(const TSPOutlookCalendar* Calendar) override
    {
        gelesen << (Calendar ? Calendar->FolderPath : s("<Standard>"));
    }
};

// One database serves the whole suite, while window and settings folder are new for each test.
// Unsaved changes vanish through the rollback in TearDown, but a test that saves has to put its
// rows back itself, as the drop test does for 98102 and the in-place editing test for 98104.
class KalenderFenster : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : KalenderTestdaten())
            temp->db().executeImmediate(sql);
        // Changes on top of the shared test data, so they must run after it. Hofer becomes the
        // third employee that the resource lists expect, 98101 gets the name "Kehrtermin" whose
        // display is special, and 98105 gets a RECHID, for which the item test expects image 2.
        // The exception has to exist before the trigger below can name it.
        for (const char* sql :
             {"INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (98034, 'Hofer', 'Hanna')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV, FARBE) VALUES (98044, 'H', 98034, "
              "'J', "
              "16776960)",
              "UPDATE TERMIN SET BEZEICHNUNG = 'Kehrtermin', TEXT = 'Hund' WHERE ID = 98101",
              "UPDATE TERMIN SET BEZEICHNUNG = 'Abgasmessung' WHERE ID = 98104",
              "UPDATE TERMIN SET RECHID = 5 WHERE ID = 98105", "CREATE EXCEPTION E_TEST_ERLEDIGT 'kaputt'"})
            temp->db().executeImmediate(s(sql));
        // Marking MK2's measurement done fails in the database.
        temp->db().executeImmediate(
            s("CREATE TRIGGER T_TEST_ERLEDIGT FOR TERMINERLEDIGT BEFORE INSERT AS BEGIN "
              "IF (NEW.OBJEKT = 'MK2' AND NEW.TERMINTYP = 9) THEN EXCEPTION "
              "E_TEST_ERLEDIGT; END"));
    }
    // Sets up the process-wide state the window reads: registry root, option texts and the answer
    // to message boxes. It has to be complete before oeffnen, because the window already takes its
    // working hours and stored settings from there while it is created.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The window stores its settings per user: in a folder of the test's own.
        ASSERT_TRUE(registry.isValid());
        Registry::setRootFolder(RegistryRoot::CurrentUser,
                                registry.filePath(QStringLiteral("user")).toStdString());
        // Answers options by number and gives an empty text for the rest. Options 58 and 62 are
        // the bounds of the working day: the creation test finds them again as 7.5/24 and 16/24.
        // Whoever changes them here must change the SetOption calls below and those expectations
        // too.
        SetOptionTextReader([](int nummer) {
            switch (nummer) {
            case 1:
                return s("2025");
            case 34:
                return s("Tagesliste");
            case 58:
                return s("07:30");
            case 62:
                return s("16:00");
            default:
                return QString();
            }
        });
        SetOption(34, s("Tagesliste"), true);
        SetOption(58, s("07:30"), true);
        SetOption(62, s("16:00"), true);
        // Questions are answered with Yes unless a test sets something else, which it has to do
        // before it triggers the action.
        answer = mrYes;
    }
    // The order matters: the open transaction first, then the window, then the global hooks, and
    // the base class last. While the window is being destroyed, the registry root still points to
    // the test's folder, so anything stored at that moment cannot reach the user's real settings.
    void TearDown() override
    {
        // Drops what the test left unsaved, so the next test finds the shared rows unchanged. The
        // window may be missing, as after the last test, and the transaction may already be closed
        // by a save.
        if (window && window->Modul() && window->Modul()->Trans->Active()) window->Modul()->Trans->Rollback();
        window.reset();
        RegisterOutlookSource(nullptr);
        SetReportHandler(nullptr);
        // The drag values are global and would otherwise carry the last selected employee and day
        // into the next test.
        SetDragMitarbeiter(QString());
        SetDragDatum(QVariant());
        SetOptionTextReader(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ModuleDatabaseTest::TearDown();
    }
    // Opens the window on a Monday by default, 10 March 2025, so the loaded week is the 10th to
    // the 16th. The window must be exposed before anything is clicked or measured, since columns
    // and cells are found by pixel position. A second call replaces the window, but the new one is
    // created before the old one is destroyed.
    void oeffnen(const QDate& Tag = QDate(2025, 3, 10))
    {
        window.reset(TFOVater::CreateForm<Fenster>());
        // No message module here: the window hears the test's bus directly.
        window->ZPSource()->SetMessageHandler(bus.get());
        window->resize(1360, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        gehe(Tag);
        layouttest::Settle();
    }
    // Selecting a date in the program does not send the calendar's clicked signal, so the handler
    // is called by hand afterwards, as a user's click would do.
    void gehe(const QDate& Tag)
    {
        window->DateCal->setSelectedDate(Tag);
        window->DateCalClick();
    }
    TDMMitarbeiterkalender* dm() { return window->Modul(); }
    // Reads inside the window's own transaction and therefore sees changes that are still pending.
    // Together with committed(), which shows only saved data, it proves that a change was made and
    // yet waits for the save.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), *dm()->Trans, sql);
    }
    // The item of a key in the day view's source: appointments or (all-day) route dates.
    TZPPlanItem* eintrag(const QVariant& Key, bool Routentermin = false)
    {
        for (TSPPlanItem* i : window->AktiveQuelle()->Items())
            if (auto* p = dynamic_cast<TZPPlanItem*>(i);
                p && (dynamic_cast<TZPDBPlanItem*>(p) == nullptr) == Routentermin && p->Key() == Key)
                return p;
        return nullptr;
    }
    // Finds a route date by its title, which holds the route's ID as text; its key changes with
    // the range that was read. A title that is no number converts to 0 and so matches no real ID.
    // The first hit in item order is returned.
    TZPPlanItem* route(int RouteID)
    {
        for (TSPPlanItem* i : window->AktiveQuelle()->Items())
            if (auto* p = dynamic_cast<TZPPlanItem*>(i);
                p && !dynamic_cast<TZPDBPlanItem*>(p) && p->Title().toInt() == RouteID)
                return p;
        return nullptr;
    }
    // Keeps the planner's order, so comparing the result also checks the sequence of the
    // employees, not just who is shown.
    QStringList ressourcen(TSPCustomPlanner* p)
    {
        QStringList namen;
        for (int i = 0; i < p->Resources()->Count(); ++i)
            namen << p->Resources()->Item(i)->Name();
        return namen;
    }
    // The day view's column of an employee on a day.
    int spalte(const QString& Name, const QDate& Tag)
    {
        for (int c = 0; c < window->DayPlanner->ColumnCount(); ++c)
            if (window->DayPlanner->ColumnResource(c) == Name && window->DayPlanner->ColumnDate(c) == Tag)
                return c;
        return -1;
    }
    // The cell in the middle of the column, three pixels below the top of the content: the first
    // visible row. Its time depends on how far the view is scrolled, so tests that need the hour
    // take it from the cell's Start.
    TSPCell zelle(int Spalte)
    {
        const QRect r = window->DayPlanner->ColumnRect(Spalte);
        return window->DayPlanner->CellAt(
            QPoint(r.center().x(), window->DayPlanner->ContentRect().top() + 3));
    }

    // Declared before the window, so it is destroyed after it and the folder outlives its user.
    // Within one test it stays the same, which lets a second window find the settings of the
    // first.
    QTemporaryDir registry;
    std::unique_ptr<Fenster> window;
};

TEST_F(KalenderFenster, CreationShowsTodayInTheDayViewOfTheDatabaseWithTheWorkingHoursOfTheOptions)
{
    FakeErrorHandler fehler;
    // The fake lives on the stack, so the previous handler is put back right after the creation,
    // the only step whose errors are of interest here.
    IErrorHandler* vorher = GlobalErrorHandler();
    SetGlobalErrorHandler(&fehler);
    window.reset(TFOVater::CreateForm<Fenster>());
    SetGlobalErrorHandler(vorher);
    EXPECT_EQ(window->windowTitle(), s("Mitarbeiterkalender"));
    EXPECT_EQ(window->Ansicht(), TKalenderAnsicht::Tag);
    EXPECT_TRUE(window->ViewDay->isChecked());
    EXPECT_TRUE(window->ViewDatabase->isChecked());
    EXPECT_EQ(window->AktiveQuelle(), window->DBSource);
    EXPECT_TRUE(window->CBGroupMitarbeiter->isChecked());
    EXPECT_EQ(window->DayPlanner->GroupBy(), 2);
    EXPECT_EQ(window->ScaleCombo->currentText(), s("30 Minuten"));
    EXPECT_EQ(window->TimelineCombo->currentText(), s("30 Minuten"));
    // Times of day are fractions of a day: 07:30 is 7.5 / 24 = 0.3125 and 16:00 is 16 / 24, about
    // 0.667.
    EXPECT_DOUBLE_EQ(window->DayPlanner->ActiveDayStart(), 7.5 / 24);
    EXPECT_DOUBLE_EQ(window->DayPlanner->ActiveDayEnd(), 16.0 / 24);
    EXPECT_EQ(window->DateCal->selectedDate(), QDate::currentDate());
    EXPECT_EQ(window->LblStatus->text(), QDate::currentDate().toString(s("dd.MM.yyyy")));
    EXPECT_EQ(window->PageControl->currentWidget(), window->TSKehrobjekte);
    EXPECT_EQ(ressourcen(window->DayPlanner),
              (QStringList{s("Eva Ebner"), s("Franz Fuchs"), s("Hanna Hofer")}));
    // Creation selects a view, a source and a date, yet may read the database only once.
    EXPECT_EQ(window->Ladevorgaenge(), 1);
    EXPECT_FALSE(window->FileSave->isEnabled());
    // No Outlook here: logged, not shown, and the list stays empty.
    EXPECT_EQ(window->LBOutlookCalendars->count(), 0);
    EXPECT_EQ(fehler.fehler, QStringList{s("Outlook: Keine Verbindung zu MS-Outlook")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s(" | ")).toStdString();
}

TEST_F(KalenderFenster, TheLoadedRangeIsTheShownWeeksAndIsReadAgainOnlyWhenTheViewLeavesIt)
{
    oeffnen(QDate(2025, 2, 10));
    // The rows build on each other: each starts from the range the one before left loaded, so
    // their order must not change. Sunday 16 February still lies in the week from the 10th and
    // reads nothing; Monday the 17th lies outside and reads its own week. A null action keeps the
    // current view.
    const struct
    {
        QAction* aktion; // the view chosen before the date
        QDate tag;
        QDate von, bis;
        bool geladen;
    } faelle[] = {
        {nullptr, QDate(2025, 2, 10), QDate(2025, 2, 10), QDate(2025, 2, 16), false}, // as opened
        {nullptr, QDate(2025, 2, 16), QDate(2025, 2, 10), QDate(2025, 2, 16), false},
        {nullptr, QDate(2025, 2, 17), QDate(2025, 2, 17), QDate(2025, 2, 23), true},
        {nullptr, QDate(2025, 9, 10), QDate(2025, 9, 8), QDate(2025, 9, 14), true},
        // the month view shows September's weeks, Monday 1st to Sunday 5 October
        {window->ViewMonth, QDate(2025, 9, 24), QDate(2025, 9, 1), QDate(2025, 10, 5), true},
        {window->ViewWeek, QDate(2025, 9, 29), QDate(2025, 9, 1), QDate(2025, 10, 5), false},
        // 30 days of the timeline from 1 October
        {window->ViewTimeline, QDate(2025, 10, 1), QDate(2025, 9, 29), QDate(2025, 11, 2), true},
    };
    for (const auto& f : faelle) {
        // Taken before the view is switched, because the switch alone may already read the new
        // range, as it does when the month view opens in September.
        const int vorher = window->Ladevorgaenge();
        if (f.aktion) {
            f.aktion->trigger();
            // The scale is set before the date, so the expected range applies: 1 October 2025 is a
            // Wednesday, so reading starts on Monday 29 September; the 30 days end on 30 October,
            // and the week is filled up to Sunday 2 November.
            if (f.aktion == window->ViewTimeline) window->TimelineCombo->setCurrentIndex(4);
        }
        gehe(f.tag);
        EXPECT_EQ(window->GeladenVon(), f.von) << f.tag.toString().toStdString();
        EXPECT_EQ(window->GeladenBis(), f.bis) << f.tag.toString().toStdString();
        // Only whether something was read counts, not how often: view, scale and date may each
        // cause a reading. Where false is expected, not a single one is allowed.
        EXPECT_EQ(window->Ladevorgaenge() > vorher, f.geladen) << f.tag.toString().toStdString();
    }
    // Hiding the done appointments reads the shown weeks again.
    window->ViewDay->trigger();
    gehe(QDate(2025, 12, 24));
    // Here the number is exact: one click on the box means one reading. 24 December 2025 is a
    // Wednesday, so the shown week runs from Monday the 22nd to Sunday the 28th.
    const int vorher = window->Ladevorgaenge();
    window->CBUnerledigt->click();
    EXPECT_EQ(window->Ladevorgaenge() - vorher, 1);
    EXPECT_EQ(window->GeladenVon(), QDate(2025, 12, 22));
    EXPECT_EQ(window->GeladenBis(), QDate(2025, 12, 28));
    EXPECT_TRUE(dm()->StatusErledigt());
}

// Reading only the shown weeks changes nothing on the screen: the items of those days are the ones the four
// months the window read before gave for them, route dates included (but for their running number).
TEST_F(KalenderFenster, TheShownWeeksGiveTheItemsTheFourMonthsGaveForTheirDays)
{
    oeffnen(QDate(2025, 3, 12));
    const QDate von = window->GeladenVon();
    const QDate bis = window->GeladenBis();
    ASSERT_EQ(von, QDate(2025, 3, 10));
    ASSERT_EQ(bis, QDate(2025, 3, 16));
    // Turns each item into one line of text with its times, resource, looks and field values, so
    // two sources can be compared as string lists. Items that start outside the shown week are
    // left out on both sides, which cuts the long reading down to the same days.
    auto eintraege = [&](TSPCustomSource* quelle) {
        QStringList zeilen;
        for (TSPPlanItem* i : quelle->Items()) {
            auto* p = dynamic_cast<TZPPlanItem*>(i);
            if (!p || p->StartTime().date() < von || p->StartTime().date() > bis) continue;
            QStringList werte{p->StartTime().toString(Qt::ISODate),
                              p->EndTime().toString(Qt::ISODate),
                              p->Resource(),
                              p->Title(),
                              QString::number(p->AllDayEvent()),
                              QString::number(p->BusyStatus()),
                              QString::number(p->Color())};
            // A route date's key is its running number in the range read, which counts from the range's
            // first day: it only tells the route dates of one reading apart.
            const bool routentermin = dynamic_cast<TZPDBPlanItem*>(p) == nullptr;
            for (int f = 0; f < kZPPlanFieldCount; ++f)
                if (!routentermin || TZPPlanField(f) != TZPPlanField::Key)
                    werte << p->Value(TZPPlanField(f)).toString();
            zeilen << werte.join(u'|');
        }
        // The two readings may deliver their items in different order; sorting leaves only the
        // content to compare.
        zeilen.sort();
        return zeilen;
    };
    const QStringList gezeigt = eintraege(window->DBSource);
    // A second data module does the long reading without touching the window. Year and employees
    // are set before the range is loaded, in the same way for the whole comparison.
    std::unique_ptr<TDMMitarbeiterkalender> vorher(CreateDataModule<TDMMitarbeiterkalender>(nullptr));
    vorher->SetJahr(2025);
    TMitarbeiterListe liste;
    vorher->LoadMitarbeiter(liste);
    // The later date is passed first: 30 June, then 1 March, which together make the four months.
    vorher->LoadZeitraum(false, 0, QDateTime(QDate(2025, 6, 30), QTime(0, 0)),
                         QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    TZPDBSource quelle;
    vorher->SetupPlannerSource(quelle, TKalenderQuelle::Termine);
    quelle.SetActive(true);
    // Guards against an empty proof: the long reading must hold more than the week, and the week
    // at least five items. Otherwise two empty lists would count as equal.
    EXPECT_GT(quelle.Items().size(), size_t(gezeigt.size()));
    EXPECT_GE(gezeigt.size(), 5);
    EXPECT_EQ(eintraege(&quelle), gezeigt);
    // The source is switched off before the transaction under its data ends. Being declared later,
    // it is also destroyed before the module.
    quelle.SetActive(false);
    vorher->Trans->Rollback();
}

TEST_F(KalenderFenster, ViewsSetTheStatusLabelAndTheDateSteps)
{
    oeffnen();
    // Every row starts again from 10 March, so the last column shows the step of each view: one
    // day in the day view and the timeline, seven days in both week views, one month to 10 April,
    // one year to 10 March 2026.
    const struct
    {
        QAction* aktion;
        QString status;
        QDate vor; // after "Datum vor"
    } faelle[] = {
        {window->ViewDay, s("10.03.2025"), QDate(2025, 3, 11)},
        {window->ViewWorkWeek, s("KW 11"), QDate(2025, 3, 17)},
        {window->ViewWeek, s("KW 11"), QDate(2025, 3, 17)},
        {window->ViewMonth, s("März"), QDate(2025, 4, 10)},
        {window->ViewYear, s("2025"), QDate(2026, 3, 10)},
        {window->ViewTimeline, s("2025"), QDate(2025, 3, 11)},
    };
    for (const auto& f : faelle) {
        gehe(QDate(2025, 3, 10));
        f.aktion->trigger();
        EXPECT_TRUE(f.aktion->isChecked());
        EXPECT_EQ(window->LblStatus->text(), f.status) << f.aktion->objectName().toStdString();
        EXPECT_EQ(window->AKHoliday->isEnabled(), f.aktion != window->ViewYear);
        // isHidden tells whether the widget itself was switched off, independently of whether its
        // parents are on the screen.
        EXPECT_EQ(!window->TimelineCombo->isHidden(), f.aktion == window->ViewTimeline);
        // The scale belongs to the day planner, which also draws the week views, so the test asks
        // for the active planner rather than for the day view.
        EXPECT_EQ(!window->ScaleCombo->isHidden(), window->Planner() == window->DayPlanner);
        window->ACDateNext->trigger();
        EXPECT_EQ(window->DateCal->selectedDate(), f.vor) << f.aktion->objectName().toStdString();
        // The drag date has to follow the calendar, since other windows take the day from there.
        EXPECT_EQ(DragDatum().toDate(), f.vor);
    }
    window->ViewMonth->trigger();
    gehe(QDate(2025, 1, 15));
    EXPECT_EQ(window->LblStatus->text(), s("Jänner"));
    // The year view reads the route dates of its year; the next day view reads its range again.
    window->ViewYear->trigger();
    // The year view has a data set and a source of its own, and only the source in use is active.
    // On the way back the day view must load again: 15 January 2025 is a Wednesday, so its week
    // begins on the 13th.
    EXPECT_TRUE(dm()->TAJahrestermine->Active());
    EXPECT_EQ(window->YearPlanner->Source(), window->DBJahresSource);
    EXPECT_FALSE(window->DBSource->Active());
    window->ViewDay->trigger();
    EXPECT_TRUE(window->DBSource->Active());
    EXPECT_FALSE(window->DBJahresSource->Active());
    EXPECT_EQ(window->GeladenVon(), QDate(2025, 1, 13));
}

TEST_F(KalenderFenster, ItemsShowTheirTextsHintsAndMarks)
{
    oeffnen();
    // GetText fills this structure. It is emptied before the next item, so a field left untouched
    // cannot pass with the previous item's text.
    TSPItemTexts t;
    // A sweep named "Kehrtermin": the subject is blanked and takes the location.
    TZPPlanItem* mk1 = eintrag(98101);
    ASSERT_NE(mk1, nullptr);
    window->GetText(window->DayPlanner, mk1, t);
    EXPECT_EQ(t.BoldText, s("MK1"));
    EXPECT_EQ(t.Subject, s("Bergstraße 5, Huber Anna"));
    EXPECT_EQ(t.Location, s("Huber Anna"));
    EXPECT_EQ(t.Body, s("Hund"));
    EXPECT_EQ(window->ItemHint(mk1), s("MK1: Kehrtermin\r\nHuber Anna, Bergstraße 5\r\nHund"));
    // A named appointment keeps subject and location.
    TZPPlanItem* mk4 = eintrag(98104);
    ASSERT_NE(mk4, nullptr);
    t = {};
    window->GetText(window->DayPlanner, mk4, t);
    EXPECT_EQ(t.Subject, s("Abgasmessung"));
    EXPECT_EQ(t.Location, s("Am Bach 1a, Maier Otto"));
    // The route date of R1: the number of objects and the route name.
    TZPPlanItem* r1 = route(98051);
    ASSERT_NE(r1, nullptr);
    t = {};
    window->GetText(window->DayPlanner, r1, t);
    EXPECT_EQ(t.BoldText, s("R1"));
    EXPECT_EQ(t.Subject, s("(2)"));
    EXPECT_EQ(t.Location, s("Nordroute"));
    EXPECT_EQ(window->ItemHint(r1), s("R1: Nordroute\r\n(2)"));
    // Done shows image 0, open none.
    TZPPlanItem* mk3 = eintrag(98103);
    ASSERT_NE(mk3, nullptr);
    EXPECT_EQ(mk3->ImageIndex(), 0);
    EXPECT_EQ(mk1->ImageIndex(), -1);
    // Going to the 11th stays within the loaded week. The items of the 10th therefore remain in
    // the source, and 98101 can still be found below although its day is no longer shown.
    gehe(QDate(2025, 3, 11));
    TZPPlanItem* verrechnet = eintrag(98105);
    ASSERT_NE(verrechnet, nullptr);
    EXPECT_EQ(verrechnet->ImageIndex(), 2);
    mk1 = eintrag(98101);
    // Without grouping the day view fills items with the employee's colour.
    window->CBGroupMitarbeiter->setChecked(false);
    // Starts with a colour no employee is expected to give, so red can only come from
    // GetItemProperties.
    QColor farbe = Qt::white;
    window->GetItemProperties(window->DayPlanner, mk1, farbe);
    EXPECT_EQ(farbe, QColor(Qt::red));
}

TEST_F(KalenderFenster, TheHeaderDoubleClickShowsOneEmployeeAloneAndThenAllAgain)
{
    oeffnen();
    const int c = spalte(s("Franz Fuchs"), QDate(2025, 3, 10));
    ASSERT_GE(c, 0);
    const QRect kopf = window->DayPlanner->HeaderRect();
    // Two pixels below the top of the header, in its upper part. The height matters: the zoom test
    // clicks near the bottom of the header and gets a different reaction.
    const QPoint p(window->DayPlanner->ColumnRect(c).center().x(), kopf.top() + 2);
    plannertest::DoubleClick(window->DayPlanner, p);
    EXPECT_EQ(window->EinzelMitarbeiter(), s("Franz Fuchs"));
    EXPECT_EQ(ressourcen(window->DayPlanner), QStringList{s("Franz Fuchs")});
    // The drag value holds the employee's short designation "F", not the name shown in the column.
    EXPECT_EQ(DragMitarbeiter(), s("F"));
    // The position is worked out anew, because with one employee left the columns have changed and
    // Franz Fuchs now stands in column 0.
    const QPoint q(window->DayPlanner->ColumnRect(0).center().x(), kopf.top() + 2);
    plannertest::DoubleClick(window->DayPlanner, q);
    EXPECT_TRUE(window->EinzelMitarbeiter().isEmpty());
    EXPECT_EQ(ressourcen(window->DayPlanner).size(), 3);
    EXPECT_TRUE(DragMitarbeiter().isEmpty());
}

TEST_F(KalenderFenster, ADoubleClickInTheYearViewZoomsIntoTheDayAndTheLowerHeaderReturns)
{
    oeffnen();
    window->ViewYear->trigger();
    TSPYearPlanner* jahr = window->YearPlanner;
    // Goes from the date to its rectangle and back to a cell, so the test does not depend on how
    // the year view arranges its days.
    const TSPCell tag = jahr->CellAt(jahr->CellRect(QDate(2025, 3, 12)).center());
    ASSERT_TRUE(tag.Valid);
    jahr->SelectCells(tag, tag);
    // The handler is called directly and works from the selection, hence the cell is selected
    // first.
    window->ContentDblClick(jahr);
    EXPECT_EQ(window->Ansicht(), TKalenderAnsicht::Tag);
    EXPECT_EQ(window->DateCal->selectedDate(), QDate(2025, 3, 12));
    // Remembers the view the zoom came from. The lower header needs it to find the way back and
    // clears it again, which the null check below confirms.
    EXPECT_EQ(window->ZoomAktion(), window->ViewYear);
    EXPECT_EQ(window->LblStatus->text(), s("12.03.2025"));
    const QRect kopf = window->DayPlanner->HeaderRect();
    plannertest::DoubleClick(window->DayPlanner,
                             QPoint(window->DayPlanner->ColumnRect(0).center().x(), kopf.bottom() - 2));
    EXPECT_EQ(window->Ansicht(), TKalenderAnsicht::Jahr);
    EXPECT_EQ(window->ZoomAktion(), nullptr);
    EXPECT_EQ(window->LblStatus->text(), s("2025"));
}

TEST_F(KalenderFenster, F11LocatesTheObjectAndF12GoesToTheChosenAppointmentOfTheFoundObject)
{
    oeffnen();
    QVariantList gesendet;
    // Must be declared before the listener: the listener is its child and is destroyed first, so
    // the owner does not try to delete an object on the stack.
    QObject besitzer;
    TZPMessageSource hoerer(&besitzer);
    hoerer.SetMessageHandler(bus.get());
    hoerer.SetOnMessage([&](TZPMessage& m) {
        // Other messages on the same bus are ignored, so the comparison sees only the request to
        // locate. Its value is a list of field name and key, here OBJEKT and MK2.
        if (m.Msg == MSG_LOCATE) gesendet << m.Value;
    });
    window->DayPlanner->SelectItem(eintrag(98102));
    window->FormKeyDown(Qt::Key_F11, {});
    EXPECT_EQ(gesendet, (QVariantList{QVariant(QVariantList{s("OBJEKT"), s("MK2")})}));
    window->gesuchtesObjekt = s("MK1");
    window->gewaehltesDatum = QDateTime(QDate(2025, 3, 11), QTime(8, 0));
    window->FormKeyDown(Qt::Key_F12, {});
    EXPECT_EQ(window->DateCal->selectedDate(), QDate(2025, 3, 11));
    // The selection holds all three appointments of MK1, which shows that the found object was
    // really used and not just the preset date.
    EXPECT_EQ(dm()->TATerminAuswahl->RecordCount(), 3);
    EXPECT_EQ(window->LblStatus->text(), s("11.03.2025"));
}

TEST_F(KalenderFenster, AVacationToggleOverAMonthWeekSetsSevenDaysAndOverNewYearTwoCalendarRows)
{
    oeffnen();
    window->ViewMonth->trigger();
    TZPMonthPlanner* m = window->MonthPlanner;
    // Both corners are taken with index 0, and the days end up with Eva Ebner, the first resource.
    const TSPCell von = m->CellAt(m->CellRect(QDate(2025, 3, 10), 0).center());
    const TSPCell bis = m->CellAt(m->CellRect(QDate(2025, 3, 16), 0).center());
    ASSERT_TRUE(von.Valid && bis.Valid);
    m->SelectCells(von, bis);
    window->AKHoliday->trigger();
    // The days must agree in three places: the stored calendar, the employee list in memory and
    // the planner's resource. The 16th is included and the 17th is not, which fixes the end of the
    // range.
    EXPECT_EQ(dm()->LeseUrlaubstage(2025, s("Eva Ebner")).size(), 7);
    EXPECT_EQ(window->Mitarbeiter().Daten[0]->Urlaub.size(), 7);
    EXPECT_TRUE(m->Resources()->Item(0)->IsHolidayDate(QDate(2025, 3, 16)));
    EXPECT_FALSE(m->Resources()->Item(0)->IsHolidayDate(QDate(2025, 3, 17)));

    // The same week again takes the days away; then 30.12.-02.01. in the week view.
    m->SelectCells(von, bis);
    window->AKHoliday->trigger();
    EXPECT_TRUE(dm()->LeseUrlaubstage(2025, s("Eva Ebner")).isEmpty());
    // 30 December 2025 is a Tuesday, so its week holds both years and one selection can cross the
    // boundary. The four days are split into two for 2025 and two for 2026.
    gehe(QDate(2025, 12, 30));
    window->ViewWeek->trigger();
    const int a = spalte(s("Eva Ebner"), QDate(2025, 12, 30));
    const int b = spalte(s("Eva Ebner"), QDate(2026, 1, 2));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    window->DayPlanner->SelectCells(zelle(a), zelle(b));
    window->AKHoliday->trigger();
    EXPECT_EQ(dm()->LeseUrlaubstage(2025, s("Eva Ebner")), (QStringList{s("30.12.2025"), s("31.12.2025")}));
    EXPECT_EQ(dm()->LeseUrlaubstage(2026, s("Eva Ebner")), (QStringList{s("01.01.2026"), s("02.01.2026")}));
    // One calendar row per employee and year: removing the March days and setting December must
    // not leave a second row for 2025.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM KALENDER K JOIN MITARBEITER M ON M.BEZEICHNUNG = K.GESELLE "
                        "WHERE M.ID = 98041")),
              QVariantList{2});
}

TEST_F(KalenderFenster, MarkingDoneStopsAtTheFirstFailureAndKeepsTheEarlierOnes)
{
    oeffnen(QDate(2025, 3, 12));
    TZPPlanItem* a = eintrag(98121); // MK1
    TZPPlanItem* b = eintrag(98122); // MK2: fails
    TZPPlanItem* c = eintrag(98123); // MK3
    ASSERT_TRUE(a && b && c);
    // The first call replaces the selection, the ones with true add to it. The failing appointment
    // sits in the middle, so there is one to keep before it and one that must not be tried after
    // it.
    window->DayPlanner->SelectItem(a);
    window->DayPlanner->SelectItem(b, true);
    window->DayPlanner->SelectItem(c, true);
    boxes.clear();
    window->AKErledigt->trigger();
    EXPECT_EQ(boxes, QStringList{s("Termin kann nicht bestätigt werden.")});
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE TERMINTYP = 9 AND OBJEKT = 'MK1'")),
              QVariantList{1});
    // MK2 is missing because its insert failed, MK3 because the marking stopped there. Counting
    // both together gives 0 only if neither was written.
    EXPECT_EQ(
        gesehen(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE TERMINTYP = 9 AND OBJEKT IN ('MK2', 'MK3')")),
        QVariantList{0});
    // The success for MK1 is pending only: the failure neither saves it nor rolls it back.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE TERMINTYP = 9")), QVariantList{0});
}

TEST_F(KalenderFenster, ARouteDateIsNeitherEditedNorDeletedButMoved)
{
    oeffnen();
    TZPPlanItem* r1 = route(98051);
    ASSERT_NE(r1, nullptr);
    window->DayPlanner->SelectItem(r1);
    window->AKEditItem->trigger();
    EXPECT_EQ(boxes, QStringList{s("Dieser Termin kann nicht bearbeitet, sondern nur verschoben werden !")});
    EXPECT_EQ(window->editorGezeigt, 0);
    boxes.clear();
    window->AKDeleteItem->trigger();
    // The question comes before the type is checked, so even a route date is first asked about,
    // answered with Yes and then refused.
    EXPECT_EQ(boxes, (QStringList{s("Wollen Sie diese Termine löschen ?"),
                                  s("Dieser Termin kann hier nicht gelöscht werden !")}));
    r1 = route(98051);
    ASSERT_NE(r1, nullptr);
    // Moves the item the way a drag would: new times, then SaveItem on the source. An all-day item
    // ends at midnight of the next day, so 17 March ends on the 18th. The new day must reach the
    // route's appointments, such as 98101.
    r1->SetStartTime(QDateTime(QDate(2025, 3, 17), QTime(0, 0)));
    r1->SetEndTime(QDateTime(QDate(2025, 3, 18), QTime(0, 0)));
    window->DBSource->SaveItem(r1);
    EXPECT_EQ(gesehen(s("SELECT EXTRACT(DAY FROM DATUM) FROM TERMIN WHERE ID = 98101")), QVariantList{17});
    // Appointments are deleted with their rows, pending until saved; a "No" keeps them.
    window->DayPlanner->SelectItem(eintrag(98104));
    window->DayPlanner->SelectItem(eintrag(98103), true);
    answer = mrNo;
    window->AKDeleteItem->trigger();
    EXPECT_NE(eintrag(98104), nullptr);
    answer = mrYes;
    // Selected again, so the second attempt starts from a known selection whatever the refused one
    // left behind.
    window->DayPlanner->SelectItem(eintrag(98104));
    window->DayPlanner->SelectItem(eintrag(98103), true);
    window->AKDeleteItem->trigger();
    EXPECT_EQ(eintrag(98104), nullptr);
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM TERMIN WHERE ID IN (98103, 98104)")), QVariantList{0});
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM TERMIN WHERE ID IN (98103, 98104)")), QVariantList{2});
    EXPECT_TRUE(window->FileSave->isEnabled());
    // An appointment goes to the editor.
    window->DayPlanner->SelectItem(eintrag(98102));
    window->AKEditItem->trigger();
    EXPECT_EQ(window->editorGezeigt, 1);
}

TEST_F(KalenderFenster, ADroppedDayListRowMovesItsAppointmentUntilSaveOrRollback)
{
    oeffnen();
    const int e = spalte(s("Eva Ebner"), QDate(2025, 3, 10));
    ASSERT_GE(e, 0);
    // Selecting a cell of Eva Ebner's column fills the day list with her appointments of that day
    // and sets the drag employee. Without it the list would not hold MK2.
    window->DayPlanner->SelectCells(zelle(e), zelle(e));
    data::DataSet* liste = dm()->LadeTagesTermine()->TAMaster;
    ASSERT_TRUE(liste->Active());
    // The drop works on the row the list stands on, so this choice stands in for picking up the
    // row with the mouse.
    ASSERT_TRUE(liste->Locate(s("OBJEKT"), s("MK2")));
    EXPECT_EQ(DragMitarbeiter(), s("E"));
    const int f = spalte(s("Franz Fuchs"), QDate(2025, 3, 10));
    const TSPCell ziel = zelle(f);
    window->TageslisteAbgelegt(window->DayPlanner, ziel);
    const QString sql =
        s("SELECT MITARBEITER || ' ' || EXTRACT(HOUR FROM DATUM) FROM TERMIN WHERE ID = 98102");
    // The hour comes from the target cell, since the first visible row depends on the scroll
    // position.
    const QString erwartet = s("F ") + QString::number(ziel.Start.time().hour());
    EXPECT_EQ(gesehen(sql), QVariantList{erwartet});
    EXPECT_EQ(committed(sql), QVariantList{s("E 14")});
    EXPECT_TRUE(window->FileSave->isEnabled());
    // The warning before the rollback is confirmed with OK, not with Yes, so the usual answer
    // would not do.
    answer = mrOk;
    boxes.clear();
    window->FileRollback->trigger();
    EXPECT_EQ(boxes, QStringList{s("ACHTUNG: Änderungen werden NICHT gespeichert !")});
    EXPECT_EQ(gesehen(sql), QVariantList{s("E 14")});
    EXPECT_FALSE(window->FileSave->isEnabled());
    // Once more, saved.
    window->LadeTagesliste();
    ASSERT_TRUE(liste->Locate(s("OBJEKT"), s("MK2")));
    window->TageslisteAbgelegt(window->DayPlanner, ziel);
    window->FileSave->trigger();
    EXPECT_EQ(committed(sql), QVariantList{erwartet});
    EXPECT_FALSE(window->FileSave->isEnabled());
    EXPECT_NE(eintrag(98102), nullptr);
    // The move was saved into the shared database, so the old employee and time are put back for
    // the other tests.
    execute("UPDATE TERMIN SET MITARBEITER = 'E', DATUM = '2025-03-10 14:15' WHERE ID = 98102");
}

TEST_F(KalenderFenster, BillingCallsTheModuleForEachSelectedAppointmentOnItsRow)
{
    oeffnen();
    window->DayPlanner->SelectItem(eintrag(98104));
    window->DayPlanner->SelectItem(eintrag(98102), true);
    window->DayPlanner->SelectItem(route(98051), true);
    window->AKRechnung->trigger();
    // Two calls for three selected items: the route date is passed over. The order is that of the
    // selection, 98104 before 98102, and in each pair both numbers agree, so the master stood on
    // the billed appointment.
    EXPECT_EQ(window->zaehl()->verrechnet, (QList<int>{98104, 98104, 98102, 98102}));
}

TEST_F(KalenderFenster, PrintingPresetsTheDayListWithTheSelectedEmployeeAndDay)
{
    oeffnen();
    window->DruckeTagesliste(); // no catalogue: nothing
    TageslisteKatalog katalog;
    SetReportHandler(&katalog);
    const int f = spalte(s("Franz Fuchs"), QDate(2025, 3, 10));
    window->DayPlanner->SelectCells(zelle(f), zelle(f));
    window->TBPrint->trigger();
    ASSERT_EQ(katalog.gestartet, QStringList{s("Tagesliste")});
    ASSERT_TRUE(katalog.wizard);
    EXPECT_EQ(katalog.wizard->mitarbeiter, s("F"));
    EXPECT_EQ(katalog.wizard->datum, QDate(2025, 3, 10));
    EXPECT_TRUE(katalog.wizard->isVisible());
    // The wizard stays open after the action returns, so the test removes it before it goes on.
    delete katalog.wizard.data();

    // Unsaved changes and "No": nothing is printed.
    TZPPlanItem* mk2 = eintrag(98102);
    // SaveItem writes the new times into the open transaction without committing. That leaves
    // something pending, and printing has to ask first.
    mk2->SetStartTime(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    mk2->SetEndTime(QDateTime(QDate(2025, 3, 10), QTime(16, 0)));
    window->DBSource->SaveItem(mk2);
    ASSERT_TRUE(dm()->UpdatesPending());
    answer = mrNo;
    boxes.clear();
    window->TBPrint->trigger();
    EXPECT_EQ(boxes,
              QStringList{s("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?")});
    // Still the one start from above: the refused save also stopped the second print.
    EXPECT_EQ(katalog.gestartet.size(), 1);
}

TEST_F(KalenderFenster, TheOutlookFolderWalkNamesCalendarsByTheirFolder)
{
    FakeOutlook quelle;
    const auto liste = TFOMitarbeiterkalender::OutlookKalender(quelle.Folders());
    // Each pair is the path used as key and the name for display. The path takes only the direct
    // parent: "Privat" lies in "Ordner" inside "Büro" and becomes "Ordner\Privat". A folder at the
    // top has no parent and keeps its plain name in both.
    EXPECT_EQ(liste, (QList<QPair<QString, QString>>{{s("Büro\\Kalender"), s("Kalender (Büro)")},
                                                     {s("Ordner\\Privat"), s("Privat (Ordner)")},
                                                     {s("Öffentlich"), s("Öffentlich")}}));
    // Has to be registered before the window opens, because the window already fills its list of
    // Outlook calendars while it is created.
    RegisterOutlookSource([](QObject* parent) -> TSPOutlookSource* { return new FakeOutlook(parent); });
    oeffnen();
    ASSERT_EQ(window->LBOutlookCalendars->count(), 3);
    EXPECT_EQ(window->LBOutlookCalendars->item(0)->text(), s("Büro\\Kalender"));
    window->ViewOutlook->trigger();
    EXPECT_TRUE(window->ViewOutlook->isChecked());
    EXPECT_FALSE(window->LBOutlookCalendars->isHidden());
    EXPECT_TRUE(window->LBMitarbeiter->isHidden());
    // The cast is valid because the factory registered above makes this type.
    auto* outlook = static_cast<FakeOutlook*>(window->OutlookSource);
    // With no calendar checked the view reads once, without naming one. Checking an entry then
    // gives the planner a column for it under the display name.
    EXPECT_EQ(outlook->gelesen, QStringList{s("<Standard>")});
    window->LBOutlookCalendars->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(ressourcen(window->DayPlanner), QStringList{s("Kalender (Büro)")});
    EXPECT_EQ(window->DayPlanner->Resources()->Item(0)->Color(), QColor(0xFF, 0xFF, 0));
    window->ViewDatabase->trigger();
    EXPECT_EQ(ressourcen(window->DayPlanner).size(), 3);
    EXPECT_NE(eintrag(98102), nullptr);
}

TEST_F(KalenderFenster, AnUnreachableOutlookFallsBackToTheDatabase)
{
    oeffnen();
    // No Outlook source is registered in this test, so the connection fails. The window must
    // report that once and go back to the database view, with its items still there.
    window->ViewOutlook->trigger();
    EXPECT_EQ(boxes, QStringList{s("Verbindung zur Datenquelle fehlgeschlagen!")});
    EXPECT_TRUE(window->ViewDatabase->isChecked());
    EXPECT_EQ(window->AktiveQuelle(), window->DBSource);
    EXPECT_NE(eintrag(98102), nullptr);
    // This view shows only the done appointments: 98103 is done and stays, 98102 is open and
    // disappears.
    window->ViewErledigt->trigger();
    EXPECT_TRUE(window->ErledigtQuelle());
    EXPECT_NE(eintrag(98103), nullptr);
    EXPECT_EQ(eintrag(98102), nullptr);
}

TEST_F(KalenderFenster, TheNextWindowHidesTheSameEmployeesAndKeepsTheChecks)
{
    oeffnen();
    window->LBMitarbeiter->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(ressourcen(window->DayPlanner), (QStringList{s("Eva Ebner"), s("Hanna Hofer")}));
    window->CBUnerledigt->setChecked(true);
    window->CBUrlaub->setChecked(true);
    window->ScaleCombo->setCurrentIndex(2);
    // Stores the settings in the registry folder of the test.
    window->SavePlacement();
    // Destroys the first window before the next one is created. oeffnen alone would create the new
    // one while the old one still existed.
    window.reset();
    oeffnen();
    EXPECT_EQ(window->LBMitarbeiter->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(ressourcen(window->DayPlanner), (QStringList{s("Eva Ebner"), s("Hanna Hofer")}));
    EXPECT_TRUE(window->CBUnerledigt->isChecked());
    EXPECT_TRUE(window->CBUrlaub->isChecked());
    // The stored vacation check must also take effect, not just appear: a valid holiday colour,
    // the same in both planners.
    EXPECT_TRUE(window->DayPlanner->HolidayColor().isValid());
    EXPECT_EQ(window->MonthPlanner->HolidayColor(), window->DayPlanner->HolidayColor());
    EXPECT_EQ(window->ScaleCombo->currentIndex(), 2);
    // The hidden done appointments hold for the next load.
    EXPECT_TRUE(dm()->StatusErledigt());
}

TEST_F(KalenderFenster, TheCalendarFitsTheSmallScreenInTheDayAndMonthView)
{
    oeffnen();
    // Eva Ebner's day in the day list.
    const int e = spalte(s("Eva Ebner"), QDate(2025, 3, 10));
    ASSERT_GE(e, 0);
    window->DayPlanner->SelectCells(zelle(e), zelle(e));
    // Two rows make sure the layout is checked with a filled day list, not with an empty one.
    ASSERT_EQ(dm()->LadeTagesTermine()->TAMaster->RecordCount(), 2);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::LayoutFaults(window.get()).isEmpty())
        << layouttest::LayoutFaults(window.get()).join(s("\n")).toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), s("Mitarbeiterkalender-Tag")));
    // every button of the tool bars in reach, none behind a chevron, at the screen's width
    const QSize vorher = window->size();
    window->resize(layouttest::kSmallScreen.width() - 2, window->height());
    layouttest::Settle();
    EXPECT_EQ(layouttest::HiddenContentFaults(window.get()), QStringList());
    for (QAction* quelle : {window->ViewErledigt, window->ViewOutlook}) {
        bool gezeigt = false;
        // An action may belong to several widgets, such as a menu and a tool bar. One visible
        // button is enough; a button pushed behind the chevron is not visible.
        for (QObject* o : quelle->associatedObjects())
            if (auto* knopf = qobject_cast<QToolButton*>(o)) gezeigt = gezeigt || knopf->isVisible();
        EXPECT_TRUE(gezeigt) << quelle->text().toStdString();
    }
    // Back to the old size, so the month view is checked and photographed at the same size as the
    // day view.
    window->resize(vorher);
    window->ViewMonth->trigger();
    layouttest::Settle();
    EXPECT_TRUE(layouttest::LayoutFaults(window.get()).isEmpty());
    EXPECT_TRUE(layouttest::SaveScreenshot(window.get(), s("Mitarbeiterkalender-Monat")));
}

TEST_F(KalenderFenster, ADoubleClickAtTenMakesAnAppointmentThroughTheEditorThatWaitsForSave)
{
    oeffnen();
    window->echterEditor = true;
    const int c = spalte(s("Franz Fuchs"), QDate(2025, 3, 10));
    ASSERT_GE(c, 0);
    const QRect spalteRect = window->DayPlanner->ColumnRect(c);
    QPoint zehn;
    // Walks down the column pixel by pixel to the first cell that starts at 10:00, so the test
    // does not depend on row height or scrolling. The null point means "not found yet" and ends
    // the loop once it is set. Two pixels are added to stay clear of the border between rows.
    for (int y = window->DayPlanner->ContentRect().top();
         y < window->DayPlanner->ContentRect().bottom() && zehn.isNull(); ++y)
        if (const TSPCell z = window->DayPlanner->CellAt(QPoint(spalteRect.center().x(), y));
            z.Valid && z.Start.time() == QTime(10, 0))
            zehn = QPoint(spalteRect.center().x(), y + 2);
    // The slot to scroll to counts from midnight: with 30 minutes per slot, 10 * 60 / 30 = 20.
    // Then the same search runs again.
    if (zehn.isNull()) {
        // 10:00 lies below the visible rows: the view scrolls there first.
        window->DayPlanner->SetTopSlot(10 * 60 / window->DayPlanner->SlotMinutes());
        for (int y = window->DayPlanner->ContentRect().top();
             y < window->DayPlanner->ContentRect().bottom() && zehn.isNull(); ++y)
            if (const TSPCell z = window->DayPlanner->CellAt(QPoint(spalteRect.center().x(), y));
                z.Valid && z.Start.time() == QTime(10, 0))
                zehn = QPoint(spalteRect.center().x(), y + 2);
    }
    ASSERT_FALSE(zehn.isNull()) << "no cell at 10:00";
    QStringList gesehenImEditor;
    bool beantwortet = false;
    // The double-click below returns only when the editor is closed, so the answer must come from
    // inside the editor's own event loop. The timer does that and therefore has to start before
    // the click.
    QTimer antwort;
    antwort.setInterval(10);
    QObject::connect(&antwort, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<TFOTerminChange*>(QApplication::activeModalWidget());
        // Until the editor is on the screen the timer simply fires again ten milliseconds later.
        // It is stopped before OK is pressed, so the answer is given once.
        if (!editor || !editor->isVisible()) return;
        antwort.stop();
        beantwortet = true;
        // The editor works in the calendar's transaction, and so do the modules it makes on demand.
        ASSERT_NE(editor->Modul(), nullptr);
        EXPECT_EQ(editor->Modul()->Transaction(), dm()->Trans);
        EXPECT_EQ(editor->Modul()->GetSchnellLeistung()->Transaction(), dm()->Trans);
        auto* bezeichnung = editor->findChild<QComboBox*>(s("EDBezeichnung"));
        ASSERT_NE(bezeichnung, nullptr);
        bezeichnung->setEditText(s("Beratung"));
        auto* ok = editor->findChild<QPushButton*>(s("BtnOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    antwort.start();
    plannertest::DoubleClick(window->DayPlanner, zehn);
    // Without this check a double-click that opened nothing would only show up as a missing row.
    EXPECT_TRUE(beantwortet) << "no appointment editor";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("\n")).toStdString();
    EXPECT_EQ(
        gesehen(s("SELECT COUNT(*) FROM TERMIN WHERE MITARBEITER = 'F' AND BEZEICHNUNG = 'Beratung' AND "
                  "DATUM = '2025-03-10 10:00:00'"))
            .value(0)
            .toInt(),
        1);
    EXPECT_TRUE(window->FileSave->isEnabled()) << "the new appointment waits for the save";
}

TEST_F(KalenderFenster, AnEmployeeWithoutAColourLeavesTheDayGridInThePlannersColours)
{
    // Changed before the window opens, since the employees and their colours are read while it
    // starts.
    temp->db().executeImmediate(s("UPDATE MITARBEITER SET FARBE = NULL WHERE BEZEICHNUNG = 'E'"));
    oeffnen();
    const int e = spalte(s("Eva Ebner"), QDate(2025, 3, 10));
    ASSERT_GE(e, 0);
    TSPPlannerResource* eva = window->DayPlanner->Resources()->Find(s("Eva Ebner"));
    ASSERT_NE(eva, nullptr);
    EXPECT_FALSE(eva->Color().isValid());
    // Checks the painted picture, because an invalid colour could be set correctly in the resource
    // and still be drawn as black.
    const QImage bild = window->DayPlanner->grab().toImage();
    const QRect r = window->DayPlanner->ColumnRect(e);
    // Most of the column's day grid is light: a single pixel may fall on an hour line or an appointment,
    // wherever the planner happens to be scrolled.
    const QRect inhalt = window->DayPlanner->ContentRect();
    int hell = 0, alle = 0;
    for (int y = inhalt.top(); y <= inhalt.bottom(); ++y, ++alle)
        if (bild.pixelColor(r.center().x(), y).lightness() > 128) ++hell;
    // More than half must be light. Doubling avoids integer division: 201 of 400 gives 402 > 400
    // and passes, 200 does not.
    EXPECT_GT(hell * 2, alle) << hell << " of " << alle;
    // The column was changed outside the window's transaction, so no rollback brings the colour
    // back.
    temp->db().executeImmediate(s("UPDATE MITARBEITER SET FARBE = 255 WHERE BEZEICHNUNG = 'E'"));
}

// A second click on the selected appointment edits its designation in place, in the day and the month
// view; Enter ends the editing without opening the appointment, and the change waits for "Speichern".
// A route date offers no editor.
TEST_F(KalenderFenster, AnAppointmentsDesignationIsEditedInPlaceAndWaitsForSave)
{
    oeffnen();
    const QString sql = s("SELECT BEZEICHNUNG || ' / ' || OBJEKT FROM TERMIN WHERE ID = 98104");
    // Clicks twice on the middle of the item, types the text and ends with Enter. It returns what
    // the editor held before typing, or a marker when no editor came up, so one comparison covers
    // both cases. The typed text is expected to replace the old one entirely.
    const auto bearbeite = [&](TSPCustomPlanner* Ansicht, TZPPlanItem* Eintrag, const QString& Text) {
        const QPoint at = Ansicht->ItemRect(Eintrag).center();
        plannertest::Click(Ansicht, at);
        plannertest::Click(Ansicht, at);
        QLineEdit* editor = Ansicht->InplaceEditor();
        if (!editor) return s("<kein Editor>");
        const QString vorher = editor->text();
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        return vorher;
    };
    ASSERT_NE(eintrag(98104), nullptr);
    EXPECT_EQ(bearbeite(window->DayPlanner, eintrag(98104), s("Abgasmessung und Kehrung")),
              s("Abgasmessung"));
    // The two clicks must not be taken for a double-click, which would open the appointment.
    EXPECT_EQ(window->editorGezeigt, 0);
    EXPECT_EQ(gesehen(sql), QVariantList{s("Abgasmessung und Kehrung / MK4")});
    EXPECT_EQ(committed(sql), QVariantList{s("Abgasmessung / MK4")});
    EXPECT_TRUE(window->FileSave->isEnabled());

    window->ViewMonth->trigger();
    // The month view needs its layout before ItemRect gives usable positions.
    layouttest::Settle();
    ASSERT_NE(eintrag(98104), nullptr);
    // The month view's editor starts with the text typed in the day view, although nothing is
    // saved yet: both views show the same pending state.
    EXPECT_EQ(bearbeite(window->MonthPlanner, eintrag(98104), s("Messung")), s("Abgasmessung und Kehrung"));
    EXPECT_EQ(bearbeite(window->MonthPlanner, route(98051), s("Südroute")), s("<kein Editor>"));
    EXPECT_EQ(window->editorGezeigt, 0);
    // One save covers both edits; only the last text reaches the database.
    window->FileSave->trigger();
    EXPECT_EQ(committed(sql), QVariantList{s("Messung / MK4")});
    execute("UPDATE TERMIN SET BEZEICHNUNG = 'Abgasmessung' WHERE ID = 98104");
}

TEST_F(KalenderFenster, TheWindowIsMadeByItsName)
{
    // Creation by name works only after the window class has been registered.
    RegisterMitarbeiterkalenderRuvexaWindow();
    window.reset(static_cast<Fenster*>(nullptr));
    QWidget* w = CreateWindowOfClass(s("TFOMitarbeiterkalenderRuvexa"), nullptr);
    ASSERT_NE(w, nullptr);
    // Confirms that the window made by name brings the real data module with it, since no test
    // subclass is involved here.
    EXPECT_NE(qobject_cast<TDMMitarbeiterkalenderRuvexa*>(static_cast<TFOMitarbeiterkalender*>(w)->Modul()),
              nullptr);
    // Created without a parent and not held by the fixture, so the test deletes it itself.
    delete w;
}

} // namespace
