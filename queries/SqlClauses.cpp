/*
 * Finds and changes clauses of a select statement as text, without a full SQL parser. tokenizeSql
 * splits the text into tokens with offsets and bracket depth, and Scan searches them for keywords
 * at depth 0, so subselects, literals and comments are not mistaken for clauses of the main
 * statement. The editing functions then cut and join the original string at token offsets, which
 * keeps the rest of the text as it was written. selectListExpression and findWholeWord do not use
 * the tokens and work directly on lines and characters.
 */
#include "queries/SqlClauses.h"

#include <QRegularExpression>

namespace queries {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Character positions of the significant (non-comment) tokens, so that clause searches can look
// at neighbours without stepping on comments.
QList<int> significant(const QList<SqlToken>& tokens)
{
    QList<int> out;
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != SqlToken::Comment) out << i;
    return out;
}

// View of one statement in which positions, named s, count only the tokens that are not comments.
// Use at() to get from such a position to the token and its offsets in the text.
class Scan
{
public:
    explicit Scan(const QString& sql) : text(sql), tokens(tokenizeSql(sql)), sig(significant(tokens)) {}

    // Only a reference, so the string passed in must outlive the Scan.
    const QString& text;
    QList<SqlToken> tokens;
    // Must stay declared after tokens: members are initialised in declaration order, and this one
    // is computed from the other.
    QList<int> sig; // indexes into tokens

    const SqlToken& at(int s) const { return tokens[sig[s]]; }
    QString textOf(int s) const
    {
        const SqlToken& t = at(s);
        return text.mid(t.begin, t.end - t.begin);
    }

    // A keyword of the main statement: a word outside brackets that is not the column part of a
    // qualified name ("T.ORDER").
    bool isKeyword(int s, QLatin1StringView word) const
    {
        // Quoted names are literals and words in brackets have a depth above 0, so neither can
        // match. The FROM and FOR inside "substring(X from 1 for 2)" are skipped this way.
        const SqlToken& t = at(s);
        if (t.kind != SqlToken::Word || t.depth != 0) return false;
        if (s > 0 && at(s - 1).kind == SqlToken::Symbol && text.at(at(s - 1).begin) == u'.' &&
            at(s - 1).end == t.begin)
            return false;
        return text.mid(t.begin, t.end - t.begin).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isAnyKeyword(int s, std::initializer_list<QLatin1StringView> words) const
    {
        for (QLatin1StringView w : words)
            if (isKeyword(s, w)) return true;
        return false;
    }
    // First significant index at or after from that is one of the keywords; limit when none.
    int findKeyword(int from, int limit, std::initializer_list<QLatin1StringView> words) const
    {
        for (int s = from; s < limit; ++s)
            if (isAnyKeyword(s, words)) return s;
        return limit;
    }
    // Also the "not found" result of a search over the whole statement, so callers compare with it
    // before they use at().
    int count() const { return int(sig.size()); }
    // Without a UNION this equals count(), so it can serve directly as the limit for searches that
    // must stay in the first select.
    int unionIndex() const { return findKeyword(0, count(), {QLatin1StringView("UNION")}); }
};

// Clauses that may follow the FROM part or the WHERE condition of a select.
#define AFTER_WHERE                                                                                          \
    QLatin1StringView("GROUP"), QLatin1StringView("HAVING"), QLatin1StringView("ORDER"),                     \
        QLatin1StringView("PLAN"), QLatin1StringView("UNION"), QLatin1StringView("ROWS"),                    \
        QLatin1StringView("OFFSET"), QLatin1StringView("FETCH"), QLatin1StringView("FOR"),                   \
        QLatin1StringView("WINDOW")

// True only if the text stops inside a "--" comment with no line break after it; anything appended
// there would become part of the comment.
bool endsInLineComment(const QList<SqlToken>& tokens, const QString& sql)
{
    if (tokens.isEmpty()) return false;
    const SqlToken& last = tokens.last();
    return last.kind == SqlToken::Comment && last.end == sql.size() && sql.mid(last.begin, 2) == u"--";
}

QString trimmedRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QString trimmedLeft(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

// The dot is not in the list, so the column in "K.NAME" does not count as a whole word of its own.
bool isWordDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral("+-*/,=<>()");
    return c.isSpace() || delimiters.contains(c);
}

} // namespace

