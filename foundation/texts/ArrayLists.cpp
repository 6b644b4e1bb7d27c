/*
 * Implements a list of integers and a list of name/value pairs that can be written to and read
 * from a text stream. Adding first raises the counted capacity and then appends. Saving turns
 * values into text by their type, while loading sees only characters and yields numbers or texts,
 * so a Bool comes back as the text "True".
 */
#include "foundation/texts/ArrayLists.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/core/CodePage.h"
#include "platform/core/Currency.h"

#include <QIODevice>

// ---------------------------------------------------------------- TIntArrayList

bool TIntArrayList::Add(int value)
{
    // The capacity is a count of its own beside the vector's: the 17th item raises 16 to 20.
    EnsureRoomFor(Size() + 1);
    // IndexOf reports 0 as missing without a search while this flag is false, so it must be set
    // here.
    if (value == 0) m_hasZero = true;
    m_items.push_back(value);
    return true;
}

void TIntArrayList::Clear()
{
    m_items.clear();
    m_hasZero = false;
}

bool TIntArrayList::Contains(int value) const
{
    return IndexOf(value) >= 0;
}

int TIntArrayList::IndexOf(int value) const
{
    if (value == 0 && !m_hasZero) return -1;
    const auto it = std::find(m_items.begin(), m_items.end(), value);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

int TIntArrayList::GetValue(int index) const
{
    return index >= 0 && index < Size() ? m_items[index] : 0;
}

void TIntArrayList::RemoveAt(int index)
{
    // The zero flag stays set, since another 0 may remain; IndexOf then searches the items.
    if (index >= 0 && index < Size()) m_items.erase(m_items.begin() + index);
}

// ---------------------------------------------------------------- TFieldArrayList

namespace {

QString currencyText(const Currency& c)
{
    QString text = c.format(4, Currency::Symbol::None, Currency::Grouping::None);
    // Cutting zeros relies on the four decimals being there: "12,5000" becomes "12,5", and
    // "100,0000" becomes "100," and then "100".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u',')) text.chop(1);
    return text;
}

QString valueText(const QString& name, const QVariant& value)
{
    // Null is saved as an empty text and therefore loads as an empty text, not as Null.
    if (!value.isValid() || value.isNull()) return QString();
    const int type = value.typeId();
    // The id of this type is given at run time, so it cannot be a case label below.
    if (type == qMetaTypeId<Currency>()) return currencyText(value.value<Currency>());
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatGermanFloat(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as no time of day, so only the date is written.
        return dt.time().msecsSinceStartOfDay() == 0 ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                                     : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        throw EConvertError(QStringLiteral("Der Wert von „%1“ ist eine Liste und kann nicht als Text "
                                           "gespeichert werden.")
                                .arg(name));
    default:
        return value.toString();
    }
}

bool isNumberText(const QString& text)
{
    static const QString numberChars = QStringLiteral("0123456789.,-+");
    // An empty text passes this test too, so the caller has to rule it out first.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return numberChars.contains(c); });
}

} // namespace

bool TFieldArrayList::Add(const TFieldRec& record)
{
    if (record.Name.isEmpty()) return false;
    EnsureRoomFor(Size() + 1);
    // The name is not looked up, so duplicates can arise; IndexOf then finds the first.
    m_items.push_back(record);
    return true;
}

void TFieldArrayList::Clear()
{
    m_items.clear();
    m_loaded = false;
}

int TFieldArrayList::IndexOf(const QString& name) const
{
    if (name.isEmpty()) return -1;
    for (int i = 0; i < Size(); ++i)
        if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

TFieldRec TFieldArrayList::GetField(int index) const
{
    return index >= 0 && index < Size() ? m_items[index] : TFieldRec();
}

QVariant TFieldArrayList::GetValue(const QString& name) const
{
    const int i = IndexOf(name);
    // A missing name and a stored Null look the same to the caller.
    return i >= 0 ? m_items[i].Value : QVariant();
}

void TFieldArrayList::SetValueAt(int index, const QVariant& value)
{
    if (index >= 0 && index < Size()) m_items[index].Value = value;
}

void TFieldArrayList::SetValue(const QString& name, const QVariant& value)
{
    // An empty name is never found, and Add refuses it as well, so the call changes nothing.
    const int i = IndexOf(name);
    if (i >= 0)
        m_items[i].Value = value;
    else
        Add(TFieldRec{name, value});
}

void TFieldArrayList::SaveToStream(QIODevice& stream) const
{
    QString text;
    for (const TFieldRec& rec : m_items)
        text += rec.Name + u':' + valueText(rec.Name, rec.Value) + QStringLiteral("\r\n");
    // The text is complete before the write, so a list value that throws leaves the stream
    // untouched.
    stream.write(CodePage::toWindows1252(text));
}

void TFieldArrayList::LoadFromStream(QIODevice& stream)
{
    QByteArray bytes = stream.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = CodePage::fromWindows1252(bytes);
    // Pairs go first, so that CRLF becomes one line end and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');

    // Everything is read before the list changes, so that a bad number leaves it as it was.
    std::vector<TFieldRec> loaded;
    for (const QString& line : text.split(u'\n')) {
        // The first colon separates, so "Zeit:08:30" gives the value 08:30. Lines without a colon
        // are skipped, such as the empty rest after the last line end.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        TFieldRec rec{line.left(colon), QVariant()};
        const QString value = Trim(line.mid(colon + 1));
        // An empty value stays an empty text; it is no number that failed.
        if (!value.isEmpty() && isNumberText(value))
            rec.Value = ParseGermanFloat(value);
        else
            rec.Value = value;
        loaded.push_back(rec);
    }
    // Clear resets the loaded flag, so the flag is set after it. Add drops lines with an empty
    // name.
    Clear();
    for (const TFieldRec& rec : loaded)
        Add(rec);
    m_loaded = true;
}
