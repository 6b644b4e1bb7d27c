/*
 * Turns script text into trees of executable nodes by recursive descent, one function per grammar
 * rule. Names are resolved and checked while reading, so a declaration takes effect for the text
 * behind it and there is no second pass. ParseProgram fills a ProgramData with globals, routines
 * and the main block, while ParseExpression returns the tree of a single expression. The Parser
 * object carries the shared state: the token position, the scope of the routine being read, and
 * depth counters for nesting, loops, handlers and constants. Along the way it notes which operands
 * can be read where they are stored. The first error ends the parse with a SyntaxError that
 * carries line and column.
 */
#include "platform/script/Lexer.h"
#include "platform/script/Nodes.h"

#include <algorithm>
#include <optional>

namespace script {

namespace {

// Bounds the recursion and with it the use of the call stack. Statement lists, statements,
// expressions and factors count one level each, so a pair of parentheses costs two: a lone
// expression may hold 99 pairs inside each other, as 2 + 2 * 99 is 200.
constexpr int kMaxNesting = 200;

// What a name inside a routine stands for: a place in the routine's frame and the declared type.
struct LocalSym
{
    int slot;
    TypeKind type;
    // Decides the node: a var parameter is read through VarParamExpr, any other local through
    // LocalExpr.
    bool isVarParam;
};

// The names of the routine being read. It lives on the stack of the parsing function and is
// dropped afterwards; the nodes keep slots, not names. The routine is pointed to, not owned.
struct LocalScope
{
    Routine* routine = nullptr;
    QHash<QString, LocalSym> syms;
    QHash<QString, Value> consts;
    // Grows only. The slot of an exception variable is not given out again after its handler.
    int nextSlot = 0;
    bool isMain = false;
};

// A type as written in a declaration. For an array, kind is the type of the elements.
struct ParsedType
{
    TypeKind kind = TypeKind::Variant;
    QString name;
    qint64 arrayLow = 0;
    // Negative means no array; parseType, InitialValue and the declaration functions test for
    // exactly that.
    qint64 arrayCount = -1;
};

// Reads one text and is then done with. It keeps references to the text and the program, so both
// must outlive it.
class Parser
{
public:
    // The environment is dereferenced here, so prog.env must be set. Unknown names go to the
    // resolver for a lone expression in any case, for a program only when its options ask for it.
    Parser(const QString& text, ProgramData& prog, bool exprMode)
        : m_text(text), m_toks(Tokenize(text)), m_prog(prog), m_env(*prog.env), m_exprMode(exprMode),
          m_resolverNames(exprMode || prog.options.unknownNamesToResolver)
    {
    }

    void parseProgram();
    ExprPtr parseLoneExpression();

private:
    // --- tokens
    const Token& cur() const { return m_toks[m_pos]; }
    // Looking past the end gives the last token, so callers need no length check.
    const Token& peek(int n = 1) const { return m_toks[std::min(m_pos + n, m_toks.size() - 1)]; }
    bool at(Tok t) const { return cur().type == t; }
    void next()
    {
        // Stays on the last token, so cur() remains valid however often a rule moves on at the end
        // of the text.
        if (m_pos + 1 < m_toks.size()) ++m_pos;
    }
    // Consumes the token only if it fits. Optional parts of the grammar are built on this, as a
    // refusal leaves the position unchanged.
    bool accept(Tok t)
    {
        if (!at(t)) return false;
        next();
        return true;
    }
    [[noreturn]] void failAt(const Token& t, const QString& msg) const
    {
        throw SyntaxError{msg, t.line, t.column};
    }
    [[noreturn]] void expected(const QString& what) const
    {
        failAt(
            cur(),
            QStringLiteral("Syntaxfehler: %1 erwartet, aber %2 gefunden").arg(what, TokenDescription(cur())));
    }
    void expect(Tok t, const char* what)
    {
        if (!accept(t)) expected(QStringLiteral("\"%1\"").arg(QLatin1String(what)));
    }
    QString expectIdent()
    {
        // Words that are reserved but unsupported get their own message instead of a puzzling
        // "identifier expected". The spelling of the script is returned; callers that look names
        // up use the token's lower form.
        if (!at(Tok::Ident)) {
            if (at(Tok::KwUnsupported)) unsupported();
            expected(QStringLiteral("Bezeichner"));
        }
        QString s = cur().text;
        next();
        return s;
    }
    [[noreturn]] void unsupported() const
    {
        failAt(cur(), QStringLiteral("\"%1\" wird von der Skriptsprache nicht unterstützt").arg(cur().text));
    }
    // Counts one level of nesting as long as the object lives, so each way out of a parsing
    // function gives the level back.
    struct Nest
    {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser)
        {
            if (++p.m_depth > kMaxNesting) p.failAt(p.cur(), QStringLiteral("Zu tief verschachtelt"));
        }
        ~Nest() { --p.m_depth; }
    };

    // Creates a node with its place in the text for error messages. Statements carry a line only,
    // hence the compile-time test before the column is set.
    template <class T> std::unique_ptr<T> node(const Token& t)
    {
        auto n = std::make_unique<T>();
        n->line = t.line;
        if constexpr (std::is_base_of_v<Expr, T>) n->column = t.column;
        return n;
    }

    // --- declarations
    void checkFreeName(const Token& t, const QString& lower, bool local);
    ParsedType parseType();
    void parseVarSection(bool global);
    void parseConstSection(bool global);
    void parseRoutine();
    void parseParams(Signature& sig);
    Value evalConstant(Expr& e, const Token& at);

    // --- statements
    StmtPtr parseStatement();
    std::unique_ptr<BlockStmt> parseStatementList(std::initializer_list<Tok> enders);
    std::unique_ptr<BlockStmt> parseCompound();
    StmtPtr parseIf();
    StmtPtr parseCase();
    StmtPtr parseFor();
    StmtPtr parseWhile();
    StmtPtr parseRepeat();
    StmtPtr parseTry();
    StmtPtr parseRaise();
    StmtPtr parseExit(const Token& t);

    // --- expressions
    ExprPtr parseExpr();
    ExprPtr parseSimple();
    ExprPtr parseTerm();
    ExprPtr parseFactor();
    std::unique_ptr<SetExpr> parseSet();
    ExprPtr parseDesignator();
    ExprPtr parseIdentifier();
    ExprPtr parseSuffixes(ExprPtr e);
    std::vector<ExprPtr> parseArgs(QStringList* texts = nullptr);
    void checkVarArgs(const std::vector<ExprPtr>& args, const std::vector<ParamInfo>& params);
    ExprPtr makeBinary(const Token& t, BinOp op, ExprPtr l, ExprPtr r);
    ExprPtr joinedTexts(ExprPtr e);

    // Needs a scope. The frame size follows the highest slot given out, so a function with two
    // parameters, its result and one local takes slots 0 to 3 and a frame of 4.
    int newLocalSlot()
    {
        const int s = m_scope->nextSlot++;
        if (m_scope->nextSlot > m_scope->routine->frameSize) m_scope->routine->frameSize = m_scope->nextSlot;
        return s;
    }

