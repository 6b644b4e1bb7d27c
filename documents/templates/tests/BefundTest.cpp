// The fields of one template run: replacing by exact name and qualifier, finding without case, the
// typed readers and the display lines.
#include "documents/templates/Befund.h"

#include "foundation/errors/EConvertError.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

QString b(const char* text)
{
    return QString::fromUtf8(text);
}

// The tests below use kind 1 for text, 2 for numbers and 5 for dates. The value is passed as text
// for all of them, since the typed readers do the conversion.
TBefundFeld feld(const char* name, const char* value, int kind, const char* qualifier = "",
                 const char* caption = "")
{
    TBefundFeld f;
    f.Name = b(name);
    f.Value = b(value);
    f.Kind = quint8(kind);
    f.Qualifier = b(qualifier);
    f.Caption = b(caption);
    return f;
}

} // namespace

// Writing and finding follow different rules: SetFeld compares name and qualifier exactly, Find
// ignores case in both.
TEST(Befund, SetFeldReplacesOnlyTheExactNameAndQualifier)
{
    TBefund befund;
    befund.SetFeld(feld("Zustand", "gut", 1, "Fang 1"));
    befund.SetFeld(feld("Zustand", "schlecht", 1, "Fang 2"));
    befund.SetFeld(feld("zustand", "mittel", 1, "Fang 1")); // other case: a new entry
    befund.SetFeld(feld("Zustand", "neu", 1, "Fang 1"));    // exact: replaced
    // Four calls leave three entries, because the last one replaced the first.
    ASSERT_EQ(befund.Count(), 3);
    EXPECT_EQ(befund.Current(), 2); // replacing does not move the current entry
    TBefundFeld f;
    befund.GetFeld(0, f);
    EXPECT_EQ(f.Value, b("neu"));
    // Reading an entry makes it the current one, so the position moves from 2 to 0.
    EXPECT_EQ(befund.Current(), 0);
    EXPECT_TRUE(befund.Modified());

    EXPECT_TRUE(befund.Find(b("ZUSTAND"), b("fang 2")));
    EXPECT_EQ(befund.Current(), 1);
    // An empty qualifier is no wildcard: both "Zustand" entries carry one, so nothing matches.
    EXPECT_FALSE(befund.Find(b("Zustand"), QString()));
}

TEST(Befund, GetFeldOutsideTheListRaises)
{
    TBefund befund;
    befund.SetFeld(feld("a", "1", 1));
    TBefundFeld f;
    // With one entry only index 0 is valid. The cases are just below, just past the end and far
    // beyond.
    for (int index : {-1, 1, 5}) {
        try {
            befund.GetFeld(index, f);
            // Reached only when GetFeld did not throw.
            ADD_FAILURE() << index;
        } catch (const ERangeError& e) {
            EXPECT_EQ(e.message(), b("Index out of range"));
        }
    }
}

TEST(Befund, DeleteMovesTheFollowingUpAndClearEmpties)
{
    TBefund befund;
    for (const char* name : {"a", "b", "c"})
        befund.SetFeld(feld(name, name, 1));
    // SetFeld has already set the flag, so it is reset here to show that Delete sets it by itself.
    befund.ResetModified();
    befund.Delete(0);
    EXPECT_TRUE(befund.Modified());
    TBefundFeld f;
    befund.GetFeld(0, f);
    EXPECT_EQ(f.Name, b("b"));
    befund.Clear();
    EXPECT_EQ(befund.Count(), 0);
    // -1 stands for no current entry.
    EXPECT_EQ(befund.Current(), -1);
}

// A missing field or one of another kind gives 0 or a null date. Within the right kind the readers
// differ: an unreadable number throws, while an unreadable date gives null.
TEST(Befund, TypedReadersTakeOnlyTheirKind)
{
    TBefund befund;
    // Numbers are written with a decimal comma, so "12,5" reads as 12.5.
    befund.SetFeld(feld("Zahl", "12,5", 2));
    befund.SetFeld(feld("Ganz", "7", 2));
    befund.SetFeld(feld("Text", "12,5", 1));
    befund.SetFeld(feld("Datum", "03.02.2025", 5));
    // The form is right but the day does not exist, which must give null instead of rolling over
    // into March.
    befund.SetFeld(feld("Kaputt", "31.02.2025", 5));
    befund.SetFeld(feld("DatumAlsText", "03.02.2025", 1));
    befund.SetFeld(feld("KeineZahl", "viel", 2));

    EXPECT_DOUBLE_EQ(befund.GetFloat(b("zahl"), QString()), 12.5);
    EXPECT_DOUBLE_EQ(befund.GetFloat(b("Text"), QString()), 0);
    EXPECT_DOUBLE_EQ(befund.GetFloat(b("Fehlt"), QString()), 0);
    EXPECT_EQ(befund.GetInteger(b("Ganz"), QString()), 7);
    EXPECT_THROW(befund.GetFloat(b("KeineZahl"), QString()), EConvertError);
    // "12,5" is a valid number but not a whole one, and GetInteger throws instead of rounding.
    EXPECT_THROW(befund.GetInteger(b("Zahl"), QString()), EConvertError);

    EXPECT_EQ(befund.GetDate(b("Datum"), QString()), QVariant(QDate(2025, 2, 3)));
    EXPECT_TRUE(befund.GetDate(b("Kaputt"), QString()).isNull());
    EXPECT_TRUE(befund.GetDate(b("DatumAlsText"), QString()).isNull());
}

TEST(Befund, DisplayListShowsCaptionOrNameWithQualifier)
{
    TBefund befund;
    befund.SetFeld(feld("zustand", "gut", 1, "Fang 1", "Zustand"));
    befund.SetFeld(feld("bemerkung", "keine", 1));
    befund.SetFeld(feld("leer", "", 1, "", ""));
    // The old line must be gone afterwards: the list is replaced, not extended.
    QStringList lines{b("alt")};
    befund.GetDisplayList(lines);
    EXPECT_EQ(lines, (QStringList{b("Zustand (Fang 1)=gut"), b("bemerkung=keine"), b("leer=")}));
}
