/*
 * Turns a filter text into a tree of conditions and tests that tree against the field values a
 * data set currently holds. Parse runs the text through Parser, which looks one token ahead and
 * descends from OR through AND and NOT to single comparisons; text it cannot read ends in an
 * EDatabaseError instead of a partial tree. Evaluate then walks the finished tree without changing
 * it, so one parse serves many records. Fields are looked up by name during each evaluation, and
 * text constants are converted there to the kind of the field they are compared with.
 */
#include "platform/data/FilterExpression.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/Variants.h"

namespace data {

struct FilterExpression::Node
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare,
        IsNull
    } kind = Compare;
    QString op; // "=", "<>", "<", ">", "<=", ">=", "LIKE"
    // And and Or use both children, Not only left; Compare and IsNull are leaves and use neither.
    std::unique_ptr<Node> left, right;
    // operands of a comparison: a field name or a constant
    QString leftField, rightField;
    // A side's constant counts only while its field name is empty; that empty name is how eval
    // tells a constant from a field. The literal NULL leaves an invalid QVariant here.
    QVariant leftConst, rightConst;
    // UPPER(...) around an operand
    bool leftUpper = false, rightUpper = false;
    bool negated = false; // IS NOT NULL, NOT LIKE
};

namespace {

struct Token
{
    enum Type
    {
        End,
        Name,
        String,
        Number,
        Op,
        LParen,
        RParen
    } type = End;
    QString text;
};

// Recursive descent parser for one text. Between calls m_tok holds the first token not yet
// consumed, and each parse function leaves it just behind what it has read.
class Parser
{
public:
    // Reads the first token at once, so even construction can throw, for example on a quote that
    // is never closed.
    explicit Parser(const QString& text) : m_text(text) { next(); }

    std::unique_ptr<FilterExpression::Node> parseAll()
    {
        auto n = parseOr();
        // Anything left after a complete expression is refused: in "A = 1 B" the B would otherwise
        // be dropped silently.
        if (m_tok.type != Token::End) fail();
        return n;
    }

private:
    using Node = FilterExpression::Node;

    [[noreturn]] void fail() const
    {
        throw EDatabaseError(QStringLiteral("Der Filter '%1' kann nicht gelesen werden").arg(m_text));
    }

    // The tree is read, evaluated and freed recursively: a filter nested or chained beyond any sensible
    // one is refused before it could exhaust the stack.
    static constexpr int kMaxNesting = 100;
    static constexpr int kMaxOperators = 1000;
    // Counts AND and OR. A flat chain such as "a OR b OR c" becomes ((a OR b) OR c), so the tree
    // deepens with each operator although m_nesting does not grow; hence a limit of its own. The
    // 1000th operator is accepted, the 1001st throws.
    void countOperator()
    {
        if (++m_operators > kMaxOperators)
            throw EDatabaseError(
                QStringLiteral("Der Filter hat zu viele Bedingungen (höchstens %1)").arg(kMaxOperators));
    }
    // Scope guard that holds one nesting level while a parseNot call is running. The innermost
    // comparison takes a level too, so 99 parentheses around it just reach the limit of 100.
    struct Nesting
    {
        explicit Nesting(Parser& p) : parser(p)
        {
            if (++parser.m_nesting > kMaxNesting)
                throw EDatabaseError(
                    QStringLiteral("Der Filter ist zu tief verschachtelt (höchstens %1 Ebenen)")
                        .arg(kMaxNesting));
        }
        ~Nesting() { --parser.m_nesting; }
        Parser& parser;
    };