    // Needed beyond tokenizing: routine declarations and the argument texts of fallback calls are
    // cut from it.
    const QString& m_text;
    // Not changed after construction, which is why the parsing functions may hold references to
    // tokens while they read on.
    std::vector<Token> m_toks;
    size_t m_pos = 0;
    ProgramData& m_prog;
    const Environment& m_env;
    bool m_exprMode;
    bool m_resolverNames;
    // Null while declarations at program level are read, otherwise the scope of the routine, main
    // block or lone expression.
    LocalScope* m_scope = nullptr;
    int m_depth = 0;
    // Loops around the current statement; at 0 break and continue are refused.
    int m_loopDepth = 0;
    // Except blocks around the current statement; at 0 a raise without a value is refused.
    int m_handlerDepth = 0;
    int m_constDepth = 0;           // > 0 while a constant is read: only literals, constants, built-ins
    std::vector<Token> m_argStarts; // first tokens of the arguments parseArgs read last
    // A counter instead of a flag keeps nested uses right, and it is taken back on an error as
    // well. The arguments of built-in calls are read under the same count, so a variable cannot
    // slip in through them.
    ExprPtr parseConstantExpr()
    {
        ++m_constDepth;
        try {
            ExprPtr e = parseExpr();
            --m_constDepth;
            return e;
        } catch (...) {
            --m_constDepth;
            throw;
        }
    }
    // Called for variables, routines, host objects and host functions. The fallback and resolver
    // branches of parseIdentifier test the counter themselves.
    void checkNotInConstant(const Token& t) const
    {
        if (m_constDepth > 0)
            failAt(t, QStringLiteral("Konstanter Ausdruck erwartet: \"%1\" ist kein konstanter Wert").arg(t.text));
    }
    // Gives the place for an error about argument i. It fits only directly after parseArgs, before
    // another argument list is read.
    const Token& argStart(size_t i) const { return i < m_argStarts.size() ? m_argStarts[i] : cur(); }
};

// The value a variable or array element starts with. Char starts as an empty text, while Object
// and Variant start as Empty.
Value initialValue(TypeKind t)
{
    switch (t) {
    case TypeKind::Integer:
        return Value::integer(0);
    case TypeKind::Double:
        return Value::real(0);
    case TypeKind::Currency:
        return Value::currency(Currency());
    case TypeKind::Boolean:
        return Value::boolean(false);
    case TypeKind::String:
    case TypeKind::Char:
        return Value::string(QString());
    case TypeKind::Date:
        return Value::date(0);
    default:
        return Value();
    }
}

// A plain variable or constant: reading it runs nothing.
bool isPlainRead(const Expr& e)
{
    return dynamic_cast<const ConstExpr*>(&e) || dynamic_cast<const LocalExpr*>(&e) ||
           dynamic_cast<const GlobalExpr*>(&e) || dynamic_cast<const VarParamExpr*>(&e);
}

// Whether evaluating the expression can change no variable: no call of a script routine or the host,
// no built-in with var parameters, no question to the instance's callbacks.
bool isPure(const Expr& e)
{
    if (isPlainRead(e)) return true;
    if (auto* u = dynamic_cast<const UnaryExpr*>(&e)) return isPure(*u->operand);
    if (auto* b = dynamic_cast<const BinaryExpr*>(&e)) return isPure(*b->left) && isPure(*b->right);
    // The chain holds the same operands, so asking it covers them all.
    if (auto* c = dynamic_cast<const ConcatExpr*>(&e)) return isPure(*c->chain);
    if (auto* c = dynamic_cast<const BuiltinCallExpr*>(&e)) {
        // A var parameter lets the built-in write to a variable of the caller.
        if (c->builtin->varMask) return false;
        for (const ExprPtr& a : c->args)
            if (!isPure(*a)) return false;
        return true;
    }
    // Nodes not named above count as impure. That costs a shortcut but keeps the result right, so
    // a new node type can be left out here until it is known to be harmless.
    return false;
}

// Compares places, not names. Nodes of different classes count as different, even where a var
// parameter might refer to the other variable.
bool sameVariable(const Expr& a, const Expr& b)
{
    if (auto* x = dynamic_cast<const LocalExpr*>(&a)) {
        auto* y = dynamic_cast<const LocalExpr*>(&b);
        return y && y->slot == x->slot;
    }
    if (auto* x = dynamic_cast<const GlobalExpr*>(&a)) {
        auto* y = dynamic_cast<const GlobalExpr*>(&b);
        return y && y->index == x->index;
    }
    if (auto* x = dynamic_cast<const VarParamExpr*>(&a)) {
        auto* y = dynamic_cast<const VarParamExpr*>(&b);
        return y && y->slot == x->slot;
    }
    return false;
}

// The right operands of "target + a + b ..." when value is such a chain on the target variable itself
// and the variable's type keeps a text as it is; else nothing.
std::vector<const Expr*> appendedParts(const Expr& target, const Expr& value)
{
    if (!HasType(Kind::String, target.declaredType())) return {};
    if (auto* c = dynamic_cast<const ConcatExpr*>(&value)) {
        if (!sameVariable(target, *c->operands.front())) return {};
        return std::vector<const Expr*>(c->operands.begin() + 1, c->operands.end());
    }
    std::vector<const Expr*> parts;
    const Expr* e = &value;
    // Walks down the left side of the additions. The last operand is met first, which is why the
    // list is reversed afterwards. What remains in e is the leftmost operand, and it must be the
    // target.
    while (true) {
        auto* b = dynamic_cast<const BinaryExpr*>(e);
        if (!b || b->op != BinOp::Add) break;
        parts.push_back(b->right.get());
        e = b->left.get();
    }
    if (parts.empty() || !sameVariable(target, *e)) return {};
    std::reverse(parts.begin(), parts.end());
    return parts;
}

// A block of one statement runs as that statement: the same flow, the same line on an error (the inner
// statement's), one dispatch less.
StmtPtr unwrapped(std::unique_ptr<BlockStmt> block)
{
    // An empty block stays a block, so callers get a statement in any case.
    if (block->body.size() == 1) return std::move(block->body.front());
    return block;
}

// The nodes that may stand alone as a statement. Member and index access belong to them, because a
// method can be called without parentheses.
bool isCallNode(const Expr* e)
{
    return dynamic_cast<const ScriptCallExpr*>(e) || dynamic_cast<const NativeCallExpr*>(e) ||
           dynamic_cast<const BuiltinCallExpr*>(e) || dynamic_cast<const MemberExpr*>(e) ||
           dynamic_cast<const FallbackCallExpr*>(e) || dynamic_cast<const IndexExpr*>(e);
}

} // namespace

// Tells where the value of a constant or plain variable is stored, so that it can be used there
// without evaluating the node. For any other node the default InPlace is returned.
InPlace InPlaceOf(const Expr& e)
{
    InPlace p;
    if (auto* c = dynamic_cast<const ConstExpr*>(&e)) {
        p.where = InPlace::Constant;
        // Points into the node itself, which must outlive the result. Moving the owning pointer
        // does not move the node.
        p.constant = &c->value;
    } else if (auto* l = dynamic_cast<const LocalExpr*>(&e)) {
        p.where = InPlace::Local;
        p.slot = l->slot;
    } else if (auto* g = dynamic_cast<const GlobalExpr*>(&e)) {
        p.where = InPlace::Global;
        p.slot = g->index;
    } else if (auto* v = dynamic_cast<const VarParamExpr*>(&e)) {
        p.where = InPlace::VarParam;
        p.slot = v->slot;
    }
    return p;
}

// Creates a new array on each call, so two variables do not start out sharing their elements. For
// array[3..5] of Integer the low bound is 3 and there are three items of 0.
Value InitialValue(const LocalInit& init)
{
    if (init.arrayCount < 0) return initialValue(init.type);
    auto a = std::make_shared<ArrayData>();
    a->low = init.arrayLow;
    a->items.assign(size_t(init.arrayCount), initialValue(init.type));
    return Value::array(std::move(a));
}

