// Packed records give back every value exactly as it was given: the same type, the same value, a null
// text as null and an empty one as empty; texts come out as Qt decodes them, wherever they lie.
#include "platform/core/PackedRecords.h"
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using data::PackedRecord;
using data::PackedRecords;

namespace {

// Equal in type, in value and, for texts and bytes, in being null.
void expectSame(const QVariant& got, const QVariant& want)
{
    // An ASSERT here leaves only this helper; the calling test goes on with its next value.
    ASSERT_EQ(got.isValid(), want.isValid());
    if (!want.isValid()) return;
    // QVariant's == converts between number types, so an int 42 equals a 64-bit 42; the type has
    // to be compared on its own.
    ASSERT_EQ(got.metaType(), want.metaType()) << got.typeName() << " / " << want.typeName();
    switch (want.typeId()) {
    case QMetaType::Double: {
        const double a = got.toDouble(), b = want.toDouble();
        // NaN is unequal even to itself, so it is tested by kind; the return below keeps doubles
        // away from the final ==.
        if (std::isnan(b)) {
            EXPECT_TRUE(std::isnan(a));
        } else {
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " / " << b; // also the sign of zero
        }
        return;
    }
    case QMetaType::QString:
        // Qt compares a null and an empty string as equal, so the null state needs its own check;
        // the same goes for QByteArray below.
        EXPECT_EQ(got.toString().isNull(), want.toString().isNull());
        break;
    case QMetaType::QByteArray:
        EXPECT_EQ(got.toByteArray().isNull(), want.toByteArray().isNull());
        break;
    default:
        break;
    }
    EXPECT_EQ(got, want);
}

struct Wert
{
    const char* name;
    QVariant value;
};

std::vector<Wert> werte()
{
    const QDate tag(2024, 2, 29);
    // The smallest int is written as a difference because 2147483648 does not fit an int. 70000 ä
    // take 70000 bytes at one byte each and 40000 € take 80000 in UTF-16, both above 65536. The
    // UTC time, the list and the amount have no typed setter that reads back as the same value, so
    // they need SetValue.
    return {
        {"null", QVariant()},
        {"int", QVariant(-2147483647 - 1)},
        {"int max", QVariant(2147483647)},
        {"longlong", QVariant(qlonglong(-9000000000000000000LL))},
        {"double", QVariant(1234.5678)},
        {"negative zero", QVariant(-0.0)},
        {"not a number", QVariant(std::nan(""))},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"date", QVariant(tag)},
        {"invalid date", QVariant(QDate())},
        {"time", QVariant(QTime(23, 59, 58, 999))},
        {"invalid time", QVariant(QTime())},
        {"date and time", QVariant(QDateTime(tag, QTime(7, 30, 15, 120)))},
        {"midnight", QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))},
        {"date and time in UTC", QVariant(QDateTime(tag, QTime(12, 0), Qt::UTC))},
        {"null text", QVariant(QString())},
        {"empty text", QVariant(QString(""))},
        {"text", QVariant(QStringLiteral("Hauptstraße 12"))},
        {"Latin-1 text", QVariant(QStringLiteral("Müller, Ärger, µ, ÿ"))},
        {"other text", QVariant(QStringLiteral("Preis 12 € – 𝄞"))},
        {"long text", QVariant(QString(300, u'x'))},
        {"long Latin-1 text", QVariant(QString(70000, u'ä'))},
        {"long other text", QVariant(QString(40000, u'€'))},
        {"null bytes", QVariant(QByteArray())},
        {"empty bytes", QVariant(QByteArray(""))},
        {"bytes", QVariant(QByteArray("a\0b\xff", 4))},
        {"list", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})},
        {"money", QVariant::fromValue(Currency::parse(QStringLiteral("12,34")))},
    };
}

} // namespace

