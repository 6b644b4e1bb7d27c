// Records that a data set holds packed, as a database data set reads them, behave as records held as
// lists of values: the same values and texts, searches, order, filters, bookmarks and edits. Each test
// runs the same steps on a memory table and on a data set of packed records and compares.
#include "platform/core/PackedRecords.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>

using namespace data;

namespace {

// A stand-in for a database data set: it packs its rows as the database data set does and hands them
// over in batches, as the cursor needs them.
class PackedRowSource : public DataSet
{
public:
    QList<QVariantList> rows;
    int fetched = 0;

    const QVariantList* Materialized() { return CurrentRowValues(); }

protected:
    void InternalOpen() override { fetched = 0; }
    bool FetchMore(int count) override
    {
        int n = 0;
        for (; n < count && fetched < rows.size(); ++n) {
            const QVariantList& values = rows.at(fetched++);
            Records().BeginRecord(int(values.size()));
            for (int i = 0; i < values.size(); ++i)
                Records().SetValue(i, values.at(i));
            AppendFetchedRecord(Records().EndRecord());
        }
        return n > 0;
    }
    bool AllRecordsFetched() const override { return fetched >= rows.size(); }
};

void defineColumns(DataSet& ds)
{
    ds.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 40);
    ds.FieldDefs().Add(QStringLiteral("ORT"), FieldType::String, 20);
    ds.FieldDefs().Add(QStringLiteral("BETRAG"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("DATUM"), FieldType::DateTime);
    ds.FieldDefs().Add(QStringLiteral("AKTIV"), FieldType::Boolean);
}

QVariantList row(int id, const QString& name, const QString& ort, QVariant betrag, QVariant datum,
                 QVariant aktiv)
{
    return {id,
            name.isNull() ? QVariant() : QVariant(name),
            ort.isNull() ? QVariant() : QVariant(ort),
            betrag,
            datum,
            aktiv};
}

QDateTime tag(int d)
{
    return QDateTime(QDate(2024, 1, 1).addDays(d), QTime(d % 24, 0));
}

// Names whose case folds in ways that Latin-1 does not show: the micro sign folds to the Greek mu, "ÿ"
// is the small form of a letter outside Latin-1, "ß" has no capital of its own.
QList<QVariantList> sampleRows()
{
    return {
        row(1, QStringLiteral("Müller Anna"), QStringLiteral("Wien"), 12.5, tag(3), true),
        row(2, QStringLiteral("MÜLLER Bernd"), QStringLiteral("Graz"), QVariant(), tag(1), false),
        row(3, QStringLiteral("Straße 1"), QStringLiteral("Wien"), 7.25, QVariant(), true),
        row(4, QStringLiteral("µ-Technik"), QStringLiteral("Linz"), 100.0, tag(9), QVariant()),
        row(5, QStringLiteral("Ÿvonne ÿ"), QStringLiteral("Wien"), -3.0, tag(2), false),
        row(6, QString(), QString(), QVariant(), QVariant(), QVariant()),
        row(7, QStringLiteral(""), QStringLiteral("Graz"), 0.0, tag(5), true),
        row(8, QStringLiteral("Preis 12 € – Ωmega"), QStringLiteral("Salzburg"), 1.0, tag(4), true),
        row(9, QStringLiteral("anna"), QStringLiteral("Wien"), 12.5, tag(3), true),
        row(10, QStringLiteral("Ärger GmbH"), QStringLiteral("Linz"), 50.0, tag(7), false),
        row(11, QStringLiteral("ärger gmbh"), QStringLiteral("Wien"), 50.0, tag(8), true),
        row(12, QStringLiteral("Zeta"), QStringLiteral("Wien"), 2.0, tag(6), false),
    };
}

class PackedRowsTest : public ::testing::Test
{
public:
    MemTable list;
    PackedRowSource packed;