// Looks at one level only, so a local may hide a global of the same name. The caller passes the
// lower-case name, since case does not count. Local constants stand in a table of their own that
// parseConstSection checks itself.
void Parser::checkFreeName(const Token& t, const QString& lower, bool local)
{
    const bool taken = local ? m_scope->syms.contains(lower) : m_prog.globals.contains(lower);
    if (taken) failAt(t, QStringLiteral("Bezeichner doppelt deklariert: \"%1\"").arg(t.text));
}

ParsedType Parser::parseType()
{
    ParsedType pt;
    if (accept(Tok::KwArray)) {
        const Token& bt = cur();
        if (!accept(Tok::LBracket))
            failAt(bt, QStringLiteral(
                           "Nur Arrays mit festen Grenzen werden unterstützt, etwa array[1..10] of Integer"));
        auto lo = parseConstantExpr();
        expect(Tok::DotDot, "..");
        auto hi = parseConstantExpr();
        expect(Tok::RBracket, "]");
        expect(Tok::KwOf, "of");
        // The bounds are constants and are calculated right away, so the size is known before the
        // script runs.
        const qint64 l = evalConstant(*lo, bt).toInt();
        const qint64 h = evalConstant(*hi, bt).toInt();
        // At most 1000000 elements: 0..999999 is accepted, 0..1000000 is not.
        if (h < l || h - l >= 1000000) failAt(bt, QStringLiteral("Ungültige Array-Grenzen"));
        const ParsedType elem = parseType();
        if (elem.arrayCount >= 0)
            failAt(bt, QStringLiteral("Mehrdimensionale Arrays werden nicht unterstützt"));
        // Takes over the kind of the element and adds the bounds: array[1..10] gets low 1 and
        // count 10.
        pt = elem;
        pt.arrayLow = l;
        pt.arrayCount = h - l + 1;
        pt.name = QStringLiteral("array[%1..%2] of %3").arg(l).arg(h).arg(elem.name);
        return pt;
    }
    const Token& t = cur();
    const QString name = expectIdent();
    bool known = false;
    pt.kind = TypeKindFromName(name.toLower(), &known);
    pt.name = name;
    if (!known) {
        // A name that is no built-in type may still be a class of the host; its variables are then
        // of type Object.
        if (m_env.findClass(name))
            pt.kind = TypeKind::Object;
        else
            failAt(t, QStringLiteral("Unbekannter Typ: \"%1\"").arg(name));
    }
    return pt;
}

// Runs the tree while parsing, on an instance that has nothing but the program behind it.
// Variables have no storage there and are refused. A failing calculation such as 1 div 0 becomes a
// syntax error at the given token.
Value Parser::evalConstant(Expr& e, const Token& at)
{
    InstanceData dummy;
    dummy.program = &m_prog;
    Ctx ctx;
    ctx.inst = &dummy;
    try {
        if (dynamic_cast<GlobalExpr*>(&e) || dynamic_cast<LocalExpr*>(&e))
            failAt(at, QStringLiteral("Konstanter Ausdruck erwartet"));
        return e.eval(ctx);
    } catch (const ScriptError& err) {
        failAt(at, QStringLiteral("Konstanter Ausdruck erwartet: %1").arg(err.message()));
    }
}

void Parser::parseVarSection(bool global)
{
    while (at(Tok::Ident)) {
        // The names are collected first because their common type follows behind the colon.
        std::vector<Token> names;
        names.push_back(cur());
        next();
        while (accept(Tok::Comma)) {
            if (!at(Tok::Ident)) expected(QStringLiteral("Bezeichner"));
            names.push_back(cur());
            next();
        }
        expect(Tok::Colon, ":");
        const ParsedType pt = parseType();
        if (at(Tok::Eq)) failAt(cur(), QStringLiteral("Anfangswerte von Variablen werden nicht unterstützt"));
        expect(Tok::Semi, ";");
        for (const Token& n : names) {
            checkFreeName(n, n.lower, !global);
            LocalInit init{0, pt.kind, pt.arrayLow, pt.arrayCount};
            // An array variable is accessed as Variant: it holds one array value, and pt.kind
            // describes just its elements.
            const TypeKind access = pt.arrayCount >= 0 ? TypeKind::Variant : pt.kind;
            if (global) {
                // Globals are numbered across all var sections, and each gets its initial value
                // entry under the same index.
                init.slot = m_prog.globalCount++;
                m_prog.globals.insert(n.lower, GlobalSymbol{GlobalSymbol::Variable, init.slot, access});
                m_prog.globalInits.push_back(init);
                m_prog.variableInfo.push_back(VariableInfo{n.text, pt.name, false});
            } else {
                // Locals get a frame slot, and the initial value is noted in the routine for that
                // slot.
                init.slot = newLocalSlot();
                m_scope->syms.insert(n.lower, LocalSym{init.slot, access, false});
                m_scope->routine->inits.push_back(init);
            }
        }
    }
}

void Parser::parseConstSection(bool global)
{
    while (at(Tok::Ident)) {
        // The name is entered after its value has been read, so a constant can build on earlier
        // ones but not on itself.
        const Token name = cur();
        next();
        QString typeName;
        TypeKind type = TypeKind::Variant;
        if (accept(Tok::Colon)) {
            const ParsedType pt = parseType();
            if (pt.arrayCount >= 0) failAt(name, QStringLiteral("Array-Konstanten werden nicht unterstützt"));
            type = pt.kind;
            typeName = pt.name;
        }
        expect(Tok::Eq, "=");
        const Token& vt = cur();
        auto e = parseConstantExpr();
        // Converted to the declared type once, here. Without a type the target is Variant, and the
        // type name shown is taken from the value.
        Value v = Coerce(evalConstant(*e, vt), type);
        expect(Tok::Semi, ";");
        if (typeName.isEmpty()) typeName = v.typeName();
        if (global) {
            checkFreeName(name, name.lower, false);
            m_prog.globals.insert(name.lower,
                                  GlobalSymbol{GlobalSymbol::Constant, int(m_prog.constants.size()), type});
            // The index entered in globals above is the size before this push, so the two lines
            // must stay in this order.
            m_prog.constants.push_back(v);
            m_prog.variableInfo.push_back(VariableInfo{name.text, typeName, true});
        } else {
            checkFreeName(name, name.lower, true);
            if (m_scope->consts.contains(name.lower))
                failAt(name, QStringLiteral("Bezeichner doppelt deklariert: \"%1\"").arg(name.text));
            // Kept only in the parser's scope: each use becomes a ConstExpr holding the value, and
            // the finished routine has no trace of the name.
            m_scope->consts.insert(name.lower, v);
        }
    }
}

void Parser::parseParams(Signature& sig)
{
    // A routine without parentheses and one with empty parentheses are both accepted as having no
    // parameters.
    if (!accept(Tok::LParen)) return;
    if (accept(Tok::RParen)) return;
    while (true) {
        bool isVar = false, isConst = false;
        if (accept(Tok::KwVar))
            isVar = true;
        else if (accept(Tok::KwConst))
            isConst = true;
        else if (at(Tok::Ident) && cur().lower == QLatin1String("out")) {
            // "out" is an ordinary identifier to the lexer, so it is recognised by its text, and
            // it is treated like var.
            isVar = true;
            next();
        }
        std::vector<Token> names;
        if (!at(Tok::Ident)) expected(QStringLiteral("Parametername"));
        names.push_back(cur());
        next();
        while (accept(Tok::Comma)) {
            if (!at(Tok::Ident)) expected(QStringLiteral("Parametername"));
            names.push_back(cur());
            next();
        }
        ParsedType pt;
        if (accept(Tok::Colon)) {
            if (at(Tok::KwArray))
                failAt(cur(), QStringLiteral("Array-Parameter werden nicht unterstützt; Variant verwenden"));
            pt = parseType();
        } else if (!isVar && !isConst) {
            // Only var and const parameters may go without a type; they are then Variant, the
            // default of ParsedType.
            expected(QStringLiteral("\":\""));
        } else {
            pt.name = QStringLiteral("Variant");
        }
        if (at(Tok::Eq)) failAt(cur(), QStringLiteral("Vorgabewerte für Parameter werden nicht unterstützt"));
        for (const Token& n : names) {
            // Names are added one at a time, so this also finds a repetition within one group such
            // as (a, a: Integer).
            for (const ParamInfo& p : sig.params)
                if (p.lower == n.lower)
                    failAt(n, QStringLiteral("Bezeichner doppelt deklariert: \"%1\"").arg(n.text));
            sig.params.push_back(ParamInfo{n.text, n.lower, pt.kind, pt.name, isVar, isConst});
        }
        if (accept(Tok::RParen)) break;
        expect(Tok::Semi, ";");
    }
}