    // Only name tokens can be keywords, in either case, so the quoted text 'OR' remains a
    // constant.
    bool isKeyword(const char* word) const
    {
        return m_tok.type == Token::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Moves m_tok to the next token and m_pos behind it.
    void next()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        // The fresh token has type End, which is what remains when only white space is left.
        m_tok = Token();
        if (m_pos >= n) return;
        const QChar c = m_text.at(m_pos);
        if (c == u'(') {
            m_tok.type = Token::LParen;
            ++m_pos;
        } else if (c == u')') {
            m_tok.type = Token::RParen;
            ++m_pos;
        } else if (c == u'\'' || c == u'"') {
            QString s;
            qsizetype i = m_pos + 1;
            for (;;) {
                if (i >= n) fail();
                if (m_text.at(i) == c) {
                    // A doubled quote stands for one quote character inside the text: 'O''Brien'
                    // yields O'Brien. The other kind of quote needs no doubling.
                    if (i + 1 < n && m_text.at(i + 1) == c) {
                        s += c;
                        i += 2;
                        continue;
                    }
                    break;
                }
                s += m_text.at(i++);
            }
            m_tok.type = Token::String;
            m_tok.text = s;
            m_pos = i + 1;
        } else if (c == u'[') {
            // Brackets admit field names with spaces, such as [Order No]. The name ends at the
            // first closing bracket; there is no escape for one.
            const qsizetype e = m_text.indexOf(u']', m_pos);
            if (e < 0) fail();
            m_tok.type = Token::Name;
            m_tok.text = m_text.mid(m_pos + 1, e - m_pos - 1);
            m_pos = e + 1;
        } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            QString op(c);
            ++m_pos;
            if (m_pos < n && (m_text.at(m_pos) == u'=' || (c == u'<' && m_text.at(m_pos) == u'>')))
                op += m_text.at(m_pos++);
            // Both spellings of "not equal" become "<>" here, so the parser and compare need to
            // know only one.
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            if (op == QLatin1String("!")) fail();
            m_tok.type = Token::Op;
            m_tok.text = op;
        } else if (c.isDigit() ||
                   ((c == u'-' || c == u'+') && m_pos + 1 < n && m_text.at(m_pos + 1).isDigit())) {
            qsizetype i = m_pos + 1;
            // Takes digits and separators without checking their arrangement; operand rejects what
            // does not convert.
            while (i < n && (m_text.at(i).isDigit() || m_text.at(i) == u'.' || m_text.at(i) == u','))
                ++i;
            m_tok.type = Token::Number;
            m_tok.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
        } else if (c.isLetter() || c == u'_') {
            qsizetype i = m_pos + 1;
            // Dots belong to the name, so "T.NAME" is one token and is looked up as a whole.
            while (i < n && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == u'_' ||
                             m_text.at(i) == u'.' || m_text.at(i) == u'$'))
                ++i;
            m_tok.type = Token::Name;
            m_tok.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
        } else {
            fail();
        }
    }

    // Lowest precedence. Operands come from parseAnd, so "a OR b AND c" is read as a OR (b AND c);
    // the loop makes equal operators group from the left.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("OR")) {
            countOperator();
            next();
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->left = std::move(left);
            n->right = parseAnd();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("AND")) {
            countOperator();
            next();
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->left = std::move(left);
            n->right = parseNot();
            left = std::move(n);
        }
        return left;
    }

    // NOT binds tighter than AND: "NOT a = 1 AND b = 2" negates only the first comparison. NOT and
    // parentheses both recurse through here, so the single guard covers either form of nesting.
    std::unique_ptr<Node> parseNot()
    {
        const Nesting nesting(*this);
        if (isKeyword("NOT")) {
            next();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->left = parseNot();
            return n;
        }
        if (m_tok.type == Token::LParen) {
            next();
            auto n = parseOr();
            if (m_tok.type != Token::RParen) fail();
            next();
            return n;
        }
        return parseComparison();
    }

    // Reads one operand, also inside UPPER( ): a field name into name, a constant into value.
    void operand(QString& name, QVariant& value, bool& upper)
    {
        upper = false;
        if (isKeyword("UPPER")) {
            next();
            if (m_tok.type != Token::LParen) fail();
            next();
            // The inner flag can be dropped, since the outer UPPER already covers a nested one.
            bool inner = false;
            operand(name, value, inner);
            if (m_tok.type != Token::RParen) fail();
            next();
            // A constant is upper-cased once here, not for every record.
            if (name.isEmpty() && value.typeId() == QMetaType::QString)
                value = value.toString().toUpper();
            else
                upper = !name.isEmpty();
            return;
        }
        operand(name, value);
    }

    // Reads one operand: a field name into name, a constant into value.
    void operand(QString& name, QVariant& value)
    {
        switch (m_tok.type) {
        case Token::String:
            value = m_tok.text;
            break;
        case Token::Number: {
            QString t = m_tok.text;
            t.replace(u',', u'.');
            bool ok = false;
            // Text without a separator is tried as an integer first, which keeps large whole
            // numbers exact. "1,5" becomes 1.5; 9223372036854775808 overflows qlonglong and falls
            // through to double; "1.000,50" turns into "1.000.50" and is refused.
            if (!t.contains(u'.')) {
                const qlonglong v = t.toLongLong(&ok);
                if (ok) value = v;
            }
            if (!ok) {
                const double d = t.toDouble(&ok);
                if (!ok) fail();
                value = d;
            }
            break;
        }
        case Token::Name:
            if (isKeyword("NULL")) {
                value = QVariant();
                name.clear();
                m_nullConst = true;
            } else if (isKeyword("TRUE")) {
                value = true;
            } else if (isKeyword("FALSE")) {
                value = false;
            } else {
                name = m_tok.text;
            }
            break;
        default:
            fail();
        }
        next();
    }

    // Reads "operand IS [NOT] NULL", "operand [NOT] LIKE operand" or "operand op operand". Both
    // operands are required, so a bare field name is not a condition.
    std::unique_ptr<Node> parseComparison()
    {
        auto n = std::make_unique<Node>();
        m_nullConst = false;
        operand(n->leftField, n->leftConst, n->leftUpper);
        if (isKeyword("IS")) {
            next();
            n->kind = Node::IsNull;
            if (isKeyword("NOT")) {
                n->negated = true;
                next();
            }
            if (!isKeyword("NULL")) fail();
            next();
            return n;
        }
        if (isKeyword("NOT")) {
            next();
            if (!isKeyword("LIKE")) fail();
            n->negated = true;
        }
        if (isKeyword("LIKE")) {
            n->op = QStringLiteral("LIKE");
        } else {
            if (m_tok.type != Token::Op || n->negated) fail();
            n->op = m_tok.text;
        }
        next();
        // Cleared again so that only a NULL on the right side turns the comparison into a null
        // test.
        m_nullConst = false;
        operand(n->rightField, n->rightConst, n->rightUpper);
        if (m_nullConst && n->op == QLatin1String("LIKE")) fail();
        if (m_nullConst) {
            // "X = NULL" and "X <> NULL" test for null
            if (n->op != QLatin1String("=") && n->op != QLatin1String("<>")) fail();
            n->kind = Node::IsNull;
            n->negated = n->op == QLatin1String("<>");
        }
        return n;
    }

    QString m_text;

    int m_nesting = 0;

    int m_operators = 0;
    qsizetype m_pos = 0;
    Token m_tok;
    // Set when operand reads the literal NULL. The value alone cannot show this, because a field
    // operand leaves it just as invalid.
    bool m_nullConst = false;
};

