/*
 * Checks the RTF that TCtrlToRTF builds from lines of text with a font, a colour and an alignment.
 * The order of calls is the same throughout: FontTable is filled if needed, BeginDocument writes
 * the header, AddParagraph appends, and SaveToFile writes the file. Two tests compare exact codes;
 * the third has the external program unrtf read the saved file, so unrtf must be installed.
 */
#include "components/richtext/Ctltortf.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Appears in the output as \fs20\b, since \fs counts half points.
QFont TenPointBold()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    return f;
}

} // namespace

TEST(CtrlToRTF, ParagraphCodesAndEscapedLines)
{
    TCtrlToRTF writer;
    writer.BeginDocument();
    writer.AddParagraph({QStringLiteral("a{b}\\c")}, TenPointBold(), QColor(255, 0, 0), Qt::AlignHCenter);
    // Red is \cf9, its entry in the colour table counted from 0. \par stands before the line's
    // text, not after it.
    EXPECT_TRUE(writer.Document().endsWith("\\pard\\qc\\plain\\f0\\fs20\\b\\cf9 \\par a\\{b\\}\\\\c"))
        << writer.Document().toStdString();
    // No FontTable was set, so the table in the header is empty, while the paragraph still names
    // \f0.
    EXPECT_TRUE(
        writer.Document().startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl}{\\colortbl"
                                     "\\red0\\green0\\blue0;\\red128\\green0\\blue0;"));
}

TEST(CtrlToRTF, CodesTable)
{
    struct Case
    {
        const char* name;
        QFont font;
        QColor colour;
        Qt::Alignment alignment;
        QStringList lines;
        QByteArray paragraph;
    };
    QFont italicStrike(QStringLiteral("Courier New"));
    italicStrike.setPointSize(12);
    italicStrike.setItalic(true);
    italicStrike.setUnderline(true);
    italicStrike.setStrikeOut(true);
    // A colour missing from the table gets no \cf, left alignment adds no code after \pard, and a
    // paragraph without lines ends after its codes, without a blank or \par.
    const Case cases[] = {
        {"colour outside the table",
         TenPointBold(),
         QColor(1, 2, 3),
         Qt::AlignLeft,
         {QStringLiteral("x")},
         "\\pard\\plain\\f0\\fs20\\b \\par x"},
        {"no lines",
         TenPointBold(),
         QColor(0, 0, 128),
         Qt::AlignRight,
         {},
         "\\pard\\qr\\plain\\f0\\fs20\\b\\cf4"},
        {"second font entry, all styles, white",
         italicStrike,
         QColor(255, 255, 255),
         Qt::AlignLeft,
         {QStringLiteral("Grüße €"), QStringLiteral("Ω")},
         "\\pard\\plain\\f1\\fs24\\i\\ul\\strike\\cf15 \\par Gr\\'fc\\'dfe \\'80 \\par \\u937?"},
    };
    for (const Case& c : cases) {
        TCtrlToRTF writer;
        writer.FontTable = {QStringLiteral("{\\f0\\fswiss Arial;}"),
                            QStringLiteral("{\\f1\\fmodern Courier New;}")};
        writer.BeginDocument();
        // The length after BeginDocument marks where the paragraph starts, so the comparison
        // leaves the header out.
        const qsizetype header = writer.Document().size();
        writer.AddParagraph(c.lines, c.font, c.colour, c.alignment);
        EXPECT_EQ(writer.Document().mid(header), c.paragraph) << c.name;
    }
}

TEST(CtrlToRTF, SavedFileIsReadByUnrtfAndRaisesAfterFileWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Steuerdat.rtf"));
    TCtrlToRTF writer;
    int written = 0;
    // The writer passes itself as the sender, and the counter shows one call for one saved file.
    writer.AfterFileWritten = [&](QObject* sender) {
        EXPECT_EQ(sender, &writer);
        ++written;
    };
    writer.FontTable = {QStringLiteral("{\\f0\\fswiss Arial;}")};
    writer.BeginDocument();
    writer.AddParagraph({QStringLiteral("Name;Ort"), QStringLiteral("Huber {Sen.};Wien\\3")}, TenPointBold(),
                        QColor(0, 0, 0));
    writer.SaveToFile(path);
    EXPECT_EQ(written, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("\r\n}}"));

    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
    ASSERT_TRUE(unrtf.waitForFinished(-1));
    const QByteArray text = unrtf.readAllStandardOutput();
    // the blank before each "\\par" is text: the paragraph writes it after every line but the last
    EXPECT_TRUE(text.contains("\nName;Ort \nHuber {Sen.};Wien\\3")) << text.toStdString();

    // a folder that does not exist: a German message, nothing raised
    EXPECT_THROW(writer.SaveToFile(dir.filePath(QStringLiteral("fehlt/x.rtf"))), ECtrlToRTFError);
    // Still 1: a save that fails does not reach AfterFileWritten.
    EXPECT_EQ(written, 1);
}