// Reads the header, enters the routine in the program and only then reads the local declarations
// and the body. The scope exists from the parameters to the final semicolon.
void Parser::parseRoutine()
{
    const Token start = cur();
    const bool isFunction = at(Tok::KwFunction);
    next();
    if (m_scope) failAt(start, QStringLiteral("Verschachtelte Routinen werden nicht unterstützt"));
    const Token nameTok = cur();
    auto routine = std::make_unique<Routine>();
    routine->sig.name = expectIdent();
    routine->sig.lower = nameTok.lower;
    routine->sig.isFunction = isFunction;
    routine->line = start.line;
    checkFreeName(nameTok, nameTok.lower, false);
    parseParams(routine->sig);
    if (isFunction) {
        expect(Tok::Colon, ":");
        const ParsedType pt = parseType();
        if (pt.arrayCount >= 0)
            failAt(nameTok, QStringLiteral("Array-Ergebnisse werden nicht unterstützt; Variant verwenden"));
        routine->sig.resultType = pt.kind;
        routine->sig.resultTypeName = pt.name;
    }
    expect(Tok::Semi, ";");
    // The token before the current one is the semicolon just read, so the text runs from the
    // keyword up to but without it, with line breaks and runs of spaces reduced to one space.
    routine->sig.declaration = m_text.mid(start.offset, m_toks[m_pos - 1].offset - start.offset).simplified();

    LocalScope scope;
    scope.routine = routine.get();
    m_scope = &scope;
    for (const ParamInfo& p : routine->sig.params) {
        // Parameters take the slots from 0 in their written order, ahead of the result and the
        // locals.
        const int slot = newLocalSlot();
        scope.syms.insert(p.lower, LocalSym{slot, p.type, p.isVar});
        if (p.isVar) routine->hasVarParams = true;
        if (!p.isVar && p.type != TypeKind::Variant && p.type != TypeKind::Object)
            routine->typedParams.emplace_back(slot, p.type);
    }
    if (isFunction) {
        // The result is a local variable named "result", so scripts read and set it like any
        // other. Exit with a value and assignment to the function's name use the same slot.
        routine->resultSlot = newLocalSlot();
        scope.syms.insert(QStringLiteral("result"),
                          LocalSym{routine->resultSlot, routine->sig.resultType, false});
    }
    const int index = int(m_prog.routines.size());
    // Entered before the body is read, so the routine can call itself. Routines further down are
    // not yet known at this point.
    m_prog.globals.insert(routine->sig.lower,
                          GlobalSymbol{GlobalSymbol::Routine, index, routine->sig.resultType});
    m_prog.routineByName.insert(routine->sig.lower, index);
    // Ownership moves to the program on the next line. The routine itself stays where it is, even
    // when the vector grows.
    Routine* r = routine.get();
    m_prog.routines.push_back(std::move(routine));

    while (true) {
        if (accept(Tok::KwVar))
            parseVarSection(false);
        else if (accept(Tok::KwConst))
            parseConstSection(false);
        else if (at(Tok::KwProcedure) || at(Tok::KwFunction))
            failAt(cur(), QStringLiteral("Verschachtelte Routinen werden nicht unterstützt"));
        else
            break;
    }
    if (!at(Tok::KwBegin)) {
        if (at(Tok::KwUnsupported)) unsupported();
        expected(QStringLiteral("\"begin\""));
    }
    r->body = unwrapped(parseCompound());
    expect(Tok::Semi, ";");
    // The scope ends with this function, so the pointer must not survive it. A value left here
    // would also make the next routine look nested.
    m_scope = nullptr;
}

void Parser::parseProgram()
{
    // The program header is optional, and its name is read but not kept.
    if (accept(Tok::KwProgram)) {
        expectIdent();
        expect(Tok::Semi, ";");
    }
    auto main = std::make_unique<Routine>();
    main->sig.name = QStringLiteral("main");
    while (true) {
        if (accept(Tok::KwVar))
            parseVarSection(true);
        else if (accept(Tok::KwConst)) {
            LocalScope* saved = m_scope;
            parseConstSection(true);
            m_scope = saved;
        } else if (at(Tok::KwProcedure) || at(Tok::KwFunction))
            parseRoutine();
        else
            break;
    }
    if (at(Tok::KwUnsupported)) unsupported();
    if (at(Tok::End)) {
        m_prog.mainRoutine = std::move(main);
        return; // a text of declarations only has an empty main block
    }
    if (!at(Tok::KwBegin)) expected(QStringLiteral("\"begin\""));
    // The main block needs a scope as well, since exception variables in it take slots of the main
    // routine's frame. Its variables are the globals.
    LocalScope scope;
    scope.routine = main.get();
    scope.isMain = true;
    main->line = cur().line;
    m_scope = &scope;
    main->body = unwrapped(parseCompound());
    m_scope = nullptr;
    // Reading ends with the dot; text behind it is not looked at.
    expect(Tok::Dot, ".");
    m_prog.mainRoutine = std::move(main);
}

// Sets up a routine and scope for the time of reading only. Expressions declare nothing and take
// no slots, so the returned tree does not depend on either.
ExprPtr Parser::parseLoneExpression()
{
    auto main = std::make_unique<Routine>();
    LocalScope scope;
    scope.routine = main.get();
    scope.isMain = true;
    m_scope = &scope;
    ExprPtr e = parseExpr();
    // The whole text must be one expression, so "1 2" is refused rather than read as 1.
    if (!at(Tok::End)) expected(QStringLiteral("Ende des Ausdrucks"));
    m_scope = nullptr;
    return e;
}

// --- statements

std::unique_ptr<BlockStmt> Parser::parseCompound()
{
    expect(Tok::KwBegin, "begin");
    auto b = parseStatementList({Tok::KwEnd});
    expect(Tok::KwEnd, "end");
    return b;
}

// Reads up to one of the given end tokens and leaves that token to the caller, who knows which one
// it must be.
std::unique_ptr<BlockStmt> Parser::parseStatementList(std::initializer_list<Tok> enders)
{
    Nest nest(*this);
    auto block = node<BlockStmt>(cur());
    auto isEnder = [&] {
        for (Tok t : enders)
            if (at(t)) return true;
        return false;
    };
    while (true) {
        if (isEnder()) break;
        // An empty statement comes back as null and is dropped, so "a; ; b" gives two statements.
        if (StmtPtr s = parseStatement()) block->body.push_back(std::move(s));
        // Asked again here because the last statement needs no semicolon before the end token.
        if (isEnder()) break;
        if (!accept(Tok::Semi)) {
            QStringList names;
            for (Tok t : enders)
                names << (t == Tok::KwEnd       ? QStringLiteral("\"end\"")
                          : t == Tok::KwUntil   ? QStringLiteral("\"until\"")
                          : t == Tok::KwExcept  ? QStringLiteral("\"except\"")
                          : t == Tok::KwFinally ? QStringLiteral("\"finally\"")
                                                : QStringLiteral("\"else\""));
            expected(QStringLiteral("\";\""));
        }
    }
    return block;
}

