// The expression language of the template tags: literals, variables, built-in functions and the
// functions of the owner.
#include "reports/engine/TRTFReport.h"

#include "reports/engine/CheckedFormat.h"
#include "reports/engine/RTFValues.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// FindBuiltin returns an index into the table below. CallFunction checks the argument count
// against the limits at that index, and CallBuiltin then switches on the same number.
struct Builtin
{
    // Must be lower case: FindBuiltin compares exactly, and EvaluateArgument lower-cases a name
    // before it is looked up.
    const char16_t* name;
    int minArgs;
    int maxArgs;
};

// The order is the dispatch order of CallBuiltin.
constexpr Builtin kBuiltins[] = {
    {u"currentrecord", 1, 1}, {u"now", 1, 1},      {u"datetimetostr", 2, 2}, {u"lt", 2, 2},
    {u"le", 2, 2},            {u"gt", 2, 2},       {u"ge", 2, 2},            {u"eq", 2, 2},
    {u"ne", 2, 2},            {u"contains", 2, 2}, {u"and", 2, 100},         {u"or", 2, 100},
    {u"xor", 2, 2},           {u"not", 1, 1},      {u"sum", 2, 100},         {u"diff", 2, 100},
    {u"mul", 2, 2},           {u"div", 2, 2},      {u"mod", 2, 2},           {u"round", 1, 1},
    {u"currency", 1, 1},      {u"trunc", 1, 1},    {u"frac", 1, 1},          {u"percent", 2, 2},
    {u"format", 2, 100},      {u"case", 1, 1},     {u"caseelse", 0, 1},
};

// Each value must equal the index of its name in kBuiltins: "lt" stands at index 3 and bLt is 3.
// An entry inserted into only one of the two lists sends the functions behind it to the wrong
// case.
enum BuiltinId
{
    bCurrentRecord,
    bNow,
    bDateTimeToStr,
    bLt,
    bLe,
    bGt,
    bGe,
    bEq,
    bNe,
    bContains,
    bAnd,
    bOr,
    bXor,
    bNot,
    bSum,
    bDiff,
    bMul,
    bDiv,
    bMod,
    bRound,
    bCurrency,
    bTrunc,
    bFrac,
    bPercent,
    bFormat,
    bCase,
    bCaseElse
};

int FindBuiltin(const QString& name)
{
    for (int i = 0; i < int(std::size(kBuiltins)); ++i)
        if (name == QStringView(kBuiltins[i].name)) return i;
    // Tells CallFunction to hand the name to the owner's OnTag.
    return -1;
}

// An integral number as the 32-bit integer the built-ins return, wider when it does not fit.
QVariant IntegerValue(double v)
{
    // 2147483647 still becomes an int, 2147483648 a qint64. From 9.2e18 on the value stays a
    // double, as does NaN, because casting a number outside the target's range is undefined.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return QVariant(int(v));
    if (std::fabs(v) < 9.2e18) return QVariant(qint64(v));
    return QVariant(v);
}

// Accepts dates, times, texts and day numbers. A value that is none of these leaves the switch by
// break and ends with *ok false and an invalid date.
QDateTime DateTimeOf(const QVariant& v, bool* ok)
{
    *ok = true;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QTime:
        // A bare time is put on day 0 of the day numbers used below.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        QDateTime dt;
        if (data::TryStrToDateTime(v.toString(), &dt)) return dt;
        break;
    }
    default: {
        bool numberOk = false;
        const double serial = rtfvalues::ToFloat(v, &numberOk);
        // The number counts days from 1899-12-30, so 1.5 is noon on 1899-12-31. Booleans are
        // refused although they may convert to a number, and the limit keeps the milliseconds well
        // within qint64.
        if (numberOk && v.typeId() != QMetaType::Bool && std::isfinite(serial) && std::fabs(serial) < 3.0e6)
            return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(std::llround(serial * 86400000.0)));
        break;
    }
    }
    *ok = false;
    return {};
}

} // namespace

// Entry point for one expression. It clears what the last one left behind, then turns exceptions
// from the parser, the variables and the built-ins into a recorded error, so they do not reach the
// caller.
QVariant TRTFReport::Evaluate(const QString& expression)
{
    m_lastError.clear();
    TagHandled = false;
    m_variableTextValid = false;
    QVariant value;
    try {
        value = EvaluateExpression(expression);
    } catch (const std::exception& e) {
        QString error;
        FormatError(rtfvalues::MessageOf(e), error);
    }
    // A recorded error discards the whole value, even where part of the expression still gave a
    // result.
    if (!m_lastError.isEmpty()) return QString();
    return value;
}

