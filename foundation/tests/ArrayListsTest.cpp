/*
 * Pins down what callers may rely on in the array-backed lists and in UrlEncode: growth, answers
 * for missing entries, ownership, the text format of field lists and the cursor of the iterator.
 * Each test builds its own lists and shares nothing with the others, so they can run in any order.
 * Within a test the steps build on each other, and the expected indexes and sizes follow from the
 * calls before them.
 */
#include "foundation/texts/ArrayLists.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/sms/UrlEncode.h"
#include "platform/core/Currency.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Growth happens only when an element no longer fits: the 17th adds 16 / 4 = 4 and gives 20, the
// 21st adds 20 / 4 = 5 and gives 25.
TEST(ArrayLists, CapacityGrowsByAQuarter)
{
    TIntArrayList list;
    EXPECT_EQ(list.Capacity(), 16);
    for (int i = 1; i <= 16; ++i)
        list.Add(i);
    EXPECT_EQ(list.Capacity(), 16);
    list.Add(17);
    EXPECT_EQ(list.Capacity(), 20);
    for (int i = 18; i <= 21; ++i)
        list.Add(i);
    EXPECT_EQ(list.Capacity(), 25);

    TFieldArrayList tiny(1); // a quarter of 1 is 0; the list grows anyway
    tiny.Add({s("a"), 1});
    tiny.Add({s("b"), 2});
    EXPECT_EQ(tiny.Size(), 2);
    EXPECT_GE(tiny.Capacity(), 2);
}

TEST(ArrayLists, IntListFindsZeroOnlyAfterAZeroWasAdded)
{
    // Three values in a capacity of 4 leave a spare slot, which a search for 0 must not report as
    // a find.
    TIntArrayList list(4);
    for (int v : {1, 2, 3})
        list.Add(v);
    EXPECT_FALSE(list.Contains(0));
    EXPECT_EQ(list.IndexOf(0), -1);
    EXPECT_EQ(list.IndexOf(3), 2);
    list.Add(0);
    EXPECT_TRUE(list.Contains(0));
    EXPECT_EQ(list.IndexOf(0), 3);
    // An index behind the end answers 0 instead of raising, so a 0 from GetValue does not prove
    // that a 0 is stored there.
    EXPECT_EQ(list.GetValue(9), 0);
    list.RemoveAt(0);
    EXPECT_EQ(list.ToArray(), (std::vector<int>{2, 3, 0}));
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(list.Contains(0));
}

// Counts the living objects in a counter of the test. The counter is held by reference, so it has
// to be declared before the list and thereby outlives the objects in it.
struct Tracked
{
    explicit Tracked(int& alive) : alive(alive) { ++alive; }
    ~Tracked() { --alive; }
    int& alive;
};

TEST(ArrayLists, ObjectListOwnsItsObjects)
{
    int alive = 0;
    TObjArrayList<Tracked> list;
    list.Add(7, std::make_unique<Tracked>(alive));
    list.Add(8, std::make_unique<Tracked>(alive));
    list.Add(9, std::make_unique<Tracked>(alive));
    EXPECT_EQ(alive, 3);
    // An index outside the list is refused with false, and no object is destroyed.
    EXPECT_FALSE(list.RemoveAt(5));
    EXPECT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(alive, 2);
    // Key 8 stood at index 1; after its removal key 9 has moved up from index 2.
    EXPECT_EQ(list.GetKey(1), 9);
    EXPECT_EQ(list.GetKey(5), 0);
    EXPECT_EQ(list.GetObject(5), nullptr);
    EXPECT_EQ(list.FindObject(9), list.GetObject(1));
    // Key 0 is also the answer for a missing index, yet looking it up finds nothing until an
    // object was really added under 0.
    EXPECT_EQ(list.FindObject(0), nullptr);
    list.Add(0, std::make_unique<Tracked>(alive));
    EXPECT_NE(list.FindObject(0), nullptr);
    list.Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(list.FindObject(0), nullptr);
}

