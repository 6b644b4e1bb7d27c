/*
 * Splits a text file of seven-character keys into appliance records and turns the values of the
 * current record into text, numbers and dates. ReadRecord gathers the lines of one record in
 * m_lines and holds back the line that opens the next; ParseRecord then takes the decimal
 * separator and date format from record 0. GetFloat and GetDate rely on those two settings, so
 * First has to run before values are read. Both go through GetValue, which searches m_lines afresh
 * on each call. A static method works the other way and builds lines for the export.
 */
#include "interfaces/UnitZIV.h"

#include <QLocale>

#include <cmath>

namespace {

const QLatin1StringView kRecordKeyPrefix("53000");

QString zivValueOf(const QString& line)
{
    return line.mid(7).trimmed();
}

bool zivIsEmpty(const QString& value)
{
    return value.isEmpty() || value == QLatin1String("-");
}

// Digits only, else -1.
int zivDigits(const QString& text)
{
    // Empty text counts as no number, which is how GetDate notices a value too short for its
    // format. GetDate passes at most four characters, so the sum below cannot overflow.
    if (text.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

void TZPZIVStream::Clear()
{
    TZPTextFileStream::Clear();
    m_header0000000.clear();
    m_header0040000.clear();
    m_decimalSeparator = QLatin1Char(',');
    m_dateFormat = QStringLiteral("tt.mm.jjjj");
    m_recordKey.clear();
    m_heldBack.clear();
    m_hasHeldBack = false;
}

void TZPZIVStream::First()
{
    // The held line belongs to the old position; left in place it would be put in front of record
    // 0.
    m_heldBack.clear();
    m_hasHeldBack = false;
    m_recordKey.clear();
    TZPTextFileStream::First();
}

void TZPZIVStream::ReadRecord()
{
    m_recordStart = m_pos;
    m_lines.clear();
    bool inRecord = false;
    if (m_hasHeldBack) {
        m_lines.append(m_heldBack);
        m_heldBack.clear();
        m_hasHeldBack = false;
        inRecord = true;
    }
    QString line;
    while (ReadLine(line)) {
        // The first match fixes the key until First or Clear, so 5300002 following 5300001 does
        // not start a record although it shares the prefix.
        if (m_recordKey.isEmpty() && line.startsWith(kRecordKeyPrefix) && line.size() >= 7)
            m_recordKey = line.left(7);
        const bool keyLine = !m_recordKey.isEmpty() && line.startsWith(m_recordKey);
        if (keyLine && inRecord) {
            m_heldBack = line;
            m_hasHeldBack = true;
            break;
        }
        if (keyLine)
            inRecord = true;
        m_lines.append(line);
    }
    // Next has already counted up, so the number steps back to the last record read, while m_lines
    // stays empty.
    if (m_lines.isEmpty()) {
        m_eof = true;
        if (m_recNo > 0)
            --m_recNo;
        return;
    }
    ParseRecord();
}

void TZPZIVStream::ParseRecord()
{
    // Later records carry no header, so the settings of record 0 stay in force for them.
    if (m_recNo != 0)
        return;
    m_header0000000 = GetValue(QStringLiteral("0000000"));
    m_header0040000 = GetValue(QStringLiteral("0040000"));
    const QString separator = GetValue(QStringLiteral("0010001"));
    if (!separator.isEmpty())
        m_decimalSeparator = separator.front();
    const QString format = GetValue(QStringLiteral("0010100"));
    if (!format.isEmpty())
        m_dateFormat = format;
}

int TZPZIVStream::lineOfKey(const QString& key) const
{
    // Any line starts with an empty text; without this test GetValue would return the first line
    // for a key that has no alternate.
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).startsWith(key))
            return i;
    return -1;
}

int TZPZIVStream::IndexOfKey(const QString& key) const
{
    return lineOfKey(key);
}

QString TZPZIVStream::GetAlternateKey(const QString& key)
{
    const QString k = key.trimmed().toUpper();
    if (k == QLatin1String("5356027"))
        return QStringLiteral("8000070");
    if (k == QLatin1String("5356026"))
        return QStringLiteral("8000205");
    if (k == QLatin1String("5356094"))
        return QStringLiteral("8000206");
    if (k == QLatin1String("5356096"))
        return QStringLiteral("8000092");
    return QString();
}

QString TZPZIVStream::GetValue(const QString& key) const
{
    // The alternate key counts only when no line has the key itself; a line with the key but no
    // value gives an empty text.
    int i = lineOfKey(key);
    if (i < 0)
        i = lineOfKey(GetAlternateKey(key));
    return i < 0 ? QString() : zivValueOf(m_lines.at(i));
}

double TZPZIVStream::GetFloat(const QString& key) const
{
    const QString value = GetValue(key);
    if (zivIsEmpty(value))
        return 0;
    QString text = value;
    // The file's separator becomes the point of the C locale; any other point or comma is an error,
    // as is a thousands separator.
    if (m_decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), QLatin1Char('#'));
    // With a comma as separator, "12,5" becomes "12.5", while "1.234,5" becomes "1#234.5" and
    // fails to parse.
    text.replace(m_decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number) || text.contains(QLatin1Char(',')))
        throw EZIVException(QStringLiteral("Feld %1 ist keine gültige Dezimalzahl").arg(key));
    return number;
}

