// The invoice selection wizards' look-up lists: the range lists by kind, the firms that have a bank
// account, the revenue groups and a year's bank collection runs as the wizard shows them.
#include "database/testing/ModuleDatabaseTest.h"

#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenWZRechnung.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ClassRegistry.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WizardParts.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class WZRechnungTest : public ModuleDatabaseTest
{
public:
    // The base set-up comes first because the loop needs its database. Rows that others refer to
    // go in before the rows naming them, such as ORT 9101 before its ADRESSE. Some rows are near
    // misses that a list must leave out: firm 2 has no BANK, 'Andere' shares WERT 91 with
    // 'Kehrungen' but differs in TYP and TYPWERT, and run 0 and a 2023 run stand beside runs 5 and
    // 12 of 2024.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : {
                 "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, NAME2, EMAIL) VALUES (9101, 'Ing.', 'Anna', "
                 "'Rauchfang', 'Kehrbetrieb', 'a@example.at')",
                 "INSERT INTO PERSON (ID, NAME1) VALUES (9102, 'Ohnebank')",
                 "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (99901, 'TESTATWW', 'Testbank')",
                 "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN) VALUES (9101, 99901, '12345', "
                 "'AT611904300234573201')",
                 "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK, VERZUGSZINSEN) VALUES (9101, 1, 9101, "
                 "9101, 4.5)",
                 "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (9102, 2, 9102, NULL)",
                 "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (9101, 3, 91, 1, 'Kehrungen')",
                 "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (9102, 4, 91, 2, 'Andere')",
                 "INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (9101, 2024, 0, '2024-05-03')",
                 "INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (9102, 2024, 5, '2024-05-03')",
                 "INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (9103, 2024, 12, '2024-05-03')",
                 "INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM) VALUES (9104, 2023, 7, '2023-02-01')",
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9101, '4020', 'Linz')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Kaminweg', 9101)",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<QObject> owner = std::make_unique<QObject>();

    // Goes through the registry by name instead of constructing the class, so the registration is
    // tested too. The result is null when the name is unknown or yields another type, so callers
    // check it before use.
    TDMWZRechnung* make()
    {
        RegisterBillingCoreClasses();
        TLookupModuleCreator create =
            ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZRechnung"));
        EXPECT_TRUE(create);
        return create ? dynamic_cast<TDMWZRechnung*>(create(owner.get())) : nullptr;
    }

    // Walks the open data set to its end and leaves it there, so a test that then needs one row
    // has to locate it. Trimming keeps padding out of the comparisons.
    static QStringList column(TZPDataSet* ds, const char* field)
    {
        QStringList values;
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->FieldByName(QString::fromLatin1(field))->AsString().trimmed();
        return values;
    }
};

