#pragma once

#include <QString>
#include <vector>

namespace script {

enum class Tok : quint8
{
    End,
    Ident,
    IntLit,
    RealLit,
    StrLit,
    QuotedName, // "FELD" after a data-set name in report expressions
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semi,
    Colon,
    Assign,
    Dot,
    DotDot,
    Caret,
    At,
    // keywords
    KwAnd,
    KwArray,
    KwBegin,
    KwCase,
    KwConst,
    KwDiv,
    KwDo,
    KwDownto,
    KwElse,
    KwEnd,
    KwExcept,
    KwFinally,
    KwFor,
    KwFunction,
    KwIf,
    KwIn,
    KwMod,
    KwNil,
    KwNot,
    KwOf,
    KwOr,
    KwProcedure,
    KwProgram,
    KwRaise,
    KwRepeat,
    KwShl,
    KwShr,
    KwThen,
    KwTo,
    KwTry,
    KwUntil,
    KwVar,
    KwWhile,
    KwXor,
    // keywords of Pascal outside the supported subset: recognised only to refuse them clearly
    KwUnsupported
};

struct Token
{
    Tok type = Tok::End;
    QString text;  // identifier as written, literal text (string literals decoded)
    QString lower; // identifier in lower case (names are compared without regard to case)
    qint64 intValue = 0;
    double realValue = 0;
    int line = 1;
    int column = 1;
    int offset = 0; // start in the source text
    int endOffset = 0;
};

// Thrown by the lexer and the parser; the compiler turns it into a compile error.
struct SyntaxError
{
    QString message;
    int line = 0;
    int column = 0;
};

// Splits a script text into tokens: identifiers are case-insensitive and may hold letters beyond
// ASCII (host declarations name parameters with umlauts); comments //, { }, (* *); strings '...'
// with '' and #nn / #$nn characters; decimal, $hex and real numbers.
std::vector<Token> Tokenize(const QString& text);

QString TokenDescription(const Token& t);

} // namespace script