// Returns null for an empty statement and leaves the token that ended it. Callers must therefore
// expect a missing body, as in "if a then ;".
StmtPtr Parser::parseStatement()
{
    Nest nest(*this);
    const Token& t = cur();
    switch (t.type) {
    case Tok::KwBegin:
        return unwrapped(parseCompound());
    case Tok::KwIf:
        return parseIf();
    case Tok::KwCase:
        return parseCase();
    case Tok::KwFor:
        return parseFor();
    case Tok::KwWhile:
        return parseWhile();
    case Tok::KwRepeat:
        return parseRepeat();
    case Tok::KwTry:
        return parseTry();
    case Tok::KwRaise:
        return parseRaise();
    case Tok::Semi:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwElse:
    case Tok::KwExcept:
    case Tok::KwFinally:
        return nullptr;
    case Tok::KwUnsupported:
        unsupported();
    case Tok::Ident:
        break;
    default:
        failAt(t, QStringLiteral("Ungültige Anweisung"));
    }
    // "exit", "break" and "continue" are plain identifiers, not reserved words. A local variable
    // or a global declared under such a name takes precedence.
    const bool shadowed = m_scope && m_scope->syms.contains(t.lower);
    if (!shadowed && !m_prog.globals.contains(t.lower)) {
        if (t.lower == QLatin1String("exit")) return parseExit(t);
        if (t.lower == QLatin1String("break") || t.lower == QLatin1String("continue")) {
            if (m_loopDepth == 0) failAt(t, QStringLiteral("\"%1\" außerhalb einer Schleife").arg(t.text));
            next();
            auto s =
                std::make_unique<JumpStmt>(t.lower == QLatin1String("break") ? Flow::Break : Flow::Continue);
            s->line = t.line;
            return s;
        }
    }
    // assignment to the function's own name sets its result
    if (m_scope && m_scope->routine->sig.isFunction && t.lower == m_scope->routine->sig.lower &&
        peek().type == Tok::Assign && !shadowed) {
        next();
        next();
        auto s = node<AssignStmt>(t);
        // Elsewhere the function's own name is a call, so this case must be caught before
        // parseDesignator would build one.
        s->target =
            std::make_unique<LocalExpr>(m_scope->routine->resultSlot, m_scope->routine->sig.resultType);
        s->value = parseExpr();
        return s;
    }
    // Assignment and call begin alike. The left side is read first, and the next token then
    // decides which of the two it is.
    ExprPtr target = parseDesignator();
    if (at(Tok::Assign)) {
        const Token& a = cur();
        if (!target->assignable()) failAt(a, QStringLiteral("Dem Ausdruck kann nichts zugewiesen werden"));
        next();
        ExprPtr value = parseExpr();
        // Has to look at target and value before both are moved into the statement. A match turns
        // s := s + x into an append to s instead of building the whole text anew.
        if (std::vector<const Expr*> parts = appendedParts(*target, *value); !parts.empty()) {
            auto s = node<AppendStmt>(t);
            // Reading the parts where they are stored is allowed only if evaluating none of them
            // can change a variable; otherwise a later part could alter an earlier one, and
            // inPlace stays empty.
            s->partsPure = std::all_of(parts.begin(), parts.end(), [](const Expr* e) { return isPure(*e); });
            if (s->partsPure)
                for (const Expr* e : parts)
                    s->inPlace.push_back(InPlaceOf(*e));
            s->target = std::move(target);
            s->value = std::move(value);
            // The parts point into the tree owned by value, so the statement must keep value as
            // well.
            s->parts = std::move(parts);
            return s;
        }
        auto s = node<AssignStmt>(t);
        s->variable = InPlaceOf(*target);
        s->type = target->declaredType();
        s->target = std::move(target);
        s->value = std::move(value);
        return s;
    }
    // A lone variable or calculation does nothing and is refused. "x = 5" gets the hint that ":="
    // was expected, because reading stops before the equals sign.
    if (!isCallNode(target.get())) {
        if (at(Tok::Eq)) expected(QStringLiteral("\":=\""));
        failAt(cur().type == Tok::End ? t : cur(), QStringLiteral("Ungültiger Ausdruck"));
    }
    auto s = node<ExprStmt>(t);
    s->expr = std::move(target);
    return s;
}

StmtPtr Parser::parseExit(const Token& t)
{
    next();
    auto s = node<ExitStmt>(t);
    if (accept(Tok::LParen)) {
        // The value goes into the function's result slot, which procedures and the main block do
        // not have.
        if (!m_scope || !m_scope->routine->sig.isFunction)
            failAt(t, QStringLiteral("Exit mit Wert ist nur in Funktionen erlaubt"));
        s->value = parseExpr();
        s->resultSlot = m_scope->routine->resultSlot;
        s->resultType = m_scope->routine->sig.resultType;
        expect(Tok::RParen, ")");
    }
    return s;
}

StmtPtr Parser::parseIf()
{
    auto s = node<IfStmt>(cur());
    next();
    s->cond = parseExpr();
    expect(Tok::KwThen, "then");
    s->then = parseStatement();
    // The innermost if sees the else first, so in "if a then if b then x else y" the else belongs
    // to "if b".
    if (accept(Tok::KwElse)) s->otherwise = parseStatement();
    return s;
}

StmtPtr Parser::parseCase()
{
    auto s = node<CaseStmt>(cur());
    next();
    s->selector = parseExpr();
    expect(Tok::KwOf, "of");
    // "otherwise" is recognised by its text and means the same as else, so it cannot begin a
    // label.
    while (!at(Tok::KwElse) && !at(Tok::KwEnd) &&
           !(at(Tok::Ident) && cur().lower == QLatin1String("otherwise"))) {
        CaseBranch b;
        do {
            SetElement el;
            const Token& lt = cur();
            // Labels are calculated while parsing and stored as constants. "1, 3..5:" gives two
            // elements, the first without a high value.
            el.low = std::make_unique<ConstExpr>(evalConstant(*parseConstantExpr(), lt));
            if (accept(Tok::DotDot)) el.high = std::make_unique<ConstExpr>(evalConstant(*parseConstantExpr(), lt));
            b.labels.push_back(std::move(el));
        } while (accept(Tok::Comma));
        expect(Tok::Colon, ":");
        b.body = parseStatement();
        s->branches.push_back(std::move(b));
        // The semicolon may be missing before else or end. Without one no further branch can
        // follow.
        if (!accept(Tok::Semi)) break;
    }
    if (accept(Tok::KwElse) ||
        (at(Tok::Ident) && cur().lower == QLatin1String("otherwise") && (next(), true)))
        s->otherwise = parseStatementList({Tok::KwEnd});
    expect(Tok::KwEnd, "end");
    return s;
}

StmtPtr Parser::parseFor()
{
    auto s = node<ForStmt>(cur());
    next();
    const Token& vt = cur();
    if (!at(Tok::Ident)) expected(QStringLiteral("Bezeichner"));
    s->var = parseIdentifier();
    // Only locals and globals will do as counter. Var parameters are refused here, and for an
    // element such as a[i] the missing ":=" is reported, since no suffixes are read.
    if (!dynamic_cast<LocalExpr*>(s->var.get()) && !dynamic_cast<GlobalExpr*>(s->var.get()))
        failAt(vt, QStringLiteral("Die Zählvariable muss eine einfache Variable sein"));
    expect(Tok::Assign, ":=");
    s->from = parseExpr();
    if (accept(Tok::KwDownto))
        s->down = true;
    else
        expect(Tok::KwTo, "to");
    s->to = parseExpr();
    expect(Tok::KwDo, "do");
    // Raised around the body only; the loop's bounds are expressions and cannot hold a break.
    ++m_loopDepth;
    s->body = parseStatement();
    --m_loopDepth;
    return s;
}