TEST_F(WZRechnungTest, RangeKindsSetTheListAndOpenAllButTheInvoiceNumber)
{
    TDMWZRechnung* dm = make();
    ASSERT_NE(dm, nullptr);
    struct Case
    {
        int kind;
        const char* field;
        // Null means that only the presence of the field is checked.
        const char* expected;
    };
    const Case cases[] = {
        {4, "KUNDE", nullptr}, {5, "NAME1", nullptr}, {6, "STRASSE", "Kaminweg"}, {7, "ORT", "Linz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // One module serves the kinds in turn, so each call has to replace the list and fields of
        // the one before.
        dm->PrepareMaster(c.kind);
        ASSERT_TRUE(dm->TAMaster->Active());
        ASSERT_NE(dm->TAMaster->FindField(QString::fromLatin1(c.field)), nullptr);
        if (c.expected) EXPECT_TRUE(column(dm->TAMaster, c.field).contains(QString::fromUtf8(c.expected)));
    }

    // This list depends on three parameters, so it is prepared but stays closed until the caller
    // has filled them.
    dm->PrepareMaster(3);
    EXPECT_FALSE(dm->TAMaster->Active());
    EXPECT_TRUE(dm->TAMaster->SelectSQL().contains(QStringLiteral("Rechnr=:RechNr")));
    for (const char* name : {"JAHR", "FIRMA", "RECHNR"}) {
        auto* param = dm->TAMaster->FindParam(QString::fromLatin1(name));
        ASSERT_NE(param, nullptr) << name;
        EXPECT_TRUE(param->IsNull()) << name;
    }
    // The fixture inserts no invoice, so the result is empty; opening it still proves that the
    // query runs and delivers its columns.
    dm->TAMaster->FindParam(QStringLiteral("JAHR"))->SetAsInteger(2024);
    dm->TAMaster->FindParam(QStringLiteral("FIRMA"))->SetAsInteger(1);
    dm->TAMaster->FindParam(QStringLiteral("RECHNR"))->SetAsInteger(1);
    dm->TAMaster->Open();
    EXPECT_TRUE(dm->TAMaster->Eof());
    EXPECT_NE(dm->TAMaster->FindField(QStringLiteral("KUNDETITELNAME")), nullptr);

    // A kind without a list leaves the master empty and closed.
    dm->PrepareMaster(1);
    // The kind 3 query was still open, so the call had to close it as well as clear its text.
    EXPECT_FALSE(dm->TAMaster->Active());
    EXPECT_TRUE(dm->TAMaster->SelectSQL().isEmpty());
}

TEST_F(WZRechnungTest, OpenMasterListsFirmsWithBankAccountAndRevenueGroups)
{
    TDMWZRechnung* dm = make();
    ASSERT_NE(dm, nullptr);
    dm->OpenMaster();
    EXPECT_FALSE(dm->TAMaster->Active());
    ASSERT_TRUE(dm->TAFirma->Active());
    const QStringList firms = column(dm->TAFirma, "BEZEICHNUNG");
    EXPECT_TRUE(firms.contains(QStringLiteral("1")));
    EXPECT_FALSE(firms.contains(QStringLiteral("2")));
    // Reading the column left the cursor at the end, so firm 1 is located before its fields are
    // read.
    ASSERT_TRUE(dm->TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), 1));
    // TITELNAME joins TITEL, VORNAME and NAME1; the person's NAME2, 'Kehrbetrieb', is not part of
    // it.
    EXPECT_EQ(dm->TAFirma->FieldByName(QStringLiteral("TITELNAME"))->AsString().trimmed(),
              QStringLiteral("Ing. Anna Rauchfang"));
    EXPECT_EQ(dm->TAFirma->FieldByName(QStringLiteral("SWIFT"))->AsString(), QStringLiteral("TESTATWW"));
    EXPECT_EQ(dm->TAFirma->FieldByName(QStringLiteral("IBAN"))->AsString(),
              QStringLiteral("AT611904300234573201"));
    ASSERT_TRUE(dm->TAErtragsgruppe->Active());
    // Comparing the whole list, not just looking for one entry, shows that 'Andere' is left out.
    EXPECT_EQ(column(dm->TAErtragsgruppe, "NAME"), QStringList{QStringLiteral("Kehrungen")});
}

TEST_F(WZRechnungTest, BankCollectionRunsNewestFirstWithoutRunZero)
{
    TDMWZRechnung* dm = make();
    ASSERT_NE(dm, nullptr);
    dm->TABankeinzug->FindParam(QStringLiteral("JAHR"))->SetAsInteger(2024);
    dm->TABankeinzug->Open();
    // Both runs have the same date, so the run number decides, and it must sort as a number: as
    // text in descending order, 5 would come before 12. Run 0 and run 7 of 2023 must be missing.
    EXPECT_EQ(column(dm->TABankeinzug, "AUSWAHL"),
              (QStringList{QStringLiteral("12 - 03.05.2024"), QStringLiteral("5 - 03.05.2024")}));
}

} // namespace
