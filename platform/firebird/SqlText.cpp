/*
 * Reads and edits clauses of SQL text without a full parser. Tokenize cuts the text into tokens
 * that carry their character positions and bracket depth; Scan leaves out the comments and stops
 * at the closing ";". The public functions look for clause keywords at depth 0, so subqueries in
 * brackets are passed over, and then cut or insert by position in the original string, which keeps
 * its layout and comments. Searches return their limit when nothing is found, so a result below
 * the limit means a hit. Nothing is kept between calls: each one scans its text anew.
 */
#include "platform/firebird/SqlText.h"

namespace fb::sql {

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Digits and "$" may follow the first character, so RDB$DATABASE is one word.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The significant (non-comment) tokens of a statement up to its closing ";", so that clause searches
// can look at neighbours without stepping on comments.
class Scan
{
public:
    explicit Scan(const QString& sql) : text(sql), tokens(Tokenize(sql))
    {
        // From here on positions are counted in significant tokens: index s means tokens[sig[s]],
        // not tokens[s].
        for (int i = 0; i < tokens.size(); ++i)
            if (tokens[i].kind != SqlToken::Comment) sig << i;
        end = int(sig.size());
        // A ";" inside a literal belongs to the literal's token and one in brackets has a greater
        // depth, so neither ends the statement. For "select 1 from T; -- x" the end is 4, the
        // index of the ";".
        for (int s = 0; s < end; ++s)
            if (at(s).kind == SqlToken::Symbol && at(s).depth == 0 && text.at(at(s).begin) == u';') {
                end = s;
                break;
            }
    }

    // A reference, so the string has to outlive the Scan.
    const QString& text;
    QList<SqlToken> tokens;
    QList<int> sig; // indexes into tokens
    int end = 0;    // the closing ";", else the number of significant tokens

    // The index is not checked: s must be below sig.size(). The loops here keep to end, which is
    // never greater.
    const SqlToken& at(int s) const { return tokens[sig[s]]; }
    QString textOf(int s) const
    {
        const SqlToken& t = at(s);
        return text.mid(t.begin, t.end - t.begin);
    }
    // Character position of a significant token; the end of the statement (its ";" or the text end)
    // for end.
    qsizetype beginOf(int s) const
    {
        // Compared with sig.size() and not with end, because end itself can be the index of the
        // ";" and then has a position of its own.
        if (s < int(sig.size())) return at(s).begin;
        return text.size();
    }