QDate TZPZIVStream::GetDate(const QString& key) const
{
    const QString value = GetValue(key);
    if (zivIsEmpty(value))
        return QDate();
    const QString format = m_dateFormat.toLower();
    // The position of a part in the format is its position in the value: "tt.mm.jjjj" has the
    // month at 3, so "05.11.2023" gives 11. A part the format lacks gives -1.
    auto part = [&](qsizetype at, int length) { return at < 0 ? -1 : zivDigits(value.mid(at, length)); };
    int year = -1;
    qsizetype at = format.indexOf(QLatin1String("jjjj"));
    if (at < 0)
        at = format.indexOf(QLatin1String("yyyy"));
    if (at >= 0) {
        year = part(at, 4);
    } else {
        at = format.indexOf(QLatin1String("jj"));
        if (at < 0)
            at = format.indexOf(QLatin1String("yy"));
        year = part(at, 2);
        // Two digits are split at 80: 79 becomes 2079 and 80 becomes 1980.
        if (year >= 0)
            year += year < 80 ? 2000 : 1900;
    }
    const int month = part(format.indexOf(QLatin1String("mm")), 2);
    qsizetype dayAt = format.indexOf(QLatin1String("tt"));
    if (dayAt < 0)
        dayAt = format.indexOf(QLatin1String("dd"));
    const int day = part(dayAt, 2);
    const QDate date(year, month, day);
    // QDate accepts negative years, so a missing year of -1 has to be tested apart from isValid.
    if (year < 0 || month < 0 || day < 0 || !date.isValid())
        throw EZIVException(QStringLiteral("Feld %1: ist kein gültiges Datum").arg(key));
    return date;
}

bool TZPZIVStream::MatchField(int index, const QString& value) const
{
    // Not an override of the base's MatchField, which takes options as a third argument. Index 3
    // compares the record number as plain text, without trimming.
    if (index == 0)
        return GetValue(QStringLiteral("5300002")) == value;
    return index == 3 && QString::number(m_recNo) == value;
}

QStringList TZPZIVStream::AddZIVAnlageLines(QStringList list, const QString& objekt, const QString& anlagenId,
                                           const QString& brennstoff, const QString& ort, const QString& plz,
                                           const QString& adresse, const QString& name)
{
    static const QList<QPair<QStringList, QString>> fuelNames = {
        {{QStringLiteral("Erdgas")}, QStringLiteral("Erdgas")},
        {{QStringLiteral("Fl.Gas")}, QStringLiteral("Flüssiggas")},
        {{QStringLiteral("St.Gas")}, QStringLiteral("Stadtgas")},
        {{QStringLiteral("Hackschnitzel"), QStringLiteral("Holz")}, QStringLiteral("Holz")},
        {{QStringLiteral("Kohle")}, QStringLiteral("Steinkohle")},
        {{QStringLiteral("Koks")}, QStringLiteral("Brikett")},
        {{QStringLiteral("Pellets")}, QStringLiteral("Pellets")},
        {{QStringLiteral("HEL")}, QStringLiteral("Heizöl EL")},
        {{QStringLiteral("HL"), QStringLiteral("HM"), QStringLiteral("HS")}, QStringLiteral("Heizöl")},
    };
    QString fuel;
    // The fuel must match an entry exactly, case included: "HM" gives "Heizöl". An unknown fuel
    // leaves the text empty, but its line is still written.
    for (const auto& entry : fuelNames)
        if (entry.first.contains(brennstoff)) {
            fuel = entry.second;
            break;
        }
    list << QStringLiteral("5300001 ") + objekt << QStringLiteral("5300002 ") + anlagenId
         << QStringLiteral("5300010 ") + name << QStringLiteral("5300011 ") + adresse
         << QStringLiteral("5300012 ") + plz << QStringLiteral("5300014 ") + ort
         << QStringLiteral("5351130 ") + fuel;
    return list;
}
