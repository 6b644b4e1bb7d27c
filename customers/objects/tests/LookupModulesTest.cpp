// The lookup modules of the property and customer selection wizards and the dialog that assigns another
// property, on a real database.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenChangeObjekt.h"
#include "customers/objects/DatenWZObjekt.h"
#include "customers/objects/DialogChangeObjekt.h"
#include "customers/objects/ObjectClasses.h"
#include "customers/persons/DatenWZKunde.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDate>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Returns one column of all rows in the order the dataset delivers them, so callers can check the
// sorting as well as the content. The walk starts with First() wherever the cursor stood and
// leaves it behind the last row. Trimming keeps padding blanks of fixed-length columns out of the
// comparisons.
QStringList columnValues(data::DataSet* ds, int column = 0)
{
    QStringList values;
    for (ds->First(); !ds->Eof(); ds->Next())
        values << ds->Fields().at(column)->AsString().trimmed();
    return values;
}

class LookupModulesTest : public CustomerDatabaseTest
{
public:
    // Runs once for the whole suite, so every test here reads the same rows. The base version has
    // to run first, because temp, whose database takes the inserts, is used straight after it.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        // Rows that others refer to come first: places before addresses, then persons, customers
        // and properties. Several pairs are inserted against their alphabetical order, such as W2
        // before W1, K2 before K1 and Zuletzt before Altbau, so a list that merely follows the
        // insertion order fails the tests.
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (9201, '6020', 'Innsbruck', NULL)",
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9202, '6330', 'Kufstein')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT, GEBIET) VALUES (9203, 'Anichstraße', 9201, 'Nord')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT, GEBIET) VALUES (9204, 'Unterer Stadtplatz', 9202, 'Süd')",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9205, 'Gruber', 'Eva', 9203, 4)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9206, 'Moser', 'Karl', 9204, 11)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9207, 'K2', 9206)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9208, 'K1', 9205)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRBUCH) VALUES (9209, 'W2', 'K2', 9206, 'B')",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRBUCH) VALUES (9210, 'W1', 'K1', 9205, 'A')",
                 "INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (9211, 'Zuletzt')",
                 "INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (9212, 'Altbau')",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9213, 'Zweifamilienhaus', 18)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9214, 'Einfamilienhaus', 18)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9215, 'Heizöl', 4)",
                 "INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, TERMIN2) VALUES (9216, 3, 2026, '15.02.2026 10:00')",
                 "INSERT INTO ROUTE_TERMINE (ID, ROUTE, JAHR, TERMIN1, TERMIN5) VALUES (9217, 7, 2026, "
                 "'10.01.2026', '20.05.2026')",
                 "INSERT INTO BANK (BLZ, BANKNAME) VALUES (12000, 'Bank Austria')",
                 "INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (9218, 12000, '4711')"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    // Parent of the data modules a test creates. GoogleTest builds a new fixture object for each
    // test, so no module outlives the test that made it.
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
};

TEST_F(LookupModulesTest, EachRangeKindListsItsValuesAndAnUnknownKindNone)
{
    auto* dm = CreateDataModule<TDMWZObjekt>(owner.get());
    const struct
    {
        int kind;
        QStringList first; // values of the first column that must be there, in this order
    } cases[] = {
        {1, {"W1", "W2"}},   {5, {"W1", "W2"}},          {2, {"K1", "K2"}},
        {4, {"A", "B"}},     {6, {"Anichstraße", "Unterer Stadtplatz"}},
        {7, {"Nord", "Süd"}}, {8, {"Innsbruck", "Kufstein"}}, {10, {"Altbau", "Zuletzt"}},
    };
    for (const auto& c : cases) {
        // One module serves all kinds in turn, so each call also has to replace the selection that
        // the preceding kind left open.
        dm->PrepareMaster(c.kind);
        dm->OpenMaster();
        // For kind 10 the expected names stand in the second column; for the other kinds the first
        // column is compared.
        const QStringList values = columnValues(dm->TAMaster, c.kind == 10 ? 1 : 0);
        // The expected values must appear in this order, but other rows may lie between them. Each
        // search starts behind the last hit: if W1 is found at index 0, W2 is looked for from
        // index 1 on. A W2 sorted before W1 is therefore not found and gives -1.
        int from = 0;
        for (const QString& v : c.first) {
            const int at = values.indexOf(v, from);
            EXPECT_GE(at, 0) << "kind " << c.kind << ": " << v.toStdString();
            from = at + 1;
        }
    }
    // The dataset still carries the list of kind 10 here, so an unknown kind must close it and
    // clear its statement, and the following OpenMaster must not open it again.
    dm->PrepareMaster(11);
    dm->OpenMaster();
    EXPECT_FALSE(dm->TAMaster->Active());
    EXPECT_TRUE(dm->TAMaster->SelectSQL().trimmed().isEmpty());
}

