#include "platform/firebird/SqlText.h"

#include <vector>

namespace fb::sql {

namespace {

struct Word
{
    QString upper;
    qsizetype start = 0;
    qsizetype end = 0;
};

bool identStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Calls onChar for every character outside literals and comments with its bracket depth.
template <typename F> void scan(const QString& s, F&& onChar)
{
    const qsizetype n = s.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            const qsizetype e = s.indexOf(u'\n', i);
            i = e < 0 ? n : e;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        if (c == u'(') {
            onChar(i, depth);
            ++depth;
            ++i;
            continue;
        }
        if (c == u')') {
            --depth;
            onChar(i, depth);
            ++i;
            continue;
        }
        onChar(i, depth);
        ++i;
    }
}

std::vector<Word> topWords(const QString& s)
{
    std::vector<Word> out;
    qsizetype wordStart = -1;
    qsizetype prev = -2;
    auto flush = [&](qsizetype end) {
        if (wordStart >= 0) out.push_back({s.mid(wordStart, end - wordStart).toUpper(), wordStart, end});
        wordStart = -1;
    };
    scan(s, [&](qsizetype i, int depth) {
        const QChar c = s.at(i);
        const bool contiguous = i == prev + 1;
        if (wordStart >= 0 && (!contiguous || !identChar(c) || depth != 0)) flush(prev + 1);
        // the field part of "T.NAME" and the tail of "A1B" are no words of their own
        const bool continues = contiguous && i > 0 && (identChar(s.at(i - 1)) || s.at(i - 1) == u'.');
        if (wordStart < 0 && depth == 0 && identStart(c) && !continues) wordStart = i;
        prev = i;
    });
    flush(prev + 1);
    return out;
}

struct Clauses
{
    std::vector<Word> w;
    int select = -1, from = -1, where = -1, group = -1, having = -1, plan = -1, unionAt = -1, order = -1,
        tail = -1;
    qsizetype textEnd = 0;
};

bool is(const std::vector<Word>& w, size_t i, const char* a, const char* b = nullptr)
{
    if (i >= w.size() || w[i].upper != QLatin1String(a)) return false;
    return !b || (i + 1 < w.size() && w[i + 1].upper == QLatin1String(b));
}

Clauses parse(const QString& s)
{
    Clauses c;
    c.w = topWords(s);
    qsizetype e = s.size();
    while (e > 0 && (s.at(e - 1).isSpace() || s.at(e - 1) == u';'))
        --e;
    c.textEnd = e;
    const auto& w = c.w;
    for (size_t i = 0; i < w.size(); ++i) {
        if (c.select < 0) {
            if (is(w, i, "SELECT")) c.select = int(i);
            continue;
        }
        if (c.unionAt < 0) {
            if (c.from < 0 && is(w, i, "FROM"))
                c.from = int(i);
            else if (c.from >= 0 && c.where < 0 && c.group < 0 && is(w, i, "WHERE"))
                c.where = int(i);
            else if (c.from >= 0 && c.group < 0 && is(w, i, "GROUP", "BY"))
                c.group = int(i);
            else if (c.from >= 0 && c.having < 0 && is(w, i, "HAVING"))
                c.having = int(i);
            else if (c.from >= 0 && c.plan < 0 && is(w, i, "PLAN"))
                c.plan = int(i);
            else if (is(w, i, "UNION"))
                c.unionAt = int(i);
        }
        if (is(w, i, "ORDER", "BY")) {
            c.order = int(i);
            c.tail = -1;
        } else if (c.tail < 0 &&
                   (is(w, i, "ROWS") || is(w, i, "FOR", "UPDATE") || is(w, i, "WITH", "LOCK"))) {
            c.tail = int(i);
        }
    }
    return c;
}

qsizetype startOf(const Clauses& c, int idx)
{
    return idx < 0 ? -1 : c.w[size_t(idx)].start;
}

// The first of the given clause positions that lies after pos, else the end of the text.
qsizetype nextClause(const Clauses& c, qsizetype pos, std::initializer_list<int> candidates)
{
    qsizetype best = c.textEnd;
    for (int idx : candidates) {
        const qsizetype p = startOf(c, idx);
        if (p > pos && p < best) best = p;
    }
    return best;
}

} // namespace

QString OrderClause(const QString& select)
{
    const Clauses c = parse(select);
    if (c.order < 0) return {};
    const qsizetype from = c.w[size_t(c.order) + 1].end;
    const qsizetype to = nextClause(c, from, {c.tail});
    return select.mid(from, to - from).trimmed();
}

QString SetOrderClause(const QString& select, const QString& order)
{
    const Clauses c = parse(select);
    const QString o = order.trimmed();
    QString out = select.left(c.textEnd);
    const QString rest = select.mid(c.textEnd);
    if (c.order >= 0) {
        const qsizetype from = startOf(c, c.order);
        const qsizetype to = nextClause(c, from, {c.tail});
        QString replacement = o.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + o;
        if (!replacement.isEmpty() && to < c.textEnd) replacement += u' ';
        out.replace(from, to - from, replacement);
        // no blank left behind before the end or the tail
        return out.trimmed() + rest;
    }
    if (o.isEmpty()) return select;
    if (c.tail >= 0) {
        const qsizetype at = startOf(c, c.tail);
        out.insert(at, QStringLiteral("ORDER BY ") + o + u' ');
        return out + rest;
    }
    return out + QStringLiteral("\nORDER BY ") + o + rest;
}

