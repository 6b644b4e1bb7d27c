/*
 * Reads and writes calendar entries as iCalendar files in a tree of folders. CalendarStore checks
 * and fixes the root, CalendarFolder walks down from it by name, and CalendarItems loads the .ics
 * files of one folder into shared CalendarItem objects. Parse unfolds a text, splits it into
 * content lines and sorts them into known fields, user properties and lines kept as they are;
 * ToICalendar puts these together again, so both must agree on what is known. An item needs a
 * folder or a file name before Save, which gives a new entry its UID first and derives the file
 * name from it. Failures to reach or write something are raised as CalendarError, while an
 * unreadable entry file just yields null.
 */
#include "platform/office/CalendarStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>
#include <limits>

namespace office {

namespace {

// Both names are used as folder names on disk by DefaultCalendar, and the second is also the text
// of the displayname file. Changing them makes existing default calendars go unfound, and new ones
// are then created beside them.
const QString kDefaultStore = QStringLiteral("Persönliche Ordner");
const QString kDefaultCalendar = QStringLiteral("Kalender");

// Drops the milliseconds, so 10:15:30.750 becomes 10:15:30. An invalid time is handed back
// unchanged.
QDateTime toSecond(const QDateTime& time)
{
    if (!time.isValid()) return time;
    QDateTime result = time;
    result.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return result;
}

// Load and Save both take the modification time from here, so the two stamps have the same
// precision and can be compared.
QDateTime fileTime(const QString& fileName)
{
    return toSecond(QFileInfo(fileName).lastModified());
}

// One content line: name, parameters (names upper-case) and the raw value.
struct ContentLine
{
    QString name;
    // In the order of the line. Duplicates are kept, and param() answers the first of them.
    QList<QPair<QString, QString>> params;
    QString value;

    // The key must be given in upper case, as parseLine stores it. An absent parameter and one
    // with an empty value both come back as an empty string, so callers can't tell them apart.
    QString param(const QString& key) const
    {
        for (const auto& p : params)
            if (p.first == key) return p.second;
        return QString();
    }
};

// Splits an unfolded line such as DTSTART;TZID="Europe/Berlin":20240315T090000 into the name
// DTSTART, the parameter TZID with the value Europe/Berlin, and the value 20240315T090000. The
// value stays escaped, since how to unescape it depends on the property. On false, out may be
// partly filled and must not be used.
bool parseLine(const QString& line, ContentLine& out)
{
    int i = 0;
    const int n = line.size();
    while (i < n && line[i] != u';' && line[i] != u':')
        ++i;
    // A line without any separator or without a name is no content line. Parse then keeps it word
    // for word.
    if (i == n || i == 0) return false;
    out.name = line.left(i).toUpper();
    out.params.clear();
    while (i < n && line[i] == u';') {
        ++i;
        const int keyStart = i;
        while (i < n && line[i] != u'=' && line[i] != u':' && line[i] != u';')
            ++i;
        const QString key = line.mid(keyStart, i - keyStart).toUpper();
        QString value;
        if (i < n && line[i] == u'=') {
            ++i;
            // A parameter value may be quoted and then hold ":" and ";"; several values stay one text.
            while (i < n && line[i] != u':' && line[i] != u';') {
                // Jumps from the opening quote straight behind the closing one, so separators
                // between them don't end the value. The quotes themselves are dropped, and a quote
                // that is not closed rejects the whole line.
                if (line[i] == u'"') {
                    const int close = line.indexOf(u'"', i + 1);
                    if (close < 0) return false;
                    value += line.mid(i + 1, close - i - 1);
                    i = close + 1;
                } else {
                    value += line[i++];
                }
            }
        }
        out.params.append({key, value});
    }
    if (i >= n || line[i] != u':') return false;
    // Only the first colon outside quotes separates; further colons, as in a web address, belong
    // to the value.
    out.value = line.mid(i + 1);
    return true;
}

// Unescaped text; line breaks become CR LF, as in Outlook's texts.
QString unescapeText(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash takes the next character with it, so "\\n" in the file (two backslashes and
        // an n) gives a backslash and an n, not a line break. A lone backslash at the end is kept.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar e = value[++i];
            if (e == u'n' || e == u'N')
                result += QStringLiteral("\r\n");
            else
                result += e;
        } else {
            result += c;
        }
    }
    return result;
}

// The reverse of unescapeText. CR LF, a lone CR and a lone LF all become one \n, so a text with
// bare LF comes back with CR LF after saving and loading.
QString escapeText(const QString& text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u';')
            result += QStringLiteral("\\;");
        else if (c == u',')
            result += QStringLiteral("\\,");
        else if (c == u'\r') {
            // Steps over the LF of a CR LF pair, which would otherwise be written as a second line
            // break.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            result += QStringLiteral("\\n");
        } else if (c == u'\n')
            result += QStringLiteral("\\n");
        else
            result += c;
    }
    return result;
}

