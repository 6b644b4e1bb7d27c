// The sweep-service assignment module on a schema database with the day list of EinteilungTestdaten.h and
// sweep-book rows for three of its properties: the month a service is assigned in, the new month strings
// after the month flags changed, moving a sweep into the chosen month, the planned minutes, unassigning,
// a property without due services, the save into the sweep book and the appointments, and a property
// whose sweep-book rows another connection holds.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "planning/employeecalendar/DatenLeistungsEinteilung.h"
#include "planning/employeecalendar/tests/EinteilungTestdaten.h"
#include "planning/employeecalendar/tests/LeistungsEinteilungTestdaten.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks how sweep services are assigned to a day. The two month rules are static functions and
// are tested without a database; the other tests load the day list of 15 June 2026 into a module,
// stand on an object, assign it and look at the module's tables. EinteilenObjekt moves the list on
// when it succeeds, so a test goes back to the object before reading it. Changes stay in the
// module until Save, and neu() throws them away. Messages are collected in the fixture and do not
// wait for a user.
QString le(const char* text)
{
    return QString::fromUtf8(text);
}

std::array<bool, 12> kzMonate(std::initializer_list<int> Monate)
{
    // Months count from 1 and the array from 0, so month 3 sets f[2]. The array starts all false;
    // a month outside 1 to 12 would write past it.
    std::array<bool, 12> f{};
    for (int m : Monate)
        f[m - 1] = true;
    return f;
}

class LeistungsEinteilungTest : public ModuleDatabaseTest
{
public:
    // Owns the module; dm is a plain pointer that is valid until the owner is reset.
    std::unique_ptr<QObject> owner;
    TDMLeistungsEinteilung* dm = nullptr;
    QStringList meldungen;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The day list goes in before the services, because kLeistungen updates the travel times
        // of objects that must already exist; an update without a matching row would change
        // nothing and raise no error.
        for (const QString& sql : EinteilungTestdaten(kEinteilungJetzt))
            execute(sql.toUtf8().constData());
        for (const char* sql : kLeistungen)
            execute(sql);
        EinteilungUmgebung();
        // Option 59 is the 2 in the expected minutes of the tests below, added once for an object.
        SetOptionDirect(59, 2);
        // Keeps the text and answers OK at once. The function holds this fixture's address, so
        // TearDown has to take it back.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            meldungen << text;
            return mrOk;
        });
        neu();
    }
    // A fresh module: the previous one goes with its transaction and its locks.
    void neu()
    {
        // Rows, fields and datasets taken from the old module are invalid from here on.
        owner.reset();
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMLeistungsEinteilung>(owner.get());
    }
    void TearDown() override
    {
        // The module goes before the base takes down the database it works on.
        owner.reset();
        SetMessageDlgFunction(nullptr);
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }

    void lade()
    {
        dm->SetMasterParam(le("Listentyp"), 0);
        // This employee receives the assigned appointments; the one given to LoadTagesliste
        // chooses the list. They are the same here, but the save test changes the first to B after
        // loading.
        dm->SetMitarbeiter(le("A"));
        dm->LoadTagesliste(le("A"), QDate(2026, 6, 15));
    }
    // A failed ASSERT leaves just this helper and the test runs on, so errors after a missing
    // object are consequences of it.
    void gehe(const char* objekt) { ASSERT_TRUE(dm->MAObjekt->Locate(le("OBJEKT"), le(objekt))) << objekt; }
    QVariant of(const char* feld) { return dm->MAObjekt->FieldByName(le(feld))->Value(); }
    // Reads the current service of the current object, so it needs gehe() first, and leistung()
    // too when the service is not due.
    QVariant lf(const char* feld) { return dm->MALeistung->FieldByName(le(feld))->Value(); }
    // The only service of the current object, whatever the due filter shows.
    void leistung()
    {
        // The switch stays on after the call. A test that needs the services that are not due
        // hidden again must turn it off itself.
        dm->SetNichtFaellig(true);
        ASSERT_EQ(dm->MALeistung->RecordCount(), 1);
        dm->MALeistung->First();
    }
    // Changes one field of the current service and posts it at once, so two calls are two separate
    // changes.
    void setze(const char* feld, const QVariant& wert)
    {
        dm->MALeistung->Edit();
        dm->MALeistung->FieldByName(le(feld))->SetValue(wert);
        dm->MALeistung->Post();
    }
    QVariantList sql(const char* text) { return committed(le(text)); }
};