TEST(PackedRecordsTest, EveryValueComesBackAsItWasGiven)
{
    const std::vector<Wert> cases = werte();
    PackedRecords store;
    // Each value alone, and all of them in one record (every second cell left null).
    std::vector<const PackedRecord*> single;
    // The pointers are kept while later records are written, so this also relies on a finished
    // record staying where it is.
    for (const Wert& w : cases) {
        store.BeginRecord(1);
        store.SetValue(0, w.value);
        single.push_back(store.EndRecord());
    }
    store.BeginRecord(int(2 * cases.size()));
    // Case i goes to cell 2i + 1, so case 0 lands in cell 1 and case 1 in cell 3; the even cells
    // are never set and must read as null beside filled neighbours.
    for (size_t i = 0; i < cases.size(); ++i)
        store.SetValue(int(2 * i + 1), cases[i].value);
    const PackedRecord* all = store.EndRecord();

    ASSERT_EQ(PackedRecords::Count(all), int(2 * cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        expectSame(PackedRecords::Value(single[i], 0), cases[i].value);
        expectSame(PackedRecords::Value(all, int(2 * i + 1)), cases[i].value);
        EXPECT_FALSE(PackedRecords::Value(all, int(2 * i)).isValid());
    }
    QVariantList list;
    PackedRecords::Values(all, list);
    // list.at() needs an index inside the list, so a wrong size has to stop the test here.
    ASSERT_EQ(list.size(), qsizetype(2 * cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        expectSame(list.at(qsizetype(2 * i + 1)), cases[i].value);
    }
    // beyond the record's cells
    EXPECT_FALSE(PackedRecords::Value(all, -1).isValid());
    EXPECT_FALSE(PackedRecords::Value(all, int(2 * cases.size())).isValid());
    EXPECT_EQ(PackedRecords::Count(nullptr), 0);
}

// Each typed setter must give the same type and value as the plain QVariant built from its
// argument, so a caller can use the setter or SetValue alike.
TEST(PackedRecordsTest, TheTypedSettersGiveWhatTheirValuesGive)
{
    const QDate tag(2023, 12, 31);
    const QTime zeit(13, 14, 15, 16);
    PackedRecords store;
    store.BeginRecord(10);
    store.SetInt(0, 42);
    // 2^40 does not fit 32 bits, so a value cut to int on the way would show.
    store.SetLongLong(1, 1LL << 40);
    store.SetDouble(2, 0.1);
    store.SetBool(3, true);
    store.SetDate(4, tag);
    store.SetTime(5, zeit);
    store.SetDateTime(6, tag, zeit);
    store.SetText(7, u"Straße");
    store.SetBytes(8, "\x01\x02", 2);
    // A cell may be written twice before EndRecord; the later null has to win over the 1 already
    // stored.
    store.SetInt(9, 1);
    store.SetValue(9, QVariant()); // set, then null again
    const PackedRecord* r = store.EndRecord();
    expectSame(PackedRecords::Value(r, 0), QVariant(42));
    expectSame(PackedRecords::Value(r, 1), QVariant(qlonglong(1LL << 40)));
    expectSame(PackedRecords::Value(r, 2), QVariant(0.1));
    expectSame(PackedRecords::Value(r, 3), QVariant(true));
    expectSame(PackedRecords::Value(r, 4), QVariant(tag));
    expectSame(PackedRecords::Value(r, 5), QVariant(zeit));
    expectSame(PackedRecords::Value(r, 6), QVariant(QDateTime(tag, zeit)));
    expectSame(PackedRecords::Value(r, 7), QVariant(QStringLiteral("Straße")));
    expectSame(PackedRecords::Value(r, 8), QVariant(QByteArray("\x01\x02", 2)));
    EXPECT_FALSE(PackedRecords::Value(r, 9).isValid());
}

TEST(PackedRecordsTest, Utf8TextsAreWhatQtDecodesFromThem)
{
    // The expected value comes from QString::fromUtf8 on the same bytes and size, so broken input
    // must give exactly Qt's replacement characters. The byte order mark's literal is split
    // because the B of BOM is a hex digit and would extend the escape.
    const std::vector<QByteArray> texts = {
        QByteArray(""),
        QByteArray("Kunde 12"),
        QByteArray("M\xc3\xbcller"),  // Müller
        QByteArray("\xe2\x82\xac 5"), // € 5
        QByteArray("\xef\xbb\xbf"
                   "BOM"),              // a byte order mark stays
        QByteArray("a\0b", 3),          // an embedded NUL
        QByteArray("kaputt \xff\xfe"),  // not UTF-8
        QByteArray("halb \xc3"),        // a cut sequence
        QByteArray("\xf0\x9d\x84\x9e"), // outside the BMP
        QByteArray(300, 'z'),
    };
    PackedRecords store;
    store.BeginRecord(int(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        store.SetTextUtf8(int(i), texts[i].constData(), texts[i].size());
    const PackedRecord* r = store.EndRecord();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        expectSame(PackedRecords::Value(r, int(i)),
                   QVariant(QString::fromUtf8(texts[i].constData(), texts[i].size())));
    }
}

TEST(PackedRecordsTest, TextsAreReadWhereTheyLie)
{
    PackedRecords store;
    // Six cells but only five are set, so cell 5 is a null cell, next to the null text in cell 4.
    store.BeginRecord(6);
    store.SetText(0, u"Ärger");
    store.SetTextUtf8(1, "Gasse 7", 7);
    store.SetText(2, u"12 €");
    store.SetInt(3, 7);
    store.SetValue(4, QString());
    const PackedRecord* r = store.EndRecord();
    // The views point into the store's own memory and hold only until it is cleared; toString()
    // and QString(latin1) copy the characters out.
    QStringView utf16;
    QLatin1StringView latin1;
    ASSERT_EQ(PackedRecords::Text(r, 0, utf16, latin1), PackedRecords::TextForm::Latin1);
    EXPECT_EQ(QString(latin1), QStringLiteral("Ärger"));
    ASSERT_EQ(PackedRecords::Text(r, 1, utf16, latin1), PackedRecords::TextForm::Latin1);
    EXPECT_EQ(QString(latin1), QStringLiteral("Gasse 7"));
    ASSERT_EQ(PackedRecords::Text(r, 2, utf16, latin1), PackedRecords::TextForm::Utf16);
    EXPECT_EQ(utf16.toString(), QStringLiteral("12 €"));
    // a number, a null text and a null cell are no texts
    for (int i : {3, 4, 5})
        EXPECT_EQ(PackedRecords::Text(r, i, utf16, latin1), PackedRecords::TextForm::None) << i;
}

TEST(PackedRecordsTest, RecordsStayWhereTheyAreWhileMoreComeAndAfterAClear)
{
    PackedRecords store;
    std::vector<const PackedRecord*> records;
    // Enough records of a few hundred bytes for blocks of every size, some records larger than a block.
    const int count = 20000;
    // Records 0, 97, 194 and so on, 207 in all, carry 20000 characters, the others 100. Number,
    // letter and quotient change with i, so a record overwritten by a later one would be noticed.
    for (int i = 0; i < count; ++i) {
        store.BeginRecord(3);
        store.SetInt(0, i);
        store.SetText(1, QString(i % 97 == 0 ? 20000 : 100, QChar(u'a' + i % 26)));
        store.SetDouble(2, i / 4.0);
        records.push_back(store.EndRecord());
    }
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(PackedRecords::Value(records[size_t(i)], 0), QVariant(i));
        ASSERT_EQ(PackedRecords::Value(records[size_t(i)], 1).toString(),
                  QString(i % 97 == 0 ? 20000 : 100, QChar(u'a' + i % 26)));
        ASSERT_EQ(PackedRecords::Value(records[size_t(i)], 2), QVariant(i / 4.0));
    }
    // The texts alone take 207 * 20000 + 19793 * 100 = 6119300 bytes at one byte per character,
    // well above the 4000000 asked for.
    EXPECT_GT(store.BytesHeld(), size_t(count) * 200);
    // From here on the pointers in records are dangling; only the record made afterwards may be
    // read.
    store.Clear();
    EXPECT_EQ(store.BytesHeld(), size_t(0));
    store.BeginRecord(1);
    store.SetText(0, u"neu");
    const PackedRecord* r = store.EndRecord();
    EXPECT_EQ(PackedRecords::Value(r, 0), QVariant(QStringLiteral("neu")));
}

TEST(PackedRecordsTest, ARecordOfManyCellsFindsEachOfThem)
{
    // More cells than one word of the null bits, most of them null, in a record above 64 KiB.
    PackedRecords store;
    const int count = 200;
    store.BeginRecord(count);
    // Sets cells 0, 3, 6 up to 198, 67 of the 200. Cell 63, the last of the first 64, holds 70000
    // characters, so the values written after it start beyond what 16 bits can count.
    for (int i = 0; i < count; i += 3)
        store.SetText(i, QString(i == 63 ? 70000 : 5, QChar(u'A' + i % 26)));
    const PackedRecord* r = store.EndRecord();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        if (i % 3 == 0)
            EXPECT_EQ(PackedRecords::Value(r, i).toString(),
                      QString(i == 63 ? 70000 : 5, QChar(u'A' + i % 26)));
        else
            EXPECT_FALSE(PackedRecords::Value(r, i).isValid());
    }
}
