/*
 * Converts between RTF text and a QTextDocument, and can add a paragraph to RTF text without
 * parsing it. The reader walks the text token by token, keeps a stack of formatting states, one
 * per open group, and gathers characters into runs that it inserts through a cursor; paragraph
 * settings are applied when the paragraph ends. The writer goes through the blocks and their
 * fragments and collects fonts and colours on the way, so its header is put together last. Both
 * sides share the twips scale and the property for hidden text, so a change to one usually needs
 * its counterpart in the other.
 */
#include "components/rtf/RtfDocument.h"

#include "components/rtf/RtfTokens.h"
#include "platform/core/CodePage.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace {

// Indents are twips in RTF and pixels (96 per inch) in the document.
constexpr double kTwipsPerPixel = 15.0;
// Font sizes are counted in half points as in \fs, so 24 means 12 points. It applies at the start,
// after \plain and for \fs without a positive value.
constexpr int kDefaultHalfPoints = 24;

// Decides what becomes of a character: Text adds it to the document, FontTable to a font name,
// ColourTable reacts to the semicolon alone, and the others drop it. Nested groups inherit the
// value, so everything inside a skipped group is skipped too.
enum class RtfDestination
{
    Text,
    Skip,
    FontTable,
    ColourTable,
    BulletText, // \pntext, \listtext: the bullet as the writer drew it; the paragraph is a list item
    Numbering   // {\*\pn ...}: the bullet's definition
};

// Everything that a group restores when it closes. An opening brace copies the state and a closing
// brace drops the copy, so {\b x} leaves the text behind it as it was.
struct RtfReadState
{
    // font -1 means that no \f was seen yet and the default font applies; colour and highlight 0
    // mean no colour of their own.
    RtfDestination destination = RtfDestination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    int colour = 0;
    int highlight = 0;
    int unicodeSkip = 1;
    // paragraph
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    bool bullet = false;
};

class RtfReader
{
public:
    RtfReader(const QString& text, QTextDocument& document)
        : m_text(text), m_document(document), m_cursor(&document)
    {
        m_options.Charset = 1; // leave every control word's parameter as written
        m_options.SupportNewFormat = false;
    }

    // Replaces the whole content of the document. The stack starts with one base state and the
    // document's own opening brace adds a second; EndGroup relies on these two staying.
    void Read()
    {
        m_document.clear();
        m_cursor = QTextCursor(&m_document);
        m_stack.append(RtfReadState());
        int pos = 0;
        const int n = int(m_text.size());
        while (pos < n) {
            const QChar c = m_text.at(pos);
            // Escapes the shared tokenizer reads for the template engine's purposes are read here as
            // text: hex characters in the document's code page, the non-breaking blank.
            if (c == u'\\' && pos + 1 < n) {
                const QChar d = m_text.at(pos + 1);
                if (d == u'\'') {
                    pos = ReadHex(pos);
                    continue;
                }
                if (d == u'~') {
                    AddChar(QChar(0xA0));
                    pos += 2;
                    continue;
                }
                // A backslash before a line break means the same as \par. With \r\n the \r is
                // taken here and the \n falls to the next test.
                if (d == u'\r' || d == u'\n') {
                    Paragraph();
                    pos += 2;
                    continue;
                }
            }
            // Bare line breaks merely lay out the RTF source and are not text.
            if (c == u'\r' || c == u'\n') {
                ++pos;
                continue;
            }
            const RtfToken t = NextRtfToken(m_text, pos, m_options);
            pos = t.end;
            switch (t.kind) {
            case RtfToken::GroupStart:
                // The run belongs to the state outside the new group, so it is inserted before
                // that state is copied.
                Flush();
                m_stack.append(m_stack.last());
                // The continue jumps over the reset below the switch, so the flag is still set for
                // the token right after the brace, where destination words are recognised.
                m_groupStart = true;
                continue;
            case RtfToken::GroupEnd:
                EndGroup();
                break;
            case RtfToken::Char:
                AddChar(t.ch);
                break;
            case RtfToken::ControlWord:
                // The position comes back from the call because \bin moves it past its data.
                pos = ControlWord(t, pos);
                break;
            case RtfToken::Nothing:
            case RtfToken::End:
                break;
            }
            m_groupStart = false;
        }
        // The last paragraph need not end with \par, so its text and format are applied here.
        Flush();
        FinishBlock();
    }

private:
    RtfReadState& State() { return m_stack.last(); }

