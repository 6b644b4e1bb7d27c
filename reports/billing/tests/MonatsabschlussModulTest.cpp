// The month-closing module on a schema database: the month list and its dates, closing and resetting the
// firms of a client in the module's transaction, a client without firms, the invoices not taken over and
// the answers to the windows' questions.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "reports/billing/BillingReportClasses.h"
#include "reports/billing/DatenFRMonatsabschluss.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// Client 5 has firms 1 and 2, client 3 firm 1, client 8 firm 3; client 7 has none.
const char* const kAbschlussZeilen[] = {
    "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9001, 1)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9002, 2)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9003, 3)",
    "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (3, 1)",
    "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 1)",
    "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (5, 2)",
    "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (8, 3)",
    "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2025, 1)",
    "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (2, 2025, 0)",
    "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, 2024, 12)",
    "INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (3, 2025, 0)",
    // firm 3: created, exported ("A"), deleted, taken over, one of March and a cancelled one
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, UEBERNOMMEN) "
    "VALUES (9101, 2025, 3, 1, 'R1', 'K9', '10.02.2025', '1', 'Huber', 'N')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, UEBERNOMMEN) "
    "VALUES (9102, 2025, 3, 2, 'R2', 'K9', '28.02.2025', 'A', 'Huber', 'N')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, UEBERNOMMEN) "
    "VALUES (9103, 2025, 3, 3, 'R3', 'K9', '11.02.2025', '0', 'Huber', 'N')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, UEBERNOMMEN) "
    "VALUES (9104, 2025, 3, 4, 'R4', 'K9', '12.02.2025', '1', 'Huber', 'J')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, UEBERNOMMEN) "
    "VALUES (9105, 2025, 3, 5, 'R5', 'K9', '01.03.2025', '1', 'Huber', 'N')",
    // cancelled before it was taken over: the closing never takes it, so it is not open either
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, KUNDENAME1, UEBERNOMMEN) "
    "VALUES (9106, 2025, 3, 6, 'R6', 'K9', '13.02.2025', '7', 'Huber', 'N')",
};

class MonatsabschlussModul : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TDMFRMonatsabschluss> dm;

    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kAbschlussZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        SetOption(1, 2025, true);
        TDMFRMonatsabschluss::SetUhr([] { return QDate(2025, 3, 20); });
        RegisterBillingReportModules();
        dm.reset(
            dynamic_cast<TDMFRMonatsabschluss*>(CreateModuleOfClass(s("TDMFRMonatsabschluss"), nullptr)));
        ASSERT_TRUE(dm);
    }
    void TearDown() override
    {
        if (dm) dm->Undo();
        dm.reset();
        UnregisterBillingReportModules();
        TDMFRMonatsabschluss::SetUhr(nullptr);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }
    static QString s(const char* text) { return QString::fromUtf8(text); }
    QString monat() const { return dm->TAMonate->FieldByName(s("NR"))->AsString(); }
    QVariantList abschluss()
    {
        return committed(
            s("SELECT FIRMA || '/' || JAHR || ':' || ABSCHLUSS FROM FIRMA_JAHR ORDER BY JAHR, FIRMA"));
    }
    QStringList offen()
    {
        QStringList nr;
        data::DataSet* ds = dm->OffeneRechnungen();
        for (ds->First(); !ds->Eof(); ds->Next())
            nr << ds->FieldByName(s("RENR"))->AsString();
        return nr;
    }
};

} // namespace

