/*
 * Turns a script text into a flat token list in a single forward pass. Each round of the main loop
 * skips blanks and comments, notes where the next token begins, picks a branch by its first
 * character and appends one token, until the end of the text adds a closing end token. Line number
 * and line start are kept during the scan, so that a token or an error can be placed by line and
 * column. The first malformed piece of text throws a SyntaxError, and the tokens read so far are
 * lost with it.
 */
#include "platform/script/Lexer.h"

#include <QHash>
#include <cmath>

namespace script {

namespace {

// Keys are in lower case, so a caller must lower the word before looking it up. Words mapped to
// KwUnsupported can't serve as identifiers either: a variable called "label" or "file" comes out
// as that token, not as Ident.
const QHash<QString, Tok>& lexKeywords()
{
    // Built once, on the first call, and then shared. Handing out the same table each time is also
    // what makes constFind and constEnd of two separate calls comparable.
    static const QHash<QString, Tok> k = {
        {QStringLiteral("and"), Tok::KwAnd},
        {QStringLiteral("array"), Tok::KwArray},
        {QStringLiteral("begin"), Tok::KwBegin},
        {QStringLiteral("case"), Tok::KwCase},
        {QStringLiteral("const"), Tok::KwConst},
        {QStringLiteral("div"), Tok::KwDiv},
        {QStringLiteral("do"), Tok::KwDo},
        {QStringLiteral("downto"), Tok::KwDownto},
        {QStringLiteral("else"), Tok::KwElse},
        {QStringLiteral("end"), Tok::KwEnd},
        {QStringLiteral("except"), Tok::KwExcept},
        {QStringLiteral("finally"), Tok::KwFinally},
        {QStringLiteral("for"), Tok::KwFor},
        {QStringLiteral("function"), Tok::KwFunction},
        {QStringLiteral("if"), Tok::KwIf},
        {QStringLiteral("in"), Tok::KwIn},
        {QStringLiteral("mod"), Tok::KwMod},
        {QStringLiteral("nil"), Tok::KwNil},
        {QStringLiteral("not"), Tok::KwNot},
        {QStringLiteral("of"), Tok::KwOf},
        {QStringLiteral("or"), Tok::KwOr},
        {QStringLiteral("procedure"), Tok::KwProcedure},
        {QStringLiteral("program"), Tok::KwProgram},
        {QStringLiteral("raise"), Tok::KwRaise},
        {QStringLiteral("repeat"), Tok::KwRepeat},
        {QStringLiteral("shl"), Tok::KwShl},
        {QStringLiteral("shr"), Tok::KwShr},
        {QStringLiteral("then"), Tok::KwThen},
        {QStringLiteral("to"), Tok::KwTo},
        {QStringLiteral("try"), Tok::KwTry},
        {QStringLiteral("until"), Tok::KwUntil},
        {QStringLiteral("var"), Tok::KwVar},
        {QStringLiteral("while"), Tok::KwWhile},
        {QStringLiteral("xor"), Tok::KwXor},
        {QStringLiteral("uses"), Tok::KwUnsupported},
        {QStringLiteral("unit"), Tok::KwUnsupported},
        {QStringLiteral("with"), Tok::KwUnsupported},
        {QStringLiteral("class"), Tok::KwUnsupported},
        {QStringLiteral("record"), Tok::KwUnsupported},
        {QStringLiteral("type"), Tok::KwUnsupported},
        {QStringLiteral("interface"), Tok::KwUnsupported},
        {QStringLiteral("implementation"), Tok::KwUnsupported},
        {QStringLiteral("goto"), Tok::KwUnsupported},
        {QStringLiteral("label"), Tok::KwUnsupported},
        {QStringLiteral("asm"), Tok::KwUnsupported},
        {QStringLiteral("object"), Tok::KwUnsupported},
        {QStringLiteral("set"), Tok::KwUnsupported},
        {QStringLiteral("packed"), Tok::KwUnsupported},
        {QStringLiteral("file"), Tok::KwUnsupported},
        {QStringLiteral("inherited"), Tok::KwUnsupported},
        {QStringLiteral("forward"), Tok::KwUnsupported},
    };
    return k;
}

// Tests one UTF-16 unit. Umlauts pass as letters; a character stored as a surrogate pair does not,
// since neither half counts as a letter.
bool identStart(QChar c)
{
    return c == u'_' || (c.unicode() < 128 ? (c.isLetter()) : c.isLetter());
}

// Digits count only in ASCII, although isDigit alone would also accept the decimal digits of other
// scripts.
bool identPart(QChar c)
{
    return identStart(c) || (c.unicode() < 128 && c.isDigit());
}

} // namespace

// Gives a token's wording for German messages. The end token needs its own phrase because it
// carries no text; a string is cut to 30 characters so that a long literal can't flood the
// message.
QString TokenDescription(const Token& t)
{
    switch (t.type) {
    case Tok::End:
        return QStringLiteral("Ende des Textes");
    case Tok::StrLit:
        return QStringLiteral("'%1'").arg(t.text.left(30));
    default:
        return QStringLiteral("\"%1\"").arg(t.text);
    }
}

std::vector<Token> Tokenize(const QString& src)
{
    std::vector<Token> out;
    const int n = int(src.size());
    int i = 0;
    int line = 1;
    int lineStart = 0;
    // Reports a position on the current line: the column is counted from lineStart, so "at" must
    // not lie before it. Comments that may span lines therefore save their start and throw for
    // themselves.
    auto fail = [&](const QString& msg, int at) { throw SyntaxError{msg, line, at - lineStart + 1}; };
    // Takes the index of the line feed itself. In "a", line feed, "bc" that index is 1, lineStart
    // becomes 2, and the b at index 2 gets column 1. A carriage return is skipped as a plain blank
    // and starts no line.
    auto newline = [&](int at) {
        ++line;
        lineStart = at + 1;
    };
    while (true) {
        // white space and comments
        while (i < n) {
            const QChar c = src.at(i);
            if (c == u'\n') {
                newline(i);
                ++i;
            } else if (c.isSpace()) {
                ++i;
            } else if (c == u'/' && i + 1 < n && src.at(i + 1) == u'/') {
                // Stops in front of the line feed, leaving it to the next round, which counts the
                // line.
                while (i < n && src.at(i) != u'\n')
                    ++i;
            } else if (c == u'{') {
                // Saved before scanning, as newline() moves both line and lineStart; an unclosed
                // comment is then reported where it opens, not at the end of the text.
                const int startLine = line, startColumn = i - lineStart + 1;
                while (i < n && src.at(i) != u'}') {
                    if (src.at(i) == u'\n') newline(i);
                    ++i;
                }
                if (i >= n)
                    throw SyntaxError{QStringLiteral("Kommentar nicht abgeschlossen"), startLine,
                                      startColumn};
                ++i;
            } else if (c == u'(' && i + 1 < n && src.at(i + 1) == u'*') {
                const int startLine = line, startColumn = i - lineStart + 1;
                // Steps over both opening characters first, so the star of "(*)" can't also serve
                // as the start of the closing mark. Comments do not nest: the first closing mark
                // ends them.
                i += 2;
                while (i + 1 < n && !(src.at(i) == u'*' && src.at(i + 1) == u')')) {
                    if (src.at(i) == u'\n') newline(i);
                    ++i;
                }
                if (i + 1 >= n)
                    throw SyntaxError{QStringLiteral("Kommentar nicht abgeschlossen"), startLine,
                                      startColumn};
                i += 2;
            } else {
                break;
            }
        }
        Token t;
        // The position is taken only now, after blanks and comments, so it belongs to the token's
        // first character.
        t.line = line;
        t.column = i - lineStart + 1;
        t.offset = i;
        // The list always ends with this token, even for an empty text, where it is the only one.
        if (i >= n) {
            t.type = Tok::End;
            t.endOffset = i;
            out.push_back(t);
            return out;
        }
        const QChar c = src.at(i);
        if (identStart(c)) {
            int j = i + 1;
            while (j < n && identPart(src.at(j)))
                ++j;
            t.text = src.mid(i, j - i);
            t.lower = t.text.toLower();
            const auto kw = lexKeywords().constFind(t.lower);
            t.type = kw == lexKeywords().constEnd() ? Tok::Ident : kw.value();
            i = j;
        } else if (c.unicode() < 128 && c.isDigit()) {
            int j = i;
            while (j < n && src.at(j).unicode() < 128 && src.at(j).isDigit())
                ++j;
            bool real = false;
            // The point belongs to the number only when a digit follows. "1.5" is one real, while
            // "1..5" gives 1, the range sign and 5.
            if (j + 1 < n && src.at(j) == u'.' && src.at(j + 1).unicode() < 128 && src.at(j + 1).isDigit()) {
                real = true;
                ++j;
                while (j < n && src.at(j).unicode() < 128 && src.at(j).isDigit())
                    ++j;
            }
            if (j < n && (src.at(j) == u'e' || src.at(j) == u'E')) {
                int k = j + 1;
                if (k < n && (src.at(k) == u'+' || src.at(k) == u'-')) ++k;
                // The exponent is accepted only once a digit is seen; until then j stays put.
                // "2e5" is a real even without a point, whereas "2e+" yields the integer 2, the
                // identifier e and a plus.
                if (k < n && src.at(k).unicode() < 128 && src.at(k).isDigit()) {
                    real = true;
                    j = k;
                    while (j < n && src.at(j).unicode() < 128 && src.at(j).isDigit())
                        ++j;
                }
            }
            t.text = src.mid(i, j - i);
            if (real) {
                t.type = Tok::RealLit;
                t.realValue = t.text.toDouble();
            } else {
                bool ok = false;
                // An integer beyond 64 bits becomes a real instead of an error:
                // 9223372036854775807 is still an IntLit, 9223372036854775808 a RealLit.
                t.intValue = t.text.toLongLong(&ok);
                if (ok) {
                    t.type = Tok::IntLit;
                } else {
                    t.type = Tok::RealLit;
                    t.realValue = t.text.toDouble();
                }
            }
            i = j;
        } else if (c == u'$') {
            int j = i + 1;
            while (j < n && src.at(j).unicode() < 128 && isxdigit(src.at(j).toLatin1()))
                ++j;
            if (j == i + 1) fail(QStringLiteral("Hexadezimalzahl erwartet"), i);
            t.text = src.mid(i, j - i);
            bool ok = false;
            // Read as unsigned and then reinterpreted, so all 64 bits can be written: $FF is 255
            // and $FFFFFFFFFFFFFFFF is -1.
            t.intValue = qint64(src.mid(i + 1, j - i - 1).toULongLong(&ok, 16));
            // The limit counts digits, leading zeros included.
            if (!ok || j - i - 1 > 16) fail(QStringLiteral("Zahl ist zu groß"), i);
            t.type = Tok::IntLit;
            i = j;
        } else if (c == u'\'' || c == u'#') {
            // a run of quoted parts and #nn characters is one literal
            QString value;
            // Parts join only when they touch: 'a'#13'b' is one literal of three characters, but a
            // blank between two parts ends the first literal.
            while (i < n && (src.at(i) == u'\'' || src.at(i) == u'#')) {
                if (src.at(i) == u'\'') {
                    const int start = i;
                    ++i;
                    while (true) {
                        // A literal may not cross a line end, so its start is still on the current
                        // line when the error is placed.
                        if (i >= n || src.at(i) == u'\n' || src.at(i) == u'\r')
                            fail(QStringLiteral("Zeichenkette nicht abgeschlossen"), start);
                        if (src.at(i) == u'\'') {
                            // A doubled quote stands for one quote and keeps the part open; a
                            // single one closes it.
                            if (i + 1 < n && src.at(i + 1) == u'\'') {
                                value += u'\'';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        value += src.at(i);
                        ++i;
                    }
                } else {
                    const int start = i;
                    ++i;
                    qint64 code = 0;
                    int digits = 0;
                    if (i < n && src.at(i) == u'$') {
                        ++i;
                        // At most eight digits are taken, which keeps the sum far within 64 bits
                        // before the range check. #$0D gives 0, then 0 * 16 + 13 = 13, the same
                        // character as #13.
                        while (i < n && src.at(i).unicode() < 128 && isxdigit(src.at(i).toLatin1()) &&
                               digits < 8) {
                            code = code * 16 + QString(src.at(i)).toInt(nullptr, 16);
                            ++i;
                            ++digits;
                        }
                    } else {
                        while (i < n && src.at(i).unicode() < 128 && src.at(i).isDigit() && digits < 8) {
                            code = code * 10 + src.at(i).digitValue();
                            ++i;
                            ++digits;
                        }
                    }
                    // The code must fit a single UTF-16 unit, and at least one digit is required.
                    if (digits == 0 || code > 0xFFFF)
                        fail(QStringLiteral("Ungültiges Zeichen nach #"), start);
                    value += QChar(char16_t(code));
                }
            }
            t.type = Tok::StrLit;
            t.text = value;
        } else if (c == u'"') {
            const int start = i;
            ++i;
            QString value;
            // There is no escape here: the next double quote ends the name, and a line end before
            // it is an error.
            while (i < n && src.at(i) != u'"' && src.at(i) != u'\n')
                value += src.at(i++);
            if (i >= n || src.at(i) != u'"') fail(QStringLiteral("Zeichenkette nicht abgeschlossen"), start);
            ++i;
            t.type = Tok::QuotedName;
            t.text = value;
        } else {
            // Two-character symbols are tried before single ones; otherwise ":=" would split into
            // a colon and an equals sign.
            auto two = [&](char16_t a, char16_t b) { return c == a && i + 1 < n && src.at(i + 1) == b; };
            int len = 1;
            if (two(u':', u'='))
                t.type = Tok::Assign, len = 2;
            else if (two(u'<', u'>'))
                t.type = Tok::Ne, len = 2;
            else if (two(u'<', u'='))
                t.type = Tok::Le, len = 2;
            else if (two(u'>', u'='))
                t.type = Tok::Ge, len = 2;
            else if (two(u'.', u'.'))
                t.type = Tok::DotDot, len = 2;
            else {
                switch (c.unicode()) {
                case u'+':
                    t.type = Tok::Plus;
                    break;
                case u'-':
                    t.type = Tok::Minus;
                    break;
                case u'*':
                    t.type = Tok::Star;
                    break;
                case u'/':
                    t.type = Tok::Slash;
                    break;
                case u'=':
                    t.type = Tok::Eq;
                    break;
                case u'<':
                    t.type = Tok::Lt;
                    break;
                case u'>':
                    t.type = Tok::Gt;
                    break;
                case u'(':
                    t.type = Tok::LParen;
                    break;
                case u')':
                    t.type = Tok::RParen;
                    break;
                case u'[':
                    t.type = Tok::LBracket;
                    break;
                case u']':
                    t.type = Tok::RBracket;
                    break;
                case u',':
                    t.type = Tok::Comma;
                    break;
                case u';':
                    t.type = Tok::Semi;
                    break;
                case u':':
                    t.type = Tok::Colon;
                    break;
                case u'.':
                    t.type = Tok::Dot;
                    break;
                case u'^':
                    t.type = Tok::Caret;
                    break;
                case u'@':
                    t.type = Tok::At;
                    break;
                default:
                    fail(QStringLiteral("Unzulässiges Zeichen \"%1\"").arg(c), i);
                }
            }
            t.text = src.mid(i, len);
            i += len;
        }
        // One past the token's last character, so offset and endOffset enclose the spelling in the
        // source. For 'It''s' they lie 7 apart, though the decoded text has 4 characters.
        t.endOffset = i;
        out.push_back(std::move(t));
    }
}

} // namespace script
