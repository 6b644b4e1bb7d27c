// The record holder on rows of OBJEKT in a real database, and the named text blocks of the string
// container.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPRecordHolder.h"
#include "foundation/data/ZPStringContainer.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The database is created once for the suite, while each test gets its own transaction, data set
// and holder. Rolling the transaction back removes the posted rows, so the tests do not see each
// other's records and can use the same ids.
class RecordHolderTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    // Initialised from the shared database, which works because SetUpTestSuite runs before the
    // first fixture object is built.
    fb::Transaction tr{temp->db(), fb::TransactionOptions::readCommitted(false)};
    TZPDataSet objekte;
    TZPDataSource source;
    TZPRecordHolder holder;
    int nextId = 9000;

    void SetUp() override
    {
        objekte.SetDatabase(&temp->db());
        objekte.SetTransaction(&tr);
        objekte.SetSelectSQL(QStringLiteral("SELECT ID, NUMMER, KUNDE, ALIQUOT, MODUS FROM OBJEKT ORDER BY ID"));
        objekte.SetInsertSQL(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, ALIQUOT, MODUS) "
                                            "VALUES (:ID, :NUMMER, :KUNDE, :ALIQUOT, :MODUS)"));
        objekte.SetUpdateSQL(QStringLiteral("UPDATE OBJEKT SET NUMMER = :NUMMER, KUNDE = :KUNDE, "
                                            "ALIQUOT = :ALIQUOT, MODUS = :MODUS WHERE ID = :OLD_ID"));
        source.SetDataSet(&objekte);
        objekte.Open();
        holder.SetDataSource(&source);
        // Each line is a field name with an optional kept value. GIBTSNICHT is not a column of the
        // query and must be passed over without an error; KUNDE starts with no value at all.
        holder.SetFieldNames({"MODUS=6", "ALIQUOT=N", "GIBTSNICHT=X", "KUNDE"});
    }
    void TearDown() override
    {
        // Closed while its transaction is still running, then the test's rows are discarded.
        objekte.Close();
        tr.rollback();
    }
    data::Field* field(const char* name) { return objekte.FieldByName(QString::fromLatin1(name)); }
    // Leaves the new record in insert state, so the caller still has to post or cancel it. ID and
    // NUMMER come from the counter, the first being 9001; the other fields show what the holder
    // filled in.
    void append()
    {
        objekte.Append();
        field("ID")->SetAsInteger(++nextId);
        field("NUMMER")->SetAsString(QString::number(nextId));
    }
};

// Follows the cycle of the holder: Append fills the new record from the list, and Post writes the
// record's values back into the list for the next one.
TEST_F(RecordHolderTest, ANewRecordGetsTheKeptValuesAndAPostedRecordKeepsItsOwn)
{
    append();
    EXPECT_EQ(field("MODUS")->AsString(), QStringLiteral("6"));
    EXPECT_EQ(field("ALIQUOT")->AsString(), QStringLiteral("N"));
    EXPECT_TRUE(field("KUNDE")->IsNull()) << "a line without a value pre-fills nothing";
    field("MODUS")->SetAsInteger(3);
    field("KUNDE")->SetAsString(QStringLiteral("K1"));
    objekte.Post();
    // The changed 3 and K1 have replaced the old entries, while the line of the unknown field
    // stays as it was.
    EXPECT_EQ(holder.FieldNames(), (QStringList{"MODUS=3", "ALIQUOT=N", "GIBTSNICHT=X", "KUNDE=K1"}));

    append();
    EXPECT_EQ(field("MODUS")->AsInteger(), 3);
    EXPECT_EQ(field("KUNDE")->AsString(), QStringLiteral("K1"));
    field("KUNDE")->Clear();
    objekte.Post();
    // Posting an empty field clears the kept value too; the name stays with nothing after the
    // equals sign.
    EXPECT_EQ(holder.FieldNames().last(), QStringLiteral("KUNDE="));

    // an empty kept value does not overwrite what the new record already has
    objekte.OnNewRecord = [](data::DataSet& ds) { ds.FieldByName(QStringLiteral("KUNDE"))->SetAsString(s("K9")); };
    append();
    EXPECT_EQ(field("KUNDE")->AsString(), QStringLiteral("K9"));
    // Cancelled rather than posted, so the record leaves no trace in the list.
    objekte.Cancel();
}

TEST_F(RecordHolderTest, WithStoreManuellTheValuesStayFixedDefaults)
{
    holder.SetStoreManuell(true);
    append();
    field("MODUS")->SetAsInteger(2);
    objekte.Post();
    // Posted with 2, yet the list still says 6: in this mode Post does not write back.
    EXPECT_EQ(holder.FieldNames().first(), QStringLiteral("MODUS=6"));
    append();
    EXPECT_EQ(field("MODUS")->AsInteger(), 6);
    objekte.Cancel();

    // The cancelled record is gone and the cursor is on the posted one again, so its 2 is taken
    // over.
    holder.Store(); // asked for: the current record's values
    EXPECT_EQ(holder.FieldNames().first(), QStringLiteral("MODUS=2"));

    // The list now holds MODUS=2, so an empty field shows that an inactive holder fills in
    // nothing.
    holder.SetActive(false);
    append();
    EXPECT_TRUE(field("MODUS")->IsNull());
    objekte.Cancel();
}

TEST(StringContainer, SectionsByNameUpToTheEndMarker)
{
    TZPStringContainer c;
    // The default end marker is the semicolon. The line "frei" lies after one block's marker and
    // before the next header, so it belongs to no section.
    c.SetStrings({"[Tagesliste]", "SELECT * FROM TERMIN", "WHERE DATUM = :D;", "frei", "[Zweite]",
                  "SELECT 2 FROM RDB$DATABASE;", "[OhneEnde]", "SELECT 1 FROM RDB$DATABASE"});
    // A section is the text between the closing bracket of its header and the end marker, which is
    // why each one starts with the line break after the header. Names match in any case, and an
    // empty text stands for not found.
    const struct
    {
        const char* name;
        const char* section;
    } cases[] = {
        {"Tagesliste", "\r\nSELECT * FROM TERMIN\r\nWHERE DATUM = :D"},
        {"TAGESLISTE", "\r\nSELECT * FROM TERMIN\r\nWHERE DATUM = :D"},
        {"tagesliste", "\r\nSELECT * FROM TERMIN\r\nWHERE DATUM = :D"},
        {"TERMIN", ""}, // only inside another block's text, never as a header
        {"Zweite", "\r\nSELECT 2 FROM RDB$DATABASE"},
        {"OhneEnde", ""}, // no end marker after it
        {"Fehlt", ""},
    };
    for (const auto& one : cases)
        EXPECT_EQ(c.GetSection(s(one.name)), QString::fromLatin1(one.section)) << one.name;
    // Headers are counted, with or without an end marker: OhneEnde is included although its text
    // cannot be fetched.
    EXPECT_EQ(c.Count(), 3);
    // The old entry proves that the list is replaced, not appended to.
    QStringList names{"alt"};
    c.GetSectionNames(names);
    EXPECT_EQ(names, (QStringList{"Tagesliste", "Zweite", "OhneEnde"}));

    c.SetEndKennung(QStringLiteral("ENDE"));
    c.SetStrings({"[A]", "SELECT ';' FROM X ENDE"});
    // With another marker the quoted semicolon is ordinary text. The space before ENDE stays, as
    // nothing is trimmed.
    EXPECT_EQ(c.GetSection(s("a")), QStringLiteral("\r\nSELECT ';' FROM X "));
    EXPECT_EQ(c.Count(), 1);
}

} // namespace
