// The sweep book per flue on the work list fixture: L1 of 2026 (main sweep 2) with flue R1 holding two
// service lines (7901 with its sweep-book row of 2026, 7902 without one) and flue R2 without lines.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRKehrbuchAnlage.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

namespace {

// The rows' values of a column, each prefixed by flue and line number ("R1/4:2").
QStringList proZeile(data::DataSet* ds, const char* name)
{
    // Sorting at the end makes the result independent of the row order. A flue without lines has
    // no line number, so its entry begins with "R2/:".
    QStringList werte;
    for (ds->First(); !ds->Eof(); ds->Next())
        werte << ds->FieldByName(QStringLiteral("FANGNR"))->AsString() + u'/' +
                     ds->FieldByName(QStringLiteral("LFDNR"))->AsString() + u':' +
                     ds->FieldByName(QString::fromLatin1(name))->AsString();
    werte.sort();
    return werte;
}

// Keeps the order of the rows, unlike proZeile, and leaves the cursor at the end of the set.
QStringList fangSpalte(data::DataSet* ds, const char* name)
{
    QStringList werte;
    for (ds->First(); !ds->Eof(); ds->Next())
        werte << ds->FieldByName(QString::fromLatin1(name))->AsString();
    return werte;
}

} // namespace

// Sets up one flue row for every case of the join: a line with a sweep-book row, a line without
// one, and a flue with no line.
class FRKehrbuchFangTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(QStringLiteral("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // Cleared before the two flues are added, because the tests compare the complete flue
        // list.
        execute("DELETE FROM RAUCHFANG");
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // R2 gets the lower ID but the higher SORTFANG, so R1 coming first in the result cannot be
        // due to the keys.
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (7961, 'L1', 'R2', 2)");
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (7962, 'L1', 'R1', 1)");
        execute("UPDATE PLANLEISTUNG SET RAUCHFANG = 'R1' WHERE ID = 7901");
        execute(
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, RAUCHFANG, LFDNR, BEZEICHNUNG, JAHRESMODUS) VALUES "
            "(7902, 'L1', 'K1', 'R1', 5, 'Abgas', 1)");
        // KEHRUNG and MITARBEITER hold one character per month. T stands at positions 1, 4, 7 and
        // 10, so these four months are marked, with employees A, B, C and D.
        execute("UPDATE KEHRBUCH SET KEHRUNG = 'TFFTFFTFFTFF', STK = 2, MITARBEITER = 'AAABBBCCCDDD' "
                "WHERE KBID = 7901");
        execute("UPDATE FEUERSTAETTE SET RAUCHFANG = 'R1' WHERE ID = 7951");
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        SetOptionDirect(167, 0);
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        RegisterReportModules();
    }
    void TearDown() override
    {
        UnregisterReportModules();
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    TDMFRKehrbuchAnlage* offen(QObject* owner)
    {
        // the catalogue's data-module type of the per-flue sweep book
        TReportModuleCreator creator = GetReportModuleClass(312);
        // Gives null both when no creator is found for the number and when it makes another type;
        // the tests stop on that with ASSERT_NE.
        auto* report = creator ? dynamic_cast<TDMFRKehrbuchAnlage*>(creator(owner)) : nullptr;
        if (!report) return nullptr;
        report->ClearParams();
        report->SetMasterParam(QStringLiteral("Listentyp"), 0);
        report->FLTMaster->SetEqualCondition(QStringLiteral("O.Objekt"), QStringLiteral("L1"));
        report->OpenAll();
        // The tests read this set directly, so it is opened here in case OpenAll has left it
        // closed.
        if (!report->TAFangLeistung->Active()) report->TAFangLeistung->Open();
        return report;
    }
};