    // Reads \'xx, two hex digits for one byte, and returns the position behind it. If the digits
    // are not valid, just the \' is passed over and what follows is read as text.
    int ReadHex(int pos)
    {
        bool ok = false;
        const int code = m_text.mid(pos + 2, 2).toInt(&ok, 16);
        if (!ok || pos + 4 > m_text.size()) return pos + 2;
        if (m_skip > 0) {
            --m_skip;
            return pos + 4;
        }
        const char byte = char(code);
        QString decoded;
        // The decoder keeps its state between calls, so the first byte of a two-byte character
        // yields nothing until the second arrives. Without a valid decoder the byte is taken as
        // Windows-1252.
        if (m_decoder.isValid()) {
            decoded = m_decoder.decode(QByteArrayView(&byte, 1));
        } else {
            decoded = CodePage::fromWindows1252(QByteArrayView(&byte, 1));
        }
        for (const QChar ch : std::as_const(decoded))
            AddDecodedChar(ch);
        return pos + 4;
    }

    void AddChar(QChar ch)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        AddDecodedChar(ch);
    }

    void AddDecodedChar(QChar ch)
    {
        switch (State().destination) {
        case RtfDestination::Text:
            // The format is fixed at the first character of a run; ControlWord flushes before a
            // change, so one format holds for the whole run.
            if (!m_pendingFormatValid) {
                m_pendingFormat = CharFormat();
                m_pendingFormatValid = true;
            }
            m_pending += ch;
            break;
        case RtfDestination::FontTable:
            if (ch == u';') {
                // The semicolon ends a font name, which is stored under the number last given by
                // \f in the table.
                m_fonts.insert(m_fontIndex, m_fontName.trimmed());
                m_fontName.clear();
            } else {
                m_fontName += ch;
            }
            break;
        case RtfDestination::ColourTable:
            if (ch == u';') {
                // An entry without components is stored as an invalid colour to keep the numbering
                // right: "{\colortbl ;\red255\green0\blue0;}" gives no colour at 0 and red at 1.
                m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colourSet = false;
            }
            break;
        case RtfDestination::BulletText:
        case RtfDestination::Numbering:
        case RtfDestination::Skip:
            break;
        }
    }

    void AddText(const QString& text)
    {
        for (const QChar ch : text)
            AddChar(ch);
    }

    // Translates the current state into a Qt format. A font number missing from the table sets no
    // family, and a colour index that is 0, out of range or invalid sets no colour. \fs21 becomes
    // 10.5 points.
    QTextCharFormat CharFormat()
    {
        const RtfReadState& s = State();
        QTextCharFormat f;
        const int font = s.font >= 0 ? s.font : m_defaultFont;
        const QString family = m_fonts.value(font);
        if (!family.isEmpty()) f.setFontFamilies({family});
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.bold) f.setFontWeight(QFont::Bold);
        if (s.italic) f.setFontItalic(true);
        if (s.underline) f.setFontUnderline(true);
        if (s.strike) f.setFontStrikeOut(true);
        if (s.colour > 0 && s.colour < m_colours.size() && m_colours.at(s.colour).isValid())
            f.setForeground(m_colours.at(s.colour));
        if (s.highlight > 0 && s.highlight < m_colours.size() && m_colours.at(s.highlight).isValid())
            f.setBackground(m_colours.at(s.highlight));
        if (s.hidden) f.setProperty(kRtfHiddenProperty, true);
        return f;
    }

    // A change of character format ends the run typed so far.
    void Flush()
    {
        if (m_pending.isEmpty()) {
            m_pendingFormatValid = false;
            return;
        }
        m_cursor.insertText(m_pending, m_pendingFormat);
        m_pending.clear();
        m_pendingFormatValid = false;
        m_blockHasText = true;
    }

    // Applies the paragraph settings in force at the paragraph's end, since RTF lets them change
    // at any point before \par. An indent of 720 twips becomes 48 pixels.
    void FinishBlock()
    {
        const RtfReadState& s = State();
        QTextBlockFormat b;
        b.setAlignment(s.alignment);
        b.setLeftMargin(s.leftTwips / kTwipsPerPixel);
        b.setRightMargin(s.rightTwips / kTwipsPerPixel);
        b.setTextIndent(s.firstTwips / kTwipsPerPixel);
        m_cursor.setBlockFormat(b);
        // A block's length includes its end mark, so 1 means empty; an empty bullet paragraph
        // stays outside any list.
        if (s.bullet && (m_blockHasText || m_cursor.block().length() > 1)) {
            // Looking at the block directly before joins neighbouring bullets into one list, while
            // a plain paragraph between them starts a new one.
            const QTextBlock previous = m_cursor.block().previous();
            if (previous.isValid() && previous.textList() &&
                previous.textList()->format().style() == QTextListFormat::ListDisc) {
                previous.textList()->add(m_cursor.block());
            } else {
                QTextListFormat list;
                list.setStyle(QTextListFormat::ListDisc);
                list.setIndent(0);
                // the list lives in the block format: set after the margins, it keeps them
                m_cursor.createList(list);
            }
        }
        // the block's own character format, so that an empty paragraph keeps its font size
        m_cursor.setBlockCharFormat(CharFormat());
    }

    void Paragraph()
    {
        // A \par inside a table, bullet or skipped group must not break the visible text.
        if (State().destination != RtfDestination::Text) return;
        Flush();
        FinishBlock();
        // The new block starts with an empty format, so it does not inherit list or margins;
        // FinishBlock sets its own at its end.
        m_cursor.insertBlock(QTextBlockFormat(), CharFormat());
        m_blockHasText = false;
    }

    void EndGroup()
    {
        Flush();
        // the document's own group keeps its state to the end: the last paragraph takes it
        if (m_stack.size() > 2) {
            // The destination is read before the pop, and the bullet flag is then set in the
            // enclosing state, the one the paragraph uses when it ends.
            const RtfDestination d = State().destination;
            m_stack.removeLast();
            // the bullet of a paragraph is written in a group of its own (which may reset itself)
            if (d == RtfDestination::BulletText || d == RtfDestination::Numbering) State().bullet = true;
        }
    }

    // Applies one control word and returns where reading goes on. s refers to the top of m_stack,
    // so nothing called from here may push or pop while it is in use.
    int ControlWord(const RtfToken& t, int pos)
    {
        const QString& w = t.word;
        const bool hasParam = !t.param.isEmpty();
        const int param = hasParam ? t.param.toInt() : 0;
        RtfReadState& s = State();
        const bool on = !hasParam || param != 0;
        // a formatting change ends the run so far
        if (s.destination == RtfDestination::Text && m_pendingFormatValid && w != u"u" && w != u"tab" &&
            w != u"line" && !IsSymbolWord(w))
            Flush();

        if (w == u"*") {
            // The star is remembered until the next control word, because m_groupStart is already
            // cleared when that word arrives: in {\*\pn the word \pn is recognised through
            // m_starred.
            m_starred = true;
            return pos;
        }
        if (m_groupStart || m_starred) {
            const bool starred = m_starred;
            m_starred = false;
            if (w == u"fonttbl") {
                s.destination = RtfDestination::FontTable;
                return pos;
            }
            if (w == u"colortbl") {
                s.destination = RtfDestination::ColourTable;
                return pos;
            }
            if (w == u"pntext" || w == u"listtext") {
                s.destination = RtfDestination::BulletText;
                // Set in the group's own state first; EndGroup carries it out to the paragraph.
                s.bullet = true;
                return pos;
            }
            if (w == u"pn") {
                s.destination = RtfDestination::Numbering;
                s.bullet = true;
                return pos;
            }
            // A starred destination that is not handled above may be ignored by the rules of RTF,
            // so its group is dropped, as are the listed ones that come without a star.
            if (starred || IsSkippedDestination(w)) {
                s.destination = RtfDestination::Skip;
                return pos;
            }
        }
        // Comes before the test for skipped groups, since binary data usually sits in a skipped
        // picture and its bytes could be mistaken for braces. A negative length counts as zero.
        if (w == u"bin") {
            // binary data: its bytes follow the control word's delimiter
            return std::min(int(m_text.size()), pos + std::max(0, param));
        }
        if (s.destination == RtfDestination::Skip) return pos;
        if (s.destination == RtfDestination::FontTable) {
            // Inside the font table \f numbers the entry being defined and does not choose a font
            // for text.
            if (w == u"f") m_fontIndex = param;
            return pos;
        }
        if (s.destination == RtfDestination::ColourTable) {
            // The comma joins both assignments under the if, so m_colourSet changes only when the
            // word matches.
            if (w == u"red") m_red = std::clamp(param, 0, 255), m_colourSet = true;
            if (w == u"green") m_green = std::clamp(param, 0, 255), m_colourSet = true;
            if (w == u"blue") m_blue = std::clamp(param, 0, 255), m_colourSet = true;
            return pos;
        }
        if (w == u"ansicpg" && hasParam && param != 1252) {
            // 1252 needs no decoder, as ReadHex falls back to it; the same fallback applies when
            // Qt has no decoder for the named page.
            m_decoder = QStringDecoder(QByteArray("windows-") + QByteArray::number(param));
        } else if (w == u"deff") {
            m_defaultFont = param;
        } else if (w == u"uc") {
            s.unicodeSkip = std::max(0, param);
        } else if (w == u"u") {
            AddChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_skip = s.unicodeSkip;
        } else if (w == u"par") {
            Paragraph();
        } else if (w == u"pard") {
            // Resets the paragraph settings alone; font, size and colours stay as they are.
            s.alignment = Qt::AlignLeft;
            s.leftTwips = s.rightTwips = s.firstTwips = 0;
            s.bullet = false;
        } else if (w == u"plain") {
            // Resets the character formatting, so whatever is not character formatting has to be
            // carried over by hand. A new paragraph field in RtfReadState must be added here as
            // well, or \plain would clear it.
            const RtfReadState keep = s;
            s = RtfReadState();
            s.destination = keep.destination;
            s.unicodeSkip = keep.unicodeSkip;
            s.alignment = keep.alignment;
            s.leftTwips = keep.leftTwips;
            s.rightTwips = keep.rightTwips;
            s.firstTwips = keep.firstTwips;
            s.bullet = keep.bullet;
        } else if (w == u"ql") {
            s.alignment = Qt::AlignLeft;
        } else if (w == u"qc") {
            s.alignment = Qt::AlignHCenter;
        } else if (w == u"qr") {
            s.alignment = Qt::AlignRight;
        } else if (w == u"qj") {
            s.alignment = Qt::AlignJustify;
        } else if (w == u"li") {
            s.leftTwips = param;
        } else if (w == u"ri") {
            s.rightTwips = param;
        } else if (w == u"fi") {
            s.firstTwips = param;
        } else if (w == u"ls" && param > 0) {
            // Every list reference becomes a bullet, numbered lists included, because the list
            // tables that describe them are skipped.
            s.bullet = true;
        } else if (w == u"b") {
            s.bold = on;
        } else if (w == u"i") {
            s.italic = on;
        } else if (w == u"ul" || w == u"uld" || w == u"uldb" || w == u"ulw" || w == u"ulth" ||
                   w == u"uldash") {
            s.underline = on;
        } else if (w == u"ulnone") {
            s.underline = false;
        } else if (w == u"strike") {
            s.strike = on;
        } else if (w == u"v") {
            s.hidden = on;
        } else if (w == u"f") {
            s.font = param;
        } else if (w == u"fs") {
            // \fs20 gives 10 points; a missing, zero or negative size gives the default, and
            // larger ones stop at 3276 half points.
            s.halfPoints = hasParam && param > 0 ? std::min(param, 3276) : kDefaultHalfPoints;
        } else if (w == u"cf") {
            // Stored unchecked; CharFormat tests the index against the colour table when a run
            // starts.
            s.colour = param;
        } else if (w == u"highlight" || w == u"cb") {
            s.highlight = param;
        } else if (w == u"tab") {
            AddChar(u'\t');
        } else if (w == u"line") {
            // A line separator breaks the line within the same block, so the paragraph's format
            // and bullet cover both lines.
            AddChar(QChar(QChar::LineSeparator));
        } else if (IsSymbolWord(w)) {
            AddChar(SymbolChar(w));
        }
        return pos;
    }

    // Destinations whose content is not body text. They are compared by whole word and matter
    // directly after a brace or a star, not in running text.
    static bool IsSkippedDestination(const QString& w)
    {
        static const QStringList words{QStringLiteral("stylesheet"),
                                       QStringLiteral("info"),
                                       QStringLiteral("pict"),
                                       QStringLiteral("object"),
                                       QStringLiteral("header"),
                                       QStringLiteral("headerl"),
                                       QStringLiteral("headerr"),
                                       QStringLiteral("headerf"),
                                       QStringLiteral("footer"),
                                       QStringLiteral("footerl"),
                                       QStringLiteral("footerr"),
                                       QStringLiteral("footerf"),
                                       QStringLiteral("footnote"),
                                       QStringLiteral("listtable"),
                                       QStringLiteral("listoverridetable"),
                                       QStringLiteral("filetbl"),
                                       QStringLiteral("revtbl"),
                                       QStringLiteral("rsidtbl"),
                                       QStringLiteral("xmlnstbl"),
                                       QStringLiteral("themedata"),
                                       QStringLiteral("colorschememapping"),
                                       QStringLiteral("latentstyles"),
                                       QStringLiteral("datastore"),
                                       QStringLiteral("fldinst"),
                                       QStringLiteral("pnseclvl"),
                                       QStringLiteral("nonshppict"),
                                       QStringLiteral("generator")};
        return words.contains(w);
    }

    // Has to list the same words as SymbolChar, apart from \emspace and \enspace, which come out
    // as an ordinary blank there.
    static bool IsSymbolWord(const QString& w)
    {
        return w == u"emdash" || w == u"endash" || w == u"lquote" || w == u"rquote" || w == u"ldblquote" ||
               w == u"rdblquote" || w == u"bullet" || w == u"emspace" || w == u"enspace";
    }

    static QChar SymbolChar(const QString& w)
    {
        if (w == u"emdash") return QChar(0x2014);
        if (w == u"endash") return QChar(0x2013);
        if (w == u"lquote") return QChar(0x2018);
        if (w == u"rquote") return QChar(0x2019);
        if (w == u"ldblquote") return QChar(0x201C);
        if (w == u"rdblquote") return QChar(0x201D);
        if (w == u"bullet") return QChar(0x2022);
        return u' ';
    }

    QString m_text;
    QTextDocument& m_document;
    QTextCursor m_cursor;
    RtfScanOptions m_options;
    QList<RtfReadState> m_stack;
    QMap<int, QString> m_fonts;
    QList<QColor> m_colours;
    // Invalid until \ansicpg names a page other than 1252.
    QStringDecoder m_decoder;
    QString m_pending;
    QTextCharFormat m_pendingFormat;
    bool m_pendingFormatValid = false;
    // Tells FinishBlock that the current paragraph received a run; cleared when the next block is
    // inserted.
    bool m_blockHasText = false;
    bool m_groupStart = false;
    bool m_starred = false;
    int m_skip = 0;
    int m_defaultFont = 0;
    int m_fontIndex = 0;
    QString m_fontName;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
};

