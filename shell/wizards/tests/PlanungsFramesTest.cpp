// The employee, date and month-grid frames of the planning windows, through their widgets; the list
// window base and the invoice selection wizard with the real frames made by class name.
#include "shell/wizards/FrameDatumAuswahl.h"
#include "shell/wizards/FrameDatumMitUhrzeit.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/FrameMonatstermine.h"
#include "shell/wizards/TagEingabe.h"
#include "shell/wizards/WizzardRechAuswahl.h"
#include "shell/wizards/tests/WizardFixture.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPMaskEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/tests/ModuleStandIns.h"
#include "shell/windows/FormBasisGrid.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The frame in a window of its own, shown and active, with a second edit to leave the day edits to.
class FrameWindow
{
public:
    // The window must be declared before the edit, because members are built in declaration order
    // and the edit takes the window as its parent. The frame is also made a child of the window,
    // so the tests create it with new and never delete it.
    explicit FrameWindow(QWidget* frame) : next(new QLineEdit(&window))
    {
        auto* layout = new QVBoxLayout(&window);
        frame->setParent(&window);
        layout->addWidget(frame);
        layout->addWidget(next);
        window.show();
        window.activateWindow();
        // Focus changes reach the edits only in an active window, and the typing below depends on
        // them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Types the keys into the edit as a user does and leaves it.
    void tippen(QLineEdit* edit, const QString& keys)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Typing starts at the first place, wherever gaining the focus put the cursor.
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, keys);
        // Leaving the edit is what completes an entry. Pending events are then run, so their
        // effects are there before the test reads the frame.
        next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    QWidget window;
    QLineEdit* next;
};

class PlanungsFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Message boxes are recorded and answered with OK, so a refused entry neither stops the
        // test nor goes unnoticed.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        // Option 1 is the only one with a text; the date choice test expects its 2031 as the year.
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2031") : QString(); });
    }
    void TearDown() override
    {
        // The box function holds this fixture's address, so it has to be removed before the
        // fixture is destroyed.
        SetOptionTextReader(nullptr);
        SetMessageDlgFunction(nullptr);
    }
    QStringList boxes;
};

// Employees A (Huber) and B (Berger).
class Mitarbeiterliste : public data::MemTable
{
public:
    Mitarbeiterliste()
    {
        FieldDefs().Add(QStringLiteral("BEZEICHNUNG"), data::FieldType::String, 1);
        FieldDefs().Add(QStringLiteral("TITELNAME"), data::FieldType::String, 40);
        FieldDefs().Add(QStringLiteral("NAME1"), data::FieldType::String, 40);
        CreateDataSet();
        AppendRecord({QStringLiteral("A"), QStringLiteral("Huber Anna"), QStringLiteral("Huber")});
        AppendRecord({QStringLiteral("B"), QStringLiteral("Berger Bernd"), QStringLiteral("Berger")});
        // The list starts on Huber, so a frame bound to it meets a known current employee.
        First();
    }
};

// A month counts as open only when both its sweep edit and its planned edit are enabled; with just
// one of them open it still reads as ".".
QString offeneMonate(const TFRMonatstermine& frame)
{
    QString text;
    for (int m = 1; m <= 12; ++m)
        text += frame.DBKehr(m)->isEnabled() && frame.DBPlan(m)->isEnabled() ? u'X' : u'.';
    return text;
}

} // namespace

TEST_F(PlanungsFrames, AScheduleOpensTheMonthsThatTakeASweep)
{
    // The first row shows that T, 2, G, O, S and V open a month and F does not; the last row shows
    // that E, "_", X and 1 leave it closed. One frame runs through all rows, so the third row also
    // proves that months opened by the second are closed again.
    const struct
    {
        const char* kehrung;
        const char* offen;
    } cases[] = {
        {"FFT2GOSVFFFF", "..XXXXXX...."},
        {"TTTTTTTTTTTT", "XXXXXXXXXXXX"},
        {"FFFFFFFFFFFF", "............"},
        // a short schedule counts as padded with blanks
        {"T", "X..........."},
        {"", "............"},
        {"E_X1FFFFFFFV", "...........X"},
    };
    TFRMonatstermine frame;
    for (const auto& c : cases) {
        frame.SetKehrmonate(QString::fromLatin1(c.kehrung));
        EXPECT_EQ(offeneMonate(frame), QString::fromLatin1(c.offen)) << c.kehrung;
    }
    // The last schedule left only December open; EnableAll opens all twelve months regardless of
    // it.
    frame.EnableAll();
    EXPECT_EQ(offeneMonate(frame), s("XXXXXXXXXXXX"));
}