TEST_F(MonatsabschlussModul, TheMonthListOfMarchStandsOnFebruaryAndJanuaryOnDecember)
{
    EXPECT_EQ(dm->objectName(), s("MONATSABSCHLUSS"));
    EXPECT_EQ(dm->Jahr, 2025);
    EXPECT_EQ(dm->Mandant, 99);
    EXPECT_EQ(dm->TAMonate->RecordCount(), 12);
    EXPECT_EQ(monat(), s("2"));
    const struct
    {
        const char* feld;
        const char* wert;
    } werte[] = {{"MONAT", "Februar 2025"},
                 {"VONDATUM", "01.02.2025"},
                 {"BISDATUM", "28.02.2025 23:58:33"},
                 {"MANDANT", "99"}};
    for (const auto& w : werte)
        EXPECT_EQ(dm->TAMonate->FieldByName(s(w.feld))->AsString(), s(w.wert)) << w.feld;
    // the windows ask for the month's range and the client
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("MONAT"), nullptr).toList(),
              (QVariantList{s("01.02.2025"), s("28.02.2025 23:58:33")}));
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("MANDANT"), nullptr).toInt(), 99);

    TDMFRMonatsabschluss::SetUhr([] { return QDate(2025, 1, 10); });
    dm->SetJahrMandant(2024, 5);
    EXPECT_EQ(monat(), s("12"));
    EXPECT_EQ(dm->TAMonate->FieldByName(s("MONAT"))->AsString(), s("Dezember 2024"));
    EXPECT_EQ(dm->TAMonate->FieldByName(s("MANDANT"))->AsInteger(), 5);
}

TEST_F(MonatsabschlussModul, TheOpenInvoicesFollowTheMonthAndKeepExportedOnes)
{
    dm->SetJahrMandant(2025, 8);
    dm->TAOffen->Open();
    // "A" (exported) is not taken over yet; a deleted, a cancelled and a taken-over invoice are not open
    EXPECT_EQ(offen(), (QStringList{s("R1"), s("R2")}));
    ASSERT_TRUE(dm->TAMonate->Locate(s("NR"), 3));
    EXPECT_TRUE(dm->TAOffen->Active());
    EXPECT_EQ(offen(), (QStringList{s("R1"), s("R2"), s("R5")}));
    // the other lists keep their state: closed stays closed
    EXPECT_FALSE(dm->TAErfolg->Active());
    EXPECT_FALSE(dm->TAMaster->Active());
}

TEST_F(MonatsabschlussModul, ClosingRunsForEveryFirmOfTheClientAndWaitsForTheSave)
{
    dm->SetJahrMandant(2025, 5);
    ASSERT_TRUE(dm->TAMonate->Locate(s("NR"), 3));
    const QVariantList vorher = abschluss();
    EXPECT_EQ(dm->MakeMonatsabschluss(5), 0);
    EXPECT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(dm->Abschlussstand(), 3);
    EXPECT_EQ(abschluss(), vorher);
    dm->Save();
    EXPECT_EQ(abschluss(), (QVariantList{s("1/2024:12"), s("1/2025:3"), s("2/2025:3"), s("3/2025:0")}));

    // the reset: the client's firms in that year only, again only with the save
    dm->ResetAbschluss(5);
    EXPECT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(dm->Abschlussstand(), 0);
    EXPECT_EQ(abschluss(), (QVariantList{s("1/2024:12"), s("1/2025:3"), s("2/2025:3"), s("3/2025:0")}));
    dm->Save();
    EXPECT_EQ(abschluss(), (QVariantList{s("1/2024:12"), s("1/2025:0"), s("2/2025:0"), s("3/2025:0")}));
    // back to the suite's state
    temp->db().executeImmediate(s("UPDATE FIRMA_JAHR SET ABSCHLUSS = 1 WHERE FIRMA = 1 AND JAHR = 2025"));
}

TEST_F(MonatsabschlussModul, AClientWithoutFirmsClosesNothingAndReturnsZero)
{
    dm->SetJahrMandant(2025, 7);
    const QVariantList vorher = abschluss();
    EXPECT_EQ(dm->MakeMonatsabschluss(7), 0);
    dm->Save();
    EXPECT_EQ(abschluss(), vorher);
}

TEST_F(MonatsabschlussModul, TheReportCatalogueMakesItByItsType)
{
    const TReportModuleCreator erzeugen = GetReportModuleClass(1300);
    ASSERT_TRUE(erzeugen);
    std::unique_ptr<TDMFRBasis> modul(erzeugen(nullptr));
    EXPECT_TRUE(dynamic_cast<TDMFRMonatsabschluss*>(modul.get()));
}