    void SetUp() override
    {
        defineColumns(list);
        defineColumns(packed);
        list.Open();
        for (const QVariantList& r : sampleRows())
            list.AppendRecord(r);
        list.First();
        packed.rows = sampleRows();
        packed.Open();
    }

    static int id(DataSet& ds) { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    // Every field's value, display text and edit text of every record, in the order of the data set.
    static QStringList contents(DataSet& ds)
    {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            for (Field* f : ds.Fields()) {
                const QVariant v = f->Value();
                out << QStringLiteral("%1=%2/%3/%4|%5|%6")
                           .arg(f->FieldName(), QString::fromLatin1(v.typeName()), v.toString(),
                                QString::number(v.isNull()), f->DisplayText(), f->Text());
            }
        return out;
    }

    static QList<int> ids(DataSet& ds)
    {
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << id(ds);
        return out;
    }
};

} // namespace

TEST_F(PackedRowsTest, ValuesAndTextsAreThoseOfTheListedRecords)
{
    EXPECT_EQ(contents(packed), contents(list));
    EXPECT_EQ(packed.RecordCount(), list.RecordCount());
    // read back and forth over more records than are kept unpacked at a time
    for (int i : {12, 1, 7, 3, 11, 2, 9, 4, 10, 5, 8, 6, 1, 12}) {
        packed.SetRecNo(i);
        list.SetRecNo(i);
        ASSERT_EQ(id(packed), i);
        for (Field* f : packed.Fields())
            EXPECT_EQ(f->Value(), list.FieldByName(f->FieldName())->Value())
                << i << f->FieldName().toStdString();
    }
    // the records as a grid reads them, without moving
    packed.SetRecNo(2);
    for (int i = 0; i < packed.ViewCount(); ++i) {
        DataSet::RecordScope a(packed, i);
        DataSet::RecordScope b(list, i);
        for (Field* f : packed.Fields())
            EXPECT_EQ(f->DisplayText(), list.FieldByName(f->FieldName())->DisplayText()) << i;
    }
    EXPECT_EQ(id(packed), 2);
}

TEST_F(PackedRowsTest, SearchesFindTheSameRecords)
{
    struct Case
    {
        const char* fields;
        QVariant key;
        LocateOptions options;
    } cases[] = {
        {"NAME", QStringLiteral("Müller Anna"), {}},
        {"NAME", QStringLiteral("müller"), loPartialKey},
        {"NAME", QStringLiteral("müller"), loPartialKey | loCaseInsensitive},
        {"NAME", QStringLiteral("MÜLLER BERND"), loCaseInsensitive},
        {"NAME", QStringLiteral("STRASSE"), loCaseInsensitive | loPartialKey},
        {"NAME", QStringLiteral("straße"), loCaseInsensitive | loPartialKey},
        {"NAME", QStringLiteral("Μ-TECHNIK"), loCaseInsensitive}, // a capital Greek mu
        {"NAME", QStringLiteral("μ"), loCaseInsensitive | loPartialKey},
        {"NAME", QStringLiteral("ÿvonne Ÿ"), loCaseInsensitive},
        {"NAME", QStringLiteral("ÿ"), loPartialKey},
        {"NAME", QStringLiteral("preis 12 € – ω"), loCaseInsensitive | loPartialKey},
        {"NAME", QStringLiteral(""), {}},
        {"NAME", QStringLiteral(""), loPartialKey},
        {"NAME", QVariant(), {}},
        {"NAME", QStringLiteral("ärger"), loCaseInsensitive | loPartialKey},
        {"NAME", QStringLiteral("ärger gmbh"), {}},
        {"NAME", 12, {}},
        {"ORT", QStringLiteral("wien"), loCaseInsensitive},
        {"ORT;NAME", QVariantList{QStringLiteral("Wien"), QStringLiteral("an")}, loPartialKey},
        {"ID", QStringLiteral("8"), {}},
        {"ID", 8.0, {}},
        {"BETRAG", 50, {}},
        {"BETRAG", QVariant(), {}},
        {"DATUM", tag(7), {}},
        {"AKTIV", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.key.toString().toStdString());
        list.Last();
        packed.Last();
        const bool inList = list.Locate(QString::fromLatin1(c.fields), c.key, c.options);
        const bool inPacked = packed.Locate(QString::fromLatin1(c.fields), c.key, c.options);
        EXPECT_EQ(inPacked, inList);
        EXPECT_EQ(id(packed), id(list));
        EXPECT_EQ(packed.Lookup(QString::fromLatin1(c.fields), c.key, QStringLiteral("ID;NAME")),
                  list.Lookup(QString::fromLatin1(c.fields), c.key, QStringLiteral("ID;NAME")));
    }
}

TEST_F(PackedRowsTest, SortsAndFiltersGiveTheSameOrder)
{
    struct Sort
    {
        QStringList fields;
        QList<bool> ascending;
    } sorts[] = {
        {{QStringLiteral("NAME")}, {true}},
        {{QStringLiteral("ORT"), QStringLiteral("BETRAG")}, {true, false}},
        {{QStringLiteral("DATUM")}, {false}},
        {{QStringLiteral("AKTIV"), QStringLiteral("ID")}, {true, false}},
    };
    for (const Sort& s : sorts) {
        SCOPED_TRACE(s.fields.join(u';').toStdString());
        list.DoSort(s.fields, s.ascending);
        packed.DoSort(s.fields, s.ascending);
        EXPECT_EQ(ids(packed), ids(list));
        // a sorted search finds the same record
        const QVariant key = list.FieldByName(s.fields.first())->Value();
        EXPECT_EQ(packed.LocateEx(s.fields.first(), key, {}, true),
                  list.LocateEx(s.fields.first(), key, {}, true));
        EXPECT_EQ(id(packed), id(list));
    }
    for (const char* filter : {"ORT='Wien'", "BETRAG > 10", "NAME='M*'", "AKTIV=TRUE AND ORT<>'Wien'"}) {
        SCOPED_TRACE(filter);
        list.SetFilter(QString::fromUtf8(filter));
        packed.SetFilter(QString::fromUtf8(filter));
        list.SetFiltered(true);
        packed.SetFiltered(true);
        EXPECT_EQ(ids(packed), ids(list));
        list.SetFiltered(false);
        packed.SetFiltered(false);
    }
    const auto evenIds = [](DataSet& ds, bool& accept) {
        accept = ds.FieldByName(QStringLiteral("ID"))->AsInteger() % 2 == 0;
    };
    list.SetFilter(QString());
    packed.SetFilter(QString());
    list.OnFilterRecord = evenIds;
    packed.OnFilterRecord = evenIds;
    list.SetFiltered(true);
    packed.SetFiltered(true);
    EXPECT_EQ(ids(packed), ids(list));
    QList<int> shown = ids(packed);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<int>{2, 4, 6, 8, 10, 12}));
}