TEST(TagEingabe, ADayIsNormalisedAndCheckedAgainstTheYear)
{
    // The text is day, then month, and valid input comes back as four digits: "503", "5 03" and
    // "05.03" all give "0503". 29 February passes in 2024 and in 2000, a leap year by the 400
    // rule, but not in 2023. Blank text is valid and means no day, while "1" has no month and is
    // refused. The weekday belongs to the given year: 5 March 2023 is a Sunday, "So".
    const struct
    {
        const char* text;
        int jahr;
        bool gueltig;
        const char* tag;
        const char* wochentag;
    } cases[] = {
        {"2902", 2024, true, "2902", "Do"}, {"2902", 2023, false, "", ""},
        {"2902", 2000, true, "2902", "Di"}, {"5 03", 2023, true, "0503", "So"},
        {"503", 2023, true, "0503", "So"},  {"05.03", 2023, true, "0503", "So"},
        {"", 2023, true, "", ""},           {"  ", 2023, true, "", ""},
        {"3213", 2023, false, "", ""},      {"0000", 2023, false, "", ""},
        {"1", 2023, false, "", ""},
    };
    for (const auto& c : cases) {
        const tageingabe::TTag tag = tageingabe::PruefeTag(QString::fromLatin1(c.text), c.jahr);
        EXPECT_EQ(tag.Gueltig, c.gueltig) << c.text << " " << c.jahr;
        EXPECT_EQ(tag.TagMonat, QString::fromLatin1(c.tag)) << c.text;
        EXPECT_EQ(tag.Wochentag, QString::fromLatin1(c.wochentag)) << c.text;
    }
}

