/*
 * Checks the RTF reader and writer with sample files and small documents written in the code. Each
 * sample goes full circle: read into a QTextDocument, written, read again and written once more,
 * which tests the text, the formats and a stable output together. The external program unrtf reads
 * the text independently, because a mistake shared by reader and writer would cancel out in the
 * circle. It has to be installed for the sample tests to pass.
 */
#include "components/rtf/RtfDocument.h"
#include "components/rtf/RtfTokens.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// EXPECT is used because ASSERT returns without a value, which a function with a result does not
// allow.
QString Fixture(const QString& name)
{
    QFile f(QStringLiteral(RTF_FIXTURES "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return RtfTextFromBytes(f.readAll());
}

// The text unrtf reads from an RTF document. Its text mode prints a \\uN character as "?", so the text
// is taken from its HTML: line breaks kept, tags dropped, entities kept as written, blanks collapsed.
QString UnrtfText(const QString& rtf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte per character, which fits the writer's ASCII output; a character above U+00FF would
    // be lost here.
    f.write(rtf.toLatin1());
    f.close();
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // -1 waits without a time limit; the result is false when the program could not be started.
    EXPECT_TRUE(unrtf.waitForFinished(-1));
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    html = html.mid(html.indexOf(QStringLiteral("<body>")));
    // The order matters: line breaks of the HTML source go first, then the br tags become the line
    // breaks that count, and the general tag removal comes last because it would swallow them.
    html.remove(u'\n');
    html.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(QRegularExpression(QStringLiteral("(&nbsp;| )+")), QStringLiteral(" "));
    return html.trimmed();
}

// A cursor's charFormat describes the character before it, so the cursor is put one past the start
// of the word to get the format of its first letter.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& word)
{
    const QTextCursor found = doc.find(word);
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    QTextCursor c(found);
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// The first match counts, so a word looked up here must not appear in an earlier paragraph. A word
// that is not found gives an invalid block.
QTextBlock BlockOf(const QTextDocument& doc, const QString& word)
{
    return doc.find(word).block();
}

// The parameter is the file name of a sample.
class RtfShapes : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RtfShapes, ReadAndWrittenBackKeepsTextAndFormats)
{
    const QString original = Fixture(QString::fromLatin1(GetParam()));
    QTextDocument read;
    ReadRtfDocument(original, read);
    const QString written = WriteRtfDocument(read);

    // The writer's output is ASCII: memo fields and files take it as it is.
    for (const QChar c : written)
        ASSERT_LT(c.unicode(), 128) << written.toStdString();
    // Both sides go through the same conversion, so a difference comes from what was written and
    // not from the way unrtf prints it.
    EXPECT_EQ(UnrtfText(written), UnrtfText(original));
    EXPECT_TRUE(UnrtfText(written).contains(QStringLiteral("Gr&uuml;&szlig;e &euro; und &euro;")));

    QTextDocument back;
    ReadRtfDocument(written, back);
    EXPECT_TRUE(back.toPlainText().startsWith(QStringLiteral("Grüße € und € mit fett, kursiv")))
        << back.toPlainText().toStdString();
    EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("Klammern { } und \\ Schluss")));
    // toRawText keeps U+2028, the line break inside a paragraph; toPlainText would make it the
    // same \n as a paragraph end.
    EXPECT_TRUE(back.toRawText().contains(QStringLiteral("Einzug\tmit Tab\u2028und Zeile")));

    EXPECT_EQ(FormatOf(back, QStringLiteral("fett")).fontWeight(), QFont::Bold);
    // A word outside the formatted ones shows that bold is switched off again.
    EXPECT_NE(FormatOf(back, QStringLiteral("Ende")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(back, QStringLiteral("kursiv")).fontItalic());
    EXPECT_TRUE(FormatOf(back, QStringLiteral("unterstrichen")).fontUnderline());
    EXPECT_TRUE(FormatOf(back, QStringLiteral("durch")).fontStrikeOut());
    EXPECT_EQ(FormatOf(back, QStringLiteral("rot")).foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(FormatOf(back, QStringLiteral("[Name]")).boolProperty(kRtfHiddenProperty));
    EXPECT_FALSE(FormatOf(back, QStringLiteral("Ende")).boolProperty(kRtfHiddenProperty));

    // The mask leaves out the vertical alignment bits.
    EXPECT_EQ(BlockOf(back, QStringLiteral("Mitte")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(BlockOf(back, QStringLiteral("Rechts")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(BlockOf(back, QStringLiteral("Block")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignJustify);
    const QTextBlockFormat indent = BlockOf(back, QStringLiteral("Einzug")).blockFormat();
    EXPECT_DOUBLE_EQ(indent.leftMargin(), 48.0);  // 720 twips
    EXPECT_DOUBLE_EQ(indent.rightMargin(), 24.0); // 360 twips
    // A hanging first line: it starts at 48 - 24 = 24. At 15 twips per unit this is -360 twips.
    EXPECT_DOUBLE_EQ(indent.textIndent(), -24.0);
    // An indent alone, even a hanging one, must not be taken for a bullet.
    EXPECT_EQ(BlockOf(back, QStringLiteral("Einzug")).textList(), nullptr);
    EXPECT_NE(BlockOf(back, QStringLiteral("Punkt eins")).textList(), nullptr);
    // The pointers are compared: neighbouring bullets belong to one list object instead of opening
    // a list each.
    EXPECT_EQ(BlockOf(back, QStringLiteral("Punkt eins")).textList(),
              BlockOf(back, QStringLiteral("Punkt zwei")).textList());
    EXPECT_EQ(BlockOf(back, QStringLiteral("Klammern")).textList(), nullptr);
    // written back once more, the document stays the same
    EXPECT_EQ(WriteRtfDocument(back), written);
}

// The samples have to contain the same words, since the test body looks them up in each file.
INSTANTIATE_TEST_SUITE_P(Writers, RtfShapes, ::testing::Values("wordpad.rtf", "word.rtf", "libreoffice.rtf"));

TEST(RtfDocument, NonAsciiCharactersAreWrittenAsHexOrUnicodeEscapes)
{
    struct Case
    {
        QString text;
        QString rtf;
    };
    // Windows-1252 holds "ü" (FC), "ß" (DF) and "€" (80), so these get hex escapes. "Ω" is not in
    // it and becomes its decimal code 937 with "?" as the fallback character.
    const Case cases[] = {
        {QStringLiteral("Grüße"), QStringLiteral("Gr\\'fc\\'dfe")},
        {QStringLiteral("€"), QStringLiteral("\\'80")},
        {QStringLiteral("Ω"), QStringLiteral("\\u937?")},
        {QStringLiteral("a{b}\\c"), QStringLiteral("a\\{b\\}\\\\c")},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        doc.setPlainText(c.text);
        const QString rtf = WriteRtfDocument(doc);
        EXPECT_TRUE(rtf.contains(c.rtf)) << rtf.toStdString();
        QTextDocument back;
        ReadRtfDocument(rtf, back);
        EXPECT_EQ(back.toPlainText(), c.text);
    }
}

TEST(RtfDocument, ReadsOtherCodePagesAndSkipsBinaryAndUnknownDestinations)
{
    QTextDocument doc;
    ReadRtfDocument(QStringLiteral("{\\rtf1\\ansi\\ansicpg1250{\\*\\unknown {x}y}a\\'9a{\\pict\\bin3 }}}b}"
                                   "\\uc2\\u268\\'c8\\'c8c\\bin2 {}d}"),
                    doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("aš\u010Ccd"));
}

TEST(RtfDocument, RecognisesRtfText)
{
    EXPECT_TRUE(IsRtfText(u"{\\rtf1\\ansi x}"));
    EXPECT_TRUE(IsRtfText(u"  {\\rtf1}"));
    // The marker counts at the start of the text, not further inside it.
    EXPECT_FALSE(IsRtfText(u"Hallo {\\rtf1}"));
    EXPECT_FALSE(IsRtfText(u""));
}

TEST(RtfDocument, AppendsAPlainParagraphInsideTheDocument)
{
    QTextDocument written;
    written.setPlainText(QStringLiteral("Hund im Hof"));
    const struct
    {
        QString rtf;
        QString text;
    } cases[] = {
        // a document that ends its last paragraph with \par reads with an empty one after it, before
        // and after
        {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Hund im Hof\\par\r\n}\r\n"),
         QStringLiteral("Hund im Hof\n03.02.2024\tZaun {alt} C:\\Tor \u20AC\n")},
        {WriteRtfDocument(written), QStringLiteral("Hund im Hof\n03.02.2024\tZaun {alt} C:\\Tor \u20AC")},
        // an escaped backslash before "par" is text, not the end of a paragraph
        {QStringLiteral("{\\rtf1 Pfad C:\\\\par}"),
         QStringLiteral("Pfad C:\\par\n03.02.2024\tZaun {alt} C:\\Tor \u20AC")},
    };
    for (const auto& c : cases) {
        // The tab, the braces, the backslash and the euro sign each need their own escape, so a
        // missed one shows in the text read back.
        const QString out =
            AppendRtfParagraph(c.rtf, QStringLiteral("03.02.2024\tZaun {alt} C:\\Tor \u20AC"));
        QTextDocument doc;
        ReadRtfDocument(out, doc);
        EXPECT_EQ(doc.toPlainText(), c.text) << out.toStdString();
        // the new paragraph carries no formatting of the old text
        EXPECT_FALSE(FormatOf(doc, QStringLiteral("Zaun")).font().bold()) << out.toStdString();
        // The old document up to its last closing brace must open the result unchanged. Trimming
        // leaves open what happens to a line break right before that brace.
        EXPECT_TRUE(out.startsWith(c.rtf.left(c.rtf.lastIndexOf(u'}')).trimmed())) << out.toStdString();
    }
}

} // namespace
