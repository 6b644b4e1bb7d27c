/*
 * Checks how the bytes of a pen page become a form name, a page date and a set of named values in
 * TDigmaPenData. ReadPage feeds the bytes to LoadFromStream, in places after Cp1252 has encoded
 * them, and the tests then read FormName, PageDate, Values and Xml off the same object. An object
 * can take several pages in a row, so a good page must replace what was there, while a broken one
 * must raise ERuVexaError and leave the previous page standing. Date texts are also tested on
 * their own through the static ParsePageDate.
 */
#include "inspections/forms/DigmaPenData.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

void ReadPage(TDigmaPenData& pen, const QByteArray& bytes)
{
    // QBuffer wants a pointer to a modifiable array, hence the copy; it is declared before the
    // buffer so that it outlives it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(buffer.size()); // the reader starts at the beginning whatever the position
    pen.LoadFromStream(buffer);
}

QByteArray Cp1252(const QString& text)
{
    // Gives "ü" as the single byte FC, where UTF-8 would need two bytes.
    return CodePage::toWindows1252(text);
}

struct PageDateCase
{
    const char* text;
    QDateTime expected; // invalid: Null
};

} // namespace

// The accepted shape is date, "T" and a time with seconds; milliseconds may be missing, and dots
// may stand in for the colons. The rest of the table breaks one rule at a time: no time part, 30
// February, hour 25, no seconds, a fifth time part, four digits of milliseconds.
TEST(DigmaPenData, PageDates)
{
    const PageDateCase cases[] = {
        {"2016-03-08T14:05:09.250", QDateTime(QDate(2016, 3, 8), QTime(14, 5, 9, 250))},
        {"2016-03-08T14:05:09", QDateTime(QDate(2016, 3, 8), QTime(14, 5, 9, 0))},
        {"2016-03-08T14.05.09.250", QDateTime(QDate(2016, 3, 8), QTime(14, 5, 9, 250))},
        {"08.03.2016", QDateTime()},
        {"2016-03-08", QDateTime()},
        {"2016-02-30T14:05:09", QDateTime()},
        {"2016-03-08T25:05:09", QDateTime()},
        {"2016-03-08T14:05", QDateTime()},
        {"2016-03-08T14:05:09:250:1", QDateTime()},
        {"2016-03-08T14:05:09.2500", QDateTime()},
        {"xxxx-03-08T14:05:09", QDateTime()},
        {"", QDateTime()},
        {"T", QDateTime()},
    };
    for (const PageDateCase& c : cases) {
        const QVariant value = TDigmaPenData::ParsePageDate(QString::fromLatin1(c.text));
        // A refused text must give an empty QVariant. One that wraps an invalid QDateTime would
        // still count as valid and fail here.
        if (c.expected.isValid())
            EXPECT_EQ(value.toDateTime(), c.expected) << c.text;
        else
            EXPECT_FALSE(value.isValid()) << c.text << " gave " << value.toString().toStdString();
    }
}

TEST(DigmaPenData, GoldenPageNestingCaseAndDuplicates)
{
    TDigmaPenData pen;
    ReadPage(pen, Cp1252(QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                        "<penData xmlns:p=\"urn:pen\"><PAGE formName=\"Prüfbericht 2.0\" "
                                        "pageDate=\"2016-03-08T14:05:09.250\">\r\n"
                                        "<fields><group><text name=\"objektnr\" value=\"100\"/></group>"
                                        "<TEXT name=\"OBJEKTNR\" value=\"4711\"/>"
                                        "<p:text name=\"ort\" value=\"Gröbming\"/>"
                                        "<checkbox name=\"heizflaechen_ja\" value=\"true\"/>"
                                        "<checkBox name=\"heizflaechen_nein\" value=\"false\"/>"
                                        "<other name=\"ignored\" value=\"x\"/><text value=\"no name\"/>"
                                        "<text name=\"leer\"/></fields></PAGE></penData>")));

    EXPECT_EQ(pen.FormName, QStringLiteral("Prüfbericht 2.0"));
    EXPECT_EQ(pen.PageDate.toDateTime(), QDateTime(QDate(2016, 3, 8), QTime(14, 5, 9, 250)));
    // Eight elements leave five values: the two spellings of objektnr share one entry, and "other"
    // and the text without a name are dropped. "leer" counts although it has no value attribute.
    EXPECT_EQ(pen.Values.Size(), 5);
    // The later duplicate wins, so 4711 replaces the 100 from the nested group.
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("objektnr")).toString(), QStringLiteral("4711"));
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("ObjektNr")).toString(), QStringLiteral("4711"));
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("ort")).toString(), QStringLiteral("Gröbming"));
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("heizflaechen_ja")).toString(), QStringLiteral("true"));
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("heizflaechen_nein")).toString(), QStringLiteral("false"));
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("leer")).toString(), QString());
    EXPECT_FALSE(pen.Values.GetValue(QStringLiteral("ignored")).isValid());
    // Xml holds UTF-8, so "ö" is now C3 B6. The literal is split because the "b" of "bming" would
    // otherwise be read as another hex digit of the escape.
    EXPECT_TRUE(pen.Xml.contains("Gr\xC3\xB6"
                                 "bming"));
}

