/*
 * Finds the tags that a template carries as hidden RTF text and turns them into a checked list.
 * Recognise runs the steps in a fixed order: hidden runs are cut out of WorkingText into RawTags,
 * RawTags are joined and split at semicolons into Tags, and the nesting of the Tags is checked.
 * Positions are 1-based places in WorkingText, so each later insertion must move the tags behind
 * it. Faults in the template do not stop the run; they are written into WorkingText as visible
 * error texts. Tags begins and ends with an entry that is no tag, so the text pieces lie between
 * neighbours.
 */
#include "reports/engine/RTFRecognition.h"

#include <QSet>

#include <cstdlib>

// Opens an RTF group that RtfErrorText closes, so a prefix must contain exactly one unclosed
// brace. It serves until a colour table supplies suitable colours.
const QString TRTFRecognition::kDefaultErrorPrefix = QStringLiteral("{\\b\\i\\uldb\\animtext5 Error: ");

namespace {

// The groups that never hold tags; they are passed over whole.
bool IsSkippedDestination(const QString& word)
{
    static const QSet<QString> words{QStringLiteral("fonttbl"), QStringLiteral("stylesheet"),
                                     QStringLiteral("colortbl"), QStringLiteral("pict"),
                                     QStringLiteral("info"),     QStringLiteral("xe"),
                                     QStringLiteral("tc"),       QStringLiteral("object"),
                                     QStringLiteral("*")};
    return words.contains(word);
}

// "\v0" switches hidden text off; a group that holds it is no hidden group.
bool IsHiddenOn(const RtfToken& t)
{
    return t.kind == RtfToken::ControlWord && t.word == u"v" && t.param != u"0";
}

} // namespace

// The message quotes template text, which may hold braces or backslashes. It is escaped so that
// these cannot upset the groups of the document.
QString RtfErrorText(const QString& errorPrefix, const QString& message)
{
    return errorPrefix + EscapeRtfText(message) + u'}';
}

void TRTFRecognition::Reset(const QString& templateText)
{
    // The extra blank gives the closing entry of CheckStructure a place: its position is the size
    // of the text, so the last piece ends just before this blank.
    WorkingText = templateText + u' ';
    Colours.clear();
    RawTags.clear();
    Tags.clear();
}

void TRTFRecognition::Recognise(const QString& templateText)
{
    Reset(templateText);
    ScanHiddenGroups();
    SplitTags();
    CheckStructure();
}

// Positions are 1-based, hence the subtraction: tags at 1 and 11 enclose the 10 characters from
// index 0. Tags from the same hidden text share a position and have an empty piece between them.
QString TRTFRecognition::TextBetween(int firstTag, int nextTag) const
{
    const int from = Tags.at(firstTag).Position - 1;
    const int to = Tags.at(nextTag).Position - 1;
    return to > from ? WorkingText.mid(from, to - from) : QString();
}

// As TextBetween but without a copy. The view points into WorkingText and is valid only until that
// text changes.
QStringView TRTFRecognition::TextViewBetween(int firstTag, int nextTag) const
{
    const int from = Tags.at(firstTag).Position - 1;
    const int to = Tags.at(nextTag).Position - 1;
    return to > from ? QStringView(WorkingText).mid(from, to - from) : QStringView();
}

// Walks through the tokens and remembers where each open group began. Hidden text shows only at
// its control word, inside the group, so ProcessHiddenGroup goes back to the group's start and
// reads it again.
void TRTFRecognition::ScanHiddenGroups()
{
    QList<int> open; // positions of the groups the scan is inside
    int pos = 0;
    // Each cut group is replaced by shorter ones, so the scan ends; the bound only guards against a
    // fault in that reasoning turning into an endless run on hostile input.
    qint64 budget = 16 * qint64(WorkingText.size()) + 1024;
    while (!IsAborted() && --budget > 0) {
        const RtfToken t = NextRtfToken(WorkingText, pos, Options);
        if (t.kind == RtfToken::End) break;
        if (t.kind == RtfToken::GroupStart) {
            if (Tick) Tick();
            RtfToken first = NextRtfToken(WorkingText, t.end, Options);
            // The group is skipped before it gets onto the stack, since SkipDestination already
            // passes its closing brace.
            if (first.kind == RtfToken::ControlWord && IsSkippedDestination(first.word)) {
                pos = SkipDestination(t.start, first.word == u"colortbl");
                continue;
            }
            open.append(t.start);
            pos = t.end;
            continue;
        }
        if (t.kind == RtfToken::GroupEnd) {
            // A surplus closing brace in the template is passed over.
            if (!open.isEmpty()) open.removeLast();
            pos = t.end;
            continue;
        }
        if (IsHiddenOn(t) && !open.isEmpty()) {
            // The group leaves the stack because its text is replaced. The scan goes on at the
            // returned position, where what is left of it is opened as a new group.
            pos = ProcessHiddenGroup(open.takeLast());
            continue;
        }
        pos = t.end;
    }
}

