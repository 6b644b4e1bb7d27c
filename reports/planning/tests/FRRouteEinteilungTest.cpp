// The route assignment's module on the work-list fixture: L1 and L2 of 2026, routes R1 and R2.
#include "reports/planning/tests/PlanningReportFixture.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/planning/DatenFRRouteEinteilung.h"
#include "reports/planning/WizardFRLadeListe.h"
#include "shell/interfaces/WindowFactory.h"

#include <QPointer>

#include <QObject>

namespace {

// The two objects differ in sweep book and route but share employee A, so each condition has a
// known result.
class FRRouteEinteilungTest : public PlanningReportTest
{
public:
    void SetUp() override
    {
        PlanningReportTest::SetUp();
        // Route 61 is the one with the short name R1; L2 is given no route, which the stored rows
        // later show as 0.
        execute("UPDATE OBJEKT_JAHR SET KEHRBUCH = 'A012', MITARBEITER = 'A', ROUTE = 61 WHERE ID = 7001");
        execute("UPDATE OBJEKT_JAHR SET KEHRBUCH = 'B003', MITARBEITER = 'A' WHERE ID = 7002");
        module = makeModule<TDMFRRouteEinteilung>("TDMFRRouteEinteilung", &owner);
        ASSERT_NE(module, nullptr);
    }
    // Reloads the list and returns its objects in list order. The arguments go in pairs from lower
    // to upper limit, with the employee between the object and the sweep-book range.
    QStringList load(const QString& VonObjekt, const QString& BisObjekt, const QString& Mitarbeiter,
                     const QString& VonKB, const QString& BisKB, const QString& Route)
    {
        module->LoadKehrliste(VonObjekt, BisObjekt, Mitarbeiter, VonKB, BisKB, Route);
        return column(module->TAMaster, "OBJEKT");
    }
    // The assignment methods work on the current row of TAMaster, so a test has to stand on the
    // object first.
    bool locate(const char* Objekt)
    {
        return module->TAMaster->Locate(QStringLiteral("OBJEKT"), QString::fromLatin1(Objekt));
    }
    QObject owner;
    TDMFRRouteEinteilung* module = nullptr;
};

TEST_F(FRRouteEinteilungTest, LoadKehrlisteTakesObjectSweepBookEmployeeAndRouteRanges)
{
    struct Fall
    {
        const char* name;
        QStringList args;
        QStringList objekte;
    } faelle[] = {
        {"all", {"", "", "", "", "", ""}, {"L1", "L2"}},
        {"object range", {"L2", "L9", "", "", "", ""}, {"L2"}},
        {"sweep-book range", {"", "", "", "A000", "A999", ""}, {"L1"}},
        {"employee", {"", "", "A", "", "", ""}, {"L1", "L2"}},
        {"known route", {"", "", "", "", "", "R1"}, {"L1"}},
        {"unknown route sets no condition", {"", "", "", "", "", "R9"}, {"L1", "L2"}},
    };
    // All cases use the same module, so each load must drop the conditions of the one before:
    // after the range L2 to L9 the sweep-book case has to find L1 again.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(load(f.args[0], f.args[1], f.args[2], f.args[3], f.args[4], f.args[5]), f.objekte);
    }
}