StmtPtr Parser::parseWhile()
{
    auto s = node<WhileStmt>(cur());
    next();
    s->cond = parseExpr();
    expect(Tok::KwDo, "do");
    ++m_loopDepth;
    s->body = parseStatement();
    --m_loopDepth;
    return s;
}

StmtPtr Parser::parseRepeat()
{
    auto s = node<RepeatStmt>(cur());
    next();
    ++m_loopDepth;
    auto body = parseStatementList({Tok::KwUntil});
    --m_loopDepth;
    // repeat and until already enclose the statements, so the list is taken over without its
    // block.
    s->body = std::move(body->body);
    expect(Tok::KwUntil, "until");
    s->cond = parseExpr();
    return s;
}

StmtPtr Parser::parseTry()
{
    const Token& t = cur();
    next();
    // Whether this is try-finally or try-except shows only at the token that ends the body.
    auto body = parseStatementList({Tok::KwExcept, Tok::KwFinally});
    if (accept(Tok::KwFinally)) {
        auto s = node<TryFinallyStmt>(t);
        s->body = std::move(body);
        s->finally = parseStatementList({Tok::KwEnd});
        expect(Tok::KwEnd, "end");
        return s;
    }
    expect(Tok::KwExcept, "except");
    auto s = node<TryExceptStmt>(t);
    s->body = std::move(body);
    // Counts for handlers and the else part, but not for a finally block, so a raise without a
    // value is refused there unless an outer except block surrounds it.
    ++m_handlerDepth;
    // "on" is an identifier to the lexer. As the first word of the except block it means that
    // handlers follow; otherwise the whole block becomes the otherwise part.
    if (at(Tok::Ident) && cur().lower == QLatin1String("on")) {
        s->hasHandlers = true;
        while (at(Tok::Ident) && cur().lower == QLatin1String("on")) {
            next();
            ExceptHandler h;
            Token classTok = cur();
            QString varLower;
            Token varTok;
            // The colon tells "on E: EDivByZero do" from "on EDivByZero do". In the first form the
            // class name is two tokens further.
            if (peek().type == Tok::Colon) {
                varTok = cur();
                varLower = cur().lower;
                next();
                next();
                classTok = cur();
            }
            const QString className = expectIdent();
            const HostClass* cls = m_env.findClass(className);
            if (!cls || !cls->inheritsFrom(QStringLiteral("exception")))
                failAt(classTok, QStringLiteral("Unbekannte Exception-Klasse: \"%1\"").arg(className));
            // Stored in lower case, since class names are found regardless of case.
            h.className = classTok.lower;
            expect(Tok::KwDo, "do");
            std::optional<LocalSym> saved;
            if (!varLower.isEmpty()) {
                // The variable gets a slot of its own and is visible in this handler only. A local
                // of the same name is set aside and put back afterwards, so code behind the
                // handler means the old variable again.
                h.slot = newLocalSlot();
                if (m_scope->syms.contains(varLower)) saved = m_scope->syms.value(varLower);
                m_scope->syms.insert(varLower, LocalSym{h.slot, TypeKind::Object, false});
            }
            h.body = parseStatement();
            if (!varLower.isEmpty()) {
                if (saved)
                    m_scope->syms.insert(varLower, *saved);
                else
                    m_scope->syms.remove(varLower);
            }
            s->handlers.push_back(std::move(h));
            if (!accept(Tok::Semi)) break;
        }
        if (accept(Tok::KwElse)) s->otherwise = parseStatementList({Tok::KwEnd});
    } else {
        s->otherwise = parseStatementList({Tok::KwEnd});
    }
    --m_handlerDepth;
    expect(Tok::KwEnd, "end");
    return s;
}

StmtPtr Parser::parseRaise()
{
    const Token& t = cur();
    auto s = node<RaiseStmt>(t);
    next();
    // What follows decides: at the end of a statement this raises the current exception again. The
    // check goes by the text, so a routine that is merely called from a handler cannot do it.
    if (at(Tok::Semi) || at(Tok::KwEnd) || at(Tok::KwElse) || at(Tok::KwUntil)) {
        if (m_handlerDepth == 0)
            failAt(t, QStringLiteral("\"raise\" ohne Exception ist nur in einem except-Block erlaubt"));
        return s;
    }
    s->value = parseExpr();
    return s;
}

// --- expressions

ExprPtr Parser::makeBinary(const Token& t, BinOp op, ExprPtr l, ExprPtr r)
{
    auto b = node<BinaryExpr>(t);
    b->op = op;
    // Must be noted before the operands are moved. The right operand is evaluated last, so a plain
    // variable there can be read where it is stored.
    b->inRight = InPlaceOf(*r);
    // The left one may be read in place only if the right one changes nothing. In x + f(), f could
    // assign to x, and the old value of x must count.
    if (isPure(*r)) b->inLeft = InPlaceOf(*l);
    b->left = std::move(l);
    b->right = std::move(r);
    return b;
}

// The lowest level of precedence: comparisons and "in". Below come + - or xor, then * / div mod
// and shl shr, then the signs and not. So "a = 1 and b = 2" reads as (a = (1 and b)) = 2, and
// conditions joined by and need parentheses.
ExprPtr Parser::parseExpr()
{
    Nest nest(*this);
    ExprPtr left = parseSimple();
    while (true) {
        const Token& t = cur();
        BinOp op;
        switch (t.type) {
        case Tok::Eq:
            op = BinOp::Eq;
            break;
        case Tok::Ne:
            op = BinOp::Ne;
            break;
        case Tok::Lt:
            op = BinOp::Lt;
            break;
        case Tok::Le:
            op = BinOp::Le;
            break;
        case Tok::Gt:
            op = BinOp::Gt;
            break;
        case Tok::Ge:
            op = BinOp::Ge;
            break;
        case Tok::KwIn: {
            next();
            auto in = node<InExpr>(t);
            in->value = std::move(left);
            // The set must be written out in brackets at this place; a variable cannot stand for
            // it.
            if (!at(Tok::LBracket))
                failAt(cur(), QStringLiteral("Nach \"in\" wird eine Menge [..] erwartet"));
            in->set = parseSet();
            left = std::move(in);
            continue;
        }
        default:
            return left;
        }
        next();
        // What has been read becomes the left operand, which makes operators of one level group
        // from the left: 10 - 3 - 2 is 5.
        left = makeBinary(t, op, std::move(left), parseSimple());
    }
}

ExprPtr Parser::parseSimple()
{
    ExprPtr left = parseTerm();
    while (true) {
        const Token& t = cur();
        BinOp op;
        switch (t.type) {
        case Tok::Plus:
            op = BinOp::Add;
            break;
        case Tok::Minus:
            op = BinOp::Sub;
            break;
        case Tok::KwOr:
            op = BinOp::Or;
            break;
        case Tok::KwXor:
            op = BinOp::Xor;
            break;
        default:
            // The sum is complete here, so this is the place to see whether it is a chain of
            // texts.
            return joinedTexts(std::move(left));
        }
        next();
        left = makeBinary(t, op, std::move(left), parseTerm());
    }
}

