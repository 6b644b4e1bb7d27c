/*
 * Cuts RTF text into tokens for reading and escapes plain text for writing. NextRtfToken keeps no
 * state between calls: a caller starts at 0, passes each token's end as the next position and
 * stops at End. It may rewrite a parameter inside the caller's text, so a length or later position
 * taken before the call can be stale after it. For writing, AppendEscapedRtfText leaves
 * Windows-1252 characters as they are, and RtfDocumentBytes turns the finished document into
 * bytes.
 */
#include "components/rtf/RtfTokens.h"

#include "platform/core/CodePage.h"

#include <QStringView>

namespace {

// ASCII only: QChar::isLetter would also accept "ü", and \b followed by "ü" would then read as one
// control word.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// -1 marks a character that is no hex digit; NextRtfToken uses it to tell a broken \'hh from a
// complete one.
int HexValue(QChar c)
{
    if (IsAsciiDigit(c)) return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

bool IsNewFormatSpace(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

// The parameter a control word gets from the scan options, or -1 when it keeps its own.
qint64 ReplacedParameter(const QString& word, const RtfScanOptions& o)
{
    // 0 is a character set of its own, so 1 means "leave it alone" here; the default options turn
    // \fcharset238 into \fcharset0.
    if (word == u"fcharset") return o.Charset == 1 ? -1 : qint64(o.Charset);
    if (word == u"lang" || word == u"deflang" || word == u"deflangfe")
        return o.LangID ? qint64(o.LangID) : -1;
    if (word == u"ansicpg") return o.ANSICodePage ? qint64(o.ANSICodePage) : -1;
    return -1;
}

} // namespace

// Except at the end of the text, a token's end lies at least one character past its start, so a
// loop over the tokens advances with each call.
RtfToken NextRtfToken(QString& text, int pos, const RtfScanOptions& options)
{
    RtfToken t;
    t.start = pos;
    int n = int(text.size());
    if (pos >= n) {
        t.kind = RtfToken::End;
        t.end = n;
        return t;
    }
    // n is captured by reference, so after a parameter has been replaced the position is checked
    // against the new length.
    auto finish = [&](int properEnd, int end) {
        t.end = end;
        t.next = properEnd < n ? text.at(properEnd) : QChar();
        return t;
    };
    const QChar c = text.at(pos);
    if (c == u'{') {
        t.kind = RtfToken::GroupStart;
        return finish(pos + 1, pos + 1);
    }
    if (c == u'}') {
        t.kind = RtfToken::GroupEnd;
        int end = pos + 1;
        if (options.SupportNewFormat) {
            int k = pos + 1;
            bool lineBreak = false;
            while (k < n && IsNewFormatSpace(text.at(k))) {
                lineBreak = lineBreak || text.at(k) != u' ';
                ++k;
            }
            // Only a line break makes the space between two groups layout of the file: blanks alone
            // between "}" and "{" are text of the document, such as the blank between a postcode field
            // and a town field, and stay.
            if (k > pos + 1 && k < n && text.at(k) == u'{' && lineBreak) end = k;
        }
        return finish(pos + 1, end);
    }
    // A backslash as the very last character has nothing to escape and stands for itself. Raw line
    // breaks in the text are Char tokens too.
    if (c != u'\\' || pos + 1 >= n) {
        t.kind = RtfToken::Char;
        t.ch = c;
        return finish(pos + 1, pos + 1);
    }
    const QChar d = text.at(pos + 1);
    if (d == u'\'') {
        // For \'fc at position 10 the digits are at 12 and 13 and give 15 * 16 + 12 = 252, "ü".
        if (pos + 3 < n + 0 && HexValue(text.at(pos + 2)) >= 0 && HexValue(text.at(pos + 3)) >= 0) {
            const int code = HexValue(text.at(pos + 2)) * 16 + HexValue(text.at(pos + 3));
            t.kind = RtfToken::Char;
            // The double quotation marks of Windows-1252 become apostrophes, as \ldblquote and
            // \rdblquote do in RtfTokenCharacter.
            if (code == 0x84 || code == 0x93 || code == 0x94) {
                t.ch = u'\'';
            } else {
                const char byte = char(code);
                t.ch = CodePage::fromWindows1252(QByteArrayView(&byte, 1)).at(0);
            }
            return finish(pos + 4, pos + 4);
        }
        // Just the backslash and the apostrophe are passed over; what follows is read as text, so
        // \'zz still yields two z.
        t.kind = RtfToken::Nothing;
        return finish(std::min(pos + 2, n), std::min(pos + 2, n));
    }
    if (d == u'*' || IsAsciiLetter(d)) {
        t.kind = RtfToken::ControlWord;
        int i = pos + 1;
        while (i < n && (IsAsciiLetter(text.at(i)) || text.at(i) == u'*'))
            ++i;
        t.word = text.mid(pos + 1, i - pos - 1);
        if (i < n && (IsAsciiDigit(text.at(i)) || text.at(i) == u'-')) {
            int j = i;
            while (j < n && (IsAsciiDigit(text.at(j)) || text.at(j) == u'-'))
                ++j;
            // The text itself changes and the end moves along: \lang1031 with LangID 7 becomes
            // \lang7, and j drops from i + 4 to i + 1. A word without a parameter is not given
            // one.
            const qint64 replaced = ReplacedParameter(t.word, options);
            if (replaced >= 0) {
                const QString number = QString::number(replaced);
                text.replace(i, j - i, number);
                n = int(text.size());
                j = i + int(number.size());
            }
            t.param = text.mid(i, j - i);
            i = j;
        }
        // White space between two control words is layout and goes with the first. After \v at
        // most the one delimiting blank is taken, and further blanks stay characters.
        if (options.SupportNewFormat && t.word != u"v") {
            int k = i;
            while (k < n && IsNewFormatSpace(text.at(k)))
                ++k;
            if (k > i && k < n && text.at(k) == u'\\') return finish(i, k);
        }
        if (i < n && text.at(i) == u' ') return finish(i, i + 1);
        return finish(i, i);
    }
    if (d == u'-' || d == u'_') {
        t.kind = RtfToken::Nothing;
        return finish(pos + 2, pos + 2);
    }
    t.kind = RtfToken::Char;
    if (d == u'\\' || d == u'{' || d == u'}') {
        t.ch = d;
        return finish(pos + 2, pos + 2);
    }
    if (d == u'~') {
        t.ch = u' ';
        return finish(pos + 2, pos + 2);
    }
    // For other symbols the backslash alone is the character; the symbol after it is read as the
    // next token.
    t.ch = u'\\';
    return finish(pos + 1, pos + 1);
}

QChar RtfTokenCharacter(const RtfToken& token)
{
    if (token.kind == RtfToken::Char) return token.ch;
    if (token.kind != RtfToken::ControlWord) return {};
    const QString& w = token.word;
    if (w == u"tab") return u'\t';
    if (w == u"par" || w == u"line") return u' ';
    if (w == u"emdash" || w == u"endash") return u'-';
    if (w == u"lquote" || w == u"rquote" || w == u"ldblquote" || w == u"rdblquote") return u'\'';
    return {};
}

QString EscapeRtfText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    AppendEscapedRtfText(out, text);
    return out;
}

void AppendEscapedRtfText(QString& out, QStringView text)
{
    // runs of characters that stay as they are go in one piece
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        const bool plain =
            u >= 32 && u != u'\\' && u != u'{' && u != u'}' && (u < 128 || CodePage::windows1252Code(c) >= 0);
        if (plain) continue;
        // The pending run goes out before the escape for c, which keeps the output in order.
        out += text.mid(run, i - run);
        run = i + 1;
        if (u == u'\r') {
            out += QLatin1String("\\par ");
        } else if (u == u'\n') {
            // In a \r\n pair the carriage return has already given the \par, so the line feed adds
            // nothing.
            continue;
        } else if (u < 32) {
            static const char hex[] = "0123456789ABCDEF";
            out += QLatin1String("\\'");
            out += QLatin1Char(hex[u >> 4]);
            out += QLatin1Char(hex[u & 15]);
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    out += text.mid(run);
}

// The text is RTF already, so backslashes and braces pass unchanged; escaping them here would turn
// the control words into text.
QByteArray RtfDocumentBytes(const QString& document)
{
    QByteArray out;
    out.reserve(document.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < document.size(); ++i) {
        const QChar c = document.at(i);
        if (c.unicode() < 128 || CodePage::windows1252Code(c) >= 0) continue;
        out += CodePage::toWindows1252(QStringView(document).mid(runStart, i - runStart));
        out += QByteArray("\\u") + QByteArray::number(int(qint16(c.unicode()))) + '?';
        runStart = i + 1;
    }
    out += CodePage::toWindows1252(QStringView(document).mid(runStart));
    return out;
}

// Walks back over a parameter, then over the word: \fs20 and \par count, \'41 does not, because no
// letter stands before its digits.
bool EndsWithControlWord(const QString& rtf)
{
    qsizetype i = rtf.size();
    while (i > 0 && (IsAsciiDigit(rtf.at(i - 1)) || rtf.at(i - 1) == u'-'))
        --i;
    const qsizetype wordEnd = i;
    while (i > 0 && (IsAsciiLetter(rtf.at(i - 1)) || rtf.at(i - 1) == u'*'))
        --i;
    if (i == wordEnd || i == 0 || rtf.at(i - 1) != u'\\') return false;
    // An escaped backslash before the letters makes them text.
    qsizetype backslashes = 0;
    for (qsizetype k = i - 1; k >= 0 && rtf.at(k) == u'\\'; --k)
        ++backslashes;
    // An odd count means that the last backslash opens the word: \par has one, while C:\\par has
    // an escaped pair followed by text.
    return backslashes % 2 == 1;
}