// Deeper nesting is an error of the expression (EvaluateArgument).
constexpr int kMaxExpressionDepth = 200;

// Expects exactly one argument in the text. An expression that is just a variable is parsed once
// and later found in m_variableExpressions under its full text, which saves the parsing but still
// reads the current record.
QVariant TRTFReport::EvaluateExpression(const QString& text)
{
    // At level 200 the shortcut is not taken, so that the text reaches EvaluateArgument, which
    // counts level 201 and reports the nesting error.
    if (m_expressionDepth < kMaxExpressionDepth) {
        const auto known = m_variableExpressions.constFind(text);
        if (known != m_variableExpressions.cend()) {
            // the level EvaluateArgument would count
            struct Depth
            {
                int& depth;
                ~Depth() { --depth; }
            } depth{++m_expressionDepth};
            return EvaluateVariable(known.value());
        }
    }
    QString rest = text;
    QString argument, error;
    if (!rtfvalues::TakeArgument(rest, argument, error)) {
        FormatError(error, error);
        return QString();
    }
    // Text left behind the first argument makes the expression invalid.
    if (!rest.trimmed().isEmpty()) {
        // The name of the function or variable, empty for a literal.
        QString name;
        if (!argument.isEmpty() && argument.at(0) != u'\'' && argument.at(0) != u'-' && !argument.at(0).isDigit()) {
            const qsizetype open = argument.indexOf(u'(');
            name = open < 0 ? argument : argument.left(open);
        }
        FormatError(QStringLiteral("Error in expression \"%1\"").arg(name), error);
        return QString();
    }
    // Handing over the text marks this as the whole expression, which lets EvaluateArgument
    // remember a variable under it.
    return EvaluateArgument(argument, &text);
}

QVariant TRTFReport::EvaluateVariable(const VariableRef& variable)
{
    QVariant value;
    QString text;
    ReadVariable(variable, value, text);
    // At level 1 the variable is the whole expression, so its display text is kept beside the
    // value. As an argument, as in eq(a.b, 'x'), it is read at level 2 or deeper and leaves
    // m_variableText alone.
    if (m_expressionDepth == 1) {
        m_variableText = text;
        m_variableTextValid = true;
    }
    return value;
}

