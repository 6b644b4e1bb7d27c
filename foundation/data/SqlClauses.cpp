/*
 * Builds and checks small pieces of SQL text for filters: order references, literals, parameter
 * names and LIKE patterns. Statement structure and the ends of quoted parts come from fb::sql; the
 * rest is plain character work. The functions share no changing state and report "nothing" through
 * an empty text, -1 or false.
 */
#include "foundation/data/SqlClauses.h"

#include "platform/firebird/SqlText.h"

#include <QRegularExpression>

namespace queries {

namespace {

bool isWordDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral("+-*/,=<>()");
    return c.isSpace() || delimiters.contains(c);
}

} // namespace

QString orderColumnReference(const QString& sql, const QString& relation, const QString& column,
                             int columnNumber)
{
    if (relation.isEmpty() || column.isEmpty()) return QString();
    // Without a positive column number the fallback is the relation's own name and the column.
    const QString numbered = columnNumber > 0 ? QString::number(columnNumber) : relation + u'.' + column;
    // The ORDER BY of a UNION sorts the combined result, where the aliases of a single select are
    // not known.
    if (fb::sql::HasTopLevelUnion(sql)) return numbered;
    const fb::sql::SqlRelation* match = nullptr;
    int matches = 0;
    const QList<fb::sql::SqlRelation> relations = fb::sql::MainRelations(sql);
    for (const fb::sql::SqlRelation& r : relations) {
        if (r.name.compare(relation, Qt::CaseInsensitive) == 0) {
            match = &r;
            ++matches;
        }
    }
    // A relation joined to itself matches twice, and its name alone would not tell which of the
    // two is meant.
    if (matches != 1) return numbered;
    return (match->alias.isEmpty() ? relation : match->alias) + u'.' + column;
}

qsizetype findWholeWord(const QString& text, const QString& name, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype len = name.size();
    if (len == 0) return -1;
    // The start must lie outside a quoted part, or its closing quote would be taken for an opening
    // one. A negative start counts as 0.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < n;) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') { // a value is never a field name
            i = fb::sql::QuotedEnd(text, i);
            continue;
        }
        // A point is no delimiter, so "NAME" is not found in "K.NAME"; searching for "K.NAME"
        // finds it.
        if ((i == 0 || isWordDelimiter(text.at(i - 1))) && i + len <= n &&
            QStringView(text).mid(i, len).compare(name, Qt::CaseInsensitive) == 0 &&
            (i + len == n || isWordDelimiter(text.at(i + len))))
            return i;
        ++i;
    }
    return -1;
}

QString sqlQuoted(const QString& value)
{
    QString inner = value;
    inner.replace(u'\'', QLatin1StringView("''"));
    return u'\'' + inner + u'\'';
}

bool isSqlNumber(const QString& text)
{
    // "-3.50" matches; "3,50", ".5" and "1e3" do not.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

bool isParameterReference(const QString& text)
{
    static const QRegularExpression param(QStringLiteral("^\\s*:[A-Za-z_][A-Za-z0-9_$]*\\s*$"));
    return param.match(text).hasMatch();
}

QString likePattern(const QString& text)
{
    if (text.trimmed().isEmpty()) return {};
    QString s = text + u'%';
    // " meier" is " meier%" by now and becomes "%meier%"; trimming removes the blank that would
    // otherwise turn into a second "%".
    if (s.startsWith(u' ')) s = u'%' + s.trimmed();
    QString single;
    single.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        single += s[i];
        // Skips the second blank of a pair, so three blanks leave two. This has to happen before
        // blanks become "%", while they can still be told from a typed "*".
        if (s[i] == u' ' && i + 1 < s.size() && s[i + 1] == u' ') ++i;
    }
    for (QChar& c : single) {
        if (c == u' ' || c == u'*')
            c = u'%';
        else if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return single;
}

} // namespace queries