TEST(LeistungsEinteilungMonat, TheMonatOfAServiceFollowsTheSelectionKind)
{
    // Anzahl is given apart from the flags and decides on its own: with flags 4 and 8, day month 9
    // and one sweep the result is 4, although 8 is nearer. With more sweeps the distance counts:
    // flags 3, 6 and 9 lie 4, 1 and 2 from July, so June wins. Distances do not wrap around the
    // year, so from December November is 1 away and January 11. ObjektMonat 0 means that the
    // object has no month.
    const struct
    {
        std::array<bool, 12> Flags;
        int Anzahl;
        int TagMonat;
        bool Naechster;
        bool Einzel;
        int ObjektMonat;
        int Erwartet;
        const char* Fall;
    } faelle[] = {
        {kzMonate({3, 6, 9}), 3, 7, true, false, 6, 6, "nearest month"},
        {kzMonate({5, 9}), 2, 7, true, false, 6, 5, "equal distance: the earlier month"},
        {kzMonate({1, 11}), 2, 12, true, false, 6, 11, "December is eleven months from January"},
        {kzMonate({1}), 2, 12, true, false, 6, 1, "the only flagged month however far"},
        {kzMonate({10}), 1, 2, true, false, 6, 10, "a single sweep takes its month"},
        {kzMonate({4, 8}), 1, 9, true, false, 6, 4, "a single sweep takes its first flagged month"},
        {kzMonate({10}), 1, 2, false, true, 6, 10, "single sweep selection"},
        {kzMonate({3, 9}), 2, 2, false, true, 6, 2,
         "single sweep selection, other services: the day's month"},
        {kzMonate({3, 9}), 2, 7, false, false, 6, 6, "no selection: the object's month"},
        {kzMonate({3, 9}), 2, 7, false, false, 0, 7, "no month at the object: the day's month"},
        {kzMonate({}), 2, 8, true, false, 6, 8, "no flag: the day's month"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TDMLeistungsEinteilung::EinteilMonatFuer(f.Flags, f.Anzahl, f.TagMonat, f.Naechster,
                                                           f.Einzel, f.ObjektMonat),
                  f.Erwartet)
            << f.Fall;
}

TEST(LeistungsEinteilungMonat, TheNewMonthStringsCarryASweepSwitchedOffToTheNextMonthSwitchedOn)
{
    // One letter stands for each month. A letter switched off moves to the next later month
    // switched on: H in March, now off, goes to May, and P in the plan goes with it. In the fourth
    // case January lies before March, so nothing is carried and January gets a plain T in both
    // strings. In the fifth case July takes the carried letter and August a T. Short strings are
    // filled with F to twelve letters.
    const struct
    {
        const char* Kehrung;
        const char* Plan;
        std::array<bool, 12> Flags;
        bool Geaendert;
        const char* KehrungNeu;
        const char* PlanNeu;
    } faelle[] = {
        {"FFTFFFFFFFFF", "FFTFFFFFFFFF", kzMonate({5}), true, "FFFFTFFFFFFF", "FFFFTFFFFFFF"},
        {"FFHFFFFFFFFF", "FFPFFFFFFFFF", kzMonate({5}), true, "FFFFHFFFFFFF", "FFFFPFFFFFFF"},
        {"FFTFFFFFFFFF", "FFTFFFFFFFFF", kzMonate({3, 5}), true, "FFTFTFFFFFFF", "FFTFTFFFFFFF"},
        {"FFHFFFFFFFFF", "FFPFFFFFFFFF", kzMonate({1}), true, "TFFFFFFFFFFF", "TFFFFFFFFFFF"},
        {"FFHFFHFFFFFF", "FFPFFPFFFFFF", kzMonate({7, 8}), true, "FFFFFFHTFFFF", "FFFFFFPTFFFF"},
        {"FFTFFTFFTFFF", "FFTFFTFFTFFF", kzMonate({3, 6, 9}), false, "FFTFFTFFTFFF", "FFTFFTFFTFFF"},
        {"FFT", "", kzMonate({3}), false, "FFTFFFFFFFFF", "FFFFFFFFFFFF"},
    };
    for (const auto& f : faelle) {
        QString kehrung;
        QString plan;
        // Both strings are filled even when the result is false, as the last two cases show. They
        // are new in each round, so a value from the round before cannot pass.
        EXPECT_EQ(TDMLeistungsEinteilung::KehrungNeu(le(f.Kehrung), le(f.Plan), f.Flags, kehrung, plan),
                  f.Geaendert)
            << f.Kehrung;
        EXPECT_EQ(kehrung, le(f.KehrungNeu)) << f.Kehrung;
        EXPECT_EQ(plan, le(f.PlanNeu)) << f.Kehrung;
    }
}

TEST_F(LeistungsEinteilungTest, ALoadedServiceGetsItsMonthFlagsAndTheSelectionMessagesSetTheMonthRule)
{
    lade();
    ASSERT_EQ(dm->MAObjekt->RecordCount(), 5);
    gehe("E1");
    EXPECT_EQ(of("MONAT").toInt(), 6);
    EXPECT_EQ(of("GEKEHRT").toInt(), 1) << "the object's sweep appointment of June";
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 15), QTime(8, 0)));
    ASSERT_EQ(dm->MALeistung->RecordCount(), 1) << "due in June";
    EXPECT_EQ(lf("KEHRZEICHEN").toString(), le("T"));
    EXPECT_EQ(lf("TARIFEXTRA").toString(), le("N"));
    EXPECT_EQ(lf("EINTEILMONAT").toInt(), 6);
    // June is one of the flagged months, so the month the service is assigned in is ticked as
    // allowed.
    EXPECT_TRUE(lf("OK").toBool());
    // KZ1 to KZ12 hold the month flags taken from the sweep string: the third letter is T, the
    // fourth F.
    EXPECT_TRUE(lf("KZ3").toBool());
    EXPECT_FALSE(lf("KZ4").toBool());
    EXPECT_EQ(lf("KEHRUNGNEU").toString(), le("FFTFFTFFTFFF"));
    gehe("E3");
    // E3's one service belongs to February while the list stands in June.
    EXPECT_EQ(dm->MALeistung->RecordCount(), 0) << "not due services are hidden";
    dm->SetNichtFaellig(true);
    EXPECT_EQ(dm->MALeistung->RecordCount(), 1);

    // The selection reaches the module as a message with a pair of numbers, handed straight to the
    // handler here. After {1, 1} and {6, 1} both month rules are on; {6, 2} takes the single-sweep
    // rule back.
    TZPMessage auswahl;
    auswahl.Msg = MSG_OBJEKT_SELECTION;
    auswahl.Value = QVariantList{1, 1};
    dm->ZPSoruceMessage(auswahl);
    auswahl.Value = QVariantList{6, 1};
    dm->ZPSoruceMessage(auswahl);
    EXPECT_TRUE(dm->NaechsterMonat);
    EXPECT_TRUE(dm->EinzelKehrung);
    auswahl.Value = QVariantList{6, 2};
    dm->ZPSoruceMessage(auswahl);
    EXPECT_FALSE(dm->EinzelKehrung) << "\"<>\" the number is no single sweep";
    // Turned on by hand, because the last message cleared it and its reset by PrepareTagesliste
    // would otherwise prove nothing.
    dm->EinzelKehrung = true;
    ASSERT_TRUE(dm->PrepareTagesliste(true));
    EXPECT_FALSE(dm->NaechsterMonat);
    EXPECT_FALSE(dm->EinzelKehrung);
    // Without the filter a count of 0 means that the services are gone and not just hidden.
    dm->MALeistung->SetFiltered(false);
    EXPECT_EQ(dm->MALeistung->RecordCount(), 0);
}

