/*
 * Keeps an ordered list of named text fields with a current index and a modified flag, and reads
 * numbers and dates out of the texts on demand. The typed getters search through found, so even a
 * getter moves the current index, also when the entry's kind does not fit. SetFeld compares case
 * exactly while the search ignores it, so entries differing only in case can coexist and a lookup
 * returns the first.
 */
#include "documents/templates/Befund.h"

#include "foundation/errors/EConvertError.h"

#include <QDate>
#include <QLocale>

TBefund::TBefund(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("BefundFelder"));
}

TBefund::~TBefund() = default;

void TBefund::SetModified()
{
    m_modified = true;
}

void TBefund::SetFeld(const TBefundFeld& Feld)
{
    for (TBefundFeld& entry : m_felder) {
        if (entry.Name == Feld.Name && entry.Qualifier == Feld.Qualifier) {
            // Replacing keeps the entry's place in the order and leaves the current index alone;
            // only appending moves it.
            entry = Feld;
            SetModified();
            return;
        }
    }
    m_felder.append(Feld);
    m_current = int(m_felder.size()) - 1;
    SetModified();
}

bool TBefund::Find(const QString& Name, const QString& Qualifier)
{
    for (qsizetype i = 0; i < m_felder.size(); ++i) {
        const TBefundFeld& entry = m_felder.at(i);
        if (entry.Name.compare(Name, Qt::CaseInsensitive) == 0 &&
            entry.Qualifier.compare(Qualifier, Qt::CaseInsensitive) == 0) {
            m_current = int(i);
            return true;
        }
    }
    // A failed search leaves the current index where it was.
    return false;
}

void TBefund::GetFeld(int Index, TBefundFeld& Feld)
{
    if (Index < 0 || Index >= m_felder.size()) throw ERangeError(QStringLiteral("Index out of range"));
    Feld = m_felder.at(Index);
    m_current = Index;
}

void TBefund::Delete(int Index)
{
    if (Index < 0 || Index >= m_felder.size()) throw ERangeError(QStringLiteral("Index out of range"));
    m_felder.removeAt(Index);
    // Pulls the index back only when it has run past the end. Deleting the sole entry gives 0 - 1
    // = -1, the value for no current entry.
    if (m_current >= m_felder.size()) m_current = int(m_felder.size()) - 1;
    SetModified();
}

void TBefund::Clear()
{
    m_felder.clear();
    m_current = -1;
    SetModified();
}

const TBefundFeld* TBefund::found(const QString& Name, const QString& Qualifier)
{
    // The pointer leads into the list itself and holds only until the list is changed.
    return Find(Name, Qualifier) ? &m_felder.at(m_current) : nullptr;
}

namespace {

// A number as the user typed it: with the decimal comma, else with a point.
double befundZahl(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    double value = QLocale(QLocale::German, QLocale::Austria).toDouble(t, &ok);
    // "2,5" is read by the locale above; a text it refuses gets a second try with the decimal
    // point.
    if (!ok) value = t.toDouble(&ok);
    if (!ok) throw EConvertError::invalidFloat(text);
    return value;
}

} // namespace

double TBefund::GetFloat(const QString& Name, const QString& Qualifier)
{
    const TBefundFeld* feld = found(Name, Qualifier);
    return feld && feld->Kind == 2 ? befundZahl(feld->Value) : 0;
}

int TBefund::GetInteger(const QString& Name, const QString& Qualifier)
{
    const TBefundFeld* feld = found(Name, Qualifier);
    if (!feld || feld->Kind != 2) return 0;
    bool ok = false;
    // Takes whole numbers only: "2,5" raises here although GetFloat reads it.
    const int value = feld->Value.trimmed().toInt(&ok);
    if (!ok) throw EConvertError::invalidInteger(feld->Value);
    return value;
}

QVariant TBefund::GetDate(const QString& Name, const QString& Qualifier)
{
    const TBefundFeld* feld = found(Name, Qualifier);
    if (!feld || feld->Kind != 5) return QVariant();
    // An impossible day such as 31.2.2024 gives an invalid date and so Null, not an error.
    const QDate date = QDate::fromString(feld->Value.trimmed(), QStringLiteral("d.M.yyyy"));
    return date.isValid() ? QVariant(date) : QVariant();
}

void TBefund::GetDisplayList(QStringList& Lines) const
{
    Lines.clear();
    for (const TBefundFeld& entry : m_felder) {
        QString line = entry.Caption.isEmpty() ? entry.Name : entry.Caption;
        if (!entry.Qualifier.isEmpty()) line += QStringLiteral(" (") + entry.Qualifier + u')';
        Lines << line + u'=' + entry.Value;
    }
}
