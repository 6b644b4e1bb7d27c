/*
 * Cuts an EDIFACT byte buffer into segments and takes elements, components, dates and amounts out
 * of the current one. NextSegment moves the position and fills tag and text; the getters work on
 * that text only and leave the position alone. Separators are searched in the raw text and release
 * characters removed last, since a released "+" or ":" could otherwise not be told from a real
 * one.
 */
#include "interfaces/payments/UnitEdifact.h"

#include "foundation/errors/EConvertError.h"

#include <QRegularExpression>

namespace {

constexpr QChar kTerminator = u'\'';
constexpr QChar kElement = u'+';
constexpr QChar kComponent = u':';
constexpr QChar kRelease = u'?';

// Drops every release character and keeps the character it releases.
QString unrelease(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == kRelease && i + 1 < raw.size())
            ++i;
        else if (raw[i] == kRelease)
            continue;
        out += raw[i];
    }
    return out;
}

// Position of the first separator that is not released, from `from`; -1 when none.
qsizetype findUnreleased(const QString& raw, QChar separator, qsizetype from = 0)
{
    for (qsizetype i = from; i < raw.size(); ++i) {
        if (raw[i] == kRelease)
            ++i;
        else if (raw[i] == separator)
            return i;
    }
    return -1;
}

} // namespace

TZPEdifactStream::TZPEdifactStream(QByteArray Data) : m_data(std::move(Data)) {}

void TZPEdifactStream::Seek(qsizetype Position)
{
    // A position outside the data is moved to its nearest end. Tag and text keep the old segment
    // until NextSegment is called.
    m_position = qBound<qsizetype>(0, Position, m_data.size());
    m_eof = false;
}

void TZPEdifactStream::NextSegment()
{
    m_tag.clear();
    m_text.clear();
    if (m_position >= m_data.size()) {
        m_eof = true;
        return;
    }
    const qsizetype start = m_position;
    qsizetype end = -1;
    for (qsizetype i = m_position; i < m_data.size(); ++i) {
        const char c = m_data[i];
        if (c == '?') {
            // Skips the released byte, so "?'" does not end the segment.
            ++i;
        } else if (c == '\'') {
            end = i;
            break;
        }
    }
    m_position = end < 0 ? m_data.size() : end + 1;
    // Eof can be set together with a valid last segment, so a caller has to handle the segment
    // before it tests Eof.
    if (m_position >= m_data.size()) m_eof = true;
    if (end < 0) return;
    // Interchanges in character set UNOC are Latin-1.
    const QString text = QString::fromLatin1(m_data.constData() + start, end + 1 - start);
    // The untrimmed start: it may lie on a line break in front of the tag.
    m_segmentStart = start;
    m_text = text.trimmed();
    m_tag = m_text.left(3);
}

QString TZPEdifactStream::rawElement(int n) const
{
    if (m_text.isEmpty() || n < 0) return {};
    // The terminator is the text's last character (the text was cut right after it).
    QString raw = m_text.chopped(1);
    qsizetype pos = 0;
    for (int i = 0; i < n; ++i) {
        // Each round goes just past one separator. In "MOA+9:150.00'" n = 1 leaves "9:150.00"; n =
        // 2 finds no further "+" and gives an empty text.
        pos = findUnreleased(raw, kElement, pos);
        if (pos < 0) return {};
        ++pos;
    }
    return raw.mid(pos);
}

QString TZPEdifactStream::GetElement(int n) const
{
    return unrelease(rawElement(n));
}

QString TZPEdifactStream::GetComponent(int n, int m) const
{
    QString raw = rawElement(n);
    // rawElement returns all following elements too, so the text is cut at the next "+" before
    // components are counted.
    const qsizetype elementEnd = findUnreleased(raw, kElement);
    if (elementEnd >= 0) raw.truncate(elementEnd);
    qsizetype pos = 0;
    for (int i = 0; i < m; ++i) {
        pos = findUnreleased(raw, kComponent, pos);
        if (pos < 0) return {};
        ++pos;
    }
    const qsizetype componentEnd = findUnreleased(raw, kComponent, pos);
    return unrelease(componentEnd < 0 ? raw.mid(pos) : raw.mid(pos, componentEnd - pos));
}

QString TZPEdifactStream::GetDate() const
{
    if (m_tag != QLatin1String("DTM")) return {};
    const QString d = GetComponent(1, 1);
    // "20240112" has 8 characters and becomes "12.01.2024"; whether the date exists is not
    // checked.
    if (d.size() <= 7) return {};
    return d.mid(6, 2) + u'.' + d.mid(4, 2) + u'.' + d.left(4);
}

Currency TZPEdifactStream::GetAmount() const
{
    if (m_tag != QLatin1String("MOA")) return {};
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]{1,15}([.,][0-9]*)?$"));
    const QString text = GetComponent(1, 1).trimmed();
    // At most one separator is allowed, so "1.376,03" is refused, and so is an empty text.
    if (!amount.match(text).hasMatch()) throw EConvertError::invalidFloat(text);
    QString german = text;
    // Currency::parse is given a decimal comma: "150.25" becomes "150,25", and "150." first "150,"
    // and then "150".
    german.replace(u'.', u',');
    if (german.endsWith(u',')) german.chop(1);
    return Currency::parse(german);
}