TEST_F(LeistungsEinteilungTest, AssigningWithATimeReturnsTheMinutesAndWithoutKeepsTheAppointmentsTime)
{
    lade();
    gehe("E1");
    // Travel time 5, option 59 with 2, then extra time 3 x GM 2 plus main time 10, for one piece:
    // 5 + 2 + 16 = 23.
    EXPECT_EQ(dm->EinteilenObjekt(0, QDateTime(QDate(2026, 6, 17), QTime(8, 0))), 23)
        << "5 + 2 + (3 x 2 + 10) x 1";
    EXPECT_FALSE(dm->Stopped());
    EXPECT_EQ(of("OBJEKT").toString(), le("E2")) << "the list moves on";
    // Midnight means that no time was given: the result is 0 minutes, and E2 keeps the 09:00 of
    // its appointment on the new day.
    EXPECT_EQ(dm->EinteilenObjekt(0, QDateTime(QDate(2026, 6, 18), QTime(0, 0))), 0);
    gehe("E1");
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);
    EXPECT_TRUE(of("INBEARBEITUNG").toBool());
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 17), QTime(8, 0)));
    EXPECT_EQ(of("KEHRMITARBEITER").toString(), le("A"));
    leistung();
    EXPECT_TRUE(lf("BEARBEITET").toBool());
    // PLANTAG has one field for each month, each closed by a plus sign. Five empty fields for
    // January to May come first, then 1706 for 17 June; later months are not written.
    EXPECT_EQ(lf("PLANTAG").toString(), le("+++++1706+"));
    gehe("E2");
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 18), QTime(9, 0)))
        << "the time of the object's appointment";
}