TEST(ArrayLists, FieldListComparesNamesWithoutCase)
{
    TFieldArrayList list;
    EXPECT_TRUE(list.Add({s("KUNDE"), 4711}));
    // A field without a name is refused, so the list still holds one field afterwards.
    EXPECT_FALSE(list.Add({QString(), 1}));
    EXPECT_EQ(list.IndexOf(s("kunde")), 0);
    EXPECT_EQ(list.IndexOf(QString()), -1);
    EXPECT_EQ(list.GetValue(s("Kunde")), QVariant(4711));
    EXPECT_FALSE(list.GetValue(s("fehlt")).isValid());
    // The first call meets the existing "KUNDE" and replaces its value, the second finds no such
    // name and appends: two fields. The spelling of the first Add is kept.
    list.SetValue(s("kunde"), 1);
    list.SetValue(s("Objekt"), s("A"));
    EXPECT_EQ(list.Size(), 2);
    EXPECT_EQ(list.GetField(0).Name, s("KUNDE"));
    EXPECT_EQ(list.GetField(0).Value, QVariant(1));
    EXPECT_EQ(list.GetField(5).Name, QString());
    EXPECT_FALSE(list.GetField(5).Value.isValid());
    // Index 5 of a list with two fields must pass without an exception.
    list.SetValueAt(5, 3);
    list.SetValueAt(1, s("B"));
    EXPECT_EQ(list.GetValue(s("OBJEKT")), QVariant(s("B")));
}