TEST_F(PlanungsFrames, ATypedDayMustBeADayOfTheFramesYear)
{
    auto* frame = new TFRMonatstermine;
    FrameWindow w(frame);
    frame->SetKehrmonate(s("TTTTTTTTTTTT"));
    // The keys go into the February edit, yet "1503" is accepted: the day must exist in the
    // frame's year but need not lie in the month of its edit. "3104" is refused because April has
    // 30 days.
    const struct
    {
        int jahr;
        const char* keys;
        const char* tag; // what the edit holds afterwards
        const char* wochentag;
        bool abgelehnt;
    } cases[] = {
        {2024, "2902", "2902", "Do", false}, {2023, "2902", "", "", true}, {2023, "3104", "", "", true},
        {2023, "1503", "1503", "Mi", false}, {2023, "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        boxes.clear();
        frame->SetJahr(c.jahr);
        // Clears the day left by the previous row; a refused entry would otherwise keep it, and
        // the row would not find an empty edit.
        frame->SetKehrtage(QString());
        frame->EnableAll();
        w.tippen(frame->DBKehr(2), QString::fromLatin1(c.keys));
        EXPECT_EQ(boxes.size(), c.abgelehnt ? 1 : 0) << boxes.join(u'|').toStdString();
        // EXPECT does not end the test, so the list is checked again before its first text is
        // read.
        if (c.abgelehnt && !boxes.isEmpty())
            EXPECT_TRUE(boxes.first().startsWith(s("Ungültiges Datum"))) << boxes.first().toStdString();
        // The days are one text with a "+" between the months, so field 2 is February.
        EXPECT_EQ(GetField(frame->GetKehrtage(), u'+', 2), QString::fromLatin1(c.tag));
        EXPECT_EQ(frame->T(2)->text(), QString::fromLatin1(c.wochentag));
    }
    // A refused day keeps the day the edit had.
    frame->SetJahr(2023);
    frame->SetKehrtage(s("+1002+"));
    // Putting a day in closes its edit, so the edit must be opened again before it can be typed
    // into.
    frame->EnableAll();
    boxes.clear();
    w.tippen(frame->DBKehr(2), s("2902"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(GetField(frame->GetKehrtage(), u'+', 2), s("1002"));
}

TEST_F(PlanungsFrames, DaysPutInCloseTheirEditsAndOnlyChangedMonthsAreReported)
{
    auto* frame = new TFRMonatstermine;
    FrameWindow w(frame);
    frame->SetJahr(2024);
    frame->SetKehrmonate(s("FFTFFTFFTFFT"));
    frame->SetKehrtage(s("++0503+"));
    // Counting the "+" signs gives 4 March in field 3 and 4 June in field 6.
    frame->SetPlantage(s("++0403+++0406+"));
    EXPECT_FALSE(frame->DBKehr(3)->isEnabled());
    EXPECT_TRUE(frame->DBKehr(6)->isEnabled());
    EXPECT_FALSE(frame->DBPlan(6)->isEnabled());
    // 5 March 2024, the sweep day, is a Tuesday; the planned 4 March is a Monday. The label
    // therefore follows the sweep day.
    EXPECT_EQ(frame->T(3)->text(), s("Di"));
    // Defaults fill only open, empty edits: March is closed, June's planned day is closed.
    frame->SetDefaultKehrtage(s("++0103+++0106+++0109+++0112+"));
    frame->SetDefaultPlantage(s("+++++0206+++0209+"));
    EXPECT_EQ(GetField(frame->GetKehrtage(), u'+', 3), s("0503"));
    EXPECT_EQ(GetField(frame->GetKehrtage(), u'+', 6), s("0106"));
    EXPECT_EQ(GetField(frame->GetPlantage(), u'+', 6), s("0406"));
    EXPECT_EQ(GetField(frame->GetPlantage(), u'+', 9), s("0209"));
    // January is closed by the schedule and got no default, so its field stays empty.
    EXPECT_EQ(GetField(frame->GetKehrtage(), u'+', 1), QString());

    // A default leaves its edit open, so the 0112 filled in for December can still be typed over.
    w.tippen(frame->DBKehr(12), s("2012"));
    EXPECT_EQ(frame->GetKehrtage(), s("++0503+++0106+++0109+++2012+"));
    // March is missing because its day came through SetKehrtage. The defaults for June and
    // September count as changes just like the typed day in December.
    const QString geaendert = frame->GetKehrtageGeaendert();
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(GetField(geaendert, u'+', m), m == 6    ? s("0106")
                                                : m == 9  ? s("0109")
                                                : m == 12 ? s("2012")
                                                          : QString())
            << m;
    // March and June were put in through SetPlantage, and June refused its default, so only
    // September is reported.
    const QString plan = frame->GetPlantageGeaendert();
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(GetField(plan, u'+', m), m == 9 ? s("0209") : QString()) << m;
}

TEST_F(PlanungsFrames, TheEmployeeFrameShowsTheChosenEmployeeAndKeepsItWhenACodeIsUnknown)
{
    // The list is declared before the window and so destroyed after it; the frame's data source
    // never outlives its data set.
    Mitarbeiterliste liste;
    auto* frame = new TFRMitarbeiter;
    FrameWindow w(frame);
    int changes = 0;
    frame->OnChange = [&](QObject*) { ++changes; };
    frame->SRMitarbeiter()->SetDataSet(&liste);
    // Binding the list may report a change of its own, so counting starts here.
    changes = 0;
    // The rows build on each other: "X" is unknown and keeps the B of the row before, "a" finds A
    // regardless of case, and "Q" keeps the choice that the empty code has just cleared.
    const struct
    {
        const char* code;
        const char* edit;
        const char* name;
    } cases[] = {
        {"B", "B", "Berger"}, {"X", "B", "Berger"}, {"a", "A", "Huber"}, {"", "", ""}, {"Q", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = changes;
        frame->SetMitarbeiter(QString::fromLatin1(c.code));
        EXPECT_EQ(frame->GetMitarbeiter(), QString::fromLatin1(c.edit));
        EXPECT_EQ(frame->EDMitarbeiter()->Text(), QString::fromLatin1(c.edit));
        EXPECT_EQ(frame->LBName()->text(), QString::fromLatin1(c.name));
        // One report per call, even for an unknown code that leaves the choice as it was.
        EXPECT_EQ(changes, before + 1);
    }
    // Moving in the list chooses that employee.
    liste.Locate(s("BEZEICHNUNG"), s("B"));
    // The last row left no employee chosen, so B can only come from the move in the list.
    EXPECT_EQ(frame->GetMitarbeiter(), s("B"));
    EXPECT_EQ(frame->LBName()->text(), s("Berger"));
}

TEST_F(PlanungsFrames, AlleClearsTheChoiceOnceAndChoosingAnEmployeeUnticksIt)
{
    Mitarbeiterliste liste;
    auto* frame = new TFRMitarbeiterAlle;
    FrameWindow w(frame);
    EXPECT_TRUE(frame->CBAlle()->isChecked());
    frame->SRMitarbeiter()->SetDataSet(&liste);
    // The list showing its first employee chooses nobody while "Alle" is ticked.
    EXPECT_TRUE(frame->CBAlle()->isChecked());
    EXPECT_EQ(frame->GetMitarbeiter(), QString());
    int changes = 0;
    frame->OnChange = [&](QObject*) { ++changes; };
    // Choosing an employee from code must untick "Alle" too, not only a choice made by the user.
    frame->SetMitarbeiter(s("B"));
    EXPECT_FALSE(frame->CBAlle()->isChecked());
    EXPECT_EQ(frame->LBName()->text(), s("Berger"));
    changes = 0;
    // Ticking the box also clears employee and name, and this must not add a second report.
    QTest::mouseClick(frame->CBAlle(), Qt::LeftButton);
    EXPECT_TRUE(frame->CBAlle()->isChecked());
    EXPECT_EQ(frame->GetMitarbeiter(), QString());
    EXPECT_EQ(frame->LBName()->text(), QString());
    EXPECT_EQ(changes, 1);
}

TEST_F(PlanungsFrames, TheDateWithTimeFrameGivesTheTimeOnlyWhenFixed)
{
    auto* frame = new TFRDatumMitUhrzeit;
    FrameWindow w(frame);
    // Times are given as hour times 100 plus minute: "08:30" is 830 and "13:00" is 1300. Both
    // "00:00" and an empty text count as no time and give an invalid value. The fixed flag only
    // affects the date value, which stays at midnight without it; the from and to times are
    // returned either way.
    const struct
    {
        const char* von;
        const char* bis;
        bool fix;
        QDateTime datum;
        QVariant vonZeit;
        QVariant bisZeit;
    } cases[] = {
        {"08:30", "10:00", false, QDateTime(QDate(2024, 5, 3), QTime(0, 0)), 830, 1000},
        {"08:30", "10:00", true, QDateTime(QDate(2024, 5, 3), QTime(8, 30)), 830, 1000},
        {"00:00", "00:00", true, QDateTime(QDate(2024, 5, 3), QTime(0, 0)), QVariant(), QVariant()},
        {"13:00", "", false, QDateTime(QDate(2024, 5, 3), QTime(0, 0)), 1300, QVariant()},
    };
    frame->EDDatum->SetDate(QDate(2024, 5, 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.von);
        frame->EDVonZeit->SetText(QString::fromLatin1(c.von));
        frame->EDBisZeit->SetText(QString::fromLatin1(c.bis));
        frame->CBFix->setChecked(c.fix);
        EXPECT_EQ(frame->GetDatumZeit(), c.datum);
        EXPECT_EQ(frame->GetVonZeit(), c.vonZeit);
        EXPECT_EQ(frame->GetBisZeit(), c.bisZeit);
    }
}

TEST_F(PlanungsFrames, TheDateChoiceFrameGivesTheYearOfItsChoice)
{
    auto* frame = new TFRDatumAuswahl;
    FrameWindow w(frame);
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(frame->Auswahl(), 1);
    EXPECT_EQ(frame->EDBisDatum->Date(), heute);
    EXPECT_EQ(frame->EDVonDatum->Date(), QDate(heute.year(), 1, 1));
    // The year comes from option 1 as set by the fixture, not from today's date.
    EXPECT_EQ(frame->EDJahr->value(), 2031);
    EXPECT_EQ(frame->EDJahr->toolTip(), s("Aktuelles Bearbeitungsjahr"));
    // The three possible sources now hold different years, 2031 in the option, 2027 in the year
    // field and 2019 in the from date, so the result shows which one was read.
    frame->EDJahr->setValue(2027);
    frame->EDVonDatum->SetDate(QDate(2019, 4, 1));
    // Choice 0 gives the option's year, 1 the year field, and 2 and 3 the year of the from date;
    // only the fields belonging to the choice are visible.
    const struct
    {
        int wahl;
        int jahr;
        bool jahrSichtbar;
        bool datenSichtbar;
    } cases[] = {
        {0, 2031, false, false}, {1, 2027, true, false}, {2, 2019, false, true}, {3, 2019, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wahl);
        // The click goes near the corner, where the button's mark is; the middle of a stretched
        // radio button can lie outside the part that reacts.
        QTest::mouseClick(frame->RGDatum->Button(c.wahl), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(frame->Auswahl(), c.wahl);
        EXPECT_EQ(frame->GetJahr(), c.jahr);
        EXPECT_EQ(frame->EDJahr->isVisible(), c.jahrSichtbar);
        EXPECT_EQ(frame->EDVonDatum->isVisible(), c.datenSichtbar);
        EXPECT_EQ(frame->EDBisDatum->isVisible(), c.datenSichtbar);
    }
}

namespace {

class PlanungsListe : public TFOBasisGrid
{
public:
    PlanungsListe() : TFOBasisGrid(nullptr, QStringLiteral("FOPlanungsListe")) {}
};

class ListenModul : public TDMFRObjekt
{
public:
    ListenModul()
    {
        // The table becomes a child of the module and is destroyed with it.
        TAMitarbeiter = new Mitarbeiterliste;
        TAMitarbeiter->setParent(this);
        TAMitarbeiter->setObjectName(QStringLiteral("TAMitarbeiter"));
    }
    data::MemTable* TAMitarbeiter;
};

} // namespace

TEST_F(PlanungsFrames, TheListWindowShowsTheRealEmployeeFrameOnItsEmployees)
{
    // The frame class must be registered before the window is created, so that the window can make
    // the real frame by its class name.
    RegisterMitarbeiterFrame();
    ListenModul module;
    QPointer<PlanungsListe> window = TFOVater::CreateForm<PlanungsListe>();
    window->SetDataModule(&module);
    auto* frame = dynamic_cast<TFRMitarbeiter*>(window->FRMitarbeiter());
    // The lines below use the pointer, so a missing or different frame has to end the test here.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SRMitarbeiter()->DataSet(), module.TAMitarbeiter);
    window->FRMitarbeiter()->SetMitarbeiter(s("B"));
    EXPECT_EQ(frame->LBName()->text(), s("Berger"));
    window->show();
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    // The window is deleted while the module is still alive, because its frame shows the module's
    // table.
    delete window.data();
    // The registration is not tied to the fixture; left in place, it would hand the real frame to
    // tests that run later in the same program.
    RegisterShellPart<IMitarbeiterFrame>(s("TFRMitarbeiter"), {});
}

namespace {

// Adds nothing to the wizard fixture; it only gives these tests a suite name of their own.
class RechnungsWizard : public wizardtest::WizardFixture
{
};

} // namespace

TEST_F(RechnungsWizard, TheInvoiceWizardMakesTheRealDateFrame)
{
    // As with the list window, registration has to come before the wizard is opened.
    RegisterDatumAuswahlFrame();
    auto* w = openWizard<TWIZRechAuswahl>(wizardtest::rechnungSelect());
    auto* frame = dynamic_cast<TFRDatumAuswahl*>(w->FRDatumAuswahl);
    ASSERT_NE(frame, nullptr);
    // The wizard's year change reaches the frame's year field.
    frame->RGDatum->SetItemIndex(1);
    w->FRDatumAuswahl->SetJahr(2022);
    EXPECT_EQ(frame->EDJahr->value(), 2022);
    // With choice 1 the year is taken from the year field, so the value set through the interface
    // can be read back through it.
    EXPECT_EQ(w->FRDatumAuswahl->Jahr(), 2022);
}
