// The day appointment loader on a schema database: the shown time, the work-time summary, the
// narrowing by employee and route, the done view and the list orders of option 210.
#include "planning/employeecalendar/tests/KalenderTestdaten.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/employeecalendar/DatenLadeTagestermine.h"

#include <QTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the day appointment loader against a database whose rows are written once for the suite,
// while each test works in a transaction of its own. A test takes a new module from modul(), gives
// it options or a query of its own, calls a load and then reads TAMaster or TAKehrzeit. The
// appointment lists are compared through objekte(), so their order counts as well as their
// content. Program options come from the map in the fixture, which the module reaches through the
// option reader set in SetUp.
QString lt(const char* text)
{
    return QString::fromUtf8(text);
}

class LadeTagesTermine : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base opens the database first, since the rows go straight into it. The tests share
        // these rows, and their transactions are rolled back in TearDown.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : KalenderTestdaten())
            temp->db().executeImmediate(sql);
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The map is read when an option is asked for, so a test may fill it after SetUp. An
        // option that is not in the map reads as an empty text.
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        connection->Transaction().StartTransaction();
    }
    void TearDown() override
    {
        // The module holds a pointer to the connection's transaction, so it has to go before that
        // transaction is rolled back.
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        // The reader holds this fixture's address and would point to a dead object in the next
        // test.
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    TDMLadeTagesTermine* modul()
    {
        // The new module is made before reset() deletes the old one, and from then on pointers
        // from an earlier call are invalid. The caller gets a plain pointer and must not delete
        // it.
        dm.reset(CreateDataModule<TDMLadeTagesTermine>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        return dm.get();
    }
    QStringList objekte()
    {
        QStringList liste;
        // Leaves the cursor behind the last row, so a test that wants a single row afterwards has
        // to locate or load it again.
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            liste << NamedText(dm->TAMaster, "OBJEKT");
        return liste;
    }
    // Midnight of a day in March 2025; the tests add seconds to reach a moment within the day.
    static QDateTime tag(int d) { return QDateTime(QDate(2025, 3, d), QTime(0, 0)); }

    QMap<int, QString> optionen;
    std::unique_ptr<TDMLadeTagesTermine> dm;
};

TEST_F(LadeTagesTermine, TheShownTimeIsTheTimeOfDayOrElseTheWindowStart)
{
    auto* m = modul();
    ASSERT_TRUE(m->LoadTermine(QVariant(), s("E"), tag(10), QVariant(), true, false, false, false, false));
    const struct
    {
        const char* objekt;
        QTime uhrzeit;
    } faelle[] = {{"MK1", QTime(8, 30)}, {"MK2", QTime(14, 15)}};
    for (const auto& f : faelle) {
        // Looks the row up by its object, so this test does not depend on the order of the list.
        ASSERT_TRUE(m->TAMaster->Locate(s("OBJEKT"), s(f.objekt))) << f.objekt;
        EXPECT_EQ(NamedValue(m->TAMaster, "Uhrzeit").toTime(), f.uhrzeit) << f.objekt;
    }
}

TEST_F(LadeTagesTermine, TheTotalAddsTheExtraMinutesOfEveryProperty)
{
    auto* m = modul();
    // Goes to the module directly and not through the map: option 59 is the number of extra
    // minutes for each property.
    m->OptionChanged(59, s("5"));
    // The summary of a given work time: 95 minutes over three properties.
    m->TAKehrzeit->SetSelectSQL(
        s("SELECT 3 AnzahlObjekte, 50 Wegzeit, 45 Kehrzeit, 95 Arbeitszeit FROM RDB$DATABASE"));
    // RDB$DATABASE has exactly one row, so the query gives one summary row. Gesamtzeit and
    // AnzeigeZeit are not in the query; the module adds them.
    m->TAKehrzeit->Open();
    // 95 + 3 x 5 = 110 minutes, which is 1 hour and 50 minutes.
    EXPECT_EQ(NamedValue(m->TAKehrzeit, "Gesamtzeit").toInt(), 110);
    EXPECT_EQ(NamedText(m->TAKehrzeit, "AnzeigeZeit"), s("01:50"));
}

TEST_F(LadeTagesTermine, TheSummaryOfTheDayComesFromTheSweepTimes)
{
    auto* m = modul();
    m->LoadKehrzeiten(QVariant(), s(""), tag(10), QVariant(), false, false);
    // A failed load leaves the summary closed without an error, as the next test shows, so the
    // dataset must be open before its zero means anything.
    ASSERT_TRUE(m->TAKehrzeit->Active());
    // No property of the test has sweeps in its schedule.
    EXPECT_EQ(NamedValue(m->TAKehrzeit, "ANZAHLOBJEKTE").toInt(), 0);
}

TEST_F(LadeTagesTermine, ASummaryThatCannotBeReadLeavesItClosedWithoutError)
{
    auto* m = modul();
    // The table does not exist, so the query fails in the database and LoadKehrzeiten has to
    // absorb the error itself.
    m->TAKehrzeit->SetSelectSQL(s("SELECT X FROM KEINE_TABELLE WHERE :OBJEKT IS NULL"));
    EXPECT_NO_THROW(m->LoadKehrzeiten(s("MK1"), s("E"), tag(10), QVariant(), true, false));
    EXPECT_FALSE(m->TAKehrzeit->Active());
}

TEST_F(LadeTagesTermine, EmployeeAndRouteNarrowTheDay)
{
    auto* m = modul();
    // An empty text and a null employee both mean no narrowing, so the first two cases expect the
    // same list.
    const struct
    {
        QVariant mitarbeiter;
        QVariant route;
        QStringList erwartet;
    } faelle[] = {
        {s(""), QVariant(), {s("MK1"), s("MK3"), s("MK4"), s("MK2")}},
        {QVariant(), QVariant(), {s("MK1"), s("MK3"), s("MK4"), s("MK2")}},
        {s("F"), QVariant(), {s("MK3"), s("MK4")}},
        // Route R2 holds MK3 and MK4, but MK4's appointment is a measurement.
        {QVariant(), 98052, {s("MK3")}},
    };
    for (const auto& f : faelle) {
        m->LoadTermine(QVariant(), f.mitarbeiter, tag(10), f.route, true, false, false, false, false);
        EXPECT_EQ(objekte(), f.erwartet) << f.mitarbeiter.toString().toStdString() << f.route.toInt();
    }
}

TEST_F(LadeTagesTermine, TheDayConditionsFindTheirDays)
{
    auto* m = modul();
    // The day range and the day comparison take the whole day; the bare day compares with the given
    // moment, which must then be cut (TruncDate); the exact load takes only the very moment.
    EXPECT_EQ(m->LoadTermine(QVariant(), s("E"), tag(10).addSecs(3600), QVariant(), true, false, false, true,
                             false),
              true);
    EXPECT_EQ(objekte(), (QStringList{s("MK1"), s("MK2")}));
    // 01:00 is passed on purpose: a day condition that compared the moment itself would find
    // neither appointment.
    m->LoadTermine(QVariant(), s("E"), tag(10).addSecs(3600), QVariant(), false, false, false, false, false);
    EXPECT_EQ(objekte(), (QStringList{s("MK1"), s("MK2")}));
    m->LoadTermine(QVariant(), s("E"), tag(10), QVariant(), false, false, false, false, true);
    EXPECT_EQ(objekte(), (QStringList{s("MK1"), s("MK2")}));
    // Same flags as the call before, but with 01:00 instead of midnight. The bare day no longer
    // matches and the load reports that it found nothing.
    EXPECT_FALSE(m->LoadTermine(QVariant(), s("E"), tag(10).addSecs(3600), QVariant(), false, false, false,
                                false, true));
    // 14 x 3600 + 900 seconds is 14:15, the moment of MK2's appointment.
    EXPECT_TRUE(m->LoadTermineExact(QVariant(), QVariant(), tag(10).addSecs(14 * 3600 + 900), QVariant(),
                                    false, false, false));
    EXPECT_EQ(objekte(), QStringList{s("MK2")});
    EXPECT_FALSE(
        m->LoadTermineExact(s("MK1"), QVariant(), tag(10).addSecs(60), QVariant(), false, false, false));
}

TEST_F(LadeTagesTermine, OnlyOpenLeavesTheDoneAppointmentsOut)
{
    auto* m = modul();
    // The sixth argument is the one difference from the case for F in
    // EmployeeAndRouteNarrowTheDay, which lists MK3 and MK4; MK3 drops out as done.
    m->LoadTermine(QVariant(), s("F"), tag(10), QVariant(), true, true, false, false, false);
    EXPECT_EQ(objekte(), QStringList{s("MK4")});
}

TEST_F(LadeTagesTermine, AfterLoadingTheDoneViewTheLoadByIdReadsFromIt)
{
    auto* m = modul();
    ASSERT_TRUE(m->LoadTermine(QVariant(), s("F"), tag(10), QVariant(), true, false, true, false, false));
    EXPECT_EQ(objekte(), QStringList{s("MK3")});
    // The key is looked up in the view of the last LoadTermine, so the same number can be found or
    // missed depending on what was loaded before.
    EXPECT_TRUE(m->LoadTerminById(98111, s("F")));
    // 10 x 3600 + 1800 seconds after midnight is 10:30.
    EXPECT_EQ(NamedValue(m->TAMaster, "DATUM").toDateTime(), tag(10).addSecs(10 * 3600 + 1800));
    // The open view again: the done record's key is no appointment.
    m->LoadTermine(QVariant(), s("F"), tag(10), QVariant(), true, false, false, false, false);
    EXPECT_FALSE(m->LoadTerminById(98111, s("F")));
    EXPECT_TRUE(m->LoadTerminById(98104, s("F")));
    // The employee has to match as well: 98104 is F's appointment and is not found for E.
    EXPECT_FALSE(m->LoadTerminById(98104, s("E")));
}

TEST_F(LadeTagesTermine, Option210OrdersTheDay)
{
    // The four expected sequences all differ, so an option that had no effect would fail in three
    // of the cases.
    const struct
    {
        const char* option;
        QStringList erwartet;
    } faelle[] = {
        {"", {s("MK1"), s("MK2"), s("MK3"), s("MK4")}},
        {"1", {s("MK2"), s("MK3"), s("MK1"), s("MK4")}},
        {"2", {s("MK3"), s("MK1"), s("MK2"), s("MK4")}},
        // Postcode, street, house number and its suffix: Linz first, then MK4 (1a) before MK3 (1b).
        {"3", {s("MK2"), s("MK4"), s("MK3"), s("MK1")}},
    };
    for (const auto& f : faelle) {
        // The option is set first and the module made afterwards, so no order from the previous
        // case can linger in it.
        optionen[210] = lt(f.option);
        auto* m = modul();
        // The measurements of 12 March share their time, so that only the chosen order decides.
        m->LoadTermine(QVariant(), QVariant(), tag(12), QVariant(), true, false, false, false, false);
        EXPECT_EQ(objekte(), f.erwartet) << f.option;
    }
}

TEST_F(LadeTagesTermine, TheModuleIsMadeByItsName)
{
    RegisterTDMLadeTagesTermine();
    // The registry is asked by text, so the name must match the class name letter for letter.
    EXPECT_TRUE(IsModuleClassRegistered(s("TDMLadeTagesTermine")));
}

} // namespace