TEST_F(LeistungsEinteilungTest, MovingASweepExchangesTheMonthsAndThePlanOnlyWhenAsked)
{
    // The first switch of SetVerschieben moves the sweep into the month of the chosen day, the
    // second takes the plan along. E2 is due in June and goes to 3 July, so its T moves from the
    // sixth to the seventh letter, in the plan only in the second case.
    const struct
    {
        bool Plan;
        const char* PlanNeu;
    } faelle[] = {{false, "FFFFFTFFFFFF"}, {true, "FFFFFFTFFFFF"}};
    for (const auto& f : faelle) {
        lade();
        gehe("E2");
        dm->SetVerschieben(true, f.Plan);
        dm->EinteilenObjekt(0, QDateTime(QDate(2026, 7, 3), QTime(9, 0)));
        gehe("E2");
        leistung();
        EXPECT_EQ(lf("KEHRUNGNEU").toString(), le("FFFFFFTFFFFF"));
        EXPECT_EQ(lf("PLANKEHRUNGNEU").toString(), le(f.PlanNeu));
        EXPECT_FALSE(lf("KZ6").toBool());
        EXPECT_TRUE(lf("KZ7").toBool());
        EXPECT_EQ(lf("EINTEILMONAT").toInt(), 7);
        EXPECT_EQ(lf("PLANTAG").toString(), le("++++++0307+"));
        // Nothing was saved, so the new module loads E2 with its sweep in June again for the
        // second case.
        neu();
    }
}

