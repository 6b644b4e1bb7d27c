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
    TypeKind declaredType() const override { return type; }
};

struct GlobalExpr : Expr
{
    int index;
    TypeKind type;
    GlobalExpr(int i, TypeKind t) : index(i), type(t) {}
    Value eval(Ctx& ctx) const override;
    Value* ref(Ctx& ctx) const override;
    bool assignable() const override { return true; }
    void assign(Ctx& ctx, const Value& v) const override { *ref(ctx) = Coerce(v, type); }
    TypeKind declaredType() const override { return type; }
};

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
    Flow exec(Ctx& ctx) const override
    {
        target->assign(ctx, value->eval(ctx));
        return Flow::Normal;
    }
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
