// The object pools on a real database: filling from lists and data sets with the "nicht leer" question,
// the list files, renumbering, the order, the standard pool and message 39.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/objects/DatenPool.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/core/CodePage.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests compare the recorded message boxes with this text as whole strings, so the \r\n breaks
// and the blanks before them are part of the expectation.
const QString kNichtLeer = QStringLiteral(
    "ACHTUNG: \r\nDas angegebene Pool ist nicht leer. \r\nSoll das Pool vor der Befüllung gelöscht werden ?");
const QString kWeitermachen = QStringLiteral("Fehler beim Hinzufügen eines Objekts zum Pool !\r\nWeitermachen ?");

// The rows are inserted once for the suite, while owner and dir are new for each test. Tests set
// answer before the call that may ask, and read the texts shown from boxes.
class PoolTest : public CustomerDatabaseTest
{
public:
    // This static function hides the one of the base class, so the base version has to be called
    // explicitly, and first, because temp is used right after it.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        // The expected results rest on these links: K1 has W1 (Gruber) and W2 (Moser), K2 has W3
        // (Aigner) and W4 (Zangerl). Invoice 2026-1 covers W1 and W2, 2026-2 covers only W4, so W3
        // is on no invoice. Only W1 has a flat amount. Pool 100 is written with UPDATE OR INSERT,
        // which works whether or not that row already exists.
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9301, '6020', 'Innsbruck')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9302, 'Anichstraße', 9301)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9303, 'Gruber', 9302, 4)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9304, 'Moser', 9302, 6)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9305, 'Aigner', 9302, 8)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9306, 'Zangerl', 9302, 9)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9307, 'K1', 9303)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9308, 'K2', 9304)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, PAUSCHALBETRAG) VALUES (9311, 'W1', 'K1', 9303, 100)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9312, 'W2', 'K1', 9304)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9313, 'W3', 'K2', 9305)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9314, 'W4', 'K2', 9306)",
                 "INSERT INTO RECHNUNG (ID, JAHR, RENR, KUNDE) VALUES (9321, 2026, '2026-1', 'K1')",
                 "INSERT INTO RECHNUNG (ID, JAHR, RENR, KUNDE) VALUES (9322, 2026, '2026-2', 'K2')",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('W1', 9321)",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('W2', 9321)",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('W4', 9322)",
                 "UPDATE OR INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (100, 'Standard') MATCHING (ID)"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    QTemporaryDir dir;

    // Fixture members are destroyed only after TearDown has returned, so without the explicit
    // reset the modules would outlive the base class's TearDown.
    void TearDown() override
    {
        owner.reset(); // the modules commit while the connection is still there
        CustomerDatabaseTest::TearDown();
    }

    // Every call creates another module under owner, so a test can hold several pools at once.
    // Tests use different names to keep their entries apart.
    TDMPool* pool(const QString& name)
    {
        auto* dm = CreateDataModule<TDMPool>(owner.get());
        dm->SelectPool(name);
        return dm;
    }
    // OBJEKT (and ";" SORTNR) of the current pool's entries in list order.
    static QStringList entries(TDMPool* dm, bool withSort = false)
    {
        QStringList list;
        data::DataSet* ds = dm->TAObjekte;
        // This moves the cursor of the module's own data set and leaves it at the end. A caller
        // that needs a certain record afterwards has to position again.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QString line = ds->FieldByName(QStringLiteral("OBJEKT"))->AsString();
            if (withSort) line += u';' + ds->FieldByName(QStringLiteral("SORTNR"))->AsString();
            list << line;
        }
        return list;
    }
    // Content is written as raw bytes without the Text flag, so the test alone decides on line
    // ends and code page. The QFile destructor closes and flushes the file before the caller gets
    // the path.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
};