TEST_F(FRRouteEinteilungTest, AssignmentsAreStoredOnlyAfterTheCallersSave)
{
    load({}, {}, {}, {}, {}, {});
    ASSERT_TRUE(locate("L1"));
    // Prefix K and number 7 give K007, the number being filled up to three digits.
    module->SetKehrbuch(QStringLiteral("K"), QString(), 7);
    ASSERT_TRUE(module->TARoute->Locate(QStringLiteral("KURZBEZEICHNUNG"), QStringLiteral("R2")));
    // The route comes from the row on which TARoute stands, here R2, and goes to the current
    // object L1.
    module->AssignRoute();
    ASSERT_TRUE(locate("L2"));
    // Opens the employee table only if it is still closed; the comma expression supplies the true
    // that the assertion needs after Open.
    ASSERT_TRUE(module->TAMitarbeiter->Active() || (module->TAMitarbeiter->Open(), true));
    ASSERT_TRUE(module->TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), QStringLiteral("B")));
    module->AssignMitarbeiter();
    module->SetKehrbuch(QString(), QString(), 4);

    // the rows show the writes at once, refreshed with the route's names
    ASSERT_TRUE(locate("L1"));
    EXPECT_EQ(module->TAMaster->FieldByName(QStringLiteral("KEHRBUCH"))->AsString(), QStringLiteral("K007"));
    EXPECT_EQ(module->TAMaster->FieldByName(QStringLiteral("ROUTE"))->AsString(), QStringLiteral("R2"));
    EXPECT_EQ(module->TAMaster->FieldByName(QStringLiteral("ROUTENNAME"))->AsString(), QStringLiteral("Süd"));
    // The changes are visible in the module but still wait for the commit.
    EXPECT_TRUE(module->UpdatesPending());
    const QString sql = QStringLiteral(
        "SELECT OBJEKT || '/' || COALESCE(KEHRBUCH, '-') || '/' || COALESCE(MITARBEITER, '-') || "
        "'/' || COALESCE(ROUTE, 0) FROM OBJEKT_JAHR WHERE JAHR = 2026 ORDER BY OBJEKT");
    // The committed data still holds the values from SetUp; 61 is the old route of L1.
    EXPECT_EQ(committed(sql), (QVariantList{"L1/A012/A/61", "L2/B003/A/0"}));

    // The module does not save on its own; the caller commits its transaction, and only then do
    // the new values appear.
    module->Transaction()->Commit();
    // K007 without an employee keeps A; an empty prefix clears the number
    EXPECT_EQ(committed(sql), (QVariantList{"L1/K007/A/62", "L2/-/B/0"}));
}

TEST_F(FRRouteEinteilungTest, IsKehrmonatFollowsTheSweepMonthsOfTheProcedure)
{
    // A tariff scheme with only its first month set gives the procedure both kinds of months to
    // report.
    execute("UPDATE TARIF SET KEHRSCHEMA = 'TFFFFFFFFFFF'");
    const QString kehrung =
        committed(QStringLiteral("SELECT KEHRUNG FROM GET_KEHRUNG('L1', 2026)")).value(0).toString();
    ASSERT_EQ(kehrung.size(), 12) << kehrung.toStdString();
    for (int monat = 1; monat <= 12; ++monat) {
        SCOPED_TRACE(monat);
        // Months count from 1 and characters from 0, so month 1 reads position 0. Any character
        // other than 'F' makes a sweep month.
        EXPECT_EQ(module->IsKehrmonat(QStringLiteral("L1"), monat), kehrung.at(monat - 1) != u'F');
    }
    // a schedule shorter than twelve months (the procedure always gives twelve; a stand-in answers short)
    module->SPGetKehrung->SetSQL(QStringLiteral(
        "SELECT CAST('TTTTTTTTTTT' AS VARCHAR(12)) AS KEHRUNG FROM RDB$DATABASE WHERE CAST(:OBJEKT AS "
        "VARCHAR(10)) IS NOT NULL AND CAST(:JAHR AS INTEGER) > 0"));
    // The short answer consists of T only, yet no month may count: a schedule of the wrong length
    // is refused as a whole, not just for its missing month.
    for (int monat = 1; monat <= 12; ++monat)
        EXPECT_FALSE(module->IsKehrmonat(QStringLiteral("L1"), monat));
}