TEST_F(LookupModulesTest, PickListsFollowTheirKind)
{
    auto* dm = CreateDataModule<TDMWZObjekt>(owner.get());
    dm->OpenEingabe(18);
    EXPECT_EQ(columnValues(dm->TAEingabe, 1), (QStringList{"Einfamilienhaus", "Zweifamilienhaus"}));
    // The second call on the same module must drop the entries of type 18. The comparison is
    // exact, so a leftover of the first list or a missing filter on the type would show.
    dm->OpenEingabe(4);
    EXPECT_EQ(columnValues(dm->TAEingabe, 1), QStringList{"Heizöl"});
}

TEST_F(LookupModulesTest, RoutesWithARoundDateInThePeriod)
{
    auto* dm = CreateDataModule<TDMWZObjekt>(owner.get());
    const struct
    {
        // The table names the start before the end, while GetRoutenImZeitraum takes the end first;
        // the call below swaps them.
        QDate von, bis;
        bool found;
        QString routen;
        int monat;
    } cases[] = {
        // The last day counts whole: the round at 10:00 on it is inside.
        {QDate(2026, 2, 1), QDate(2026, 2, 15), true, "(3)", 2},
        // Both routes; the later row's month wins.
        {QDate(2026, 2, 1), QDate(2026, 5, 31), true, "(3, 7)", 5},
        {QDate(2026, 1, 1), QDate(2026, 1, 31), true, "(7)", 1},
        {QDate(2030, 1, 1), QDate(2030, 12, 31), false, "", 0},
    };
    for (const auto& c : cases) {
        // Both results start with values that no case expects. The period in 2030 finds nothing
        // and must still reset them to an empty text and 0 instead of leaving "alt" and -1.
        QString routen = QStringLiteral("alt");
        int monat = -1;
        // Worked through for February to May 2026: route 3 has its second date on 15 February,
        // route 7 its fifth on 20 May, while route 7's January date lies outside. That gives "(3,
        // 7)" and month 5.
        EXPECT_EQ(dm->GetRoutenImZeitraum(routen, monat, c.bis, c.von), c.found) << c.von.toString().toStdString();
        EXPECT_EQ(routen, c.routen);
        EXPECT_EQ(monat, c.monat);
    }
}

TEST_F(LookupModulesTest, TariffRoutesAreCounted)
{
    execute("INSERT INTO TARIF (TARIFNR, NAME, ROUTE) VALUES ('RT1', 'a', 3)");
    execute("INSERT INTO TARIF (TARIFNR, NAME, ROUTE) VALUES ('RT2', 'b', 3)");
    execute("INSERT INTO TARIF (TARIFNR, NAME, ROUTE) VALUES ('RT3', 'c', 4)");
    auto* dm = CreateDataModule<TDMWZObjekt>(owner.get());
    // The expected number is read from the table itself, so tariffs that the database already
    // contains do not disturb the test. COUNT(DISTINCT) leaves out tariffs whose route is Null.
    EXPECT_EQ(dm->TarifRouten(), committed(QStringLiteral("SELECT COUNT(DISTINCT ROUTE) FROM TARIF")).value(0).toInt());
    // Routes 3, 3 and 4 were added, which makes two distinct ones. This lower bound keeps the
    // comparison above from passing with 0 on both sides.
    EXPECT_GE(dm->TarifRouten(), 2);
}

