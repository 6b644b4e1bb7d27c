// The measurement list on the work-list fixture: L1 (occupant Huber, party Maier) with its fireplace 1,
// a measurement of 2026 and one of 2025, and the open defects of the object.
#include "reports/planning/tests/PlanningReportFixture.h"

#include "foundation/data/ZPFilter.h"
#include "reports/planning/DatenFRMessung.h"

namespace {

// Each test starts from one measurement in 2026 and one in 2025, and adds or changes only the rows
// it is about.
class FRMessungTest : public PlanningReportTest
{
public:
    void SetUp() override
    {
        PlanningReportTest::SetUp();
        // The three tables are emptied first, so that the expected lists depend on these rows
        // alone. The two measurements have opposite OK and OELFREIHEIT values, which would show up
        // if the wrong year were read.
        for (const char* sql :
             {"DELETE FROM EMISSION", "DELETE FROM MANGEL", "DELETE FROM MESSGERAET",
              "INSERT INTO MESSGERAET (ID, NR, ZWECK, NAME, PRUEFSTELLE, PRUEFDATUM) VALUES (31, 1, 'Abgas', "
              "'Testo 330', 'Eichamt Wien', '2026-01-15')",
              "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, VERLUST, OK, OELFREIHEIT, MESSGERAET1) "
              "VALUES "
              "(7961, 'L1', '1', '2026-05-04', 7.5, 'J', 'N', 31)",
              "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, OK, OELFREIHEIT, MESSGERAET1) VALUES "
              "(7962, 'L1', '1', '2025-05-04', 'N', 'J', NULL)"})
            execute(sql);
    }
    // Creates a fresh report on every call and sets the list type before OpenAll, because the
    // query depends on it. Gives null if the report could not be made, which the tests assert
    // against.
    TDMFRMessung* open(int Listentyp)
    {
        auto* report = makeReport<TDMFRMessung>(1110, &owner);
        if (!report) return nullptr;
        report->ClearParams();
        report->SetMasterParam(QStringLiteral("Listentyp"), Listentyp);
        report->OpenAll();
        return report;
    }
    // Owner handed to the reports; it lives as long as the fixture, so the tests delete nothing
    // themselves.
    QObject owner;
};

TEST_F(FRMessungTest, ListsOnlyTheMeasurementsOfTheWorkingYear)
{
    TDMFRMessung* report = open(0);
    ASSERT_NE(report, nullptr);
    // 7962 belongs to 2025 and must be missing although object and fireplace are the same.
    EXPECT_EQ(column(report->TAMaster, "EMISSIONID"), QStringList{"7961"});
    report->TAMaster->First();
    const auto feld = [report](const char* name) {
        return report->TAMaster->FieldByName(QString::fromLatin1(name));
    };
    EXPECT_EQ(feld("UEBERNAHMEVerlust")->AsFloat(), 7.5);
    // The field turns the stored value round: OELFREIHEIT 'N' means oil is present, hence 'J'.
    EXPECT_EQ(feld("OelVorhanden")->AsString(), QStringLiteral("J"));
    // The row has OK = 'J', so the mark for a failed measurement stays empty.
    EXPECT_EQ(feld("NichtOK")->AsString(), QString());
    EXPECT_EQ(feld("MessGNAME")->AsString(), QStringLiteral("Testo 330"));
    EXPECT_EQ(feld("MessGPruefstelle")->AsString(), QStringLiteral("Eichamt Wien"));
    // MANGEL is empty here: the flag is then a definite 'N', while the date is null.
    EXPECT_EQ(feld("MangelVorhanden")->AsString(), QStringLiteral("N"));
    EXPECT_TRUE(feld("MangelFrist")->IsNull());
}

TEST_F(FRMessungTest, WithoutAPartyThePartyFieldsTakeTheOccupant)
{
    struct Fall
    {
        int listentyp;
        const char* name;
    } faelle[] = {{0, "Huber"}, {1, "Maier"}};
    // List type 0 puts the occupant Huber into the party fields, type 1 the party Maier; both runs
    // read the same object L1.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.listentyp);
        TDMFRMessung* report = open(f.listentyp);
        ASSERT_NE(report, nullptr);
        report->TAMaster->First();
        // Makes sure there is a row, so that the comparisons do not run on an empty list.
        ASSERT_FALSE(report->TAMaster->Eof());
        EXPECT_EQ(report->TAMaster->FieldByName(QStringLiteral("ParteiName1"))->AsString(),
                  QString::fromLatin1(f.name));
        // the address is always the object's
        EXPECT_EQ(report->TAMaster->FieldByName(QStringLiteral("ParteiStrasse"))->AsString(),
                  QString::fromUtf8("Anichstraße"));
    }
}