// Never fails: an unclosed literal or block comment simply runs to the end of the text. Blanks
// produce no token, and other characters become one symbol each, so "<=" gives two tokens.
QList<SqlToken> tokenizeSql(const QString& sql)
{
    QList<SqlToken> out;
    const qsizetype n = sql.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        SqlToken t;
        t.begin = i;
        t.depth = depth;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // a doubled quote stays inside the literal
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            t.kind = SqlToken::Literal;
            // For an unclosed literal j equals n, and the limit keeps the token end inside the
            // text.
            i = std::min(j + 1, n);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            t.kind = SqlToken::Comment;
            // The line break is not part of the comment token, so a comment ending at the size of
            // the text has none after it. endsInLineComment relies on this.
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype j = sql.indexOf(QLatin1StringView("*/"), i + 2);
            t.kind = SqlToken::Comment;
            i = j < 0 ? n : j + 2;
        } else if (c == u'?') {
            t.kind = SqlToken::Parameter;
            ++i;
        } else if (c == u':' && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            t.kind = SqlToken::Parameter;
            i = j;
        } else if (isIdentStart(c) || c.isDigit()) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            t.kind = SqlToken::Word;
            i = j;
        } else if (c == u'(') {
            // The opening bracket keeps the outer depth, and the closing one is set back to it
            // below. Both ends of a bracket at the main level therefore have depth 0, while the
            // content has 1 or more.
            t.kind = SqlToken::Open;
            ++depth;
            ++i;
        } else if (c == u')') {
            // A surplus closing bracket must not push the depth below 0, or no later keyword would
            // match depth 0.
            if (depth > 0) --depth;
            t.depth = depth;
            t.kind = SqlToken::Close;
            ++i;
        } else {
            t.kind = SqlToken::Symbol;
            ++i;
        }
        t.end = i;
        out << t;
    }
    return out;
}

// Each condition gets its own brackets, as it may contain an OR: "a=1" and "b=2 or c=3" become
// "(a=1)", a line break and "and (b=2 or c=3)".
QString joinConditions(const QStringList& conditions)
{
    QStringList bracketed;
    for (const QString& c : conditions)
        bracketed << u'(' + c + u')';
    return bracketed.join(QLatin1StringView("\nand "));
}

// Adds the conditions to the first select only; the parts after a UNION are not changed. With no
// conditions the text comes back as it was.
QString insertWhereConditions(const QString& sql, const QStringList& conditions)
{
    if (conditions.isEmpty()) return sql;
    const QString joined = joinConditions(conditions);
    const Scan scan(sql);
    const int unionAt = scan.unionIndex();
    const int where = scan.findKeyword(0, unionAt, {QLatin1StringView("WHERE")});

    if (where < unionAt) {
        const int end = scan.findKeyword(where + 1, scan.count(), {AFTER_WHERE});
        if (end == where + 1) { // "WHERE" without a condition: the new ones become it
            const qsizetype at = scan.at(where).end;
            return sql.left(at) + u' ' + joined + sql.mid(at);
        }
        const qsizetype first = scan.at(where + 1).begin;
        // Ends at the last real token, so a comment after the old condition stays behind the
        // inserted text and cannot swallow it.
        const qsizetype last = scan.at(end - 1).end;
        bool hasOr = false;
        for (int s = where + 1; s < end && !hasOr; ++s)
            hasOr = scan.isKeyword(s, QLatin1StringView("OR"));
        QString old = sql.mid(first, last - first);
        // AND binds tighter than OR. With "x>0" added, "where a=1 or b=2" becomes "where (a=1 or
        // b=2)" followed by "and (x>0)"; without the brackets x would restrict only b=2. An OR
        // inside brackets does not count, as it is already grouped.
        if (hasOr) old = u'(' + old + u')';
        return sql.left(first) + old + QLatin1StringView("\nand ") + joined + sql.mid(last);
    }

    // No WHERE: the clause goes where the FROM part ends.
    const int from = scan.findKeyword(0, unionAt, {QLatin1StringView("FROM")});
    qsizetype at = sql.size();
    if (from < unionAt) {
        const int end = scan.findKeyword(from + 1, scan.count(), {AFTER_WHERE});
        if (end < scan.count()) at = scan.at(end).begin;
    }
    QString clause = QStringLiteral("WHERE ") + joined + u'\n';
    // A clause appended right after a "--" comment needs a new line first, or it would be
    // commented out.
    if (at == sql.size() && endsInLineComment(scan.tokens, sql))
        clause.prepend(u'\n');
    else if (at > 0 && !sql.at(at - 1).isSpace())
        clause.prepend(u' ');
    return sql.left(at) + clause + sql.mid(at);
}