TEST_F(FRKehrbuchFangTest, EveryFlueWithEachOfItsLines)
{
    QObject owner;
    TDMFRKehrbuchAnlage* report = offen(&owner);
    ASSERT_NE(report, nullptr);
    data::DataSet* fl = report->TAFangLeistung;
    EXPECT_EQ(fangSpalte(fl, "FANGNR"), (QStringList{"R1", "R1", "R2"}));
    EXPECT_EQ(proZeile(fl, "BEZEICHNUNG"), (QStringList{"R1/4:Fang", "R1/5:Abgas", "R2/:"}));
    EXPECT_EQ(proZeile(fl, "AnzahlKehrungen"), (QStringList{"R1/4:4", "R1/5:0", "R2/:0"}));

    // A marked month shows the line's STK, 2, the others nothing. January and December are
    // included because an index shifted by one would show at the ends.
    const struct
    {
        int monat;
        const char* text;
    } monate[] = {{1, "2"}, {2, ""}, {3, ""}, {4, "2"}, {7, "2"}, {10, "2"}, {12, ""}};
    for (const auto& m : monate) {
        SCOPED_TRACE(m.monat);
        const QStringList texte = proZeile(fl, QStringLiteral("Mon_%1").arg(m.monat).toLatin1().constData());
        EXPECT_EQ(texte,
                  (QStringList{QStringLiteral("R1/4:") + QString::fromLatin1(m.text), "R1/5:", "R2/:"}));
    }
    // the line's employees as month texts, the object's main sweep as the marked month; all four quarters
    const QString leer = FormatKehrschema(QString(12, u'F'), QString(), 2);
    // Uses the module's own sweep months and employees, with 2 as the object's main sweep. The
    // expected text comes from the formatter, so this test checks what is passed to it and not its
    // layout.
    const QString schema =
        FormatKehrschema(QStringLiteral("TFFTFFTFFTFF"), QStringLiteral("AAABBBCCCDDD"), 2);
    // If both texts were the same, the comparison below could not tell a filled line from an empty
    // one.
    EXPECT_NE(schema, leer);
    EXPECT_EQ(proZeile(fl, "Schema"), (QStringList{"R1/4:" + schema, "R1/5:" + leer, "R2/:" + leer}));
}

// The message is aimed at an unrelated object and handed straight to the module, which must take
// over the year all the same. 2024 differs from the 2026 of SetUp, so an unchanged parameter would
// be noticed.
TEST_F(FRKehrbuchFangTest, YearSelectionSetsTheFlueLinesYearWhateverItsTarget)
{
    QObject owner;
    TDMFRKehrbuchAnlage* report = offen(&owner);
    ASSERT_NE(report, nullptr);
    QObject anderer;
    TZPMessage mess;
    mess.Msg = MSG_REPORT_SELECTION;
    mess.Target = &anderer;
    mess.Value = QVariantList{QStringLiteral("jahr"), 2024};
    report->ZPSoruceMessage(mess);
    EXPECT_EQ(report->TAFangLeistung->ParamByName(QStringLiteral("JAHR")).AsVariant().toInt(), 2024);
}

TEST_F(FRKehrbuchFangTest, AppliancesOfTheCurrentFlueLine)
{
    QObject owner;
    TDMFRKehrbuchAnlage* report = offen(&owner);
    ASSERT_NE(report, nullptr);
    QVariant val;
    // Mode "3" ties the appliances to the flue lines instead of the object.
    QVariantList p{QStringLiteral("3")};
    ASSERT_TRUE(report->ExecuteUserFunction(QStringLiteral("UF_FilterFeuerstaette"), p, val));
    EXPECT_EQ(report->TAFeuer->DataSource(), static_cast<data::DataSource*>(report->SRFangLeistung));
    // Moving the flue line is enough: the appliances follow through the data source, and the test
    // does not reopen them. R1 has appliance 1 from SetUp.
    report->TAFangLeistung->First(); // R1
    EXPECT_EQ(fangSpalte(report->TAFeuer, "FEUERNR"), QStringList{"1"});
    report->TAFangLeistung->Last(); // R2: nothing connected
    EXPECT_EQ(fangSpalte(report->TAFeuer, "FEUERNR"), QStringList{});

    QVariantList p0{QStringLiteral("0")};
    // Mode "0" has to put the object back as source.
    ASSERT_TRUE(report->ExecuteUserFunction(QStringLiteral("UF_FilterFeuerstaette"), p0, val));
    EXPECT_EQ(report->TAFeuer->DataSource(), static_cast<data::DataSource*>(report->SRMaster));
    // The flue line still stands on R2, which has no appliance. That 1 appears again shows that
    // the list no longer depends on it.
    EXPECT_EQ(fangSpalte(report->TAFeuer, "FEUERNR"), QStringList{"1"});
}