TEST_F(LeistungsEinteilungTest, SwitchedMonthFlagsMoveTheSweepAndThePlanOnlyWithPlanVerschieben)
{
    for (bool plan : {false, true}) {
        lade();
        gehe("E1");
        // The move into the chosen month is off, and 20 June lies in a flagged month anyway, so
        // the difference comes from the flags changed by hand.
        dm->SetVerschieben(false, plan);
        // September off, October on, both flagged by hand.
        setze("KZ9", false);
        setze("KZ10", true);
        dm->EinteilenObjekt(0, QDateTime(QDate(2026, 6, 20), QTime(8, 0)));
        gehe("E1");
        leistung();
        EXPECT_EQ(lf("KEHRUNGNEU").toString(), le("FFTFFTFFFTFF")) << plan;
        // The sweep string has moved from September to October in both rounds; the plan follows
        // only when it was asked to.
        EXPECT_EQ(lf("PLANKEHRUNGNEU").toString(), plan ? le("FFTFFTFFFTFF") : le("FFTFFTFFTFFF")) << plan;
        neu();
    }
}

TEST_F(LeistungsEinteilungTest, UnassigningEmptiesTheDayAndAnObjectWithoutDueServicesStaysAsItWas)
{
    lade();
    gehe("E1");
    dm->EinteilenObjekt(0, QDateTime(QDate(2026, 6, 17), QTime(8, 0)));
    gehe("E1");
    // The first argument 1 takes the assignment back. The result is 0 minutes, and the list has
    // moved on here too, hence the next gehe().
    EXPECT_EQ(dm->EinteilenObjekt(1, QDateTime(QDate(2026, 6, 17), QTime(0, 0))), 0);
    gehe("E1");
    EXPECT_EQ(of("GEKEHRT").toInt(), 2);
    EXPECT_TRUE(of("TERMIN").isNull());
    leistung();
    // Six plus signs: January to June are there as fields and June is empty. A service that was
    // never assigned has an empty text instead, as E3 shows below.
    EXPECT_EQ(lf("PLANTAG").toString(), le("++++++"));

    // leistung() has just made the services visible that are not due. Without this line E3's
    // February service would show and E3 would not be an object without due services.
    dm->SetNichtFaellig(false);
    gehe("E3");
    // Kept as it was loaded, so the comparison below shows an unchanged value whatever the test
    // rows contain.
    const QVariant gekehrt = of("GEKEHRT");
    dm->EinteilenObjekt(0, QDateTime(QDate(2026, 6, 17), QTime(11, 0)));
    EXPECT_EQ(of("OBJEKT").toString(), le("E4")) << "the list moves on";
    gehe("E3");
    EXPECT_EQ(of("GEKEHRT"), gekehrt);
    EXPECT_FALSE(of("INBEARBEITUNG").toBool());
    leistung();
    EXPECT_FALSE(lf("BEARBEITET").toBool());
    EXPECT_EQ(lf("PLANTAG").toString(), le(""));
}

TEST_F(LeistungsEinteilungTest, ShiftingTheMonthStaysWithinTheYearAndTicksFlaggedMonths)
{
    lade();
    gehe("E1");
    // January and December stay where they are and do not wrap into the neighbouring year. The
    // tick follows the month arrived at: E1 is flagged in March, June and September, so 7 back to
    // 6 and 8 on to 9 are ticked, while 6 on to 7 is not.
    const struct
    {
        int Von;
        bool Zurueck;
        int Nach;
        bool Ok;
    } faelle[] = {{1, true, 1, false},
                  {12, false, 12, false},
                  {7, true, 6, true},
                  {6, false, 7, false},
                  {8, false, 9, true}};
    for (const auto& f : faelle) {
        setze("EINTEILMONAT", f.Von);
        dm->ShiftEinteilMonat(f.Zurueck);
        // Puts the cursor on the service again before it is read, wherever the shift left it.
        dm->MALeistung->First();
        EXPECT_EQ(lf("EINTEILMONAT").toInt(), f.Nach) << f.Von;
        EXPECT_EQ(lf("OK").toBool(), f.Ok) << f.Von;
    }
}