// A constant in the kind of the field it is compared with.
QVariant constantFor(const Field* field, const QVariant& c)
{
    if (!field || c.typeId() != QMetaType::QString) return c;
    const QString s = c.toString();
    switch (field->DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: {
        double d = 0;
        if (TryStrToFloat(s, &d)) return d;
        bool ok = false;
        // Second attempt with a decimal point, for text TryStrToFloat does not accept.
        d = s.toDouble(&ok);
        return ok ? QVariant(d) : c;
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        QDateTime dt;
        if (TryStrToDateTime(s, &dt)) return dt;
        return c;
    }
    default:
        return c;
    }
}

QChar likeFold(QChar c, bool caseInsensitive)
{
    return caseInsensitive ? c.toUpper() : c;
}

// SQL LIKE: "%" any run of characters, "_" one character. Greedy with one back-tracking point, so the
// test stays linear for the patterns the searches build and allocates nothing. upperText compares the
// text as UPPER() of it.
bool likeMatch(QStringView text, QStringView pattern, bool caseInsensitive, bool upperText = false)
{
    const auto textChar = [&](qsizetype i) { return upperText ? text[i].toUpper() : text[i]; };
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        // The wildcard is tested before the literal match; otherwise a "%" in the text would
        // consume it as an ordinary character.
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'_' ||
                    likeFold(pattern[p], caseInsensitive) == likeFold(textChar(t), caseInsensitive))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // The latest star absorbs one more character and the pattern resumes right behind it.
            // Earlier stars never need revisiting.
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Once the text is used up, only stars may remain, since they also match nothing: "ab" fits
    // "ab%" but not "ab_".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// A null operand makes the result false for each operator, "<>" included. With partial set, a
