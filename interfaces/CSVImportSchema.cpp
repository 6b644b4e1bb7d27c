/*
 * Takes schema text apart into "NAME=value" lines, looks fields and options up in them, and pairs
 * target fields with file columns by edit distance. A mapping is a plain string list that is split
 * anew at each lookup, so the functions share no state between calls. LineName and LineValue carry
 * the lookups, and TextDistance carries AutoAssign.
 */
#include "interfaces/CSVImportSchema.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace csvschema {

QString LineName(const QString& Line)
{
    // Only the first "=" separates, so "@X=a=b" has the name "@X" and the value "a=b".
    const qsizetype eq = Line.indexOf(u'=');
    return (eq < 0 ? Line : Line.left(eq)).trimmed();
}

QString LineValue(const QString& Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    // The value keeps its outer blanks; callers that need a bare column name trim it themselves.
    return eq < 0 ? QString() : Line.mid(eq + 1);
}

bool IsOptionLine(const QString& Line)
{
    return LineName(Line).startsWith(u'@');
}

bool IsConstant(const QString& Value)
{
    const QString v = Value.trimmed();
    return v.startsWith(u'"') || v.startsWith(u'\'');
}

QString ConstantText(const QString& Value)
{
    QString v = Value.trimmed();
    if (v.isEmpty()) return v;
    const QChar quote = v.front();
    if (quote != u'"' && quote != u'\'') return v;
    // Quotes of the other kind survive: "it's" in double quotes becomes it's.
    return v.remove(quote);
}

int IndexOfName(const QStringList& Mapping, const QString& Name)
{
    const QString wanted = Name.trimmed();
    // With duplicate names the first line wins, for reading and for SetOption alike.
    for (int i = 0; i < Mapping.size(); ++i)
        if (LineName(Mapping[i]).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString Option(const QStringList& Mapping, const QString& Name)
{
    const int i = IndexOfName(Mapping, Name);
    return i < 0 ? QString() : LineValue(Mapping[i]);
}

void SetOption(QStringList& Mapping, const QString& Name, const QString& Value)
{
    const QString line = Name + u'=' + Value;
    const int i = IndexOfName(Mapping, Name);
    if (i < 0)
        Mapping << line;
    else
        Mapping[i] = line;
}

QStringList SplitLines(const QString& Text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    for (const QString& line : Text.split(lineEnd))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines;
}

QStringList HeaderColumns(const QString& FirstLine)
{
    QString line = FirstLine;
    line.remove(u'"');
    line = line.trimmed();
    QStringList columns;
    if (line.isEmpty()) return columns;
    for (const QString& c : line.split(u';')) columns << c.trimmed();
    return columns;
}

int TextDistance(const QString& FieldName, const QString& ColumnName)
{
    const QString a = FieldName.left(50);
    const QString b = ColumnName.left(50);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // d[i][j]: distance of a's first i characters to b's first j characters.
    std::vector<std::vector<int>> d(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1), 0));
    for (qsizetype i = 0; i <= n; ++i) d[std::size_t(i)][0] = int(i);
    for (qsizetype j = 1; j <= m; ++j) {
        const bool star = b[j - 1] == u'*';
        d[0][std::size_t(j)] = star ? d[0][std::size_t(j - 1)] : int(j);
    }
    for (qsizetype j = 1; j <= m; ++j) {
        const QChar c = b[j - 1];
        for (qsizetype i = 1; i <= n; ++i) {
            int best;
            if (c == u'*') {
                // a run of any characters: none, or one more of a
                best = std::min(d[std::size_t(i)][std::size_t(j - 1)], d[std::size_t(i - 1)][std::size_t(j)]);
            } else {
                const int cost = (c == u'?' || c == a[i - 1]) ? 0 : 1;
                // The cheapest of three steps: match or replace a character, skip one of the field
                // name, skip one of the column name. "Preis" against "Preise" gives 1.
                best = std::min({d[std::size_t(i - 1)][std::size_t(j - 1)] + cost,
                                 d[std::size_t(i - 1)][std::size_t(j)] + 1, d[std::size_t(i)][std::size_t(j - 1)] + 1});
            }
            d[std::size_t(i)][std::size_t(j)] = best;
        }
    }
    return d[std::size_t(n)][std::size_t(m)];
}

QStringList AutoAssign(const QStringList& Fields, const QStringList& Columns)
{
    // Per column, the distance of the field that last took it. Names cut to 50 characters differ
    // by at most 50, so 100 marks a column as free.
    std::vector<int> best(std::size_t(Columns.size()), 100);
    QStringList result;
    for (const QString& field : Fields) {
        int chosen = -1;
        int chosenDistance = 0;
        for (int c = 0; c < Columns.size(); ++c) {
            // This distance heeds letter case and ranks the candidates, while the upper-cased one
            // below only admits them. A field of 7 letters allows two edits (2 * 3 <= 7) but not
            // three; a field of 2 letters allows none.
            const int distance = TextDistance(field, Columns[c]);
            // Only a column whose name is the field's (in any case), up to a third of its letters, is
            // taken: the nearest of unlike names would put prices into article numbers.
            if (TextDistance(field.toUpper(), Columns[c].toUpper()) * 3 > field.size()) continue;
            if (best[std::size_t(c)] > distance && (chosen < 0 || distance < chosenDistance)) {
                chosen = c;
                chosenDistance = distance;
            }
        }
        if (chosen < 0) {
            // The empty entry keeps the result in step with Fields, index by index.
            result << QString();
            continue;
        }
        // An earlier field that held this column keeps its entry in the result, so two fields can
        // name the same column.
        best[std::size_t(chosen)] = chosenDistance;
        result << Columns[chosen];
    }
    return result;
}

} // namespace csvschema