TEST_F(LeistungsEinteilungTest, SavingWritesTheSweepBookThePlanAndTheAppointmentOfTheDay)
{
    lade();
    // Set after loading: the list is still A's, but the appointment has to be saved for B.
    dm->SetMitarbeiter(le("B"));
    gehe("E2");
    dm->SetVerschieben(true, true);
    EXPECT_EQ(dm->EinteilenObjekt(0, QDateTime(QDate(2026, 7, 3), QTime(10, 30))), 4 + 2 + (3 * 1 + 10) * 2);
    gehe("E2");
    // Text and HK are entered after the assignment and must reach the same appointment. The umlaut
    // also shows that the text passes through the database undamaged.
    dm->MAObjekt->Edit();
    dm->MAObjekt->FieldByName(le("TERMINTEXT"))->SetValue(le("Bitte läuten"));
    dm->MAObjekt->FieldByName(le("TERMINHK"))->SetValue(le("J"));
    dm->MAObjekt->Post();
    dm->Save();
    EXPECT_EQ(sql("SELECT PLANTAG || '|' || KEHRUNG FROM KEHRBUCH WHERE KBID = 9102"),
              QVariantList{le("++++++0307+|FFFFFFTFFFFF")});
    // The plan lives in another table than the sweep string and changes here because the second
    // switch was on.
    EXPECT_EQ(sql("SELECT KEHRUNGPLAN FROM PLANLEISTUNG WHERE ID = 9102"), QVariantList{le("FFFFFFTFFFFF")});
    // The day is bounded from midnight up to but not including the next midnight, so 10:30 falls
    // inside. Comparing the whole list also proves that there is exactly one such appointment on
    // the day.
    const QVariantList termin =
        sql("SELECT CAST(EXTRACT(HOUR FROM DATUM) AS VARCHAR(2)) || ':' || CAST(EXTRACT(MINUTE FROM DATUM) "
            "AS VARCHAR(2)) || '|' || MITARBEITER || '|' || "
            "COALESCE(TEXT, '') || '|' || COALESCE(HK, '') FROM TERMIN WHERE OBJEKT = 'E2' "
            "AND TERMINTYP = 1 AND DATUM >= '2026-07-03' AND DATUM < '2026-07-04'");
    EXPECT_EQ(termin, QVariantList{le("10:30|B|Bitte läuten|J")});
}

TEST_F(LeistungsEinteilungTest, AnObjectAnotherConnectionHoldsIsRefusedAndStaysUnchanged)
{
    lade();
    auto andereDb = temp->attachAnother();
    TZPTransaction andere(*andereDb);
    andere.StartTransaction();
    TZPQuery sperre;
    sperre.SetDatabase(andereDb.get());
    sperre.SetTransaction(&andere);
    // Changes no value, but the open transaction now holds the sweep-book row of E1 against other
    // connections.
    sperre.SetSQL(le("UPDATE KEHRBUCH SET KBID = KBID WHERE KBID = 9101"));
    sperre.ExecQuery();
    // Closing the query does not end the transaction, so the row stays held until the rollback at
    // the end.
    sperre.Close();

    gehe("E1");
    // A result of 0 does not tell a refusal apart, since an assignment without a time and an
    // unassignment return 0 as well. Stopped() is what makes the difference.
    EXPECT_EQ(dm->EinteilenObjekt(0, QDateTime(QDate(2026, 6, 17), QTime(8, 0))), 0);
    EXPECT_TRUE(dm->Stopped());
    ASSERT_EQ(meldungen, QStringList{TDMLeistungsEinteilung::kGesperrt});
    EXPECT_EQ(of("OBJEKT").toString(), le("E1")) << "the list stays on the object";
    EXPECT_EQ(of("GEKEHRT").toInt(), 1);
    EXPECT_FALSE(of("INBEARBEITUNG").toBool());
    EXPECT_EQ(of("TERMIN").toDateTime(), QDateTime(QDate(2026, 6, 15), QTime(8, 0)));
    leistung();
    EXPECT_FALSE(lf("BEARBEITET").toBool());
    // Empty and not a row of plus signs: the service was not even begun, so nothing had to be
    // undone.
    EXPECT_EQ(lf("PLANTAG").toString(), le(""));
    andere.Rollback();
}

} // namespace
