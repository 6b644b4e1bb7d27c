#pragma once

// The tree nodes. Names are resolved by the parser, so evaluation touches slots, never names (except
// members of host objects, which are looked up on the object's class when reached).

#include "platform/script/Engine.h"
#include "platform/script/Operators.h"

namespace script {

[[noreturn]] void RaiseNotAssignable(const Expr& e);

struct ConstExpr : Expr
{
    Value value;
    explicit ConstExpr(Value v) : value(std::move(v)) {}
    Value eval(Ctx&) const override { return value; }
};

struct LocalExpr : Expr
{
    int slot;
    TypeKind type;
    LocalExpr(int s, TypeKind t) : slot(s), type(t) {}
    Value eval(Ctx& ctx) const override { return ctx.locals[slot]; }
    Value* ref(Ctx& ctx) const override { return &ctx.locals[slot]; }
    bool assignable() const override { return true; }
    void assign(Ctx& ctx, const Value& v) const override { ctx.locals[slot] = Coerce(v, type); }
    void assignMove(Ctx& ctx, Value&& v) const override { StoreAs(ctx.locals[slot], std::move(v), type); }
    TypeKind declaredType() const override { return type; }
};

struct VarParamExpr : Expr
{
    int slot;
    TypeKind type;
    VarParamExpr(int s, TypeKind t) : slot(s), type(t) {}
    Value eval(Ctx& ctx) const override { return *ctx.refs[slot]; }
    Value* ref(Ctx& ctx) const override { return ctx.refs[slot]; }
    bool assignable() const override { return true; }
    void assign(Ctx& ctx, const Value& v) const override { *ctx.refs[slot] = Coerce(v, type); }
    void assignMove(Ctx& ctx, Value&& v) const override { StoreAs(*ctx.refs[slot], std::move(v), type); }
    TypeKind declaredType() const override { return type; }
};

struct GlobalExpr : Expr
{
    int index;
    TypeKind type;
    GlobalExpr(int i, TypeKind t) : index(i), type(t) {}
    Value eval(Ctx& ctx) const override { return ctx.inst->globals[size_t(index)]; }
    Value* ref(Ctx& ctx) const override { return &ctx.inst->globals[size_t(index)]; }
    bool assignable() const override { return true; }
    void assign(Ctx& ctx, const Value& v) const override { *ref(ctx) = Coerce(v, type); }
    void assignMove(Ctx& ctx, Value&& v) const override { StoreAs(*ref(ctx), std::move(v), type); }
    TypeKind declaredType() const override { return type; }
};

// Where a plain variable or constant is stored, so that an operator reads it there: no copy, no
// virtual call. None: the operand is evaluated.
struct InPlace
{
    enum Where : quint8
    {
        None,
        Constant,
        Local,
        Global,
        VarParam
    } where = None;
    int slot = 0;
    const Value* constant = nullptr;
    const Value* read(Ctx& ctx) const
    {
        switch (where) {
        case Constant:
            return constant;
        case Local:
            return &ctx.locals[slot];
        case Global:
            return &ctx.inst->globals[size_t(slot)];
        case VarParam:
            return ctx.refs[slot];
        case None:
            break;
        }
        return nullptr;
    }
};

// The place of a plain variable or constant; None for every other expression.
InPlace InPlaceOf(const Expr& e);

struct ObjectExpr : Expr
{
    int index;
    QString name;
    ObjectExpr(int i, QString n) : index(i), name(std::move(n)) {}
    Value eval(Ctx& ctx) const override;
};

struct ResolverExpr : Expr
{
    QString name;
    explicit ResolverExpr(QString n) : name(std::move(n)) {}
    Value eval(Ctx& ctx) const override;
};

// DataSet."FIELD" of report texts: the field of a bound data set, else the resolver's answer.
struct FieldRefExpr : Expr
{
    ExprPtr base; // null when the data-set name is unknown to the program
    QString reference;
    QString field;
    Value eval(Ctx& ctx) const override;
};

struct UnaryExpr : Expr
{
    enum Op
    {
        Neg,
        Not,
        Plus
    } op;
    ExprPtr operand;
    Value eval(Ctx& ctx) const override;
};

struct BinaryExpr : Expr
{
    BinOp op;
    ExprPtr left, right;
    // Operands read where they are stored: right when it is a plain variable or constant, left when it
    // is one and right cannot change it.
    InPlace inLeft, inRight;
    Value eval(Ctx& ctx) const override;
};

// "a + b + c ...": a chain of "+" with a text constant among its operands. When the operands are texts
// they are joined into one new text of the right size; from the first operand that is no text on, the
// additions run one by one as the chain computes them.
struct ConcatExpr : Expr
{
    ExprPtr chain;                     // the chain of BinaryExpr nodes, owner of the operands
    std::vector<const Expr*> operands; // left to right
    // Operands that are plain variables or constants no later operand can change, read where they are.
    std::vector<InPlace> inPlace;
    Value eval(Ctx& ctx) const override;
};

struct SetElement
{
    ExprPtr low, high; // high null: one value
};

struct SetExpr : Expr
{
    std::vector<SetElement> elements;
    Value eval(Ctx& ctx) const override; // as a value: an array of the elements
    bool contains(Ctx& ctx, const Value& v) const;
};

struct InExpr : Expr
{
    ExprPtr value;
    std::unique_ptr<SetExpr> set;
    Value eval(Ctx& ctx) const override;
};

struct ScriptCallExpr : Expr
{
    const Routine* routine = nullptr;
    std::vector<ExprPtr> args;
    Value eval(Ctx& ctx) const override;
};

struct NativeCallExpr : Expr
{
    const NativeDef* native = nullptr;
    std::vector<ExprPtr> args;
    Value eval(Ctx& ctx) const override;
};

struct BuiltinCallExpr : Expr
{
    const Builtin* builtin = nullptr;
    std::vector<ExprPtr> args;
    // Arguments that are plain variables or constants no later argument can change, read where they are
    // stored.
    std::vector<InPlace> inPlace;
    Value eval(Ctx& ctx) const override;
};

// A function the program does not know, answered by the instance's fallbacks (report texts).
struct FallbackCallExpr : Expr
{
    QString name;
    std::vector<ExprPtr> args;
    QStringList texts;
    Value eval(Ctx& ctx) const override;
};

struct MemberExpr : Expr
{
    ExprPtr base;
    QString name;
    QString lower;
    std::vector<ExprPtr> args;
    bool hasParens = false;
    Value eval(Ctx& ctx) const override;
    bool assignable() const override { return !hasParens; }
    void assign(Ctx& ctx, const Value& v) const override;
};

struct IndexExpr : Expr
{
    ExprPtr base;
    std::vector<ExprPtr> indices;
    Value eval(Ctx& ctx) const override;
    Value* ref(Ctx& ctx) const override;
    bool assignable() const override { return base->assignable(); }
    void assign(Ctx& ctx, const Value& v) const override;
};

struct NewExceptionExpr : Expr
{
    QString className;
    bool fmt = false;
    std::vector<ExprPtr> args;
    Value eval(Ctx& ctx) const override;
};

// --- statements

struct ExprStmt : Stmt
{
    ExprPtr expr;
    Flow exec(Ctx& ctx) const override
    {
        expr->eval(ctx);
        return Flow::Normal;
    }
};

struct AssignStmt : Stmt
{
    ExprPtr target, value;
    // A plain variable as the target: stored there directly, converted to its declared type.
    InPlace variable;
    TypeKind type = TypeKind::Variant;
    Flow exec(Ctx& ctx) const override
    {
        if (variable.where == InPlace::None) {
            target->assignMove(ctx, value->eval(ctx));
        } else {
            Value v = value->eval(ctx);
            StoreAs(*const_cast<Value*>(variable.read(ctx)), std::move(v), type);
        }
        return Flow::Normal;
    }
};

// "v := v + a + b ..." on a text variable: the text grows in place when the variable is its only
// holder. The left operand is the variable's text as read before a, b ... are evaluated, as for any
// other expression; what the fast way does not cover runs as the plain assignment.
struct AppendStmt : Stmt
{
    ExprPtr target;                 // a variable whose type keeps a text as it is
    ExprPtr value;                  // the whole expression
    std::vector<const Expr*> parts; // a, b ...: the right operands of value's chain of "+", left to right
    // No part can change a variable, so the target keeps the text read while they run; parts that are
    // plain variables or constants are then read where they are.
    bool partsPure = false;
    std::vector<InPlace> inPlace;
    Flow exec(Ctx& ctx) const override;

private:
    Flow appendPure(Ctx& ctx, Value* target) const;
    // From the first part that is no text on: the additions one by one, as the expression makes them.
    void finishWithVariantRules(Ctx& ctx, QString left, Value* const* texts, size_t i) const;
};

struct BlockStmt : Stmt
{
    std::vector<StmtPtr> body;
    Flow exec(Ctx& ctx) const override;
};

struct IfStmt : Stmt
{
    ExprPtr cond;
    StmtPtr then, otherwise;
    Flow exec(Ctx& ctx) const override;
};

struct CaseBranch
{
    std::vector<SetElement> labels;
    StmtPtr body;
};

struct CaseStmt : Stmt
{
    ExprPtr selector;
    std::vector<CaseBranch> branches;
    std::unique_ptr<BlockStmt> otherwise;
    Flow exec(Ctx& ctx) const override;
};

struct ForStmt : Stmt
{
    ExprPtr var, from, to;
    bool down = false;
    StmtPtr body;
    Flow exec(Ctx& ctx) const override;
};

struct WhileStmt : Stmt
{
    ExprPtr cond;
    StmtPtr body;
    Flow exec(Ctx& ctx) const override;
};

struct RepeatStmt : Stmt
{
    std::vector<StmtPtr> body;
    ExprPtr cond;
    Flow exec(Ctx& ctx) const override;
};

struct JumpStmt : Stmt
{
    Flow flow;
    explicit JumpStmt(Flow f) : flow(f) {}
    Flow exec(Ctx&) const override { return flow; }
};

struct ExitStmt : Stmt
{
    ExprPtr value;
    int resultSlot = -1;
    TypeKind resultType = TypeKind::Variant;
    Flow exec(Ctx& ctx) const override;
};

struct ExceptHandler
{
    QString className; // lower case
    int slot = -1;     // the variable of "on E: X do", -1 without one
    StmtPtr body;
};

struct TryExceptStmt : Stmt
{
    std::unique_ptr<BlockStmt> body;
    std::vector<ExceptHandler> handlers;
    std::unique_ptr<BlockStmt> otherwise; // "else" of the handlers, or the whole block without "on"
    bool hasHandlers = false;
    Flow exec(Ctx& ctx) const override;
};

struct TryFinallyStmt : Stmt
{
    std::unique_ptr<BlockStmt> body, finally;
    Flow exec(Ctx& ctx) const override;
};

struct RaiseStmt : Stmt
{
    ExprPtr value; // null: raise the handled exception again
    Flow exec(Ctx& ctx) const override;
};

} // namespace script