// Several categories of other programs (unescaped commas) become one Outlook-style list.
QString readCategories(const QString& value)
{
    // Splits at bare commas first and unescapes each part afterwards. The other order would turn
    // an escaped comma into a separator: "Büro,Privat" gives "Büro; Privat", but "A\,B" stays the
    // single category "A,B".
    QStringList parts;
    QString current;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            current += c;
            current += value[++i];
        } else if (c == u',') {
            parts.append(unescapeText(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(unescapeText(current));
    return parts.join(QStringLiteral("; "));
}

// Turns a date or date-time value into local time and reports through isDate whether it was a
// plain date. Unreadable values give an invalid QDateTime, but isDate is set in that case too.
QDateTime readDateTime(const ContentLine& line, bool* isDate)
{
    const QString value = line.value.trimmed();
    *isDate = line.param(QStringLiteral("VALUE")).compare(QStringLiteral("DATE"), Qt::CaseInsensitive) == 0 ||
              value.size() == 8;
    if (*isDate) {
        const QDate date = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    // The trailing Z decides before any TZID does: such a stamp is read as UTC and converted to
    // local time.
    const bool utc = value.endsWith(u'Z') || value.endsWith(u'z');
    const QString stamp = utc ? value.left(value.size() - 1) : value;
    const QDateTime local = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!local.isValid()) return QDateTime();
    if (utc) {
        QDateTime inUtc(local.date(), local.time(), Qt::UTC);
        return inUtc.toLocalTime();
    }
    // A zone known to Qt is converted, so 09:00 in London becomes 10:00 on a machine in Berlin.
    // With an unknown zone name or none, the clock time is taken as local time.
    const QString tzid = line.param(QStringLiteral("TZID"));
    if (!tzid.isEmpty()) {
        const QTimeZone zone(tzid.toUtf8());
        if (zone.isValid()) return QDateTime(local.date(), local.time(), zone).toLocalTime();
    }
    return local;
}

// Minutes of a duration "-PT15M", "PT1H30M", "-P1D", "-P1W"; false for other forms.
bool readDuration(const QString& text, long long* seconds)
{
    // The result is in seconds, with the sign applied to the whole sum: "-P1DT2H" gives -(86400 +
    // 7200) = -93600. The output is written only on success, so a caller's earlier value survives
    // a malformed text.
    QString v = text.trimmed().toUpper();
    int sign = 1;
    if (v.startsWith(u'+'))
        v.remove(0, 1);
    else if (v.startsWith(u'-')) {
        sign = -1;
        v.remove(0, 1);
    }
    if (!v.startsWith(u'P') || v.size() < 3) return false;
    long long total = 0;
    long long number = 0;
    bool haveNumber = false;
    // Set once T has been passed. Weeks and days are accepted only before it, hours, minutes and
    // seconds only after it, which is also what keeps an M before T from being read as minutes.
    bool inTime = false;
    for (int i = 1; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c.isDigit()) {
            // Bounds the number before it grows by another digit. It stays near 1e9 at most, so
            // even as weeks (times 604800) it fits well into 64 bits.
            if (number > 100000000) return false;
            number = number * 10 + c.digitValue();
            haveNumber = true;
        } else if (c == u'T') {
            inTime = true;
        } else {
            if (!haveNumber) return false;
            if (c == u'W' && !inTime)
                total += number * 7 * 86400;
            else if (c == u'D' && !inTime)
                total += number * 86400;
            else if (c == u'H' && inTime)
                total += number * 3600;
            else if (c == u'M' && inTime)
                total += number * 60;
            else if (c == u'S' && inTime)
                total += number;
            else
                return false;
            if (total > 1000000000000000LL) return false;
            number = 0;
            haveNumber = false;
        }
    }
    // Digits without a unit behind them, as in "PT15", make the text invalid.
    if (haveNumber) return false;
    *seconds = sign * total;
    return true;
}

// Joins folded lines again: a line that starts with a blank or tab continues the previous one,
// without that first character. Accepts LF as well as CR LF and drops empty lines, so the kept
// lines of an entry contain none.
QStringList unfold(const QByteArray& text)
{
    QStringList lines;
    const QString all = QString::fromUtf8(text);
    for (QString line : all.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if ((line.startsWith(u' ') || line.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Lines of at most 75 octets, continued with a blank, ended with CR LF; never splits a character.
void fold(QByteArray& out, const QString& line)
{
    // The limit counts UTF-8 bytes, not characters, so the line is cut after encoding.
    const QByteArray bytes = line.toUtf8();
    int start = 0;
    int limit = 75;
    while (bytes.size() - start > limit) {
        int cut = start + limit;
        // Bytes of the form 10xxxxxx continue a character. Moving the cut back until the next
        // piece starts with another byte keeps an "ö" at the border in one piece.
        while (cut > start && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        // The leading blank of a continuation counts towards its 75 octets. A line of 200 ASCII
        // characters is written as pieces of 75, 74 and 51.
        limit = 74;
    }
    out += bytes.mid(start);
    out += "\r\n";
}

QString formatLocal(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// ToICalendar writes no parameter but VALUE for a user property, so a line with any other one
// would lose it. Such lines are refused here and end up among the kept lines. X-COMPANIES has its
// own field.
bool isUserPropertyLine(const ContentLine& line)
{
    if (!line.name.startsWith(QStringLiteral("X-")) || line.name == QStringLiteral("X-COMPANIES"))
        return false;
    for (const auto& p : line.params)
        if (p.first != QStringLiteral("VALUE")) return false;
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The folder of that name: the exact name first, else one that differs only in case.
QString findChild(const QString& parent, const QString& name)
{
    // Only a plain name is looked up; "..", "." and names with a slash would lead to something
    // other than a direct sub-folder. An empty answer stands for not found, and the callers decide
    // whether to raise or to create.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(u'/'))
        return QString();
    const QDir dir(parent);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (names.contains(name)) return dir.filePath(name);
    for (const QString& n : names)
        if (sameName(n, name)) return dir.filePath(n);
    return QString();
}

} // namespace

CalendarError::CalendarError(const QString& text) : std::runtime_error(text.toStdString()) {}

int CalendarItem::FindUserProperty(const QString& Name) const
{
    for (int i = 0; i < m_userProperties.size(); ++i)
        if (sameName(m_userProperties[i].Name, Name)) return i;
    return -1;
}

int CalendarItem::AddUserProperty(const QString& Name, int Type)
{
    const int found = FindUserProperty(Name);
    // An existing property keeps its type and value; the Type argument counts only for a new one.
    if (found >= 0) return found;
    m_userProperties.append({Name, Type, QVariant()});
    return m_userProperties.size() - 1;
}

// Finds the first VEVENT, collects its lines into a local item and moves that over this one only
// at the very end. Every early return therefore leaves the object as it was.
bool CalendarItem::Parse(const QByteArray& Text)
{
    const QStringList lines = unfold(Text);
    int begin = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (sameName(lines[i].trimmed(), QStringLiteral("BEGIN:VEVENT"))) {
            begin = i;
            break;
        }
    if (begin < 0) return false;

    CalendarItem item;
    // The final move replaces all members, so the file's identity must be carried over here or it
    // would be lost.
    item.m_fileName = m_fileName;
    item.m_folder = m_folder;
    item.m_lastModification = m_lastModification;
    // Everything before the event, such as the calendar header and time zones, is kept for
    // ToICalendar to write back.
    item.m_linesBefore = lines.mid(0, begin);
    QDateTime start;
    QDateTime end;
    bool startIsDate = false;
    bool haveDuration = false;
    long long durationSeconds = 0;
    bool haveAlarm = false;
    int i = begin + 1;
    bool closed = false;
    for (; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        if (sameName(raw.trimmed(), QStringLiteral("END:VEVENT"))) {
            closed = true;
            // Moves past the END line, so that the lines kept as m_linesAfter begin behind it.
            // ToICalendar writes its own END:VEVENT, and a further event in the same file survives
            // in that rest.
            ++i;
            break;
        }
        if (raw.startsWith(QStringLiteral("BEGIN:"), Qt::CaseInsensitive)) {
            // A nested component: the first alarm with a relative trigger is the reminder, the rest is kept.
            const QString kind = raw.mid(6).trimmed().toUpper();
            QStringList block{raw};
            // Counts BEGIN against END to find the matching end even when components are nested. A
            // block still open at the end of the text makes the whole event unreadable.
            int depth = 1;
            int j = i + 1;
            for (; j < lines.size() && depth > 0; ++j) {
                block.append(lines[j]);
                if (lines[j].startsWith(QStringLiteral("BEGIN:"), Qt::CaseInsensitive))
                    ++depth;
                else if (lines[j].startsWith(QStringLiteral("END:"), Qt::CaseInsensitive))
                    --depth;
            }
            if (depth != 0) return false;
            // j already stands behind the block, and the loop's own increment brings i there.
            i = j - 1;
            bool taken = false;
            if (kind == QStringLiteral("VALARM") && !haveAlarm && block.size() >= 2) {
                QStringList rest;
                long long seconds = 0;
                bool trigger = false;
                bool nested = false;
                // Leaves out the block's BEGIN and END lines, because ToICalendar writes those
                // itself for the reminder.
                for (int k = 1; k + 1 < block.size(); ++k) {
                    ContentLine cl;
                    if (block[k].startsWith(QStringLiteral("BEGIN:"), Qt::CaseInsensitive)) nested = true;
                    if (!trigger && parseLine(block[k], cl) && cl.name == QStringLiteral("TRIGGER") &&
                        cl.param(QStringLiteral("VALUE")).isEmpty() &&
                        !sameName(cl.param(QStringLiteral("RELATED")), QStringLiteral("END")) &&
                        readDuration(cl.value, &seconds) && seconds <= 0) {
                        trigger = true;
                    } else {
                        rest.append(block[k]);
                    }
                }
                // Only an alarm at or before the start, without nested components and with minutes
                // that fit an int, becomes the reminder. "-PT15M" gives -900 seconds and so 15
                // minutes; spare seconds are cut off, so "-PT90S" gives 1.
                if (trigger && !nested && -seconds / 60 <= std::numeric_limits<int>::max()) {
                    haveAlarm = true;
                    taken = true;
                    item.ReminderSet = true;
                    item.ReminderMinutesBeforeStart = static_cast<int>(-seconds / 60);
                    item.m_otherAlarmLines = rest;
                }
            }
            // An alarm that can't be shown as the reminder is kept whole, BEGIN and END included.
            if (!taken) item.m_otherEventLines += block;
            continue;
        }
        ContentLine cl;
        if (!parseLine(raw, cl)) {
            item.m_otherEventLines.append(raw);
            continue;
        }
        if (cl.name == QStringLiteral("UID"))
            item.m_entryId = cl.value.trimmed();
        else if (cl.name == QStringLiteral("SUMMARY"))
            item.Subject = unescapeText(cl.value);
        else if (cl.name == QStringLiteral("DESCRIPTION"))
            item.Body = unescapeText(cl.value);
        else if (cl.name == QStringLiteral("LOCATION"))
            item.Location = unescapeText(cl.value);
        else if (cl.name == QStringLiteral("CATEGORIES"))
            item.Categories = item.Categories.isEmpty()
                                  ? readCategories(cl.value)
                                  : item.Categories + QStringLiteral("; ") + readCategories(cl.value);
        else if (cl.name == QStringLiteral("X-COMPANIES"))
            item.Companies = unescapeText(cl.value);
        else if (cl.name == QStringLiteral("DTSTART"))
            start = readDateTime(cl, &startIsDate);
        else if (cl.name == QStringLiteral("DTEND")) {
            // Needed only for the call: whether the entry lasts all day is decided by DTSTART
            // alone.
            bool endIsDate = false;
            end = readDateTime(cl, &endIsDate);
        } else if (cl.name == QStringLiteral("DURATION"))
            haveDuration = readDuration(cl.value, &durationSeconds);
        else if (cl.name == QStringLiteral("DTSTAMP") || cl.name == QStringLiteral("LAST-MODIFIED"))
            continue; // written anew at every save
        else if (isUserPropertyLine(cl)) {
            const QString type = cl.param(QStringLiteral("VALUE")).toUpper();
            const QString name = cl.name.mid(2);
            // A repeated name gets the index of the earlier property, so the last line of that
            // name wins. The type passed here is provisional and is set again below.
            const int index = item.AddUserProperty(name, 1);
            CalendarUserProperty& prop = item.m_userProperties[index];
            // The name keeps the spelling it was written with; iCalendar names compare without case.
            const int at = raw.indexOf(u':');
            const int semi = raw.indexOf(u';');
            // The name ends at the first semicolon or colon, whichever comes first. For
            // "X-Ort:a;b" the semicolon lies in the value, so the colon counts and the name is
            // "Ort".
            const int nameEnd = semi >= 0 && semi < at ? semi : at;
            prop.Name = raw.mid(2, nameEnd - 2);
            if (type == QStringLiteral("INTEGER") || type == QStringLiteral("FLOAT")) {
                bool ok = false;
                const double number = cl.value.trimmed().toDouble(&ok);
                prop.Type = 3;
                prop.Value = ok ? QVariant(number) : QVariant();
                if (ok && type == QStringLiteral("INTEGER")) {
                    // Whole numbers are read a second time as integers, as a double can't hold
                    // every 64-bit value exactly. A text such as "2.5" marked INTEGER fails here
                    // and keeps the double.
                    const qlonglong whole = cl.value.trimmed().toLongLong(&ok);
                    if (ok) prop.Value = whole;
                }
            } else {
                prop.Type = 1;
                prop.Value = unescapeText(cl.value);
            }
        } else
            item.m_otherEventLines.append(raw);
    }
    // An event without its END line or without a readable start is rejected. From here on nothing
    // can fail.
    if (!closed || !start.isValid()) return false;
    item.m_linesAfter = lines.mid(i);
    item.Start = start;
    item.AllDayEvent = startIsDate;
    // A readable DTEND takes precedence over DURATION, in whatever order the two lines stood.
    if (end.isValid())
        item.End = end;
    else if (haveDuration)
        item.End = start.addSecs(durationSeconds);
    else
        item.End = startIsDate ? start.addDays(1) : start;
    *this = std::move(item);
    return true;
}

// Writes the kept lines before the event, the known fields, user properties, kept event lines, the
// reminder and the kept lines after it. A property that Parse learns to read must also be written
// here, as it no longer reaches the kept lines.
QByteArray CalendarItem::ToICalendar() const
{
    QByteArray out;
    // An event without its calendar around it (a cut file, a bare event) gets one.
    QStringList before = m_linesBefore;
    // The test looks at the first line only. Lines that stood before a bare event stay, behind the
    // new header.
    if (before.isEmpty() || !sameName(before.first().trimmed(), QStringLiteral("BEGIN:VCALENDAR")))
        before = QStringList{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                             QStringLiteral("PRODID:-//Ruvexa//Kalender//DE")} +
                 before;
    for (const QString& line : before)
        fold(out, line);
    fold(out, QStringLiteral("BEGIN:VEVENT"));
    // Written without escaping because Parse takes the UID without unescaping; both sides have to
    // change together.
    fold(out, QStringLiteral("UID:") + m_entryId);
    fold(out, QStringLiteral("DTSTAMP:") +
                  QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    fold(out, QStringLiteral("LAST-MODIFIED:") +
                  QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    if (AllDayEvent) {
        const QDate first = Start.date();
        fold(out, QStringLiteral("DTSTART;VALUE=DATE:") + first.toString(QStringLiteral("yyyyMMdd")));
        // The end date is exclusive, and Parse supplies the next day when none is given. An entry
        // on 1 May ending 2 May therefore needs no DTEND, while one ending 3 May gets it.
        if (End.isValid() && End.date() > first.addDays(1))
            fold(out, QStringLiteral("DTEND;VALUE=DATE:") + End.date().toString(QStringLiteral("yyyyMMdd")));
    } else {
        fold(out, QStringLiteral("DTSTART:") + formatLocal(Start));
        // A missing end or one before the start is replaced by the start, so no negative span is
        // written.
        fold(out, QStringLiteral("DTEND:") + formatLocal(End.isValid() && End >= Start ? End : Start));
    }
    if (!Subject.isEmpty()) fold(out, QStringLiteral("SUMMARY:") + escapeText(Subject));
    if (!Body.isEmpty()) fold(out, QStringLiteral("DESCRIPTION:") + escapeText(Body));
    if (!Location.isEmpty()) fold(out, QStringLiteral("LOCATION:") + escapeText(Location));
    if (!Categories.isEmpty()) fold(out, QStringLiteral("CATEGORIES:") + escapeText(Categories));
    if (!Companies.isEmpty()) fold(out, QStringLiteral("X-COMPANIES:") + escapeText(Companies));
    for (const CalendarUserProperty& prop : m_userProperties) {
        const QString name = QStringLiteral("X-") + prop.Name;
        // A property fresh from AddUserProperty has no value yet and gets no line until one is
        // set.
        if (prop.Value.isNull() || !prop.Value.isValid()) continue;
        if (prop.Type == 3) {
            bool ok = false;
            const double number = prop.Value.toDouble(&ok);
            if (!ok) continue;
            // The number's value decides the form, not the one it was read in: 3.0 is written as
            // INTEGER 3, 2.5 as FLOAT. Parse gives both type 3 again.
            if (number == static_cast<double>(static_cast<long long>(number)))
                fold(out, name + QStringLiteral(";VALUE=INTEGER:") +
                              QString::number(static_cast<long long>(number)));
            else
                fold(out, name + QStringLiteral(";VALUE=FLOAT:") + QString::number(number, 'g', 15));
        } else {
            fold(out, name + u':' + escapeText(prop.Value.toString()));
        }
    }
    for (const QString& line : m_otherEventLines)
        fold(out, line);
    // With ReminderSet off the alarm is left out together with its kept lines; alarms kept among
    // the event lines are not affected.
    if (ReminderSet) {
        fold(out, QStringLiteral("BEGIN:VALARM"));
        fold(out, QStringLiteral("TRIGGER:-PT%1M").arg(std::max(0, ReminderMinutesBeforeStart)));
        QStringList rest = m_otherAlarmLines;
        bool hasAction = false;
        for (const QString& line : rest)
            hasAction = hasAction || line.startsWith(QStringLiteral("ACTION"), Qt::CaseInsensitive);
        // A reminder set in this program has no kept alarm lines, so it gets a display action and
        // a description.
        if (!hasAction) rest = {QStringLiteral("ACTION:DISPLAY"), QStringLiteral("DESCRIPTION:Erinnerung")};
        for (const QString& line : rest)
            fold(out, line);
        fold(out, QStringLiteral("END:VALARM"));
    }
    fold(out, QStringLiteral("END:VEVENT"));
    QStringList after = m_linesAfter;
    if (after.isEmpty() || !sameName(after.last().trimmed(), QStringLiteral("END:VCALENDAR")))
        after.append(QStringLiteral("END:VCALENDAR"));
    for (const QString& line : after)
        fold(out, line);
    return out;
}

// The UID must exist before the file name is built from it. A loaded entry already has a file name
// and keeps it, even when its UID differs from it.
void CalendarItem::Save()
{
    if (m_entryId.isEmpty()) m_entryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_fileName.isEmpty()) {
        if (m_folder.isEmpty())
            throw CalendarError(QStringLiteral("Der Kalendereintrag gehört zu keinem Kalender."));
        m_fileName = QDir(m_folder).filePath(m_entryId + QStringLiteral(".ics"));
    }
    // QSaveFile replaces the target only in commit, so a failed open or write leaves the previous
    // file in place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToICalendar()) < 0 || !file.commit())
        throw CalendarError(QStringLiteral("Der Kalendereintrag \"%1\" kann nicht gespeichert werden: %2")
                                .arg(m_fileName, file.errorString()));
    m_lastModification = fileTime(m_fileName);
}

void CalendarItem::Delete()
{
    // A file that is already gone counts as deleted and raises nothing.
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) return;
    if (!QFile::remove(m_fileName))
        throw CalendarError(
            QStringLiteral("Der Kalendereintrag \"%1\" kann nicht gelöscht werden.").arg(m_fileName));
}

std::shared_ptr<CalendarItem> CalendarItem::Load(const QString& FileName)
{
    QFile file(FileName);
    // Entries of other programs are small; a huge file is no entry of a calendar.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) return nullptr;
    auto item = std::make_shared<CalendarItem>();
    // Set before Parse, which copies these three members into its result.
    item->m_fileName = FileName;
    item->m_folder = QFileInfo(FileName).absolutePath();
    item->m_lastModification = fileTime(FileName);
    if (!item->Parse(file.readAll())) return nullptr;
    // A file without a UID takes its name without the last suffix, so "a.b.ics" gives "a.b". The
    // next Save writes that as the UID.
    if (item->m_entryId.isEmpty()) item->m_entryId = QFileInfo(FileName).completeBaseName();
    return item;
}

std::shared_ptr<CalendarItem> CalendarItem::Create(const QString& Folder)
{
    auto item = std::make_shared<CalendarItem>();
    item->m_folder = Folder;
    return item;
}

CalendarItems::CalendarItems(const QString& Folder) : m_folder(Folder)
{
    const QDir dir(Folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.ics")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.startsWith(u'.')) continue; // a temporary file of a save in progress
        // Load's null is appended too, so Count covers every listed file and unreadable ones keep
        // their place.
        m_items.append(CalendarItem::Load(dir.filePath(name)));
    }
}

std::shared_ptr<CalendarItem> CalendarItems::Item(int Index) const
{
    if (Index < 1 || Index > m_items.size())
        throw CalendarError(QStringLiteral("Der Kalender hat keinen Eintrag Nummer %1.").arg(Index));
    return m_items[Index - 1];
}

CalendarItems CalendarItems::Restrict(const QDateTime& StartAfter, const QDateTime& EndBefore) const
{
    CalendarItems result;
    result.m_folder = m_folder;
    // Both bounds are exclusive: an entry starting exactly at StartAfter is left out. The result
    // shares the item objects with this collection, so changes to an entry show in both, but its
    // index can differ.
    for (const auto& item : m_items)
        if (item && item->Start > StartAfter && item->End < EndBefore) result.m_items.append(item);
    return result;
}

void CalendarItems::SortByStart(bool Descending)
{
    std::stable_sort(m_items.begin(), m_items.end(), [Descending](const auto& a, const auto& b) {
        // Handles null before any dereference: a readable entry comes before an empty place in
        // either direction, and two empty places are equal, which keeps the ordering valid for the
        // sort. Entries with equal starts keep their previous order.
        if (!a || !b) return a && !b;
        return Descending ? a->Start > b->Start : a->Start < b->Start;
    });
}

std::shared_ptr<CalendarItem> CalendarItems::Add() const
{
    return CalendarItem::Create(m_folder);
}

CalendarFolder::CalendarFolder(const QString& Path) : m_path(Path) {}

QString CalendarFolder::Name() const
{
    return QFileInfo(m_path).fileName();
}

bool CalendarFolder::IsCalendar() const
{
    const QDir dir(m_path);
    return QFileInfo(dir.filePath(QStringLiteral("displayname"))).isFile() ||
           QFileInfo(dir.filePath(QStringLiteral("color"))).isFile() ||
           !dir.entryList({QStringLiteral("*.ics")}, QDir::Files).isEmpty();
}

QList<CalendarFolder> CalendarFolder::Folders() const
{
    QList<CalendarFolder> result;
    const QDir dir(m_path);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        result.append(CalendarFolder(dir.filePath(name)));
    return result;
}

CalendarFolder CalendarFolder::Folder(const QString& Name) const
{
    const QString path = findChild(m_path, Name);
    if (path.isEmpty())
        throw CalendarError(QStringLiteral("Der Kalenderordner \"%1\" wurde nicht gefunden.").arg(Name));
    return CalendarFolder(path);
}

CalendarStore::CalendarStore(const QString& Root, const QString& Profile)
{
    QString root = Root;
    if (!Profile.isEmpty()) {
        // The profile must be one plain folder name, so that it can't lead out of the given root.
        if (Profile.contains(u'/') || Profile == QStringLiteral("..") || Profile == QStringLiteral("."))
            throw CalendarError(QStringLiteral("Das Kalenderprofil \"%1\" ist ungültig.").arg(Profile));
        root = QDir(Root).filePath(Profile);
    }
    const QFileInfo info(root);
    // Listing a folder needs the read right and reaching what lies in it needs the execute right,
    // so both are checked up front.
    if (root.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        throw CalendarError(QStringLiteral("Der Kalenderordner \"%1\" ist nicht vorhanden oder nicht lesbar.")
                                .arg(QDir::toNativeSeparators(root)));
    // Kept as an absolute path, so a later change of the working directory doesn't move the store.
    m_root = info.absoluteFilePath();
}

QList<CalendarFolder> CalendarStore::Folders() const
{
    return CalendarFolder(m_root).Folders();
}

CalendarFolder CalendarStore::Folder(const QString& Name) const
{
    return CalendarFolder(m_root).Folder(Name);
}

// Although const, this may create folders on disk. The first store is the first by name order, not
// one marked as default.
CalendarFolder CalendarStore::DefaultCalendar() const
{
    const QList<CalendarFolder> stores = Folders();
    const QString store = stores.isEmpty() ? QDir(m_root).filePath(kDefaultStore) : stores.first().Path();
    QString calendar = findChild(store, kDefaultCalendar);
    if (calendar.isEmpty()) {
        calendar = QDir(store).filePath(kDefaultCalendar);
        // Creates missing parents too, which is how the store folder comes into being when there
        // was none.
        if (!QDir().mkpath(calendar))
            throw CalendarError(QStringLiteral("Der Kalender \"%1\" kann nicht angelegt werden.")
                                    .arg(QDir::toNativeSeparators(calendar)));
        // Without this file, the new and still empty folder would not pass IsCalendar.
        QSaveFile name(QDir(calendar).filePath(QStringLiteral("displayname")));
        if (!name.open(QIODevice::WriteOnly) || name.write(kDefaultCalendar.toUtf8()) < 0 || !name.commit())
            throw CalendarError(QStringLiteral("Der Kalender \"%1\" kann nicht angelegt werden.")
                                    .arg(QDir::toNativeSeparators(calendar)));
    }
    return CalendarFolder(calendar);
}

CalendarFolder CalendarStore::FolderByPath(const QString& Path) const
{
    // An empty path answers an invalid folder instead of raising, so callers need to check
    // IsValid.
    if (Path.isEmpty()) return CalendarFolder();
    CalendarFolder folder(m_root);
    const QStringList names = Path.split(u'\\');
    for (int i = 0; i < names.size(); ++i) {
        // "Store\" names nothing, as the walk ends on an empty rest.
        if (i > 0 && i == names.size() - 1 && names[i].isEmpty()) return CalendarFolder();
        // Each step looks up one name below the folder found so far, so "Team\Kalender" finds Team
        // first and then Kalender in it. An empty name at the front or in the middle raises like
        // an unknown one.
        folder = folder.Folder(names[i]);
    }
    return folder;
}

} // namespace office