// The first character decides: a quote starts a text, a minus or digit a number, anything else a
// variable or function. Function arguments come back here recursively.
QVariant TRTFReport::EvaluateArgument(const QString& argument, const QString* wholeExpression)
{
    if (argument.isEmpty()) return QString();
    const QChar first = argument.at(0);
    QString error;
    struct Depth
    {
        int& depth;
        // Takes the level back on each way out, also when a nested call throws. Otherwise the next
        // expression would start too deep and EvaluateVariable would miss its level 1.
        ~Depth() { --depth; }
    } depth{++m_expressionDepth};
    if (m_expressionDepth > kMaxExpressionDepth) {
        FormatError(QStringLiteral("Nesting too deep in \"%1\"").arg(argument.left(40)), error);
        return QString();
    }
    // Drops the outer quotes and halves doubled ones: 'it''s' becomes it's.
    if (first == u'\'') return argument.mid(1, argument.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (first == u'-' || first.isDigit()) {
        bool ok = false;
        const double v = argument.toDouble(&ok); // QString reads the C locale: the decimal point
        if (!ok || !std::isfinite(v)) {
            FormatError(QStringLiteral("Invalid constant \"%1\"").arg(argument), error);
            return 0;
        }
        const double rounded = std::round(v);
        // A constant within a millionth of a whole number is taken as that integer: 3.0 gives 3,
        // while 3.5 stays a double.
        if (std::fabs(v - rounded) < 0.000001) return IntegerValue(rounded);
        return v;
    }
    const qsizetype open = argument.indexOf(u'(');
    if (open < 0) {
        // Without a parenthesis, a dot makes the name a variable; without a dot it is a function
        // called with no arguments.
        if (argument.contains(u'.')) {
            const VariableRef variable = ParseVariable(argument);
            if (wholeExpression) {
                // Keeps the memory bounded: at 4096 entries the cache is emptied and fills again.
                // Only the split name is stored, so losing an entry costs just another parse.
                if (m_variableExpressions.size() >= 4096) m_variableExpressions.clear();
                m_variableExpressions.insert(*wholeExpression, variable);
            }
            return EvaluateVariable(variable);
        }
        TArgList none;
        return CallFunction(argument.toLower(), none);
    }
    const QString name = argument.left(open).toLower();
    if (!argument.endsWith(u')')) {
        FormatError(QStringLiteral("Error in expression \"%1\"").arg(argument), error);
        return QString();
    }
    // The text between the outer parentheses: for sum(1, 2), open is 3 and the size 9, so 4
    // characters from index 4 are taken, "1, 2".
    QString inner = argument.mid(open + 1, argument.size() - open - 2);
    TArgList args;
    // Stops at the first error, so that the function is not called with incomplete arguments.
    while (!inner.trimmed().isEmpty() && m_lastError.isEmpty()) {
        QString one;
        if (!rtfvalues::TakeArgument(inner, one, error)) {
            FormatError(error, error);
            break;
        }
        // All arguments are evaluated before the call, also those of "and" and "or"; there is no
        // short circuit.
        args.append(EvaluateArgument(one));
    }
    if (!m_lastError.isEmpty()) return QString();
    return CallFunction(name, args);
}

// Built-ins come first, so an owner function of the same name is not reached.
QVariant TRTFReport::CallFunction(const QString& name, TArgList& args)
{
    QString error;
    const int builtin = FindBuiltin(name);
    if (builtin >= 0) {
        // CallBuiltin relies on this check: its cases use args.at(0) and args.at(1) without
        // testing the size.
        if (args.size() < kBuiltins[builtin].minArgs) {
            FormatError(QStringLiteral("Not enough arguments in \"%1\"").arg(name), error);
            return QString();
        }
        if (args.size() > kBuiltins[builtin].maxArgs) {
            FormatError(QStringLiteral("Too many arguments in \"%1\"").arg(name), error);
            return QString();
        }
        return CallBuiltin(builtin, name, args);
    }
    if (!OnTag) {
        FormatError(QStringLiteral("Function \"%1\" is undefined").arg(name), error);
        return QString();
    }
    TagHandled = true;
    return OnTag(this, name, args, int(args.size()));
}

// Most cases return their result. "case" and "caseelse" can instead insert a fragment into the
// text and return an empty string. Exceptions thrown here are left to Evaluate.
QVariant TRTFReport::CallBuiltin(int builtin, const QString& name, TArgList& args)
{
    Q_UNUSED(name);
    using namespace rtfvalues;
    // If the two values cannot be compared, every one of the six tests is false, "ne" included.
    auto compare = [&](auto test) {
        bool ok = false;
        const int c = CompareWithFallback(args.at(0), args.at(1), &ok);
        return QVariant(ok && test(c));
    };
    QString ignored;
    switch (builtin) {
    case bCurrentRecord: {
        int index = -1;
        try {
            index = FindTableIndex(Text(args.at(0)));
        } catch (const std::exception&) {
            FormatError(QStringLiteral("Error opening table \"%1\"").arg(Text(args.at(0)).trimmed().toLower()),
                        ignored);
            return QString();
        }
        return m_tables.at(index).CurrentRecord;
    }
    case bNow:
        return data::FormatDateTime(Text(args.at(0)), QDateTime::currentDateTime());
    // The format comes first, the value second. A value that is no date gives an empty text
    // without recording an error.
    case bDateTimeToStr: {
        bool ok = false;
        const QDateTime dt = DateTimeOf(args.at(1), &ok);
        return ok ? data::FormatDateTime(Text(args.at(0)), dt) : QString();
    }
    case bLt:
        return compare([](int c) { return c < 0; });
    case bLe:
        return compare([](int c) { return c <= 0; });
    case bGt:
        return compare([](int c) { return c > 0; });
    case bGe:
        return compare([](int c) { return c >= 0; });
    case bEq:
        return compare([](int c) { return c == 0; });
    case bNe:
        return compare([](int c) { return c != 0; });
    // The text sought comes first: contains('b', 'abc') is true.
    case bContains:
        return Text(args.at(1)).contains(Text(args.at(0)), Qt::CaseSensitive);
    case bAnd:
    case bOr: {
        bool all = true, any = false;
        // Converts each argument even when the result is already settled, so one that is no
        // Boolean throws wherever it stands.
        for (const QVariant& a : std::as_const(args)) {
            const bool b = ToBooleanOrThrow(a);
            all = all && b;
            any = any || b;
        }
        return builtin == bAnd ? all : any;
    }
    case bXor:
        return ToBooleanOrThrow(args.at(0)) != ToBooleanOrThrow(args.at(1));
    case bNot:
        return !ToBooleanOrThrow(args.at(0));
    case bSum: {
        // Every argument counts by its number, also a text (variables are texts once BeforeInsertText
        // is assigned), so the total starts at 0 whatever the first argument is.
        double total = 0;
        for (const QVariant& a : std::as_const(args))
            total += ArgumentNumber(a);
        return total;
    }
    // Subtracts all further arguments from the first: diff(10, 2, 3) is 5.
    case bDiff: {
        double total = ArgumentNumber(args.at(0));
        for (int i = 1; i < args.size(); ++i)
            total -= ArgumentNumber(args.at(i));
        return total;
    }
    case bMul:
        return ArgumentNumber(args.at(0)) * ArgumentNumber(args.at(1));
    case bDiv: {
        const double divisor = ArgumentNumber(args.at(1));
        if (divisor == 0) throw ERTFReportError(QStringLiteral("Floating point division by zero"));
        return ArgumentNumber(args.at(0)) / divisor;
    }
    case bMod: {
        // An operand that cannot be read as an integer counts as 0, so an unreadable divisor ends
        // in the division error below.
        qint64 a = 0, b = 0;
        if (!data::TryStrToInt64(Text(args.at(0)), &a)) a = 0;
        if (!data::TryStrToInt64(Text(args.at(1)), &b)) b = 0;
        if (b == 0) throw ERTFReportError(QStringLiteral("Division by zero"));
        // The remainder by -1 is 0 for every number, but computing it for the smallest qint64
        // would overflow.
        if (b == -1) return IntegerValue(0);
        return IntegerValue(double(a % b));
    }
    case bRound:
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
        return IntegerValue(std::nearbyint(ArgumentNumber(args.at(0))));
    case bCurrency:
        // Rounds to two decimals. The small addend lifts exact halves over the tie: 0.125 becomes
        // 12.50000001, then 13, then 0.13; without it the result would be 0.12.
        return std::nearbyint(ArgumentNumber(args.at(0)) * 100 + 0.00000001) / 100;
    case bTrunc:
        return IntegerValue(std::trunc(ArgumentNumber(args.at(0))));
    case bFrac: {
        const double v = ArgumentNumber(args.at(0));
        // Keeps the sign: -2.75 gives -0.75.
        return v - std::trunc(v);
    }
    case bPercent: {
        const double divisor = ToFloatOrThrow(args.at(1));
        // Unlike "div", a zero base is no error here and gives 0. Otherwise percent(1, 4) is 25.
        if (divisor == 0) return 0.0;
        return ToFloatOrThrow(args.at(0)) / divisor * 100;
    }
    case bFormat: {
        QString result, error;
        if (!CheckedFormat(Text(args.at(0)), args.mid(1), result, error)) {
            FormatError(error, ignored);
            return QString();
        }
        return result;
    }
    // Compares the argument with m_caseSelector, ignoring case. A match inserts the case fragment
    // and sets m_caseMatched, which a later "caseelse" looks at; no match inserts the else
    // fragment.
    case bCase: {
        QString inserted;
        if (Text(args.at(0)).compare(m_caseSelector, Qt::CaseInsensitive) == 0) {
            InsertFormattedInTag(m_caseFragment, inserted);
            m_caseMatched = true;
        } else {
            InsertFormattedInTag(m_elseFragment, inserted);
        }
        return QString();
    }
    // Yields nothing once a case has matched. Otherwise a non-blank argument is itself the result,
    // and without one the case fragment is inserted.
    case bCaseElse: {
        if (m_caseMatched) return QString();
        if (!args.isEmpty() && !Text(args.at(0)).trimmed().isEmpty()) return args.at(0);
        QString inserted;
        InsertFormattedInTag(m_caseFragment, inserted);
        return QString();
    }
    default:
        return QString();
    }
}

// Reads a variable by name, without the expression cache and without the display text. A name
// without a dot throws to the caller.
void TRTFReport::GetVar(const QString& name, QVariant& value)
{
    QString text;
    ReadVariable(ParseVariable(name), value, text);
}

// Splits "kunde.name" into table and field. A second mark after the dot selects the form:
// "kunde.*name", "kunde.#name" or "kunde..name". The table name is lower-cased, the field name
// keeps its case.
TRTFReport::VariableRef TRTFReport::ParseVariable(const QString& name)
{
    VariableRef variable;
    qsizetype separator = -1;
    // A marked dot wins over an earlier plain one: "a.b..c" is field "c" of table "a.b", whereas
    // "a.b.c" is field "b.c" of table "a".
    for (qsizetype i = 0; i + 1 < name.size(); ++i) {
        if (name.at(i) != u'.') continue;
        const QChar marker = name.at(i + 1);
        if (marker == u'*' || marker == u'#' || marker == u'.') {
            separator = i;
            variable.form = marker == u'*'   ? VariableRef::Star
                            : marker == u'#' ? VariableRef::Hash
                                             : VariableRef::DoubleDot;
            break;
        }
    }
    if (separator < 0) separator = name.indexOf(u'.');
    if (separator < 0) throw ERTFReportError(QStringLiteral("Invalid identifier \"%1\"").arg(name));
    variable.table = name.left(separator).trimmed().toLower();
    variable.field = name.mid(separator + (variable.form == VariableRef::Plain ? 1 : 2)).trimmed();
    return variable;
}

// Delivers both the value for functions and the text for the output. The form decides which record
// is read and what stands in for an empty value.
void TRTFReport::ReadVariable(const VariableRef& variable, QVariant& value, QString& text)
{
    const VariableRef::Form form = variable.form;
    constexpr auto Star = VariableRef::Star, Hash = VariableRef::Hash, DoubleDot = VariableRef::DoubleDot;
    const QString& fieldName = variable.field;
    TTableInfo& table = m_tables[FindTableIndexOf(variable.table)];
    // The star form reads the record the data set stands on at the moment.
    if (form != Star) MoveToLoopRecord(table);

    const data::Field* field = nullptr;
    try {
        field = table.DataSet->FieldByName(fieldName);
        value = field->Value();
    } catch (const std::exception& e) {
        QString error;
        FormatError(rtfvalues::MessageOf(e), error);
        value = QString();
        // Keeps the typed defaults below from replacing a value that could not be read.
        field = nullptr;
    }
    const bool isNull = !value.isValid() || value.isNull();
    // The double-dot form turns NULL into a zero of the field's type, so it can be used in
    // calculations and tests.
    if (form == DoubleDot && isNull && field) {
        switch (field->DataType()) {
        case data::FieldType::SmallInt:
        case data::FieldType::Integer:
        case data::FieldType::LargeInt:
            value = 0;
            break;
        case data::FieldType::Boolean:
            value = false;
            break;
        case data::FieldType::Float:
        case data::FieldType::Currency:
        case data::FieldType::BCD:
            value = 0.0;
            break;
        default:
            value = QString();
            break;
        }
    }
    if (value.typeId() == QMetaType::QString) {
        QString t = value.toString();
        // Trailing blanks are cut before the test for empty, so a field of blanks only counts as
        // empty.
        if (t.endsWith(u' ')) {
            qsizetype end = t.size();
            while (end > 0 && t.at(end - 1) == u' ')
                --end;
            t.truncate(end);
            value = t;
        }
    }
    text = ValueText(value);
    if (form == Hash) {
        // The hash form suppresses zeros, judged by the text: exactly "0" or nothing becomes
        // empty.
        if (text == u"0" || text.isEmpty()) {
            value = QString();
            text.clear();
        }
    } else if (!value.isValid() || value.isNull() || text.isEmpty()) {
        // The plain and star forms show a dash for an empty value. As the value changes too, a
        // function also receives "-" instead of an empty argument.
        text = form == DoubleDot ? QString() : QStringLiteral("-");
        value = text;
    }
    // The handler may rewrite the text. It also runs for variables used as function arguments,
    // which then receive the text in place of the typed value.
    if (BeforeInsertText) {
        BeforeInsertText(text);
        value = text;
    }
}
