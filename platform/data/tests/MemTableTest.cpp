/*
 * Exercises the in-memory table: sorting, searching, filtering, copying and opening it from its
 * fields alone. The fixture fills a fresh table with five records for each of its tests, in an
 * order that is sorted by no column. The number in NR identifies a record in the expectations,
 * also where two names differ only in case.
 */
#include "platform/data/MemTable.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

class MemTableTest : public ::testing::Test
{
public:
    MemTable t;

    void SetUp() override
    {
        t.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 20);
        t.FieldDefs().Add(QStringLiteral("ORT"), FieldType::String, 20);
        t.FieldDefs().Add(QStringLiteral("NR"), FieldType::Integer);
        t.CreateDataSet();
        const struct
        {
            const char16_t* name;
            const char16_t* ort;
            int nr;
        } rows[] = {{u"Österreicher", u"Wien", 3},
                    {u"huber", u"Graz", 1},
                    {u"Huber", u"Wien", 2},
                    {u"Zach", u"Linz", 5},
                    {u"Adler", u"Graz", 4}};
        for (const auto& r : rows)
            t.AppendRecord({QString::fromUtf16(r.name), QString::fromUtf16(r.ort), r.nr});
    }

    // Reads one column in the current order and filter. It moves the cursor and leaves it behind
    // the last record, so a test that needs a current record afterwards has to position again.
    QStringList column(const char* name)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(QString::fromLatin1(name))->AsString();
        return out;
    }
};

} // namespace

TEST_F(MemTableTest, SortsStablyInGermanOrder)
{
    // "huber" and "Huber" rank as equal here and keep the order in which they were appended, and
    // "Ö" sorts with O, ahead of Z.
    t.SortOnFields(QStringLiteral("NAME"));
    EXPECT_EQ(column("NAME"), (QStringList{"Adler", "huber", "Huber", "Österreicher", "Zach"}));
    // Descending order does not reverse equal names: 1 still comes before 2.
    t.SortOnFields(QStringLiteral("NAME"), true, true);
    EXPECT_EQ(column("NR"), (QStringList{"5", "3", "1", "2", "4"}));
    // Each field has its own direction, true meaning ascending. Graz comes first with 4 before 1,
    // then Linz with 5, then Wien with 3 before 2.
    t.DoSort({QStringLiteral("ORT"), QStringLiteral("NR")}, {true, false});
    EXPECT_EQ(column("NR"), (QStringList{"4", "1", "5", "3", "2"}));
    EXPECT_TRUE(t.IsSortedOn(QStringLiteral("ort;nr")));
    // Needed because column() left the cursor at the end; the edit should hit the first record,
    // whose move from Graz to Zwettl breaks the order.
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("ORT"))->SetAsString(QStringLiteral("Zwettl"));
    t.Post();
    EXPECT_FALSE(t.IsSortedOn(QStringLiteral("ORT;NR"))); // an edited record may break the order
}

TEST_F(MemTableTest, LookupFindsTheSameRecordSortedOrNot)
{
    // Taken while the table is unsorted, as the reference. Once sorted, "huber" and "Huber" are
    // neighbours of equal rank, and the search must still tell them apart and return 2, not 1.
    const QVariant plain = t.Lookup(QStringLiteral("NAME"), QStringLiteral("Huber"), QStringLiteral("NR"));
    t.SortOnFields(QStringLiteral("NAME"));
    ASSERT_TRUE(t.IsSortedOn(QStringLiteral("NAME")));
    EXPECT_EQ(t.Lookup(QStringLiteral("NAME"), QStringLiteral("Huber"), QStringLiteral("NR")), plain);
    EXPECT_EQ(plain.toInt(), 2);
    EXPECT_FALSE(t.Lookup(QStringLiteral("NAME"), QStringLiteral("Maier"), QStringLiteral("NR")).isValid());
    EXPECT_TRUE(t.LocateEx(QStringLiteral("NAME"), QStringLiteral("huber"), {}, true));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NR"))->AsInteger(), 1);
}

TEST_F(MemTableTest, FiltersAndLocatesWithinTheFilter)
{
    t.SetFilter(QStringLiteral("ORT = 'Graz'"));
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_FALSE(t.Locate(QStringLiteral("NAME"), QStringLiteral("Zach")));
    EXPECT_TRUE(t.Locate(QStringLiteral("NAME"), QStringLiteral("adler"), loCaseInsensitive));
    // Record numbers count from 1 within the filter: of the two records from Graz, Adler is the
    // second.
    EXPECT_EQ(t.RecNo(), 2);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_EQ(t.RecNo(), 1); // switching the filter goes to the first record
}

TEST_F(MemTableTest, CopiesStructureAndRecords)
{
    MemTable copy;
    copy.CopyStructure(t);
    copy.CreateDataSet();
    // Moves the source away from its first record, so that the check after loading can notice a
    // cursor that was not put back.
    t.Locate(QStringLiteral("NR"), 5);
    EXPECT_EQ(copy.LoadFromDataSet(t), 5);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NR"))->AsInteger(), 5); // the source keeps its record
    EXPECT_EQ(copy.RecordCount(), 5);
    EXPECT_EQ(copy.FieldNames(), t.FieldNames());
    copy.Last();
    EXPECT_EQ(copy.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Adler"));
    copy.EmptyTable();
    EXPECT_TRUE(copy.Active());
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_THROW(copy.CopyStructure(t), EDatabaseError); // the structure changes only while closed
}

TEST(MemTable, PersistentFieldsDefineTheRecordWithoutDefinitions)
{
    MemTable t;
    // No FieldDefs are filled here. The fields added form the record in the order of these calls,
    // which is also the order of the values passed to AppendRecord.
    t.AddField<IntegerField>(QStringLiteral("ID"));
    auto* betrag = t.AddField<CurrencyField>(QStringLiteral("BETRAG"));
    t.Open();
    t.AppendRecord({1, 2.5});
    EXPECT_EQ(betrag->DisplayText(), QString::fromUtf16(u"2,50 €"));
    t.Close();
    t.Open();
    EXPECT_TRUE(t.IsEmpty()); // closing drops the records
}