// Returns the position behind the brace that closes the group, or the end of the text if it is not
// closed. For the colour table it also collects the colours on the way.
int TRTFRecognition::SkipDestination(int groupStart, bool colourTable)
{
    int depth = 0;
    int pos = groupStart;
    quint32 colour = 0;
    for (;;) {
        const RtfToken t = NextRtfToken(WorkingText, pos, Options);
        if (t.kind == RtfToken::End) return int(WorkingText.size());
        pos = t.end;
        if (t.kind == RtfToken::GroupStart) {
            ++depth;
        } else if (t.kind == RtfToken::GroupEnd) {
            if (--depth == 0) break;
        } else if (colourTable && depth == 1) {
            if (t.kind == RtfToken::ControlWord && !t.param.isEmpty()) {
                bool ok = false;
                const int v = t.param.toInt(&ok) & 0xFF;
                // Colours are packed as 0xRRGGBB; each component replaces only its own byte, so
                // their order does not matter.
                if (ok && t.word == u"red") colour = (colour & 0x00FFFF) | quint32(v) << 16;
                if (ok && t.word == u"green") colour = (colour & 0xFF00FF) | quint32(v) << 8;
                if (ok && t.word == u"blue") colour = (colour & 0xFFFF00) | quint32(v);
            } else if (t.kind == RtfToken::Char && t.ch == u';') {
                // A semicolon ends an entry, also an empty one, so the index in Colours is the
                // number that \cf and \highlight use. In "{\colortbl;\red255\green0\blue0;}" red
                // is entry 1.
                Colours.append(colour);
            }
        }
    }
    if (colourTable) SetErrorPrefixFromColours();
    return pos;
}

