/*
 * Turns the XML of one pen page into a form name, a date and named values. LoadFromStream collects
 * everything in locals while the parser runs and fills the members only once the whole text has
 * parsed. An unreadable date becomes Null and does not stop the page. The row keys are left alone
 * here; the import sets them after loading.
 */
#include "inspections/forms/DigmaPenData.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>
#include <QTime>
#include <QXmlStreamReader>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Keeps "no number" apart from a real 0: " 07 " gives 7, while "7a" and an empty text give
// nothing.
std::optional<int> PenNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Element names match in any case; the attribute names read below must match exactly.
bool IsPenElement(const QXmlStreamReader& reader, QLatin1StringView name)
{
    return reader.name().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

void TDigmaPenData::LoadFromStream(QIODevice& Stream)
{
    // An earlier read may have left the stream at its end; a sequential device cannot seek and is
    // read from where it stands.
    if (!Stream.isSequential()) Stream.seek(0);
    // Decoded here once: a declaration inside the text must not make the parser decode it again.
    const QString text = CodePage::fromWindows1252(Stream.readAll());

    QString formName;
    QVariant pageDate;
    std::vector<std::pair<QString, QString>> values;
    QXmlStreamReader reader(text);
    // atEnd also turns true on a parse error, so the loop ends for broken text too and the check
    // after it tells the two apart.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (IsPenElement(reader, QLatin1StringView("page"))) {
            formName = attributes.value(QLatin1StringView("formName")).toString();
            pageDate = attributes.hasAttribute(QLatin1StringView("pageDate"))
                           ? ParsePageDate(attributes.value(QLatin1StringView("pageDate")).toString())
                           : QVariant();
        } else if (IsPenElement(reader, QLatin1StringView("text")) ||
                   IsPenElement(reader, QLatin1StringView("checkBox"))) {
            values.emplace_back(attributes.value(QLatin1StringView("name")).toString(),
                                attributes.value(QLatin1StringView("value")).toString());
        }
    }
    if (reader.hasError())
        throw ERuVexaError(
            QStringLiteral("Die Seite des Digitalstifts ist kein gültiges XML (Zeile %1, Spalte %2): %3")
                .arg(reader.lineNumber())
                .arg(reader.columnNumber())
                .arg(reader.errorString()));

    Xml = text.toUtf8();
    FormName = formName;
    PageDate = pageDate;
    Values.Clear();
    for (const auto& [name, value] : values)
        AddValue(name, value);
}

void TDigmaPenData::AddValue(const QString& Name, const QString& Value)
{
    // The list refuses an empty name, so a field without a name is dropped.
    Values.SetValue(Name, QVariant(Value));
}

// The dot becomes a colon so that one split yields all time parts: "14:07:09.250" gives 14, 7, 9
// and 250, and without the fraction the milliseconds are 0.
QVariant TDigmaPenData::ParsePageDate(const QString& Text)
{
    QString text = Text;
    text.replace(u'.', u':');
    const qsizetype t = text.indexOf(u'T');
    if (t < 0) return {};
    const QStringList date = text.left(t).split(u'-');
    const QStringList time = text.mid(t + 1).split(u':');
    // These counts guard the fixed indexes below: the date fills parts 0 to 2, the time 3 to 5
    // and, if given, 6.
    if (date.size() != 3 || time.size() < 3 || time.size() > 4) return {};
    std::vector<int> parts;
    for (const QString& part : date + time) {
        const std::optional<int> number = PenNumber(part);
        if (!number) return {};
        parts.push_back(*number);
    }
    const QDate day(parts[0], parts[1], parts[2]);
    const QTime moment(parts[3], parts[4], parts[5], time.size() == 4 ? parts[6] : 0);
    // Numbers out of range, such as month 13 or hour 24, pass the parsing above and are caught
    // only here.
    if (!day.isValid() || !moment.isValid()) return {};
    return QDateTime(day, moment);
}
