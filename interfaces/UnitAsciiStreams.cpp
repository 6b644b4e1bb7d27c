/*
 * Reads separated files of outside programs under other field names and with rewritten values, as
 * a small configuration text prescribes. LoadConfigText turns that text into a name map and one
 * rule list per header column, so the header must have been read before. NormalizeFieldName then
 * answers from the name map, and FormatFieldValue applies the general rules first and the column's
 * own rules after them.
 */
#include "interfaces/UnitAsciiStreams.h"

#include "foundation/errors/ERuVexaError.h"
#include "platform/core/CodePage.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool asciiIsWordSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/') ||
           c == QLatin1Char(';');
}

// toInt would also accept a sign, so this test keeps "+3" from counting as a start or length.
bool asciiStartsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.front().isDigit();
}

const QLatin1StringView kElse("ELSE");
const QLatin1StringView kFormat("Format");
const QLatin1StringView kKlein("Kleinbuchstaben");

} // namespace

void TZPAsciiFileStream::Clear()
{
    // The configuration goes together with the base's state and has to be loaded again for the
    // next file.
    TZPCSVFileStream::Clear();
    m_nameMap.clear();
    m_pairs.clear();
    m_ansi = false;
    m_lowerCase = false;
}

QString TZPAsciiFileStream::LowerCaseRule(const QString& value)
{
    QString result = value;
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (asciiIsWordSeparator(c)) {
            wordStart = true;
            continue;
        }
        // The first character of a word is left as it is, not raised, and a digit counts as one.
        // "MUSTER-STRASSE 12A" becomes "Muster-Strasse 12a", while "abc" stays "abc".
        if (!wordStart)
            result[i] = c.toLower();
        wordStart = false;
    }
    return result;
}

void TZPAsciiFileStream::LoadConfig(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(QFileInfo(fileName).fileName(), file.errorString()));
    LoadConfigText(CodePage::fromWindows1252(file.readAll()));
}

void TZPAsciiFileStream::LoadConfigText(const QString& text)
{
    m_nameMap.clear();
    m_ansi = false;
    m_lowerCase = false;
    // Indexed by header position. Before the header is read this list is empty and no column below
    // is found.
    m_pairs = QList<QList<QPair<QString, QString>>>(FieldNames().size());

    enum class Block
    {
        None,
        Ignored,
        Column
    };
    // None expects a keyword or an assignment, Column collects value rules, and Ignored skips
    // lines until a ";".
    Block block = Block::None;
    int column = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char(' '));
        line.remove(QLatin1Char('\t'));
        line.remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        // Noted before the ";" is removed and acted on after the line's content, so "Ansi;" is a
        // complete block. Without the ";" the following lines would be skipped as part of it.
        const bool endsBlock = line.contains(QLatin1Char(';'));
        line.remove(QLatin1Char(';'));
        if (!line.isEmpty()) {
            if (block == Block::None) {
                if (line.compare(QLatin1String("Ansi"), Qt::CaseInsensitive) == 0) {
                    m_ansi = true;
                    block = Block::Ignored;
                } else if (line.compare(kKlein, Qt::CaseInsensitive) == 0) {
                    m_lowerCase = true;
                    block = Block::Ignored;
                } else {
                    const qsizetype eq = line.indexOf(QLatin1Char('='));
                    if (eq <= 0)
                        throw ERuVexaError(QStringLiteral("Zuweisung fehlt in der Konfigurationsdatei !"));
                    const QString fileColumn = line.left(eq);
                    // Stored the other way round, because lookups start from the program's name:
                    // "NR=KUNDE" is kept as "KUNDE=NR".
                    m_nameMap.append(line.mid(eq + 1) + QLatin1Char('=') + fileColumn);
                    // A column the header lacks gives -1; its name entry stays, but its value
                    // rules are skipped.
                    column = static_cast<int>(FieldNames().indexOf(fileColumn.toLower()));
                    block = Block::Column;
                }
            } else if (block == Block::Column && column >= 0) {
                if (line.compare(kKlein, Qt::CaseInsensitive) == 0) {
                    m_pairs[column].append({QString(kKlein), QString()});
                } else {
                    // Nothing before the "=" is allowed here, unlike in an assignment: "=X"
                    // replaces an empty value by X.
                    const qsizetype eq = line.indexOf(QLatin1Char('='));
                    if (eq >= 0)
                        m_pairs[column].append({line.left(eq), line.mid(eq + 1)});
                }
            }
        }
        if (endsBlock) {
            block = Block::None;
            column = -1;
        }
    }
}

QString TZPAsciiFileStream::NormalizeFieldName(const QString& name) const
{
    // Without a map names pass unchanged. With one, a name it does not list gives an empty string,
    // and the first matching entry wins.
    if (m_nameMap.isEmpty())
        return name;
    for (const QString& entry : m_nameMap) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (entry.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(eq + 1);
    }
    return QString();
}

QString TZPAsciiFileStream::FormatFieldValue(const QString& value, int column) const
{
    QString result = value;
    // Turns the text back into its Windows-1252 bytes and reads those as code page 850, which
    // repairs OEM text that was decoded as Windows-1252.
    if (m_ansi)
        result = CodePage::fromOem850(CodePage::toWindows1252(result));
    if (m_lowerCase)
        result = LowerCaseRule(result);
    if (column < 0 || column >= m_pairs.size())
        return result;
    // The rules run in file order, and a matching value returns at once. With "A=1" before
    // "ELSE=9", A gives 1 and B gives 9. ELSE does not return, so lines after it are compared with
    // its replacement.
    for (const auto& pair : m_pairs.at(column)) {
        if (pair.first.compare(kElse, Qt::CaseInsensitive) == 0) {
            result = pair.second;
        } else if (pair.first.compare(kFormat, Qt::CaseInsensitive) == 0) {
            const qsizetype comma = pair.second.indexOf(QLatin1Char(','));
            if (comma < 0)
                continue;
            const QString startText = pair.second.left(comma);
            const QString lengthText = pair.second.mid(comma + 1);
            bool okStart = false;
            const int start = startText.toInt(&okStart);
            // The start counts from 1: "3,2" takes "CD" from "ABCDE", and "3,L" takes "123" from
            // "AB123 X", up to the next blank. A Format line with a comma ends the rules, even
            // when its numbers are unusable and the value stays as it is.
            if (asciiStartsWithDigit(startText) && okStart && start > 0) {
                if (lengthText.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) {
                    const QString rest = result.mid(start - 1);
                    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
                    return blank < 0 ? rest : rest.left(blank);
                }
                bool okLength = false;
                const int length = lengthText.toInt(&okLength);
                if (asciiStartsWithDigit(lengthText) && okLength)
                    return result.mid(start - 1, length);
            }
            return result;
        } else if (pair.first.compare(kKlein, Qt::CaseInsensitive) == 0) {
            result = LowerCaseRule(result);
        } else if (pair.first.compare(result, Qt::CaseInsensitive) == 0) {
            return pair.second;
        }
    }
    return result;
}

void TZPAsciiFileStream::WriteLine(const QString& text)
{
    // The text goes out as given; the name and value rules apply to reading only.
    AppendBytes(CodePage::toWindows1252(text) + QByteArray("\r\n"));
}