// trailing "*" in b asks for a prefix: = 'Mei*' accepts "Meier", and <> 'Mei*' rejects it.
bool compare(const QString& op, const QVariant& a, const QVariant& b, bool caseInsensitive, bool partial)
{
    if (IsNullValue(a) || IsNullValue(b)) return false;
    if (op == QLatin1String("LIKE")) return likeMatch(VariantToText(a), VariantToText(b), caseInsensitive);
    if (partial && b.typeId() == QMetaType::QString && b.toString().endsWith(u'*') &&
        (op == QLatin1String("=") || op == QLatin1String("<>"))) {
        const QString prefix = b.toString().chopped(1);
        const bool starts =
            VariantToText(a).startsWith(prefix, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return op == QLatin1String("=") ? starts : !starts;
    }
    const int r = CompareValues(a, b, caseInsensitive);
    if (op == QLatin1String("=")) return r == 0;
    if (op == QLatin1String("<>")) return r != 0;
    if (op == QLatin1String("<")) return r < 0;
    if (op == QLatin1String(">")) return r > 0;
    if (op == QLatin1String("<=")) return r <= 0;
    return r >= 0;
}

// Logic here has two values, not SQL's three: for a null X, "X <> 1" is false, while "NOT (X = 1)"
// is true because Not simply inverts.
bool eval(const FilterExpression::Node& n, const DataSet& ds, FilterOptions options)
{
    using Node = FilterExpression::Node;
    switch (n.kind) {
    case Node::And:
        return eval(*n.left, ds, options) && eval(*n.right, ds, options);
    case Node::Or:
        return eval(*n.left, ds, options) || eval(*n.right, ds, options);
    case Node::Not:
        return !eval(*n.left, ds, options);
    case Node::IsNull: {
        const QVariant v = n.leftField.isEmpty() ? n.leftConst : ds.FieldByName(n.leftField)->Value();
        return IsNullValue(v) != n.negated;
    }
    case Node::Compare:
    default: {
        const Field* lf = n.leftField.isEmpty() ? nullptr : ds.FieldByName(n.leftField);
        const Field* rf = n.rightField.isEmpty() ? nullptr : ds.FieldByName(n.rightField);
        // Each constant takes its kind from the field on the opposite side; with two constants
        // there is no field and both stay as read.
        QVariant a = lf ? lf->Value() : constantFor(rf, n.leftConst);
        QVariant b = rf ? rf->Value() : constantFor(lf, n.rightConst);
        // Only an UPPER around a field on the right misses this branch; a constant pattern was
        // already upper-cased by the parser and leaves rightUpper false.
        if (n.op == QLatin1String("LIKE") && !n.rightUpper) {
            // The usual refinement UPPER(field) LIKE 'PATTERN': compared without an upper-cased copy.
            if (IsNullValue(a) || IsNullValue(b)) return false;
            const bool like = likeMatch(VariantToText(a), VariantToText(b), options.testFlag(foCaseInsensitive),
                                        n.leftUpper);
            return n.negated ? !like : like;
        }
        if (n.leftUpper && !IsNullValue(a)) a = VariantToText(a).toUpper();
        if (n.rightUpper && !IsNullValue(b)) b = VariantToText(b).toUpper();
        // Partial comparison applies only to a constant on the right, so a field value that
        // happens to end in "*" is compared literally.
        const bool result = compare(n.op, a, b, options.testFlag(foCaseInsensitive),
                                    !rf && !options.testFlag(foNoPartialCompare));
        // NOT LIKE; a Null operand is neither like nor unlike the pattern
        if (n.negated) return !result && !IsNullValue(a) && !IsNullValue(b);
        return result;
    }
    }
}

} // namespace

// Throws for empty or blank text as well, because a comparison needs an operand; a caller without
// a filter must not come here.
std::unique_ptr<FilterExpression> FilterExpression::Parse(const QString& text)
{
    std::unique_ptr<FilterExpression> e(new FilterExpression);
    Parser p(text);
    e->m_root = p.parseAll();
    return e;
}

// Defaulted here because Node is a complete type at this point, as deleting the nodes requires.
FilterExpression::~FilterExpression() = default;

bool FilterExpression::Evaluate(const DataSet& dataSet, FilterOptions options) const
{
    // An expression without a tree accepts every record.
    return m_root ? eval(*m_root, dataSet, options) : true;
}

} // namespace data