// Looks at the whole statement, including the parts after a UNION, because ORDER BY there sorts
// the combined result. An empty orderText removes the clause. For example, "select A from T order
// by A rows 10" with "B" gives "select A from T", "ORDER BY B" and "rows 10" on three lines.
QString replaceOrderBy(const QString& sql, const QString& orderText)
{
    const Scan scan(sql);
    qsizetype cutFrom = -1;
    qsizetype cutTo = -1;
    // The limit leaves room for the second word, since both ORDER and BY are tested.
    for (int s = 0; s + 1 < scan.count(); ++s) {
        if (scan.isKeyword(s, QLatin1StringView("ORDER")) && scan.isKeyword(s + 1, QLatin1StringView("BY"))) {
            cutFrom = scan.at(s).begin;
            const int end = scan.findKeyword(s + 2, scan.count(),
                                             {QLatin1StringView("ROWS"), QLatin1StringView("OFFSET"),
                                              QLatin1StringView("FETCH"), QLatin1StringView("FOR"),
                                              QLatin1StringView("WITH")});
            cutTo = end < scan.count() ? scan.at(end).begin : sql.size();
            break;
        }
    }
    if (cutFrom < 0) {
        // A new clause goes in front of the clauses that follow ORDER BY.
        const int from = scan.findKeyword(0, scan.count(), {QLatin1StringView("FROM")});
        int end = scan.count();
        // Starts behind FROM, so words in the select list are not taken for clauses. Without a
        // FROM the loop does not run and the new clause goes to the end.
        for (int s = from + 1; s < scan.count(); ++s) {
            if (scan.isAnyKeyword(s, {QLatin1StringView("ROWS"), QLatin1StringView("OFFSET"),
                                      QLatin1StringView("FETCH"), QLatin1StringView("FOR")}) ||
                (scan.isKeyword(s, QLatin1StringView("WITH")) && s + 1 < scan.count() &&
                 scan.isKeyword(s + 1, QLatin1StringView("LOCK")))) {
                end = s;
                break;
            }
        }
        // Equal cut positions mean that nothing is removed, so the joining below serves both
        // insertion and replacement.
        cutFrom = cutTo = end < scan.count() ? scan.at(end).begin : sql.size();
    }
    const QString before = trimmedRight(sql.left(cutFrom));
    const QString after = trimmedLeft(sql.mid(cutTo));
    QString out = before;
    if (!orderText.isEmpty()) {
        // A line break and not a blank, because the text before may end in a "--" comment.
        if (!out.isEmpty()) out += u'\n';
        out += QStringLiteral("ORDER BY ") + orderText;
    }
    if (!after.isEmpty()) {
        if (!out.isEmpty()) out += u'\n';
        out += after;
    }
    return out;
}