// The text a filter reads where the record holds it is the field's text, on both stores, while the filter
// runs, while browsing and in an edit; a null, a value of another type and a calculated value hand over
// none, so that the reader falls back to the field's text.
TEST_F(PackedRowsTest, HeldTextsAreTheFieldsTexts)
{
    // What HeldText hands over for every field of the record the fields read, "-" for none.
    const auto heldTexts = [](DataSet& ds) {
        QStringList out;
        for (const Field* f : ds.Fields()) {
            QStringView utf16;
            QLatin1StringView latin1;
            bool latin1Form = false;
            if (!f->HeldText(utf16, latin1, latin1Form))
                out << QStringLiteral("-");
            else
                out << (latin1Form ? QString(latin1) : utf16.toString());
        }
        return out;
    };
    const auto fieldTexts = [](DataSet& ds) {
        QStringList out;
        for (const Field* f : ds.Fields())
            out << (f->DataType() == FieldType::String && !f->IsNull() ? f->AsString() : QStringLiteral("-"));
        return out;
    };
    for (DataSet* ds : {static_cast<DataSet*>(&list), static_cast<DataSet*>(&packed)}) {
        SCOPED_TRACE(ds == &list ? "list" : "packed");
        int filtered = 0;
        ds->OnFilterRecord = [&](DataSet& d, bool& accept) {
            EXPECT_EQ(heldTexts(d), fieldTexts(d)) << id(d);
            ++filtered;
            accept = true;
        };
        ds->SetFiltered(true);
        EXPECT_EQ(filtered, 12);
        for (ds->First(); !ds->Eof(); ds->Next())
            EXPECT_EQ(heldTexts(*ds), fieldTexts(*ds)) << id(*ds);
        ds->SetRecNo(8);
        ds->Edit();
        ds->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Łukasz"));
        ds->FieldByName(QStringLiteral("ORT"))->Clear();
        EXPECT_EQ(heldTexts(*ds), (QStringList{QStringLiteral("-"), QStringLiteral("Łukasz"), QStringLiteral("-"),
                                               QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
        ds->Cancel();
        ds->OnFilterRecord = nullptr;
        ds->SetFiltered(false);
    }
    // a packed text outside Latin-1 is handed over in UTF-16, one inside it in one byte per character
    packed.SetRecNo(8);
    QStringView utf16;
    QLatin1StringView latin1;
    bool latin1Form = true;
    packed.OnFilterRecord = [&](DataSet& d, bool& accept) {
        accept = true;
        if (id(d) == 8) {
            ASSERT_TRUE(d.FieldByName(QStringLiteral("NAME"))->HeldText(utf16, latin1, latin1Form));
            EXPECT_FALSE(latin1Form);
            ASSERT_TRUE(d.FieldByName(QStringLiteral("ORT"))->HeldText(utf16, latin1, latin1Form));
            EXPECT_TRUE(latin1Form);
        }
    };
    packed.SetFiltered(true);
}

TEST_F(PackedRowsTest, EditsDeletesAndBookmarksWorkOnPackedRecords)
{
    for (DataSet* ds : {static_cast<DataSet*>(&list), static_cast<DataSet*>(&packed)}) {
        ds->Locate(QStringLiteral("ID"), 5);
        const Bookmark b = ds->GetBookmark();
        ds->Locate(QStringLiteral("ID"), 3);
        ds->Edit();
        EXPECT_EQ(ds->FieldByName(QStringLiteral("NAME"))->OldValue(), QVariant(QStringLiteral("Straße 1")));
        ds->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Gasse 2"));
        ds->Post();
        ds->Locate(QStringLiteral("ID"), 9);
        ds->Edit();
        ds->FieldByName(QStringLiteral("ORT"))->SetAsString(QStringLiteral("Bregenz"));
        ds->Cancel();
        ds->Locate(QStringLiteral("ID"), 7);
        ds->Delete();
        ds->GotoBookmark(b);
        EXPECT_EQ(id(*ds), 5);
        ds->Insert();
        ds->FieldByName(QStringLiteral("ID"))->SetAsInteger(13);
        ds->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Neu"));
        ds->Post();
    }
    EXPECT_EQ(contents(packed), contents(list));
    packed.Locate(QStringLiteral("ID"), 3);
    EXPECT_EQ(packed.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Gasse 2"));
    packed.Locate(QStringLiteral("ID"), 9);
    EXPECT_EQ(packed.FieldByName(QStringLiteral("ORT"))->AsString(), QStringLiteral("Wien"));
    EXPECT_FALSE(packed.Locate(QStringLiteral("ID"), 7));
    // a subclass that asks for the current record as a list gets its values
    packed.Locate(QStringLiteral("ID"), 10);
    const QVariantList* values = packed.Materialized();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(*values, sampleRows().at(9));
    EXPECT_EQ(packed.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Ärger GmbH"));
}