    // A keyword of the main statement: a word outside brackets that is not the column part of a
    // qualified name ("T.ORDER").
    bool isKeyword(int s, QLatin1StringView word) const
    {
        const SqlToken& t = at(s);
        // A quoted name or a string is a Literal, so "ORDER" in quotes is not taken for the
        // clause.
        if (t.kind != SqlToken::Word || t.depth != 0) return false;
        // The dot has to touch the word; that the token before it is a name is not checked.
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
    // Equals end when there is no UNION at depth 0, so it serves directly as the limit for
    // searches in the first select.
    int unionIndex() const { return findKeyword(0, end, {QLatin1StringView("UNION")}); }
    bool isSymbol(int s, QChar c) const
    {
        // A Symbol token is one character long, so its first character is the whole symbol; "<="
        // arrives as two tokens.
        return at(s).kind == SqlToken::Symbol && text.at(at(s).begin) == c;
    }
};

// Clauses that may follow the FROM part or the WHERE condition of a select.
#define AFTER_WHERE                                                                                          \
    QLatin1StringView("GROUP"), QLatin1StringView("HAVING"), QLatin1StringView("ORDER"),                     \
        QLatin1StringView("PLAN"), QLatin1StringView("UNION"), QLatin1StringView("ROWS"),                    \
        QLatin1StringView("OFFSET"), QLatin1StringView("FETCH"), QLatin1StringView("FOR"),                   \
        QLatin1StringView("WINDOW")

// Text appended on the same line would become part of such a comment. A comment followed by a line
// break does not count, as its token ends before the break.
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

// Where the ORDER BY list starting at from ends: the first clause that may follow it.
int orderEnd(const Scan& scan, int from)
{
    for (int s = from; s < scan.end; ++s) {
        // WITH alone does not end the list; it takes LOCK right after it.
        if (scan.isAnyKeyword(s, {QLatin1StringView("ROWS"), QLatin1StringView("OFFSET"),
                                  QLatin1StringView("FETCH"), QLatin1StringView("FOR")}) ||
            (scan.isKeyword(s, QLatin1StringView("WITH")) && s + 1 < scan.end &&
             scan.isKeyword(s + 1, QLatin1StringView("LOCK"))))
            return s;
    }
    return scan.end;
}

// The significant index of the main ORDER keyword, -1 when the statement has no ORDER BY.
int findOrder(const Scan& scan)
{
    // The bound leaves room for the look at the next token. ORDER BY inside a window's brackets
    // lies deeper and is not found.
    for (int s = 0; s + 1 < scan.end; ++s)
        if (scan.isKeyword(s, QLatin1StringView("ORDER")) && scan.isKeyword(s + 1, QLatin1StringView("BY")))
            return s;
    return -1;
}

} // namespace

QList<SqlToken> Tokenize(const QString& sql)
{
    QList<SqlToken> out;
    const qsizetype n = sql.size();
    int depth = 0;
    // Every branch moves i forward, so the loop ends for any input, including unclosed quotes,
    // comments and brackets.
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        SqlToken t;
        t.begin = i;
        // The number of brackets open around the token. An opening bracket is given the outer
        // depth, as it is counted afterwards.
        t.depth = depth;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            t.kind = SqlToken::Literal;
            i = QuotedEnd(sql, i);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The line break stays outside the comment token; without one the comment runs to the
            // end of the text.
            qsizetype j = sql.indexOf(u'\n', i);
            t.kind = SqlToken::Comment;
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype j = sql.indexOf(QLatin1StringView("*/"), i + 2);
            t.kind = SqlToken::Comment;
            i = j < 0 ? n : j + 2;
        } else if (c == u'?' && !(i + 1 < n && isIdentStart(sql.at(i + 1)))) {
            // A lone "?" is an unnamed parameter; with a name attached, as in "?ID", it is handled
            // like ":ID" in the next branch. A ":" without a name falls through to Symbol.
            t.kind = SqlToken::Parameter;
            ++i;
        } else if ((c == u':' || c == u'?') && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            t.kind = SqlToken::Parameter;
            i = j;
        } else if (isIdentStart(c) || c.isDigit()) {
            // Numbers count as words too: "10.5" becomes the word 10, the symbol "." and the word
            // 5.
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            t.kind = SqlToken::Word;
            i = j;
        } else if (c == u'(') {
            t.kind = SqlToken::Open;
            ++depth;
            ++i;
        } else if (c == u')') {
            // Lowered before it is stored, so both brackets of a pair have the same depth: in
            // "F(A)" the tokens have depths 0, 0, 1, 0. A surplus ")" stays at 0 instead of going
            // negative.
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

// The brackets keep an OR inside one condition from mixing with the joining AND: "A=1 or B=2" and
// "C=3" give "(A=1 or B=2)", a line break and "and (C=3)". An empty list gives an empty string.
QString JoinConditions(const QStringList& conditions)
{
    QStringList bracketed;
    for (const QString& c : conditions)
        bracketed << u'(' + c + u')';
    return bracketed.join(QLatin1StringView("\nand "));
}

QString AddWhereConditions(const QString& sql, const QStringList& conditions)
{
    if (conditions.isEmpty()) return sql;
    const QString joined = JoinConditions(conditions);
    const Scan scan(sql);
    // In a union only the first select gets the conditions.
    const int unionAt = scan.unionIndex();
    const int where = scan.findKeyword(0, unionAt, {QLatin1StringView("WHERE")});

    if (where < unionAt) {
        // Can search up to scan.end because UNION is itself among the words that end the
        // condition.
        const int end = scan.findKeyword(where + 1, scan.end, {AFTER_WHERE});
        if (end == where + 1) { // "WHERE" without a condition: the new ones become it
            const qsizetype at = scan.at(where).end;
            return sql.left(at) + u' ' + joined + sql.mid(at);
        }
        // Measured on significant tokens, so a comment after the condition stays behind the added
        // text and cannot swallow it.
        const qsizetype first = scan.at(where + 1).begin;
        const qsizetype last = scan.at(end - 1).end;
        bool hasOr = false;
        // AND binds tighter than OR, so an old condition with an OR at depth 0 needs brackets:
        // "A=1 or B=2" plus "C=3" must become "(A=1 or B=2) and (C=3)". An OR that already stands
        // in brackets does not count.
        for (int s = where + 1; s < end && !hasOr; ++s)
            hasOr = scan.isKeyword(s, QLatin1StringView("OR"));
        QString old = sql.mid(first, last - first);
        if (hasOr) old = u'(' + old + u')';
        return sql.left(first) + old + QLatin1StringView("\nand ") + joined + sql.mid(last);
    }

    // No WHERE: the clause goes where the FROM part ends.
    const int from = scan.findKeyword(0, unionAt, {QLatin1StringView("FROM")});
    // Without a FROM, as in "update T set A = 1", the clause goes to the end of the statement, in
    // front of its ";".
    qsizetype at = scan.beginOf(scan.end);
    if (from < unionAt) at = scan.beginOf(scan.findKeyword(from + 1, scan.end, {AFTER_WHERE}));
    // The line break at the end separates the clause from a keyword that follows, such as ORDER.
    QString clause = QStringLiteral("WHERE ") + joined + u'\n';
    // The clause needs a line of its own here, or it would be commented out.
    if (at == sql.size() && endsInLineComment(scan.tokens, sql))
        clause.prepend(u'\n');
    else if (at > 0 && !sql.at(at - 1).isSpace())
        clause.prepend(u' ');
    return sql.left(at) + clause + sql.mid(at);
}

// Gives the condition without the word WHERE, with comments inside it kept. Empty when the first
// select has no WHERE or nothing follows it.
QString MainWhereClause(const QString& sql)
{
    const Scan scan(sql);
    const int unionAt = scan.unionIndex();
    const int where = scan.findKeyword(0, unionAt, {QLatin1StringView("WHERE")});
    if (where >= unionAt) return QString();
    const int end = scan.findKeyword(where + 1, scan.end, {AFTER_WHERE});
    if (end == where + 1) return QString();
    return sql.mid(scan.at(where + 1).begin, scan.at(end - 1).end - scan.at(where + 1).begin);
}

// Gives the sort list without ORDER BY itself; order + 2 is the first token behind the two words.
QString OrderClause(const QString& sql)
{
    const Scan scan(sql);
    const int order = findOrder(scan);
    if (order < 0) return QString();
    const int end = orderEnd(scan, order + 2);
    if (end == order + 2) return QString();
    return sql.mid(scan.at(order + 2).begin, scan.at(end - 1).end - scan.at(order + 2).begin);
}

// Replaces, adds or, with an empty orderText, removes the sort clause. "select A from T order by A
// rows 5" with "B desc" becomes "select A from T", "ORDER BY B desc" and "rows 5" on three lines.
QString SetOrderClause(const QString& sql, const QString& orderText)
{
    const Scan scan(sql);
    qsizetype cutFrom = -1;
    qsizetype cutTo = -1;
    const int order = findOrder(scan);
    if (order >= 0) {
        // Cuts the old clause from its ORDER up to the clause that follows.
        cutFrom = scan.at(order).begin;
        cutTo = scan.beginOf(orderEnd(scan, order + 2));
    } else {
        // A new clause goes in front of the clauses that follow ORDER BY.
        const int from = scan.findKeyword(0, scan.end, {QLatin1StringView("FROM")});
        // Nothing is cut, the two positions only mark the place. The search starts behind FROM, so
        // a column called ROWS in the select list does not stop it; without a FROM the place is
        // the end of the statement.
        cutFrom = cutTo = scan.beginOf(orderEnd(scan, from + 1));
    }
    // Both sides lose their blanks at the cut, so the line breaks added below are the only ones
    // there.
    const QString before = trimmedRight(sql.left(cutFrom));
    const QString after = trimmedLeft(sql.mid(cutTo));
    // Nothing to remove and nothing to add: the text goes back unchanged, blanks included.
    if (orderText.isEmpty() && order < 0) return sql;
    QString out = before;
    if (!orderText.isEmpty()) {
        if (!out.isEmpty()) out += u'\n';
        out += QStringLiteral("ORDER BY ") + orderText;
    }
    if (!after.isEmpty()) {
        // A closing ";" is joined on directly instead of getting its own line.
        if (!out.isEmpty() && !after.startsWith(u';')) out += u'\n';
        out += after;
    }
    return out;
}

// Walks the FROM part with two flags: expectRelation waits for a table after FROM, JOIN or a
// comma, afterRelation waits for its alias. "K left join P X on X.ID = K.ID, (select ...) D" gives
// K without alias, P with alias X and an empty name with alias D. Names and aliases come back in
// upper case.
QList<SqlRelation> MainRelations(const QString& sql)
{
    const Scan scan(sql);
    const int unionAt = scan.unionIndex();
    const int from = scan.findKeyword(0, unionAt, {QLatin1StringView("FROM")});
    QList<SqlRelation> out;
    if (from >= unionAt) return out;
    // UNION needs no mention in the list, as the search already stops at unionAt.
    const int end =
        scan.findKeyword(from + 1, unionAt,
                         {QLatin1StringView("WHERE"), QLatin1StringView("GROUP"), QLatin1StringView("HAVING"),
                          QLatin1StringView("ORDER"), QLatin1StringView("PLAN"), QLatin1StringView("ROWS"),
                          QLatin1StringView("OFFSET"), QLatin1StringView("FETCH"), QLatin1StringView("FOR"),
                          QLatin1StringView("WINDOW")});
    // Words that can follow a relation without being its alias.
    static const QStringList joinWords = {"ON",   "JOIN",  "LEFT",    "RIGHT", "INNER",  "OUTER",
                                          "FULL", "CROSS", "NATURAL", "USING", "LATERAL"};
    bool expectRelation = true;
    bool afterRelation = false;
    SqlRelation current;
    auto finish = [&] {
        // Does nothing when the relation was already stored, so it can be called at each possible
        // end.
        if (afterRelation) out << current;
        afterRelation = false;
    };
    for (int s = from + 1; s < end; ++s) {
        const SqlToken& t = scan.at(s);
        // Skips what lies inside brackets: subqueries, procedure arguments, USING lists.
        if (t.depth != 0) continue;
        const QString word = t.kind == SqlToken::Word ? scan.textOf(s).toUpper() : QString();
        if (expectRelation) {
            // LATERAL is passed over, as the derived table it belongs to comes next.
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
        if (scan.isSymbol(s, u',')) {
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
        // The first plain word after a relation is its alias. Later words, such as the names in an
        // ON condition, find afterRelation off and are ignored.
        if (afterRelation) {
            current.alias = word;
            finish();
        }
    }
    // Stores a last relation that had no alias to complete it.
    finish();
    return out;
}

// A UNION within a derived table or subquery lies in brackets and does not count.
bool HasTopLevelUnion(const QString& sql)
{
    const Scan scan(sql);
    return scan.unionIndex() < scan.end;
}

QList<SelectColumn> SelectColumns(const QString& sql)
{
    const Scan scan(sql);
    QList<SelectColumn> out;
    // In "with X as (select ...) select A" the inner SELECT is in brackets, so the outer one is
    // found.
    const int select = scan.findKeyword(0, scan.end, {QLatin1StringView("SELECT")});
    if (select >= scan.end) return out;
    int s = select + 1;
    // FIRST n, SKIP n (a number, a parameter or a bracketed expression), DISTINCT, ALL before the list
    for (;;) {
        if (s < scan.end && scan.isAnyKeyword(s, {QLatin1StringView("DISTINCT"), QLatin1StringView("ALL")})) {
            ++s;
        } else if (s + 1 < scan.end &&
                   scan.isAnyKeyword(s, {QLatin1StringView("FIRST"), QLatin1StringView("SKIP")}) &&
                   !scan.isSymbol(s + 1, u',') && !scan.isSymbol(s + 1, u'.') &&
                   !scan.isKeyword(s + 1, QLatin1StringView("FROM"))) {
            // The checks above leave FIRST and SKIP as column names when a comma, a dot or FROM
            // follows.
            const bool bracketed = scan.at(s + 1).kind == SqlToken::Open;
            s += 2;
            if (bracketed) {
                // The matching bracket is the next Close at depth 0, since it has the depth of its
                // opening one. If it is missing, s ends up one past scan.end; the loops below then
                // do not run and column returns at once.
                while (s < scan.end && !(scan.at(s).kind == SqlToken::Close && scan.at(s).depth == 0))
                    ++s;
                ++s;
            }
        } else {
            break;
        }
    }
    // The FROM in "extract(year from D)" lies in brackets and does not end the list.
    const int listEnd = scan.findKeyword(s, scan.end, {QLatin1StringView("FROM")});
    // Words that end an expression, as in "case ... end" or "A is null", and so are not taken for
    // an alias.
    static const QStringList keywordsAtEnd = {QStringLiteral("END"), QStringLiteral("NULL")};
    static const QString operators = QStringLiteral("+-*/|,=<>.");
    auto column = [&](int first, int last) { // significant indexes, last exclusive
        // An empty item, such as between two commas, gives no column.
        if (first >= last) return;
        SelectColumn col;
        const auto textBetween = [&](int a, int b) {
            return sql.mid(scan.at(a).begin, scan.at(b - 1).end - scan.at(a).begin);
        };
        col.expression = textBetween(first, last);
        const SqlToken& lastToken = scan.at(last - 1);
        // A name can be a word or a name in double quotes; a string in single quotes is a value.
        const bool named = lastToken.depth == 0 &&
                           (lastToken.kind == SqlToken::Word ||
                            (lastToken.kind == SqlToken::Literal && sql.at(lastToken.begin) == u'"'));
        // Three tokens are the least: expression, AS and name. The AS of a cast is in brackets and
        // does not match.
        if (named && last - first >= 3 && scan.isKeyword(last - 2, QLatin1StringView("AS"))) {
            col.alias = scan.textOf(last - 1);
            col.expression = textBetween(first, last - 2);
        } else if (named && last - first >= 2) {
            // "K.NAME KNAME": a name after a blank that does not continue an expression
            const SqlToken& before = scan.at(last - 2);
            const bool blank = before.end < lastToken.begin;
            // In "A + B" the last word is an operand and not an alias, so the whole text remains
            // the expression.
            const bool operatorBefore =
                (before.kind == SqlToken::Symbol && operators.contains(sql.at(before.begin))) ||
                before.kind == SqlToken::Open;
            const bool keyword =
                keywordsAtEnd.contains(scan.textOf(last - 1).toUpper()) ||
                scan.isAnyKeyword(last - 2, {QLatin1StringView("THEN"), QLatin1StringView("ELSE"),
                                             QLatin1StringView("NOT"), QLatin1StringView("IS")});
            if (blank && !operatorBefore && !keyword) {
                col.alias = scan.textOf(last - 1);
                col.expression = textBetween(first, last - 1);
            }
        }
        if (col.alias.isEmpty()) {
            // a column ("NAME", "K.NAME") is named after its field, any other expression as written
            bool plainName = scan.at(last - 1).kind == SqlToken::Word;
            // Names and dots have to alternate, starting with a name: "K.NAME" passes and is
            // called NAME, "A + B" fails at the "+". The last token is known to be a word, so the
            // look at i + 1 stays inside the item.
            for (int i = first; i < last && plainName; ++i)
                plainName = (i - first) % 2 == 0
                                ? scan.at(i).kind == SqlToken::Word
                                : scan.isSymbol(i, u'.') && scan.at(i).end == scan.at(i + 1).begin;
            col.alias = plainName ? scan.textOf(last - 1) : col.expression;
        }
        // Takes off the outer quotes; the size check keeps a single quote character from counting
        // as both ends.
        if (col.alias.startsWith(u'"') && col.alias.endsWith(u'"') && col.alias.size() >= 2)
            col.alias = col.alias.mid(1, col.alias.size() - 2);
        out << col;
    };
    int itemStart = s;
    for (int i = s; i < listEnd; ++i) {
        // Commas between function arguments, as in "coalesce(A, B)", lie deeper and do not split
        // the list.
        if (scan.at(i).depth == 0 && scan.isSymbol(i, u',')) {
            column(itemStart, i);
            itemStart = i + 1;
        }
    }
    // The last item has no comma behind it.
    column(itemStart, listEnd);
    return out;
}

// Reads "UPDATE table [AS] [alias] SET ... WHERE ..." and returns false for other forms. The table
// or alias may already be filled in then, so the result counts only after true.
bool ParseUpdate(const QString& sql, UpdateStatement& update)
{
    update = UpdateStatement();
    const Scan scan(sql);
    auto isWord = [&](int s) { return s < scan.end && scan.at(s).kind == SqlToken::Word; };
    // The shortest update, "UPDATE T SET A = :P", has six tokens; this also keeps the lookups
    // below, up to index 4, within range. OR at index 1 means UPDATE OR INSERT.
    if (scan.end < 6 || !scan.isKeyword(0, QLatin1StringView("UPDATE")) || !isWord(1) ||
        scan.isKeyword(1, QLatin1StringView("OR")))
        return false;
    int s = 1;
    update.table = scan.textOf(s++).toUpper();
    if (scan.isKeyword(s, QLatin1StringView("AS"))) ++s;
    if (isWord(s) && !scan.isKeyword(s, QLatin1StringView("SET"))) update.alias = scan.textOf(s++).toUpper();
    if (!scan.isKeyword(s, QLatin1StringView("SET"))) return false;
    const int where = scan.findKeyword(s + 1, scan.end, {QLatin1StringView("WHERE")});
    // Covers a missing WHERE, where the index equals scan.end, as well as one with nothing behind
    // it. WHERE CURRENT OF names a cursor row and has no condition to return.
    if (where + 1 >= scan.end || scan.isKeyword(where + 1, QLatin1StringView("CURRENT"))) return false;
    const int whereEnd = scan.findKeyword(where + 1, scan.end,
                                          {QLatin1StringView("PLAN"), QLatin1StringView("ORDER"),
                                           QLatin1StringView("ROWS"), QLatin1StringView("RETURNING")});
    if (whereEnd == where + 1) return false;
    update.where = sql.mid(scan.at(where + 1).begin, scan.at(whereEnd - 1).end - scan.at(where + 1).begin);

    // One assignment from first to last (exclusive): a column, perhaps qualified, "=" and its value.
    auto assignment = [&](int first, int last) {
        int eq = first;
        while (eq < last && !scan.isSymbol(eq, u'='))
            ++eq;
        // The value has to be exactly one token, so "A = :A + 1" is left out, without making the
        // parse fail. Of a qualified column the word right before the "=" is taken.
        if (eq == first || eq + 2 != last || !isWord(eq - 1)) return;
        const SqlToken& value = scan.at(eq + 1);
        // A lone "?" is one character long and has no name to record.
        if (value.kind != SqlToken::Parameter || value.end - value.begin < 2) return;
        // The first character, ":" or "?", is dropped: "K.Name = :new_name" is stored as NAME and
        // NEW_NAME.
        update.parameterAssignments << UpdateStatement::Assignment{
            scan.textOf(eq - 1).toUpper(), sql.mid(value.begin + 1, value.end - value.begin - 1).toUpper()};
    };
    int first = s + 1;
    for (int t = first; t < where; ++t)
        if (scan.at(t).depth == 0 && scan.isSymbol(t, u',')) {
            assignment(first, t);
            first = t + 1;
        }
    // The last assignment ends at WHERE and not at a comma.
    assignment(first, where);
    return true;
}

} // namespace fb::sql