// Lists the tables of the first select with their aliases, in upper case. "from KUNDE K join ORT
// on ORT.ID = K.ORT" gives KUNDE with alias K and ORT with an empty alias. A derived table gets an
// empty name, so it cannot match a real relation but still has its place.
QList<SqlRelation> mainRelations(const QString& sql)
{
    const Scan scan(sql);
    const int unionAt = scan.unionIndex();
    const int from = scan.findKeyword(0, unionAt, {QLatin1StringView("FROM")});
    QList<SqlRelation> out;
    if (from >= unionAt) return out;
    const int end =
        scan.findKeyword(from + 1, unionAt,
                         {QLatin1StringView("WHERE"), QLatin1StringView("GROUP"), QLatin1StringView("HAVING"),
                          QLatin1StringView("ORDER"), QLatin1StringView("PLAN"), QLatin1StringView("ROWS"),
                          QLatin1StringView("OFFSET"), QLatin1StringView("FETCH"), QLatin1StringView("FOR"),
                          QLatin1StringView("WINDOW")});
    static const QStringList joinWords = {"ON",   "JOIN",  "LEFT",    "RIGHT", "INNER",  "OUTER",
                                          "FULL", "CROSS", "NATURAL", "USING", "LATERAL"};
    // Two flags drive the loop: expectRelation waits for a table after FROM, a comma or JOIN;
    // afterRelation means a table was read and its alias may follow. With both off, the words of
    // an ON condition are passed over.
    bool expectRelation = true;
    bool afterRelation = false;
    SqlRelation current;
    // Can be called more than once for a table, since the flag lets only the first call store it.
    auto finish = [&] {
        if (afterRelation) out << current;
        afterRelation = false;
    };
    for (int s = from + 1; s < end; ++s) {
        const SqlToken& t = scan.at(s);
        if (t.depth != 0) continue;
        const QString word = t.kind == SqlToken::Word ? scan.textOf(s).toUpper() : QString();
        if (expectRelation) {
            if (t.kind == SqlToken::Word && word != u"LATERAL") {
                current = {word, QString()};
                expectRelation = false;
                afterRelation = true;
            } else if (t.kind == SqlToken::Open) {
                current = {QString(), QString()}; // derived table: its tokens lie deeper
                expectRelation = false;
                afterRelation = true;
            }
            continue;
        }
        if (t.kind == SqlToken::Open || t.kind == SqlToken::Close) continue; // procedure arguments
        if (t.kind == SqlToken::Symbol && sql.at(t.begin) == u',') {
            finish();
            expectRelation = true;
            continue;
        }
        if (t.kind != SqlToken::Word) continue;
        if (word == u"AS") continue;
        if (word == u"JOIN") {
            finish();
            expectRelation = true;
            continue;
        }
        if (joinWords.contains(word)) {
            finish();
            continue;
        }
        if (afterRelation) {
            // The first other word after the table is its alias. Storing the entry at once keeps
            // later words from replacing it.
            current.alias = word;
            finish();
        }
    }
    finish();
    return out;
}

bool hasTopLevelUnion(const QString& sql)
{
    const Scan scan(sql);
    return scan.unionIndex() < scan.count();
}