TEST_F(FRRouteEinteilungTest, GetObjektZeitAddsTheTravelOptionOnlyForACountedObject)
{
    SetOptionDirect(59, 5);
    // Reads one column straight from the procedure, with null as 0, so the expected values follow
    // the fixture's data instead of being fixed numbers.
    const auto wert = [this](const char* spalte, int monat) {
        return committed(
                   QStringLiteral("SELECT COALESCE(%1, 0) FROM GET_KEHRZEIT('L1', 2026, %2, NULL, NULL, "
                                  "'A', NULL, 0)")
                       .arg(QString::fromLatin1(spalte))
                       .arg(monat))
            .value(0)
            .toInt();
    };
    // January must count at least one object, otherwise the sum with the travel time would not be
    // tested.
    ASSERT_GE(wert("ANZAHLOBJEKTE", 1), 1);
    // Starting at -1, a value no correct call would leave, shows that both results are really
    // written.
    int minuten = -1, anzahl = -1;
    module->GetObjektZeit(QStringLiteral("L1"), QStringLiteral("A"), 1, minuten, anzahl);
    EXPECT_EQ(anzahl, wert("ANZAHLOBJEKTE", 1));
    // The 5 is option 59 and is added once to the travel and sweep minutes of the procedure.
    EXPECT_EQ(minuten, wert("WEGZEIT", 1) + wert("KEHRZEIT", 1) + 5);

    // a month without sweeps counts no object: no minutes, not even the travel time
    ASSERT_LT(wert("ANZAHLOBJEKTE", 2), 1);
    module->GetObjektZeit(QStringLiteral("L1"), QStringLiteral("A"), 2, minuten, anzahl);
    // The variable still held the minutes of January, so 0 proves that it was reset.
    EXPECT_EQ(minuten, 0);
    EXPECT_LT(anzahl, 1);
}

// A row is hidden only if its sweep book begins with the prefix and it also belongs to the
// employee. Prefix A with employee A hides L1 (A012), while L2 (B003) of the same employee stays.
TEST_F(FRRouteEinteilungTest, LocalFilterHidesTheEmployeesRowsOfThePrefix)
{
    load({}, {}, {}, {}, {}, {});
    struct Fall
    {
        const char* name;
        bool filtered;
        const char* prefix;
        const char* mitarbeiter;
        QStringList objekte;
    } faelle[] = {
        {"A012 of A hidden, B003 stays", true, "A", "A", {"L2"}},
        {"empty prefix hides nothing", true, "", "A", {"L1", "L2"}},
        {"other employee", true, "A", "B", {"L1", "L2"}},
        {"prefix B", true, "B", "A", {"L1"}},
        {"filter off", false, "B", "A", {"L1", "L2"}},
        {"filter on again", true, "B", "A", {"L1"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The list is loaded once and only the filter changes, so rows hidden in one case must
        // come back in the next. When switched off, the prefix and employee passed along have no
        // effect.
        module->SetLocalFilter(f.filtered, QString::fromLatin1(f.prefix), QString::fromLatin1(f.mitarbeiter));
        EXPECT_EQ(column(module->TAMaster, "OBJEKT"), f.objekte);
    }
}

} // namespace

namespace {

TEST_F(FRRouteEinteilungTest, LoadWizardNeitherPrintsNorIsFreedWhenClosed)
{
    // Creates the window by its registered name, so the entry in the window registry is tested
    // too. The pointer frees it at the end of the test, which is why closing must not.
    std::unique_ptr<QWidget> fenster(CreateWindowOfClass(QStringLiteral("TWIZFRLadeListe"), nullptr));
    auto* wizard = dynamic_cast<TWIZFRLadeListe*>(fenster.get());
    ASSERT_NE(wizard, nullptr);
    wizard->show();
    EXPECT_FALSE(wizard->BtnVoransicht->isVisible());
    EXPECT_FALSE(wizard->BtnDruck->isVisible());
    // QPointer turns null if the widget is destroyed, so the check after closing does not touch a
    // dead object.
    QPointer<QWidget> bleibt(wizard);
    wizard->close();
    // Lets events queued by the closing run before the check.
    QCoreApplication::processEvents();
    ASSERT_FALSE(bleibt.isNull());
    EXPECT_FALSE(wizard->isVisible());
    wizard->show();
    // Showing the window again must not bring the print button back.
    EXPECT_FALSE(wizard->BtnDruck->isVisible());
}

} // namespace