TEST_F(FRMessungTest, TwoOpenDefectsGiveJAndTheEarliestWarningDate)
{
    // The later date is inserted first, so simply taking the first defect would give 1 July
    // instead of 15 June.
    execute(
        "INSERT INTO MANGEL (ID, OBJEKT, BEANSTANDUNG, WARNDATUM) VALUES (7971, 'L1', 'J', '2026-07-01')");
    execute(
        "INSERT INTO MANGEL (ID, OBJEKT, BEANSTANDUNG, WARNDATUM) VALUES (7972, 'L1', 'J', '2026-06-15')");
    // a remedied defect and a remark do not count
    execute(
        "INSERT INTO MANGEL (ID, OBJEKT, BEANSTANDUNG, WARNDATUM, BEHEBUNGSDATUM) VALUES (7973, 'L1', 'J', "
        "'2026-01-01', '2026-02-01')");
    execute(
        "INSERT INTO MANGEL (ID, OBJEKT, BEANSTANDUNG, WARNDATUM) VALUES (7974, 'L1', 'N', '2026-01-02')");
    // The two rows that must not count have dates in January, earlier than both open defects;
    // counting either would move the expected 15 June.
    TDMFRMessung* report = open(0);
    ASSERT_NE(report, nullptr);
    report->TAMaster->First();
    EXPECT_EQ(report->TAMaster->FieldByName(QStringLiteral("MangelVorhanden"))->AsString(),
              QStringLiteral("J"));
    EXPECT_EQ(report->TAMaster->FieldByName(QStringLiteral("MangelFrist"))->Value().toDate(),
              QDate(2026, 6, 15));
}

TEST_F(FRMessungTest, MissingMeasuringDeviceLeavesTheDeviceFieldsEmpty)
{
    // Removes the device and the loss from the same row, so one opening covers both cases.
    execute("UPDATE EMISSION SET MESSGERAET1 = NULL, VERLUST = NULL WHERE ID = 7961");
    TDMFRMessung* report = open(0);
    ASSERT_NE(report, nullptr);
    report->TAMaster->First();
    for (const char* name : {"MessGZweck", "MessGNAME", "MessGPruefstelle", "MessGDATUM"})
        EXPECT_TRUE(report->TAMaster->FieldByName(QString::fromLatin1(name))->IsNull()) << name;
    // without a stored loss the calculated one is taken over
    EXPECT_EQ(report->TAMaster->FieldByName(QStringLiteral("UEBERNAHMEVerlust"))->Value(),
              report->TAMaster->FieldByName(QStringLiteral("CalcVerlust"))->Value());
}

TEST_F(FRMessungTest, GasUnitFollowsOption70)
{
    // The option is set before the report is created, which must pick up the 2 by itself, without
    // the list being opened. A later change reaches an existing report through
    // ReportOptionChanged.
    SetOptionDirect(70, 2);
    auto* report = makeReport<TDMFRMessung>(1110, &owner);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Gaseinheit(), 2);
    SetOptionDirect(70, 1);
    report->ReportOptionChanged(70, 1);
    EXPECT_EQ(report->Gaseinheit(), 1);
}

} // namespace