TEST_F(PoolTest, ListLinesAreSplitAtTheirFirstSemicolon)
{
    // Only the first semicolon separates, so "1;2;3" gives "1" and "2;3". A sort part is cut to
    // ten characters, blank lines give no entry, and both \r\n and \n end a line. The byte 0xD6 is
    // Ö in the Windows-1252 code page; its literal is split because the following 1 would
    // otherwise be read as part of the hex escape.
    const struct
    {
        const char* content;
        QList<TPoolListLine> lines;
    } cases[] = {
        {"123;", {{"123", ""}}},
        {"123", {{"123", ""}}},
        {"123;45\r\nW 7;10\n\n", {{"123", "45"}, {"W 7", "10"}}},
        {"1;2;3", {{"1", "2;3"}}},
        {"9;12345678901234", {{"9", "1234567890"}}},
        {"\xd6" "1;5\r\n", {{QStringLiteral("Ö1"), "5"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePoolList(QByteArray(c.content)), c.lines) << c.content;
    // Writing keeps the semicolon even when the sort part is empty and ends each line with \r\n,
    // so "W2;" parses back to the same entry.
    EXPECT_EQ(FormatPoolList({{QStringLiteral("Ö1"), "5"}, {"W2", ""}}), QByteArray("\xd6" "1;5\r\nW2;\r\n"));
    EXPECT_EQ(PoolNameOfListFile(QStringLiteral("/daten/Nachkehrung.2024.lis")), QStringLiteral("Nachkehrung"));
}

TEST_F(PoolTest, SavedEntriesLoadBackIntoAnEmptyPoolInThePoolsOrder)
{
    TDMPool* dm = pool(QStringLiteral("Runde"));
    // The list order 3, 1, 2 differs from the sort numbers on purpose: the file can only come out
    // as W1, W2, W3 if the stored SORTNR decides.
    dm->FillFromList({QStringLiteral("W3;30"), QStringLiteral("W1;10"), QStringLiteral("W2;20")}, QStringLiteral("OBJEKT"));
    dm->Save();
    dm->SetOrderString(QString()); // reopens in the stored sort order
    const QString path = dir.filePath(QStringLiteral("Leer.lis"));
    dm->SaveToListFile(path);
    EXPECT_EQ(boxes.last(), QStringLiteral("Die Liste wurde gespeichert"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("W1;10\r\nW2;20\r\nW3;30\r\n"));

    // No pool is selected here. LoadFromListFile takes the name "Leer" from the file name, which
    // the check of BEZEICHNUNG confirms.
    TDMPool* other = CreateDataModule<TDMPool>(owner.get());
    other->LoadFromListFile(path);
    EXPECT_EQ(other->TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString(), QStringLiteral("Leer"));
    EXPECT_EQ(entries(other, true), (QStringList{"W1;10", "W2;20", "W3;30"}));
}

TEST_F(PoolTest, AFileNameWithTwoDotsFillsOrCreatesThePoolBeforeTheFirstDot)
{
    TDMPool* dm = CreateDataModule<TDMPool>(owner.get());
    // Both names are cut at the first dot to "Nachkehrung", so the second file adds W2 to the pool
    // that already holds W1 instead of making a second POOL row.
    dm->LoadFromListFile(file(QStringLiteral("Nachkehrung.2024.lis"), "W1\r\n"));
    dm->LoadFromListFile(file(QStringLiteral("Nachkehrung.2025.lis"), "W2;\n"));
    dm->Save();
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM POOL WHERE BEZEICHNUNG = 'Nachkehrung'")), QVariantList{1});
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString(), QStringLiteral("Nachkehrung"));
    EXPECT_EQ(entries(dm), (QStringList{"W1", "W2"}));
}

TEST_F(PoolTest, ANumberWithOrWithoutSemicolonLoadsWithoutSortNumber)
{
    TDMPool* dm = CreateDataModule<TDMPool>(owner.get());
    dm->LoadFromListFile(file(QStringLiteral("Ohne.lis"), "W1;\r\nW2\r\n"));
    EXPECT_EQ(entries(dm), (QStringList{"W1", "W2"}));
    for (data::DataSet* ds = dm->TAObjekte; !ds->Eof(); ds->Next())
        EXPECT_TRUE(ds->FieldByName(QStringLiteral("SORTNR"))->IsNull());
}

TEST_F(PoolTest, TheNichtLeerAnswerDecidesWhatHappensToTheEntries)
{
    const struct
    {
        int answer;
        QStringList result;
    } cases[] = {
        {mrYes, {"W2", "W3"}},       // emptied first
        {mrNo, {"W1", "W2", "W3"}},  // kept, duplicates checked
        {mrCancel, {"W1", "W2", "W3"}}, // kept, the key drops the duplicate silently
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new pool for each answer keeps the entries of one case out of the next.
        TDMPool* dm = pool(QStringLiteral("Frage%1").arg(++n));
        dm->AddObjekt(QStringLiteral("W1"));
        dm->AddObjekt(QStringLiteral("W2"));
        // Drops whatever was recorded so far, so that the check below sees only the boxes of the
        // filling. It expects exactly one, which means the duplicate W2 raises no second box under
        // any of the three answers.
        boxes.clear();
        answer = c.answer;
        dm->FillFromList({QStringLiteral("W2"), QStringLiteral("W3")}, QStringLiteral("OBJEKT"));
        EXPECT_EQ(boxes, QStringList{kNichtLeer}) << c.answer;
        dm->Save();
        EXPECT_EQ(entries(dm), c.result) << c.answer;
    }
}

TEST_F(PoolTest, InvoicesAndCustomersAddTheirProperties)
{
    // With an empty field name the filling works from the record's own fields, KUNDE and RENR
    // here. 2026-1 leads to W1 and W2, 2026-2 to W4. W3 belongs to K2 too but must not appear,
    // which shows that the invoice counts and not just the customer.
    data::MemTable invoices;
    invoices.FieldDefs().Add(QStringLiteral("KUNDE"), data::FieldType::String, 10);
    invoices.FieldDefs().Add(QStringLiteral("RENR"), data::FieldType::String, 21);
    invoices.CreateDataSet();
    invoices.AppendRecord({QStringLiteral("K1"), QStringLiteral("2026-1")});
    invoices.AppendRecord({QStringLiteral("K2"), QStringLiteral("2026-2")});
    invoices.Last();
    TDMPool* dm = pool(QStringLiteral("Rechnungen"));
    dm->FillFromDataSet(&invoices, QString());
    EXPECT_EQ(entries(dm), (QStringList{"W1", "W2", "W4"}));
    EXPECT_EQ(invoices.FieldByName(QStringLiteral("RENR"))->AsString(), QStringLiteral("2026-2")); // position kept

    TDMPool* kunden = pool(QStringLiteral("Kunden"));
    // The field name KUNDE makes the line a customer number: K2 expands to its properties W3 and
    // W4, and the text after the semicolon does not get in the way.
    kunden->FillFromList({QStringLiteral("K2;egal")}, QStringLiteral("KUNDE"));
    EXPECT_EQ(entries(kunden), (QStringList{"W3", "W4"}));
}

TEST_F(PoolTest, AFailedEntryIsAskedOnceAndNoStopsTheFilling)
{
    const QString tooLong = QStringLiteral("X1234567890");
    TDMPool* dm = pool(QStringLiteral("Fehler"));
    answer = mrYes;
    // Two entries fail here, the number of eleven characters and the sort part "abc". The first
    // one brings the question, Yes carries on, and W3 is then left out without asking again, so
    // one box and W1 and W2 remain.
    dm->FillFromList({tooLong, QStringLiteral("W1"), QStringLiteral("W3;abc"), QStringLiteral("W2")},
                     QStringLiteral("OBJEKT"));
    EXPECT_EQ(boxes, QStringList{kWeitermachen});
    EXPECT_EQ(entries(dm), (QStringList{"W1", "W2"}));

    TDMPool* stop = pool(QStringLiteral("Stop"));
    boxes.clear();
    answer = mrNo;
    // No ends the filling at the failed entry: W1, added before it, stays, and W2 after it is
    // never reached.
    stop->FillFromList({QStringLiteral("W1"), tooLong, QStringLiteral("W2")}, QStringLiteral("OBJEKT"));
    EXPECT_EQ(boxes, QStringList{kWeitermachen});
    EXPECT_EQ(entries(stop), QStringList{"W1"});
}

TEST_F(PoolTest, RenumberGivesStepMultiplesInListOrder)
{
    TDMPool* dm = pool(QStringLiteral("Nummern"));
    dm->FillFromList({QStringLiteral("W4"), QStringLiteral("W3"), QStringLiteral("W2"), QStringLiteral("W1")},
                     QStringLiteral("OBJEKT"));
    // The order is set before renumbering because Renumber follows the list as it is currently
    // sorted, not the sequence in which the entries were added.
    dm->SetOrderString(QStringLiteral("NAME1 DESC"));
    dm->Renumber(10);
    dm->Save();
    // Zangerl, Moser, Gruber, Aigner
    EXPECT_EQ(entries(dm, true), (QStringList{"W4;10", "W2;20", "W1;30", "W3;40"}));
}

TEST_F(PoolTest, TheOrderTakesOnlyListFieldsAndIsStoredWithThePool)
{
    TDMPool* dm = pool(QStringLiteral("Sortiert"));
    dm->FillFromList({QStringLiteral("W1"), QStringLiteral("W4"), QStringLiteral("W3")}, QStringLiteral("OBJEKT"));
    QStringList shown;
    // Records the number of order fields at each change: 1 after setting, 1 after toggling, 0
    // after clearing.
    dm->OnOrderChange = [&](const TOrderStringList& order) { shown << QString::number(order.count()); };
    // Of the three parts between the commas only the first names a list field; the other two are
    // dropped and do not reach the stored string.
    dm->SetOrderString(QStringLiteral("NAME1 DESC, 1=1; DELETE FROM POOL,BOGUS"));
    EXPECT_EQ(dm->OrderString(), QStringLiteral("NAME1 DESC"));
    EXPECT_EQ(entries(dm), (QStringList{"W4", "W1", "W3"}));
    // Toggling turns the descending field to ascending, which is stored as the bare name "NAME1".
    // Clearing the order later stores NULL rather than an empty string.
    dm->ToggleOrderField(QStringLiteral("NAME1"));
    dm->Save();
    EXPECT_EQ(entries(dm), (QStringList{"W3", "W1", "W4"}));
    EXPECT_EQ(committed(s("SELECT ORDERSTRING FROM POOL WHERE BEZEICHNUNG = 'Sortiert'")), QVariantList{"NAME1"});
    dm->ClearOrder();
    dm->Save();
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM POOL WHERE BEZEICHNUNG = 'Sortiert' AND ORDERSTRING IS NULL")),
              QVariantList{1});
    EXPECT_EQ(shown, (QStringList{"1", "1", "0"}));
}

TEST_F(PoolTest, TheFlatAmountIsShownWithTheInstallationsVat)
{
    // The rate is a global setting, not part of the pool. With 10 percent the stored 100 of W1 is
    // shown as 110.
    SetInstallationUstProz(10);
    TDMPool* dm = pool(QStringLiteral("Brutto"));
    dm->AddObjekt(QStringLiteral("W1"));
    EXPECT_DOUBLE_EQ(dm->TAObjekte->FieldByName(QStringLiteral("PAUSCHALBETRAG"))->AsFloat(), 110.0);
    // Sets the rate to 20 for the tests that follow. EXPECT above does not leave the test on
    // failure, as ASSERT would, so this line is still reached.
    SetInstallationUstProz(20);
}

TEST_F(PoolTest, TheStandardPoolCannotBeDeleted)
{
    TDMPool* dm = pool(QStringLiteral("Standard"));
    // Makes sure the name led to the protected ID. The test stops here otherwise, since deleting
    // some other pool would prove nothing.
    ASSERT_EQ(dm->CurrentPoolID().toInt(), TDMPool::StandardPool);
    try {
        dm->DeletePool();
        FAIL() << "deleted";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Standard-Pool darf nicht gelöscht werden !"));
    }
    TDMPool* other = pool(QStringLiteral("Weg"));
    other->DeletePool();
    other->Save();
    // The one expected row is pool 100. The deletion of "Weg" needs the Save before it to show up
    // in the committed data.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM POOL WHERE ID = 100 OR BEZEICHNUNG = 'Weg'")), QVariantList{1});
}

TEST_F(PoolTest, EveryPoolModuleAnswersMessage39AndAnEmptyNumberWarns)
{
    TDMPool* first = pool(QStringLiteral("Eins"));
    TDMPool* second = pool(QStringLiteral("Zwei"));
    // The message goes to all pool modules, and each adds W3 to its own current pool.
    SendProgramMessage(MSG_ADD_TO_POOL, QStringLiteral("W3"), nullptr);
    SendProgramMessage(MSG_ADD_TO_POOL, QStringLiteral("W3"), nullptr); // the duplicate goes silently
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(entries(first), QStringList{"W3"});
    EXPECT_EQ(entries(second), QStringList{"W3"});
    // From here on one module is left to answer, so each message below gives one box. A deleted
    // QObject child leaves its parent's list, so owner does not delete it again.
    delete second;

    // An empty string and an invalid variant both count as a missing number, hence the same
    // warning twice.
    SendProgramMessage(MSG_ADD_TO_POOL, QString(), nullptr);
    SendProgramMessage(MSG_ADD_TO_POOL, QVariant(), nullptr);
    EXPECT_EQ(boxes, QStringList(2, QStringLiteral("Keine ObjektNr ! --> Kann nicht hinzugefügt werden !")));
    boxes.clear();
    SendProgramMessage(MSG_ADD_TO_POOL, QStringLiteral("W1234567890"), nullptr); // told, not asked
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Die Objektnummer \"W1234567890\" ist zu lang.")});
    EXPECT_EQ(entries(first), QStringList{"W3"});
}

} // namespace