// ---- writer

class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument& document) : m_document(document) {}

    // The body is written first because the font and colour tables fill up while it is; the header
    // with the finished tables is then put in front.
    QString Write()
    {
        QString body;
        bool first = true;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            // \par stands between blocks and not behind the last, matching the reader, which
            // finishes the last paragraph at the end of the text.
            if (!first) body += QStringLiteral("\\par\r\n");
            first = false;
            WriteBlock(block, body);
        }
        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            out +=
                QStringLiteral("{\\f%1\\fnil%2 ").arg(i).arg(m_fonts.at(i) == u"Symbol" ? "\\fcharset2" : "");
            AppendText(out, m_fonts.at(i));
            out += QStringLiteral(";}");
        }
        out += u'}';
        if (!m_colours.isEmpty()) {
            // The leading semicolon is the empty entry 0, so the first collected colour is number
            // 1, as ColourIndex returns it.
            out += QStringLiteral("\r\n{\\colortbl ;");
            for (const QColor& c : std::as_const(m_colours))
                out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
            out += u'}';
        }
        out += QStringLiteral("\r\n\\viewkind4\\uc1");
        out += body;
        out += QStringLiteral("\r\n}\r\n");
        return out;
    }

private:
    // Returns the family's position in the table and adds it on first use; \deff0 therefore names
    // the first font the body needed.
    int FontIndex(const QString& family)
    {
        int i = int(m_fonts.indexOf(family));
        if (i < 0) {
            m_fonts.append(family);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }

    // Numbers start at 1, as 0 is the empty entry. rgb() leaves out alpha, so colours that differ
    // only in transparency share an entry.
    int ColourIndex(const QColor& colour)
    {
        const QColor c = colour.toRgb();
        for (int i = 0; i < m_colours.size(); ++i)
            if (m_colours.at(i).rgb() == c.rgb()) return i + 1;
        m_colours.append(c);
        return int(m_colours.size());
    }

    void WriteBlock(const QTextBlock& block, QString& out)
    {
        const QTextBlockFormat b = block.blockFormat();
        // \pard clears what the previous paragraph set, so left alignment and zero indents need
        // not be written.
        out += QStringLiteral("\\pard");
        const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            out += QStringLiteral("\\qc");
        else if (a & Qt::AlignRight)
            out += QStringLiteral("\\qr");
        else if (a & Qt::AlignJustify)
            out += QStringLiteral("\\qj");
        // Pixels go back to twips and are rounded: 48 pixels become 720.
        const int fi = int(std::lround(b.textIndent() * kTwipsPerPixel));
        const int li = int(std::lround(b.leftMargin() * kTwipsPerPixel));
        const int ri = int(std::lround(b.rightMargin() * kTwipsPerPixel));
        if (fi) out += QStringLiteral("\\fi%1").arg(fi);
        if (li) out += QStringLiteral("\\li%1").arg(li);
        if (ri) out += QStringLiteral("\\ri%1").arg(ri);
        if (block.textList()) {
            // A block in a list gets a Symbol bullet whatever the list's style. The reader takes
            // either of the two groups as the sign of a bullet.
            const int symbol = FontIndex(QStringLiteral("Symbol"));
            out += QStringLiteral(
                       "{\\pntext\\f%1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf%1\\pnindent0{\\pntxtb\\'B7}}")
                       .arg(symbol);
        }
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            WriteFormat(fragment.charFormat(), out);
            AppendText(out, fragment.text());
            any = true;
        }
        // An empty paragraph has no fragments; writing the block's own format keeps its font and
        // size through a round trip.
        if (!any) WriteFormat(block.charFormat(), out);
    }

    // Starts with \plain, so attributes that are off need no word of their own. A missing family
    // or size comes from the document's default font, and 12 points serve when that has no point
    // size either.
    void WriteFormat(const QTextCharFormat& f, QString& out)
    {
        QString family;
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty()) family = families.first();
        if (family.isEmpty()) family = m_document.defaultFont().family();
        double points = f.fontPointSize();
        if (points <= 0) points = m_document.defaultFont().pointSizeF();
        if (points <= 0) points = 12;
        // Sizes are written in half points: 10.5 points become \fs21.
        out += QStringLiteral("\\plain\\f%1\\fs%2").arg(FontIndex(family)).arg(int(std::lround(points * 2)));
        // Every weight from DemiBold up is written as \b and so is read back as Bold.
        if (f.fontWeight() >= QFont::DemiBold) out += QStringLiteral("\\b");
        if (f.fontItalic()) out += QStringLiteral("\\i");
        if (f.fontUnderline()) out += QStringLiteral("\\ul");
        if (f.fontStrikeOut()) out += QStringLiteral("\\strike");
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            out += QStringLiteral("\\cf%1").arg(ColourIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            out += QStringLiteral("\\highlight%1").arg(ColourIndex(f.background().color()));
        if (f.boolProperty(kRtfHiddenProperty)) out += QStringLiteral("\\v");
        // The blank ends the last control word; without it, text beginning with a digit would run
        // into the size, \fs24 and "5" becoming \fs245.
        out += u' ';
    }

    static void AppendText(QString& out, QStringView text)
    {
        static const char hex[] = "0123456789abcdef";
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                // These three characters have a meaning in RTF and need a backslash to count as
                // text.
                out += u'\\';
                out += c;
            } else if (u == u'\t') {
                out += QStringLiteral("\\tab ");
            } else if (u == QChar::LineSeparator || u == u'\n' || u == u'\r') {
                out += QStringLiteral("\\line ");
            } else if (u >= 32 && u < 128) {
                out += c;
            } else {
                const int code = u < 32 ? int(u) : CodePage::windows1252Code(c);
                if (code >= 0) {
                    out += QLatin1String("\\'");
                    out += QLatin1Char(hex[code >> 4]);
                    out += QLatin1Char(hex[code & 15]);
                } else {
                    out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
                }
            }
        }
    }

    const QTextDocument& m_document;
    QStringList m_fonts;
    QList<QColor> m_colours;
};

} // namespace