// Wraps a chain of at least three added operands with a text constant among them in a ConcatExpr,
// so it can be joined in one go. The original tree is kept as chain beside the flat operand list.
// Shorter chains and those without a text constant are returned unchanged.
ExprPtr Parser::joinedTexts(ExprPtr e)
{
    std::vector<const Expr*> operands;
    const Expr* x = e.get();
    while (true) {
        auto* b = dynamic_cast<const BinaryExpr*>(x);
        // Stops at the first node that is no addition, which then counts as one operand: a - b +
        // 'x' + c has the operands a - b, 'x' and c.
        if (!b || b->op != BinOp::Add) break;
        operands.push_back(b->right.get());
        x = b->left.get();
    }
    operands.push_back(x);
    if (operands.size() < 3) return e;
    std::reverse(operands.begin(), operands.end());
    const bool hasText = std::any_of(operands.begin(), operands.end(), [](const Expr* o) {
        auto* c = dynamic_cast<const ConstExpr*>(o);
        return c && c->value.kind() == Kind::String;
    });
    if (!hasText) return e;
    auto c = std::make_unique<ConcatExpr>();
    c->line = e->line;
    c->column = e->column;
    c->inPlace.resize(operands.size());
    bool laterPure = true;
    // Goes from the last operand to the first: one may be read in place only if all behind it
    // change nothing. In s + 'x' + f() the call keeps s and 'x' from being read in place.
    for (size_t i = operands.size(); i-- > 0;) {
        if (laterPure) c->inPlace[i] = InPlaceOf(*operands[i]);
        laterPure = laterPure && isPure(*operands[i]);
    }
    // The list points into the tree that chain takes over on the next line, so the two must stay
    // together.
    c->operands = std::move(operands);
    c->chain = std::move(e);
    return c;
}

// "and", "shl" and "shr" bind as tightly as multiplication, unlike "or" and "xor", which stand
// with the sum operators.
ExprPtr Parser::parseTerm()
{
    ExprPtr left = parseFactor();
    while (true) {
        const Token& t = cur();
        BinOp op;
        switch (t.type) {
        case Tok::Star:
            op = BinOp::Mul;
            break;
        case Tok::Slash:
            op = BinOp::Divide;
            break;
        case Tok::KwDiv:
            op = BinOp::IntDiv;
            break;
        case Tok::KwMod:
            op = BinOp::Mod;
            break;
        case Tok::KwAnd:
            op = BinOp::And;
            break;
        case Tok::KwShl:
            op = BinOp::Shl;
            break;
        case Tok::KwShr:
            op = BinOp::Shr;
            break;
        default:
            return left;
        }
        next();
        left = makeBinary(t, op, std::move(left), parseFactor());
    }
}

ExprPtr Parser::parseFactor()
{
    Nest nest(*this);
    const Token& t = cur();
    switch (t.type) {
    case Tok::IntLit:
        next();
        return std::make_unique<ConstExpr>(Value::integer(t.intValue));
    case Tok::RealLit:
        next();
        return std::make_unique<ConstExpr>(Value::real(t.realValue));
    case Tok::StrLit: {
        next();
        auto e = std::make_unique<ConstExpr>(Value::string(t.text));
        // Suffixes may follow a text or a parenthesis, as in 'abc'[1], but not a number.
        return parseSuffixes(std::move(e));
    }
    case Tok::KwNil:
        next();
        // nil is the Empty value, which ValuesEqual treats as equal to an object holding no
        // pointer.
        return std::make_unique<ConstExpr>(Value());
    case Tok::KwNot: {
        next();
        auto u = node<UnaryExpr>(t);
        u->op = UnaryExpr::Not;
        // Applies to the next factor only, so "not a = b" means (not a) = b.
        u->operand = parseFactor();
        return u;
    }
    case Tok::Minus:
    case Tok::Plus: {
        next();
        auto u = node<UnaryExpr>(t);
        u->op = t.type == Tok::Minus ? UnaryExpr::Neg : UnaryExpr::Plus;
        // The sign binds tighter than any two-sided operator, so -a * b is (-a) * b. Signs may
        // follow each other, with nesting as the limit.
        u->operand = parseFactor();
        return u;
    }
    case Tok::LParen: {
        next();
        ExprPtr e = parseExpr();
        expect(Tok::RParen, ")");
        return parseSuffixes(std::move(e));
    }
    case Tok::LBracket:
        return parseSet();
    case Tok::Ident:
        return parseDesignator();
    case Tok::KwUnsupported:
        unsupported();
    default:
        failAt(t, QStringLiteral("Ungültiger Ausdruck"));
    }
}

// The elements are full expressions, unlike the labels of a case. A missing high value marks a
// single element, and [] is a valid empty set.
std::unique_ptr<SetExpr> Parser::parseSet()
{
    auto s = node<SetExpr>(cur());
    expect(Tok::LBracket, "[");
    if (accept(Tok::RBracket)) return s;
    do {
        SetElement el;
        el.low = parseExpr();
        if (accept(Tok::DotDot)) el.high = parseExpr();
        s->elements.push_back(std::move(el));
    } while (accept(Tok::Comma));
    expect(Tok::RBracket, "]");
    return s;
}

std::vector<ExprPtr> Parser::parseArgs(QStringList* texts)
{
    std::vector<ExprPtr> args;
    expect(Tok::LParen, "(");
    if (accept(Tok::RParen)) return args;
    // Collected locally because an argument may itself be a call and set m_argStarts. Storing at
    // the end leaves the starts of the outer list for the checks that follow.
    std::vector<Token> starts;
    do {
        const int from = cur().offset;
        starts.push_back(cur());
        args.push_back(parseExpr());
        // The current token is already the comma or parenthesis behind the argument, so the one
        // before it is the argument's last. The text is cut as written: for f(a + 1) it is "a +
        // 1".
        if (texts) texts->append(m_text.mid(from, m_toks[m_pos - 1].endOffset - from).trimmed());
    } while (accept(Tok::Comma));
    expect(Tok::RParen, ")");
    m_argStarts = std::move(starts);
    return args;
}

// Must be called directly after parseArgs, as the error position comes from the starts stored
// there.
void Parser::checkVarArgs(const std::vector<ExprPtr>& args, const std::vector<ParamInfo>& params)
{
    for (size_t i = 0; i < args.size() && i < params.size(); ++i)
        if (params[i].isVar && !args[i]->assignable())
            failAt(argStart(i), QStringLiteral("Für den var-Parameter \"%1\" wird eine Variable erwartet")
                                    .arg(params[i].name));
}

ExprPtr Parser::parseDesignator()
{
    return parseSuffixes(parseIdentifier());
}