QString MainWhereClause(const QString& select)
{
    const Clauses c = parse(select);
    if (c.where < 0) return {};
    const qsizetype from = c.w[size_t(c.where)].end;
    const qsizetype to = nextClause(c, from, {c.group, c.having, c.plan, c.unionAt, c.order, c.tail});
    return select.mid(from, to - from).trimmed();
}

QString AddWhereCondition(const QString& select, const QString& condition)
{
    const QString cond = condition.trimmed();
    if (cond.isEmpty()) return select;
    const Clauses c = parse(select);
    QString out = select;
    if (c.where >= 0) {
        const qsizetype kwStart = startOf(c, c.where);
        const qsizetype from = c.w[size_t(c.where)].end;
        const qsizetype to = nextClause(c, from, {c.group, c.having, c.plan, c.unionAt, c.order, c.tail});
        const QString existing = select.mid(from, to - from).trimmed();
        QString replacement = QStringLiteral("WHERE (") + existing + QStringLiteral(") AND (") + cond + u')';
        if (to < c.textEnd) replacement += u' ';
        out.replace(kwStart, to - kwStart, replacement);
        return out;
    }
    const qsizetype after = c.from >= 0 ? startOf(c, c.from) : startOf(c, c.select);
    const qsizetype at = nextClause(c, after, {c.group, c.having, c.plan, c.unionAt, c.order, c.tail});
    const QString clause = QStringLiteral("WHERE (") + cond + u')';
    if (at >= c.textEnd)
        return select.left(c.textEnd) + QStringLiteral("\n") + clause + select.mid(c.textEnd);
    out.insert(at, clause + u' ');
    return out;
}

QList<SelectColumn> SelectColumns(const QString& select)
{
    const Clauses c = parse(select);
    QList<SelectColumn> out;
    if (c.select < 0) return out;
    size_t first = size_t(c.select) + 1;
    qsizetype start = c.w[size_t(c.select)].end;
    // FIRST n, SKIP n, DISTINCT, ALL before the list
    while (first < c.w.size()) {
        const QString& u = c.w[first].upper;
        if (u == QLatin1String("DISTINCT") || u == QLatin1String("ALL")) {
            start = c.w[first].end;
            ++first;
        } else if (u == QLatin1String("FIRST") || u == QLatin1String("SKIP")) {
            qsizetype i = c.w[first].end;
            while (i < select.size() && select.at(i).isSpace())
                ++i;
            if (i < select.size() && select.at(i) == u'(') {
                int depth = 0;
                for (; i < select.size(); ++i) {
                    if (select.at(i) == u'(') ++depth;
                    if (select.at(i) == u')' && --depth == 0) {
                        ++i;
                        break;
                    }
                }
            } else {
                while (i < select.size() && !select.at(i).isSpace())
                    ++i;
            }
            start = i;
            ++first;
            while (first < c.w.size() && c.w[first].start < start)
                ++first;
        } else {
            break;
        }
    }
    const qsizetype end = c.from >= 0 ? startOf(c, c.from) : c.textEnd;
    const QString list = select.mid(start, end - start);
    // split at top-level commas
    QList<QString> items;
    qsizetype itemStart = 0;
    scan(list, [&](qsizetype i, int depth) {
        if (depth == 0 && list.at(i) == u',') {
            items << list.mid(itemStart, i - itemStart);
            itemStart = i + 1;
        }
    });
    items << list.mid(itemStart);
    static const QStringList keywordsAtEnd = {QStringLiteral("END"), QStringLiteral("NULL")};
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) continue;
        SelectColumn col;
        const std::vector<Word> words = topWords(item);
        col.expression = item;
        if (words.size() >= 2 && words[words.size() - 2].upper == QLatin1String("AS")) {
            col.alias = item.mid(words.back().start).trimmed();
            col.expression = item.left(words[words.size() - 2].start).trimmed();
        } else if (!words.empty() && words.back().end == item.size() && words.back().start > 0) {
            // "K.NAME KNAME": a name after a blank that does not continue an expression
            qsizetype p = words.back().start - 1;
            const bool blank = item.at(p).isSpace();
            while (p >= 0 && item.at(p).isSpace())
                --p;
            const QChar before = p >= 0 ? item.at(p) : QChar();
            const bool operatorBefore = QStringLiteral("+-*/|(,=<>").contains(before);
            const bool keyword =
                keywordsAtEnd.contains(words.back().upper) ||
                (p >= 3 && words.size() >= 2 && words[words.size() - 2].upper == QLatin1String("THEN"));
            if (blank && !operatorBefore && !keyword && words.size() >= 1 && p >= 0) {
                col.alias = item.mid(words.back().start);
                col.expression = item.left(p + 1).trimmed();
            }
        }
        if (col.alias.isEmpty()) {
            const qsizetype dot = col.expression.lastIndexOf(u'.');
            col.alias = dot >= 0 ? col.expression.mid(dot + 1) : col.expression;
        }
        if (col.alias.startsWith(u'"') && col.alias.endsWith(u'"') && col.alias.size() >= 2)
            col.alias = col.alias.mid(1, col.alias.size() - 2);
        out << col;
    }
    return out;
}

} // namespace fb::sql