// Errors are to stand out in red on yellow, but only colours of the document's own table can be
// referenced, so the nearest ones are used.
void TRTFRecognition::SetErrorPrefixFromColours()
{
    auto nearest = [this](int r, int g, int b) {
        int best = -1;
        int bestDistance = 0;
        // Entry 0 is left out, as it usually stands for the automatic colour. Closeness is the sum
        // of the three component differences; in a tie the lower index stays.
        for (int i = 1; i < Colours.size(); ++i) {
            const quint32 c = Colours.at(i);
            const int d = std::abs(int(c >> 16 & 0xFF) - r) + std::abs(int(c >> 8 & 0xFF) - g) +
                          std::abs(int(c & 0xFF) - b);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };
    const int yellow = nearest(255, 255, 0);
    const int red = nearest(255, 0, 0);
    // With no entry beyond 0, the prefix set before stays in use.
    if (yellow < 0 || red < 0) return;
    ErrorPrefix = QStringLiteral("{\\b\\i\\uldb\\highlight%1\\cf%2 Fehler: ").arg(yellow).arg(red);
}

// Reads a group that switches hidden text on and sorts its tokens: the prefix (group opener and
// formatting before the hidden characters), the tag text, a run of formatting that stood after a
// delimiter, and the rest that follows.
int TRTFRecognition::ProcessHiddenGroup(int groupStart)
{
    // 0 is before any hidden character, 1 inside the tag text, 2 in formatting after a delimiter
    // blank, 3 in the rest. States 1 and 2 are both entered from 0 only, so one pass yields either
    // a tag run or a formatting run.
    int state = 0;
    int depth = 0;
    bool hadTagRun = false;
    bool hadFormatting = false;
    bool previousBlank = false;
    QString prefix, tagText, formatting, rest;
    int pos = groupStart;
    int groupEnd = int(WorkingText.size());
    for (;;) {
        const RtfToken t = NextRtfToken(WorkingText, pos, Options);
        if (t.kind == RtfToken::End) {
            groupEnd = int(WorkingText.size());
            break;
        }
        const QString raw = WorkingText.mid(t.start, t.end - t.start);
        pos = t.end;
        const int level = depth; // nesting before this token; 1 is the hidden group's own level
        if (t.kind == RtfToken::GroupStart) ++depth;
        if (t.kind == RtfToken::GroupEnd && --depth <= 0) {
            groupEnd = t.end;
            break;
        }
        // Bare line breaks in RTF source are no content, and dropping them keeps a tag wrapped
        // over lines whole.
        if (t.kind == RtfToken::Char && (t.ch == u'\r' || t.ch == u'\n')) continue;
        // Left out of all parts, because the rebuilt groups below get their own \v.
        if (IsHiddenOn(t)) {
            previousBlank = t.next == u' ';
            continue;
        }
        const QChar c = RtfTokenCharacter(t);
        const bool isChar = !c.isNull();
        // State changes are taken at the group's own level only, so that a nested group stays whole
        // in the part it began in and every part keeps its braces balanced.
        switch (state) {
        case 0:
            // Only the first character must stand at the group's own level. The opening brace is
            // read at level 0 and so lands in the prefix.
            if (isChar && level == 1) {
                state = 1;
                hadTagRun = true;
                if (c.unicode() >= 32) tagText += c;
            } else if (t.kind == RtfToken::Nothing && level == 1) {
            } else if (!isChar && previousBlank && level == 1) {
                state = 2;
                hadFormatting = true;
                formatting += raw;
            } else {
                prefix += raw;
            }
            break;
        case 1:
            if (isChar) {
                if (c.unicode() >= 32) tagText += c;
            } else if (t.kind != RtfToken::Nothing) {
                // Any formatting ends the run; what follows is left for the next pass.
                state = 3;
                rest += raw;
            }
            break;
        case 2:
            if (isChar && level == 1) {
                state = 3;
                rest += raw;
            } else {
                formatting += raw;
            }
            break;
        default:
            rest += raw;
            break;
        }
        previousBlank = t.next == u' ';
    }
    // No hidden character or formatting run was found: the group stays as it is and the scan
    // continues behind it.
    if (state == 0) return groupEnd;
    QString replacement;
    if (hadFormatting) replacement = prefix + QStringLiteral("\\v ") + formatting + u'}';
    // Measured before the rest is appended, so the returned position skips the formatting group
    // but lands on the rest group, which is then scanned again.
    const int formattingLength = int(replacement.size());
    if (!rest.isEmpty()) replacement += prefix + QStringLiteral("\\v ") + rest + u'}';
    WorkingText.replace(groupStart, groupEnd - groupStart, replacement);
    // For "{\v a;\b b;}" this stores "a;" and leaves "{\v \b b;}" in the text. The run is recorded
    // at the place where the group began.
    if (hadTagRun) RawTags.append({groupStart + 1, prefix, tagText});
    return groupStart + formattingLength;
}

// Inserts the error text in front of the given 1-based position and moves the tags from firstMoved
// on by its length. Tags before that index keep their positions.
void TRTFRecognition::InsertError(int position, const QString& message, int firstMoved)
{
    const QString error = ErrorText(message);
    WorkingText.insert(position - 1, error);
    for (int i = firstMoved; i < Tags.size(); ++i)
        Tags[i].Position += int(error.size());
}

// Sorts a tag by its text, ignoring case: a bare keyword, a keyword with arguments, or an
// expression. For an expression Keyword stays empty and Args holds the whole tag.
void TRTFRecognition::AddTag(int position, const QString& tag, const QString& prefix)
{
    TTagInfo info;
    info.Position = position;
    info.Prefix = prefix;
    info.Text = tag;
    const QString lower = tag.toLower();
    static const QStringList bare{QStringLiteral("else"), QStringLiteral("endif"), QStringLiteral("endloop"),
                                  QStringLiteral("defend"), QStringLiteral("defelse")};
    static const QStringList opened{QStringLiteral("if("), QStringLiteral("loop("), QStringLiteral("endloop("),
                                    QStringLiteral("defcase(")};
    if (bare.contains(lower)) {
        info.Keyword = lower;
        Tags.append(info);
        return;
    }
    for (const QString& o : opened) {
        if (!lower.startsWith(o)) continue;
        // Cuts off the parenthesis: "Loop(kunde)" gets the keyword "loop" and the argument
        // "kunde".
        info.Keyword = o.chopped(1);
        // The text inside the outermost parentheses.
        const int from = int(o.size());
        int depth = 1;
        bool quoted = false;
        int to = int(tag.size());
        for (int i = from; i < tag.size(); ++i) {
            const QChar c = tag.at(i);
            // Parentheses in quotes do not count: "if(eq(a.b, ')'))" gives "eq(a.b, ')')". A
            // doubled quote switches twice and so stays inside the text.
            if (c == u'\'') quoted = !quoted;
            if (quoted) continue;
            if (c == u'(') ++depth;
            if (c == u')' && --depth == 0) {
                to = i;
                break;
            }
        }
        info.Args = tag.mid(from, to - from).trimmed();
        Tags.append(info);
        return;
    }
    info.Args = tag;
    Tags.append(info);
}

// Formatting can break one tag into several hidden runs. They are joined again first, then split
// at semicolons that stand outside quotes and comments.
void TRTFRecognition::SplitTags()
{
    Tags.clear();
    TTagInfo start;
    // Stands for the start of the text, so that the piece before the first real tag can be read
    // like any other.
    start.Position = 1;
    Tags.append(start);
    int offset = 0; // length of the error texts inserted so far
    int i = 0;
    while (i < RawTags.size() && !IsAborted()) {
        // Hidden runs at one position form one text; each character remembers its run's prefix.
        const int rawPosition = RawTags.at(i).Position;
        QString joined;
        QList<int> owner;
        QStringList prefixes;
        for (; i < RawTags.size() && RawTags.at(i).Position == rawPosition; ++i) {
            prefixes.append(RawTags.at(i).Prefix);
            joined += RawTags.at(i).Text;
            for (qsizetype k = 0; k < RawTags.at(i).Text.size(); ++k)
                owner.append(int(prefixes.size()) - 1);
        }
        // RawTags were recorded before any error text was inserted; offset brings them up to date.
        // All tags of one joined text share this position.
        const int position = rawPosition + offset;

        QString tag;
        QList<int> tagOwner;
        int tagStart = 0;
        bool quoted = false, comment = false, expectSemicolon = false;
        int parens = 0;
        QString error;
        auto emitTag = [&]() {
            int first = 0;
            while (first < tag.size() && tag.at(first).unicode() <= 32)
                ++first;
            const QString text = tag.mid(first).trimmed();
            if (!text.isEmpty()) {
                if (Tick) Tick();
                if (text.startsWith(u'(')) {
                    InsertError(position, QStringLiteral("Missing tag"), int(Tags.size()));
                    offset += int(ErrorText(QStringLiteral("Missing tag")).size());
                } else {
                    // The tag takes the formatting of the run in which its first visible character
                    // stands.
                    AddTag(position, text, prefixes.at(tagOwner.at(first)));
                }
            }
            tag.clear();
            tagOwner.clear();
        };
        for (int k = 0; k < joined.size() && error.isEmpty(); ++k) {
            const QChar c = joined.at(k);
            if (comment) {
                // A comment counts as one blank, so the words around it do not merge. Quotes and
                // semicolons inside it mean nothing.
                if (c == u'}') {
                    comment = false;
                    tag += u' ';
                    tagOwner.append(owner.at(k));
                }
                continue;
            }
            // Inside quotes, semicolons, braces and parentheses are plain text.
            if (quoted) {
                tag += c;
                tagOwner.append(owner.at(k));
                if (c == u'\'') quoted = false;
                continue;
            }
            if (c == u'{') {
                comment = true;
                continue;
            }
            if (c == u'}') {
                error = QStringLiteral("Invalid character \"}\" in \"%1\"").arg(joined.mid(tagStart));
                break;
            }
            // Once the parentheses are balanced the tag must end: "sum(1,2) x;" is reported at the
            // x. Blanks and comments may still follow.
            if (expectSemicolon && c != u' ' && c != u';') {
                error = QStringLiteral("Missing \";\" in \"%1\"").arg(joined.mid(tagStart));
                break;
            }
            if (c == u';') {
                // Tags already emitted from this text stay valid; the error ends the loop, so the
                // remainder is not split further.
                if (parens < 0) {
                    error = QStringLiteral("Extra \")\" in \"%1\"").arg(joined.mid(tagStart));
                } else if (parens > 0) {
                    error = QStringLiteral("Missing \")\" in \"%1\"").arg(joined.mid(tagStart));
                } else {
                    emitTag();
                    tagStart = k + 1;
                    expectSemicolon = false;
                }
                continue;
            }
            if (c == u'(') ++parens;
            if (c == u')' && --parens == 0) expectSemicolon = true;
            if (c == u'\'') quoted = true;
            tag += c;
            tagOwner.append(owner.at(k));
        }
        // Looks at what is left behind the last semicolon. An open comment or quote is reported
        // first, since it may have swallowed the characters whose absence would be noted next.
        // Leftover blanks are no error.
        if (error.isEmpty()) {
            const QString remaining = joined.mid(tagStart);
            if (comment)
                error = QStringLiteral("Missing \"}\" in \"%1\"").arg(remaining);
            else if (quoted)
                error = QStringLiteral("Missing closing quote in \"%1\"").arg(remaining);
            else if (parens < 0)
                error = QStringLiteral("Extra \")\" in \"%1\"").arg(remaining);
            else if (parens > 0)
                error = QStringLiteral("Missing \")\" in \"%1\"").arg(remaining);
            else if (!tag.trimmed().isEmpty() &&
                     std::any_of(tag.cbegin(), tag.cend(), [](QChar ch) { return ch.unicode() > 32; }))
                error = QStringLiteral("Missing \";\" in \"%1\"").arg(remaining);
        }
        if (!error.isEmpty()) {
            // No tag behind this place is in the list yet, so none is moved here; offset moves the
            // runs still to come.
            InsertError(position, error, int(Tags.size()));
            offset += int(ErrorText(error).size());
        }
    }
}

// Counts openings and closings over the finished list. "if" and "defcase" share one depth, loops
// have their own.
void TRTFRecognition::CheckStructure()
{
    int depth = 0;
    int loops = 0;
    // True where no "else" may follow: before the first "if" and directly after another "else".
    // "endif" clears it, so an outer "if" can have its "else" after a nested one.
    bool afterElse = true;
    for (int i = 1; i < Tags.size() && !IsAborted(); ++i) {
        const QString& k = Tags.at(i).Keyword;
        QString error;
        if (k == u"if" || k == u"defcase") {
            ++depth;
            afterElse = false;
        } else if (k == u"else" || k == u"defelse") {
            const bool isIf = k == u"else";
            if (afterElse)
                error = isIf ? QStringLiteral("Missing \"endif\"") : QStringLiteral("Missing \"defend\"");
            else if (depth < 1)
                error = isIf ? QStringLiteral("Missing \"if(...)\"") : QStringLiteral("Missing \"defcase(...)\"");
            afterElse = true;
        } else if (k == u"endif" || k == u"defend") {
            if (--depth < 0) {
                error = k == u"endif" ? QStringLiteral("Missing \"if(...)\"") : QStringLiteral("Missing \"defcase(...)\"");
                // Starts afresh after a surplus "endif", so that the pairs behind it are not
                // reported as well.
                depth = 0;
            }
            afterElse = false;
        } else if (k == u"loop") {
            ++loops;
        } else if (k == u"endloop") {
            if (loops < 1)
                error = QStringLiteral("Missing \"loop(...)\"");
            else
                --loops;
        }
        // The tag keeps its position and those behind it move, so the message shows in the text
        // right after the faulty tag.
        if (!error.isEmpty()) InsertError(Tags.at(i).Position, error, i + 1);
    }
    // Must come after the last insertion, as the size is final only then. It is added after an
    // abort too, so Tags holds its closing entry in either case.
    TTagInfo end;
    end.Position = int(WorkingText.size());
    Tags.append(end);
}
