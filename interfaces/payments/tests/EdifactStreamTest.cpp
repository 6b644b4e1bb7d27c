// The segment stream: segments, elements and components with the release character, dates and amounts.
#include "foundation/errors/EConvertError.h"
#include "interfaces/payments/UnitEdifact.h"

#include <gtest/gtest.h>

namespace {

// Returns a stream already standing on its first segment, because Tag, GetElement and the other
// readers work on the segment loaded last.
TZPEdifactStream streamAtFirst(const char* text)
{
    // Braces are needed: with parentheses, QByteArray(text) would read as a parameter called text
    // and the line would declare a function.
    TZPEdifactStream s{QByteArray(text)};
    s.NextSegment();
    return s;
}

} // namespace

TEST(EdifactStream, ReadsTrimmedSegmentsAndIgnoresTextAfterTheLastTerminator)
{
    // The apostrophe in 435?'X is released by the question mark, so BGM ends only at the next one.
    // The expected texts keep both the release character and the terminator.
    TZPEdifactStream s(QByteArray("UNH+1+CREMUL:D'\r\n  BGM+435?'X'\nDTM+137:20240115:102'  trailing+text"));
    QStringList tags, texts;
    while (!s.Eof()) {
        s.NextSegment();
        // A pass that finds no further terminated segment leaves the text empty and must not add a
        // tag.
        if (!s.SegmentText().isEmpty()) {
            tags << s.Tag();
            texts << s.SegmentText();
        }
    }
    EXPECT_EQ(tags, (QStringList{"UNH", "BGM", "DTM"}));
    EXPECT_EQ(texts, (QStringList{"UNH+1+CREMUL:D'", "BGM+435?'X'", "DTM+137:20240115:102'"}));
    s.NextSegment();
    EXPECT_TRUE(s.Eof());
    EXPECT_TRUE(s.SegmentText().isEmpty());
    s.Seek(0);
    EXPECT_FALSE(s.Eof());
    s.NextSegment();
    EXPECT_EQ(s.Tag(), "UNH");
}

TEST(EdifactStream, ElementsAndComponentsApplyTheReleaseCharacter)
{
    struct Case
    {
        const char* segment;
        int element;
        int component; // -1: the element
        const char* expected;
    };
    const Case cases[] = {
        {"RFF+AEF:2024/1/456'", 0, -1, "RFF+AEF:2024/1/456"},
        {"RFF+AEF:2024/1/456'", 1, -1, "AEF:2024/1/456"},
        {"RFF+AEF:2024/1/456'", 1, 0, "AEF"},
        {"RFF+AEF:2024/1/456'", 1, 1, "2024/1/456"},
        {"RFF+AEF:2024/1/456'", 1, 2, ""},
        {"RFF+AEF:2024/1/456'", 2, -1, ""},
        {"FII+OR+AT50:Maria:Berger+20815'", 2, 1, "Maria"},
        {"FII+OR+AT50:Maria:Berger+20815'", 2, 2, "Berger"},
        {"FII+OR+AT50:Maria:Berger+20815'", 3, 0, "20815"},
        {"FII+BF+123++::?:x'", 4, 2, ":x"},
        {"FTX+PMD+++Miete?+BK: Jan+Feb'", 4, -1, "Miete+BK: Jan+Feb"},
        {"FTX+PMD+++Miete?+BK?: Jan?'s'", 4, -1, "Miete+BK: Jan's"},
        {"FTX+PMD+++Frage??+Antwort'", 4, -1, "Frage?+Antwort"},
        {"FTX+PMD+++Frage??+Antwort'", 4, 0, "Frage?"},
        {"MOA+9?:1:150.00:EUR'", 1, 0, "9:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.segment) + " " + std::to_string(c.element) + ":" +
                     std::to_string(c.component));
        const TZPEdifactStream s = streamAtFirst(c.segment);
        const QString got =
            c.component < 0 ? s.GetElement(c.element) : s.GetComponent(c.element, c.component);
        EXPECT_EQ(got, QString::fromUtf8(c.expected));
    }
}

TEST(EdifactStream, DatesOfDtmSegmentsOnly)
{
    EXPECT_EQ(streamAtFirst("DTM+137:20240115:102'").GetDate(), "15.01.2024");
    EXPECT_EQ(streamAtFirst("DTM+137:202401151230:203'").GetDate(), "15.01.2024");
    // 2024011 is one digit short of year, month and day: the result is an empty text, not an
    // error.
    EXPECT_EQ(streamAtFirst("DTM+137:2024011:102'").GetDate(), "");
    EXPECT_EQ(streamAtFirst("RFF+137:20240115:102'").GetDate(), "");
}

TEST(EdifactStream, AmountsOfMoaSegmentsWithPointOrComma)
{
    EXPECT_EQ(streamAtFirst("MOA+9:1376.03:ATS'").GetAmount(), Currency::parse("1376,03"));
    EXPECT_EQ(streamAtFirst("MOA+9:42,5:EUR'").GetAmount(), Currency::parse("42,5"));
    EXPECT_EQ(streamAtFirst("MOA+9:17:EUR'").GetAmount(), Currency::fromInt(17));
    EXPECT_EQ(streamAtFirst("RFF+9:17:EUR'").GetAmount(), Currency());
    // The point is a decimal sign, not a thousands separator, so a second one throws. A missing
    // amount throws too, whereas a segment other than MOA gives zero.
    EXPECT_THROW(streamAtFirst("MOA+9:1.234.5:EUR'").GetAmount(), EConvertError);
    EXPECT_THROW(streamAtFirst("MOA+9::EUR'").GetAmount(), EConvertError);
}
