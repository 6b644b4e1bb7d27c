#pragma once

#include "platform/script/Value.h"

namespace script {

enum class BinOp : quint8
{
    Add,
    Sub,
    Mul,
    Divide, // "/"
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge
};

// The operators with the rules of Variants: Null propagates through arithmetic, Integer stays Integer
// except for "/", Currency stays exact under + - * with Currency and Integer, texts concatenate.
Value Binary(BinOp op, const Value& a, const Value& b);
Value Negate(const Value& a);
Value LogicalNot(const Value& a);
// Ordering of two values: <0, 0, >0; Null is less than everything but Null.
int CompareForOrder(const Value& a, const Value& b);
bool ValuesEqual(const Value& a, const Value& b);

} // namespace script