TEST_F(LookupModulesTest, CustomerLookupListsNumbersAndNamedBankAccounts)
{
    auto* dm = CreateDataModule<TDMWZKunde>(owner.get());
    // For customers the preparation alone already leaves the master list open. The bank accounts
    // and TAFirma are checked only after OpenMaster.
    dm->PrepareMaster(1);
    EXPECT_TRUE(dm->TAMaster->Active());
    const QStringList nummern = columnValues(dm->TAMaster);
    EXPECT_LT(nummern.indexOf(QStringLiteral("K1")), nummern.indexOf(QStringLiteral("K2")));
    // indexOf gives -1 for a missing value, and -1 would satisfy the order check above if K1 were
    // absent. A missing K2 fails that check by itself, because no index is below -1.
    EXPECT_GE(nummern.indexOf(QStringLiteral("K1")), 0);
    dm->OpenMaster();
    ASSERT_TRUE(dm->TABankkonto->Locate(QStringLiteral("ID"), 9218));
    // The text is put together from the account row and the name of its bank: code 12000, account
    // number 4711, then the name found through the code. The two blanks on either side of the
    // slash are part of the expected format.
    EXPECT_EQ(dm->TABankkonto->FieldByName(QStringLiteral("StrBankkonto"))->AsString(),
              QStringLiteral("12000 - 4711  /  Bank Austria"));
    EXPECT_TRUE(dm->TAFirma->Active());
}

TEST_F(LookupModulesTest, AssignDialogShowsTheChosenProperty)
{
    RegisterObjectClasses();
    // Creating a window by its class name relies on the registration in the line before. The cast
    // below then proves that the name leads to the dialog class itself and not just to some
    // widget.
    std::unique_ptr<QWidget> made(CreateWindowOfClass(QStringLiteral("TDlgChangeObjekt"), nullptr));
    ASSERT_NE(dynamic_cast<TDlgChangeObjekt*>(made.get()), nullptr);
    TDlgChangeObjekt dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Anderes Objekt zuweisen"));
    dlg.SetObjekt(QStringLiteral("W2"));
    EXPECT_EQ(dlg.CBObjekt->Text(), QStringLiteral("W2"));
    // The expected name comes from the same database function that formats search names, so the
    // test does not repeat its rules. W2 leads to occupant 9206, Karl Moser, and through his
    // address 9204 to the street and to place 9202.
    EXPECT_EQ(dlg.LAName->text(), committed(QStringLiteral("SELECT U_STR2SUCHNAME(NULL, 'Karl', 'Moser') FROM "
                                                          "RDB$DATABASE"))
                                      .value(0)
                                      .toString());
    EXPECT_EQ(dlg.LAAdresse->text(), QStringLiteral("Unterer Stadtplatz 11"));
    EXPECT_EQ(dlg.LAPlz->text(), QStringLiteral("6330"));
    EXPECT_EQ(dlg.LAOrt->text(), QStringLiteral("Kufstein"));
    // The labels describe the number the lookup shows, whatever the caller asked for.
    dlg.SetObjekt(QStringLiteral("X9"));
    // Two truth values are compared, so either outcome of the unknown number is accepted: the
    // lookup still shows W2 and the town is filled, or it shows something else and the town is
    // empty. Only a label that disagrees with the number fails.
    EXPECT_EQ(dlg.LAOrt->text().isEmpty(), dlg.CBObjekt->Text() != QStringLiteral("W2")) << dlg.CBObjekt->Text().toStdString();
}

} // namespace