TEST(ArrayLists, FieldListLoadsNumbersAndTexts)
{
    // The bytes are Latin-1, with \xdf for "ß" and \xfc for "ü". The literal is split after \xdf
    // because the following "e" is a hexadecimal digit and would be read as part of the escape.
    // The input also mixes CR LF with a bare LF.
    QByteArray bytes("Betrag: 12,50\r\nName:Huber\r\nLeer\r\nStra\xdf"
                     "e:G\xfcrtel\nNotiz:\r\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFieldArrayList list;
    list.Add({s("alt"), 1});
    list.LoadFromStream(buffer);
    EXPECT_TRUE(list.Loaded());
    // Five lines give four fields: "Leer" has no colon and is skipped, while "Notiz:" counts as a
    // field with an empty text.
    ASSERT_EQ(list.Size(), 4);
    // The blank after the colon does not matter, and the decimal comma makes "12,50" the number
    // 12.5.
    EXPECT_EQ(list.GetValue(s("Betrag")).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(list.GetValue(s("Betrag")).toDouble(), 12.5);
    EXPECT_EQ(list.GetValue(s("Name")), QVariant(s("Huber")));
    EXPECT_EQ(list.GetValue(s("Straße")), QVariant(s("Gürtel")));
    EXPECT_EQ(list.GetValue(s("Notiz")), QVariant(QString()));
    EXPECT_EQ(list.IndexOf(s("Leer")), -1);
    // Loading replaces the former content; it does not add to it.
    EXPECT_FALSE(list.GetValue(s("alt")).isValid());
}

TEST(ArrayLists, FieldListLoadFailsOnABadNumberAndKeepsTheList)
{
    // The first line is good and only the second fails: "+43-1" is treated as a number but cannot
    // be converted. The list must then still hold just "alt", with nothing of the first line.
    QByteArray bytes("Betrag:12,50\r\nTelefon:+43-1\r\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFieldArrayList list;
    list.Add({s("alt"), 1});
    EXPECT_THROW(list.LoadFromStream(buffer), EConvertError);
    EXPECT_EQ(list.Size(), 1);
    EXPECT_FALSE(list.Loaded());
}

TEST(ArrayLists, FieldListSavesOneLinePerPair)
{
    TFieldArrayList list;
    list.Add({s("Betrag"), 12.5});
    list.Add({s("Name"), s("Müller")});
    list.Add({s("Leer"), QVariant()});
    list.Add({s("Summe"), QVariant::fromValue(Currency::fromDouble(3.1))});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(buffer);
    // Numbers and currency amounts are written with a decimal comma, an invalid QVariant as an
    // empty value, and the text as Latin-1.
    EXPECT_EQ(buffer.data(), QByteArray("Betrag:12,5\r\nName:M\xfcller\r\nLeer:\r\nSumme:3,1\r\n"));

    buffer.close();
    // Reopening puts the position back to the start, so the second list reads exactly what the
    // first one wrote.
    buffer.open(QIODevice::ReadOnly);
    TFieldArrayList again;
    again.LoadFromStream(buffer);
    EXPECT_DOUBLE_EQ(again.GetValue(s("Betrag")).toDouble(), 12.5);
    EXPECT_EQ(again.GetValue(s("Name")).toString(), s("Müller"));
}

TEST(ArrayLists, InterfaceListOperations)
{
    using List = TIntfArrayList<int>;
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
    List list;
    std::vector<int> removed;
    // Records the value of each removed item, so the test sees how often and in which order the
    // handler fires.
    list.OnRemove = [&removed](const List::Item& item) { removed.push_back(*item); };
    list.Add(a);
    list.Add(b);
    list.Add(a);
    EXPECT_EQ(list.IndexOf(a), 0);
    EXPECT_EQ(list.LastIndexOf(a), 2);
    EXPECT_EQ(list.Get(7), nullptr);
    // Remove takes out every occurrence, not just the first: both entries of a go, the handler
    // fires twice and only b stays.
    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(removed, (std::vector<int>{1, 1}));
    EXPECT_EQ(list.Size(), 1);
    EXPECT_FALSE(list.Remove(c));

    list.Insert(0, c);
    EXPECT_EQ(list.Get(0), c);
    EXPECT_THROW(list.RemoveAt(-1), EDCLOutOfBounds);
    // The list is now c, b. Index 2 equals the size and is already out of range.
    EXPECT_THROW(list.Set(2, a), EDCLOutOfBounds);
    EXPECT_EQ(list.RemoveAt(1), b);

    List other;
    other.Add(a);
    other.Add(b);
    // Only c is left, so index 1 is the end of the list; InsertAll refuses it and cannot be used
    // to append.
    EXPECT_THROW(list.InsertAll(1, other), EDCLOutOfBounds);
    list.InsertAll(0, other);
    EXPECT_EQ(list.Size(), 3); // a, b, c
    EXPECT_TRUE(list.ContainsAll(other));
    auto clone = list.Clone();
    EXPECT_TRUE(clone->Equals(list));
    EXPECT_EQ(clone->Capacity(), list.Capacity());
    // The end is cut to the size: of a, b, c the range from 1 to 5 yields b, c.
    auto sub = list.SubList(1, 5);
    EXPECT_EQ(sub->Size(), 2);
    EXPECT_EQ(sub->Get(0), b);
    // Drops a and keeps b, c; RemoveAll then takes b, the only element of the other list still
    // present.
    EXPECT_TRUE(list.RetainAll(*sub));
    EXPECT_EQ(list.Size(), 2);
    EXPECT_TRUE(list.RemoveAll(other));
    EXPECT_EQ(list.Size(), 1);
    // Forgets the earlier removals, so that what follows shows only the report of Clear for c.
    removed.clear();
    list.Clear();
    EXPECT_EQ(removed, (std::vector<int>{3}));
}

TEST(ArrayLists, InterfaceIteratorWalksInsertsAndRemoves)
{
    using List = TIntfArrayList<int>;
    List list;
    for (int i = 1; i <= 3; ++i)
        list.Add(std::make_shared<int>(i));
    auto it = list.First();
    std::vector<int> seen;
    while (it.HasNext())
        seen.push_back(*it.Next());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // Last starts behind the final element: nothing follows, and Previous returns the 3.
    auto back = list.Last();
    EXPECT_FALSE(back.HasNext());
    EXPECT_EQ(*back.Previous(), 3);
    back.Remove(); // removes the 3
    EXPECT_EQ(list.Size(), 2);
    // One step allows one removal; a second without moving in between is refused.
    EXPECT_THROW(back.Remove(), EDCLOutOfBounds);

    auto front = list.First();
    EXPECT_EQ(*front.Next(), 1);
    front.Insert(std::make_shared<int>(9)); // before the cursor: 1, 9, 2
    EXPECT_EQ(*front.Next(), 2);
    EXPECT_FALSE(front.HasNext());
    EXPECT_EQ(*list.Get(1), 9);
    auto walker = list.First();
    // SetCurrent works on a fresh iterator, before any call of Next.
    walker.SetCurrent(std::make_shared<int>(5));
    EXPECT_EQ(*walker.GetCurrent(), 5);
}

TEST(UrlEncode, KeepsTheSafeSetAndEncodesTheRest)
{
    // One byte is encoded per character, a blank becomes "+", and "ü" is %FC rather than the two
    // bytes of UTF-8.
    EXPECT_EQ(UrlEncode(s("Müller & Co")), s("M%FCller+%26+Co"));
    EXPECT_EQ(UrlEncode(s("a/b?c=d")), s("a%2Fb%3Fc%3Dd"));
    EXPECT_EQ(UrlEncode(s("!$'()*-.@_AZaz09")), s("!$'()*-.@_AZaz09"));
    // "€" as %80 is its place in Windows-1252. The tilde is encoded too, although RFC 3986 counts
    // it as unreserved.
    EXPECT_EQ(UrlEncode(s("€\t~")), s("%80%09%7E"));
    // "Ł" has no place in that code page and turns into "?", which is itself encoded as %3F.
    EXPECT_EQ(UrlEncode(s("Ł")), s("%3F"));
}

} // namespace