TEST(DigmaPenData, DeclaredEncodingDoesNotDecodeTwice)
{
    // The pen system declares UTF-8 although the archive keeps the text in the single-byte code page.
    TDigmaPenData pen;
    // The dash and the euro sign tell code page 1252 from Latin-1, which has no such characters.
    ReadPage(pen, Cp1252(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                        "<page formName=\"Prüfbericht OÖ\"><text name=\"straße\" "
                                        "value=\"Hauptstraße 1 – €\"/></page>")));
    EXPECT_EQ(pen.FormName, QStringLiteral("Prüfbericht OÖ"));
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("straße")).toString(), QStringLiteral("Hauptstraße 1 – €"));
    EXPECT_EQ(QString::fromUtf8(pen.Xml).count(QStringLiteral("Prüfbericht OÖ")), 1);
}

TEST(DigmaPenData, EachPageStartsAfresh)
{
    TDigmaPenData pen;
    ReadPage(pen, "<page formName=\"Notizen\" pageDate=\"2016-03-08T14:05:09.250\">"
                  "<text name=\"objektnr\" value=\"100\"/><text name=\"notiz\" value=\"alt\"/></page>");
    // This page omits the form name, the date and "notiz", so anything left over from the first
    // page would show up below.
    ReadPage(pen, "<page><text name=\"objektnr\" value=\"200\"/></page>");
    EXPECT_EQ(pen.FormName, QString());
    EXPECT_FALSE(pen.PageDate.isValid());
    EXPECT_EQ(pen.Values.Size(), 1);
    EXPECT_EQ(pen.Values.GetValue(QStringLiteral("objektnr")).toString(), QStringLiteral("200"));
    EXPECT_FALSE(pen.Values.GetValue(QStringLiteral("notiz")).isValid());
}

TEST(DigmaPenData, MalformedPageRaisesAndChangesNothing)
{
    TDigmaPenData pen;
    // Set by the caller and not by a page, so it has to survive the failed loads as well.
    pen.Objekt = 17;
    ReadPage(pen, "<page formName=\"Notizen\"><text name=\"objektnr\" value=\"100\"/></page>");
    const QByteArray before = pen.Xml;
    // An unclosed element, an empty page, text without markup, and a second root element after a
    // complete first one.
    for (const char* broken : {"<page formName=\"x\"><text name=\"a\" value=\"1\"></page>", "", "plain text",
                               "<page><text name=\"a\" value=\"1\"/></page><page/>"}) {
        try {
            ReadPage(pen, broken);
            // Records the failure without leaving the test, so the state checks below still run
            // for this input.
            ADD_FAILURE() << "no error for " << broken;
        } catch (const ERuVexaError& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("Die Seite des Digitalstifts ist kein gültiges XML")))
                << e.message().toStdString();
        }
        EXPECT_EQ(pen.FormName, QStringLiteral("Notizen"));
        EXPECT_EQ(pen.Values.GetValue(QStringLiteral("objektnr")).toString(), QStringLiteral("100"));
        EXPECT_EQ(pen.Xml, before);
        EXPECT_EQ(pen.Objekt.toInt(), 17);
    }
}