// Builds the text by which ORDER BY can name a column. With relation KUNDE, column NAME and number
// 3, "from KUNDE K" gives "K.NAME", because an alias hides the table name. If KUNDE appears twice
// or not at all, the result is "3", or "KUNDE.NAME" when no number is known. An empty relation or
// column gives an empty result.
QString orderColumnReference(const QString& sql, const QString& relation, const QString& column,
                             int columnNumber)
{
    if (relation.isEmpty() || column.isEmpty()) return QString();
    const QString numbered = columnNumber > 0 ? QString::number(columnNumber) : relation + u'.' + column;
    // A sort over a UNION cannot use the table aliases of a single select, so the position is
    // preferred here.
    if (hasTopLevelUnion(sql)) return numbered;
    const SqlRelation* match = nullptr;
    int matches = 0;
    const QList<SqlRelation> relations = mainRelations(sql);
    for (const SqlRelation& r : relations) {
        if (r.name.compare(relation, Qt::CaseInsensitive) == 0) {
            match = &r;
            ++matches;
        }
    }
    if (matches != 1) return numbered;
    return (match->alias.isEmpty() ? relation : match->alias) + u'.' + column;
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The expression in front of an alias: back to the previous comma outside brackets, without a
// leading SELECT or DISTINCT and a trailing AS.
QString expressionBefore(const QString& line, qsizetype aliasAt)
{
    int depth = 0;
    qsizetype start = 0;
    // Runs from right to left, so a closing bracket raises the depth. In "A, coalesce(B, 0) as X"
    // the comma before 0 is skipped and the one after A ends the search, leaving "coalesce(B, 0)".
    for (qsizetype i = aliasAt - 1; i >= 0; --i) {
        const QChar c = line.at(i);
        if (c == u')')
            ++depth;
        else if (c == u'(')
            --depth;
        else if (c == u',' && depth <= 0) {
            start = i + 1;
            break;
        }
    }
    QString expr = line.mid(start, aliasAt - start).trimmed();
    static const QRegularExpression lead(QStringLiteral("^SELECT\\s+(DISTINCT\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tailAs(QStringLiteral("\\s+AS$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (expr.compare(QLatin1StringView("SELECT"), Qt::CaseInsensitive) == 0) return QString();
    expr.remove(lead);
    expr.remove(tailAs);
    if (expr.compare(QLatin1StringView("AS"), Qt::CaseInsensitive) == 0) return QString();
    return expr.trimmed();
}

// One line of the select list; a null text when the line does not name the column.
QString lineExpression(const QString& line, const QString& name)
{
    const qsizetype len = name.size();
    // Starts at the last occurrence, since an alias stands behind its expression. Position 0 has
    // to end the loop explicitly: lastIndexOf takes -1 as "from the end" and would begin again.
    for (qsizetype at = line.lastIndexOf(name, -1, Qt::CaseInsensitive); at >= 0;
         at = at == 0 ? -1 : line.lastIndexOf(name, at - 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + len;
        // The name must be followed by a comma, a blank or the end of the line; otherwise it is
        // part of a longer word or expression.
        if (after < line.size() && line.at(after) != u',' && !isBlank(line.at(after))) continue;
        if (at == 0) return line.mid(at, len);
        const QChar before = line.at(at - 1);
        if (before == u'.') {
            // Takes the qualifier too, back to the nearest blank or comma, so "K.NAME" is returned
            // whole.
            qsizetype q = at - 1;
            while (q > 0 && !isBlank(line.at(q - 1)) && line.at(q - 1) != u',')
                --q;
            return line.mid(q, after - q);
        }
        if (isBlank(before)) {
            const QString expr = expressionBefore(line, at);
            if (!expr.isEmpty()) return expr;
            return QString(); // the plain column itself; later lines may alias it
        }
    }
    return QString();
}

} // namespace

// Returns the expression behind a result column, or a null string if none is found. It reads line
// by line and stops at the first line with a join, condition, grouping or order. That line is not
// searched itself, so the select list must stand on lines above it.
QString selectListExpression(const QString& sql, const QString& name)
{
    if (name.isEmpty()) return QString();
    QString normal = sql;
    normal.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n")).replace(u'\r', u'\n');
    const QStringList lines = normal.split(u'\n');
    for (const QString& line : lines) {
        const QString upper = line.toUpper();
        if (upper.contains(QLatin1StringView("JOIN ")) || upper.contains(QLatin1StringView("WHERE ")) ||
            upper.contains(QLatin1StringView("GROUP BY ")) || upper.contains(QLatin1StringView("ORDER BY ")))
            break;
        const QString expr = lineExpression(line, name);
        if (!expr.isNull()) return expr;
    }
    return QString();
}

// Returns the offset of the name as a whole word, ignoring case, or -1. In "A_B=1 and B=2" the
// search for B gives 10, as the underscore before the first B is no delimiter. The start must not
// lie inside a literal, or its closing quote would be read as an opening one.
qsizetype findWholeWord(const QString& text, const QString& name, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype len = name.size();
    if (len == 0) return -1;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < n;) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') { // a value is never a field name
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unclosed quote this passes the end of the text, which ends the loop with -1.
            i = j + 1;
            continue;
        }
        if ((i == 0 || isWordDelimiter(text.at(i - 1))) && i + len <= n &&
            QStringView(text).mid(i, len).compare(name, Qt::CaseInsensitive) == 0 &&
            (i + len == n || isWordDelimiter(text.at(i + len))))
            return i;
        ++i;
    }
    return -1;
}

// Doubles the inner quotes, so "it's" becomes 'it''s'; an empty value gives a pair of quotes.
QString sqlQuoted(const QString& value)
{
    QString inner = value;
    inner.replace(u'\'', QLatin1StringView("''"));
    return u'\'' + inner + u'\'';
}

// Accepts a sign and a decimal point with digits on both sides, such as "-3.50". "1,5", ".5" and
// "1e3" are refused.
bool isSqlNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// Accepts one named parameter and nothing else, such as ":VON"; the unnamed "?" does not match.
bool isParameterReference(const QString& text)
{
    static const QRegularExpression param(QStringLiteral("^\\s*:[A-Za-z_][A-Za-z0-9_$]*\\s*$"));
    return param.match(text).hasMatch();
}

} // namespace queries