// The order of the lookups decides which meaning wins: locals, local constants, globals, host
// objects, host functions, built-ins, built-in constants, host classes, fallback functions and
// finally the resolver. A script's own declaration thus hides a host function or built-in of the
// same name. A call without arguments needs no parentheses.
ExprPtr Parser::parseIdentifier()
{
    const Token t = cur();
    if (!at(Tok::Ident)) expected(QStringLiteral("Bezeichner"));
    next();
    const QString& lower = t.lower;
    auto callArity = [&](int count, int min, int max) {
        if (count < min || count > max)
            failAt(t, QStringLiteral("Falsche Anzahl von Parametern für \"%1\"").arg(t.text));
    };
    if (m_scope) {
        const auto it = m_scope->syms.constFind(lower);
        if (it != m_scope->syms.constEnd()) {
            checkNotInConstant(t);
            ExprPtr e;
            if (it->isVarParam)
                e = std::make_unique<VarParamExpr>(it->slot, it->type);
            else
                e = std::make_unique<LocalExpr>(it->slot, it->type);
            e->line = t.line;
            e->column = t.column;
            return e;
        }
        const auto c = m_scope->consts.constFind(lower);
        if (c != m_scope->consts.constEnd()) return std::make_unique<ConstExpr>(c.value());
    }
    const auto g = m_prog.globals.constFind(lower);
    if (g != m_prog.globals.constEnd()) {
        if (g->kind != GlobalSymbol::Constant) checkNotInConstant(t);
        switch (g->kind) {
        case GlobalSymbol::Variable: {
            auto e = std::make_unique<GlobalExpr>(g->index, g->type);
            e->line = t.line;
            e->column = t.column;
            return e;
        }
        case GlobalSymbol::Constant:
            // The value is built into the tree, so reading a constant needs no lookup at run time.
            return std::make_unique<ConstExpr>(m_prog.constants[size_t(g->index)]);
        case GlobalSymbol::Routine: {
            const Routine* r = m_prog.routines[size_t(g->index)].get();
            auto c = node<ScriptCallExpr>(t);
            c->routine = r;
            if (at(Tok::LParen)) c->args = parseArgs();
            const int n = int(r->sig.params.size());
            // Script routines take exactly their declared number of arguments. Host functions may
            // be given fewer, built-ins a range of their own.
            callArity(int(c->args.size()), n, n);
            checkVarArgs(c->args, r->sig.params);
            return c;
        }
        }
    }
    const int obj = m_env.objectIndex(lower);
    if (obj >= 0) checkNotInConstant(t);
    if (obj >= 0) {
        auto e = std::make_unique<ObjectExpr>(obj, t.text);
        e->line = t.line;
        e->column = t.column;
        return e;
    }
    if (const NativeDef* nd = m_env.findFunction(lower)) {
        checkNotInConstant(t);
        auto c = node<NativeCallExpr>(t);
        c->native = nd;
        if (at(Tok::LParen)) c->args = parseArgs();
        callArity(int(c->args.size()), 0, int(nd->signature.params.size()));
        checkVarArgs(c->args, nd->signature.params);
        return c;
    }
    if (const Builtin* b = FindBuiltin(lower)) {
        auto c = node<BuiltinCallExpr>(t);
        c->builtin = b;
        if (at(Tok::LParen)) c->args = parseArgs();
        callArity(int(c->args.size()), b->minArgs, b->maxArgs);
        for (size_t i = 0; i < c->args.size(); ++i)
            if ((b->varMask >> i) & 1u && !c->args[i]->assignable())
                failAt(argStart(i), QStringLiteral("Variable erwartet"));
        c->inPlace.resize(c->args.size());
        bool laterPure = true;
        for (size_t i = c->args.size(); i-- > 0;) {
            // Var arguments are left out because the built-in needs the variable, not its value.
            // The rest follows the rule of joinedTexts: an argument is read in place only if those
            // behind it are pure.
            if (laterPure && !((b->varMask >> i) & 1u)) c->inPlace[i] = InPlaceOf(*c->args[i]);
            laterPure = laterPure && isPure(*c->args[i]);
        }
        return c;
    }
    const auto k = BuiltinConstants().constFind(lower);
    if (k != BuiltinConstants().constEnd()) return std::make_unique<ConstExpr>(k.value());
    if (const HostClass* cls = m_env.findClass(t.text)) {
        // Exception classes are the one kind a script may create, through Create with one argument
        // or CreateFmt with two.
        if (cls->inheritsFrom(QStringLiteral("exception")) && at(Tok::Dot) && peek().type == Tok::Ident &&
            (peek().lower == QLatin1String("create") || peek().lower == QLatin1String("createfmt"))) {
            next();
            auto e = node<NewExceptionExpr>(t);
            e->className = cls->name();
            e->fmt = cur().lower == QLatin1String("createfmt");
            next();
            e->args = parseArgs();
            callArity(int(e->args.size()), e->fmt ? 2 : 1, e->fmt ? 2 : 1);
            return e;
        }
        failAt(t, QStringLiteral("Klassen können in Skripten nicht erzeugt werden: \"%1\"").arg(t.text));
    }
    // Names listed in the options are accepted as functions in programs too. The call keeps the
    // source text of its arguments beside the parsed trees.
    if (m_constDepth == 0 && at(Tok::LParen) && m_prog.options.fallbackFunctions.contains(lower)) {
        auto c = node<FallbackCallExpr>(t);
        c->name = t.text;
        c->args = parseArgs(&c->texts);
        return c;
    }
    if (m_resolverNames && m_constDepth == 0) {
        if (at(Tok::LParen)) {
            // In a program an unknown function is an error at once, even if unknown names
            // otherwise go to the resolver.
            if (!m_exprMode) failAt(t, QStringLiteral("Unbekannte Funktion: \"%1\"").arg(t.text));
            auto c = node<FallbackCallExpr>(t);
            c->name = t.text;
            c->args = parseArgs(&c->texts);
            return c;
        }
        if (at(Tok::Dot) && peek().type == Tok::QuotedName) {
            next();
            auto f = node<FieldRefExpr>(t);
            f->field = cur().text;
            // Puts the reference together as written, for instance Kunde."Name". This node has no
            // base, since the name in front is unknown to the script.
            f->reference = QStringLiteral("%1.\"%2\"").arg(t.text, cur().text);
            next();
            return f;
        }
        // Whether the name exists shows only on evaluation, so in this mode a misspelt variable
        // passes the parser.
        auto e = std::make_unique<ResolverExpr>(t.text);
        e->line = t.line;
        e->column = t.column;
        return e;
    }
    failAt(t, QStringLiteral("Unbekannter Bezeichner: \"%1\"").arg(t.text));
}

// Wraps the expression read so far in one node per suffix, so a.b[1].c has the access to c
// outermost. Without a suffix it is returned as it came.
ExprPtr Parser::parseSuffixes(ExprPtr e)
{
    while (true) {
        const Token& t = cur();
        if (at(Tok::Dot)) {
            next();
            if (at(Tok::QuotedName)) {
                auto f = node<FieldRefExpr>(t);
                f->field = cur().text;
                // The position is at the quoted name, one back is the dot, two back the last token
                // in front of it.
                const Token& base = m_toks[m_pos - 2];
                f->reference = QStringLiteral("%1.\"%2\"").arg(base.text, cur().text);
                f->base = std::move(e);
                next();
                e = std::move(f);
                continue;
            }
            const Token& nt = cur();
            auto m = node<MemberExpr>(nt);
            m->name = expectIdent();
            m->lower = nt.lower;
            m->base = std::move(e);
            if (at(Tok::LParen)) {
                // Keeps obj.Name and obj.Name() apart, as both have an empty argument list.
                m->hasParens = true;
                m->args = parseArgs();
            }
            e = std::move(m);
        } else if (at(Tok::LBracket)) {
            next();
            auto ix = node<IndexExpr>(t);
            ix->base = std::move(e);
            // a[1, 2] becomes one node with two indices, a[1][2] two nodes inside each other.
            do {
                ix->indices.push_back(parseExpr());
            } while (accept(Tok::Comma));
            expect(Tok::RBracket, "]");
            e = std::move(ix);
        } else {
            return e;
        }
    }
}

// An error leaves as SyntaxError. Declarations read before it are already entered, so the program
// is then partly filled.
void ParseProgram(ProgramData& program, const QString& text)
{
    Parser p(text, program, false);
    p.parseProgram();
}

ExprPtr ParseExpression(const ProgramData& program, const QString& text)
{
    // The cast serves the common constructor only: the functions that read an expression look
    // things up in the program but do not change it.
    Parser p(text, const_cast<ProgramData&>(program), true);
    return p.parseLoneExpression();
}

} // namespace script