bool IsRtfText(QStringView text)
{
    // Looks at the beginning alone, past leading blanks; a value that starts this way and is
    // damaged later still counts as RTF.
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

void ReadRtfDocument(const QString& rtf, QTextDocument& document)
{
    RtfReader reader(rtf, document);
    reader.Read();
}

QString RtfTextFromBytes(const QByteArray& bytes)
{
    // Only the raw bytes are converted here; \'xx escapes stay as written until the reader decodes
    // them with the document's code page.
    return CodePage::fromWindows1252(bytes);
}

QString WriteRtfDocument(const QTextDocument& document)
{
    return RtfWriter(document).Write();
}

// Splices a paragraph in before the closing brace and leaves the rest as it is: "{\rtf1 abc}" with
// "x" becomes "{\rtf1 abc", a line break, "\par\pard\plain x", a line break and "}".
QString AppendRtfParagraph(const QString& rtf, const QString& text)
{
    // The document's own closing brace is its last character but blanks; text after it would be
    // outside the document and lost to every reader.
    qsizetype close = rtf.size();
    while (close > 0 && rtf.at(close - 1).isSpace())
        --close;
    // If the text does not end with a brace, nothing is stepped over and the paragraph goes at the
    // end.
    if (close > 0 && rtf.at(close - 1) == u'}') --close;
    qsizetype end = close;
    while (end > 0 && rtf.at(end - 1).isSpace())
        --end;
    // Word and WordPad end the last paragraph with \par, this program's writer does not; the new
    // paragraph must neither leave an empty line behind the first nor run into the last.
    bool endsWithPar = rtf.left(end).endsWith(QLatin1String("\\par"));
    if (endsWithPar) {
        // An odd number of backslashes before "par" makes it the control word. An even number
        // means escaped backslashes followed by the letters: "\\par" is the text "\par" and ends
        // no paragraph.
        qsizetype backslashes = 0;
        for (qsizetype i = end - 4; i >= 0 && rtf.at(i) == u'\\'; --i)
            ++backslashes;
        endsWithPar = backslashes % 2 == 1;
    }
    QString paragraph =
        endsWithPar ? QStringLiteral("\\pard\\plain ") : QStringLiteral("\\par\\pard\\plain ");
    // A tab must become the control word \tab, so the text is split there and the parts are
    // escaped one by one.
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) paragraph += QStringLiteral("\\tab ");
        AppendEscapedRtfText(paragraph, parts.at(i));
    }
    // Where the text ended with \par, the new last paragraph does too, so a further call finds the
    // same shape again.
    if (endsWithPar) paragraph += QStringLiteral("\\par");
    paragraph += QStringLiteral("\r\n");
    QString out = rtf;
    out.insert(end, (end > 0 && !rtf.at(end - 1).isSpace() ? QStringLiteral("\r\n") : QString()) + paragraph);
    return out;
}
