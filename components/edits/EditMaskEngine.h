#pragma once

#include <QChar>
#include <QList>
#include <QString>

// The edit masks of the masked edits, in the syntax the forms and the database's field definitions
// use: "mask;save literals;blank".
//
// - Mask characters: 0 a digit (required), 9 a digit, # a digit or sign, L a letter (required),
//   l a letter, A a letter or digit (required), a a letter or digit, C any character (required),
//   c any character. > upper case from here, < lower case, <> the case as typed. \ makes the next
//   character a literal. "/" is the date separator and shows as ".", ":" the time separator, "_" a
//   blank. Every other character is a literal. "!" puts the optional characters of a short value in
//   front (leading blanks) instead of behind.
// - Save literals: a second field beginning with "0" keeps only the typed characters in the value;
//   anything else (or none) keeps the literals too.
// - Blank: the character that stands for an untyped position (default "_").
//
// The edit text is what the control shows: every position of the mask, literals in place, untyped
// positions as the blank character. The value (a control's Text and what goes into the field) has
// blanks for untyped positions and is trimmed of the blanks on the optional side (the end; the front
// with "!" when literals are not saved); a text without any typed character is the empty value.
// A typed blank leaves its position open. A text is valid when every required position is typed, or
// none is.
class EditMaskEngine
{
public:
    EditMaskEngine() = default;
    explicit EditMaskEngine(const QString& mask) { SetMask(mask); }

    const QString& Mask() const { return m_mask; }
    void SetMask(const QString& mask);
    // The mask has positions; an empty mask leaves the edit a plain one.
    bool IsMasked() const { return !m_positions.isEmpty(); }
    bool SaveLiterals() const { return m_saveLiterals; }
    QChar BlankChar() const { return m_blank; }
    bool LeadingBlanks() const { return m_leadingBlanks; }
    int Length() const { return int(m_positions.size()); }
    bool IsLiteral(int pos) const;
    bool IsRequired(int pos) const;

    // Every input position untyped.
    QString EmptyEditText() const;
    // The edit text that shows a value.
    QString EditTextOf(const QString& value) const;
    // The value of an edit text.
    QString ValueOf(const QString& editText) const;
    // -1 when the edit text is valid, else the first required position left untyped.
    int InvalidPosition(const QString& editText) const;
    bool IsValid(const QString& editText) const { return InvalidPosition(editText) < 0; }

    // The character a position takes for a typed one (case converted), a null character when the
    // position refuses it or is a literal.
    QChar Accept(int pos, QChar c) const;
    // The first input position at or after pos (Length() when none), the last one before pos (-1).
    int NextInputPos(int pos) const;
    int PrevInputPos(int pos) const;

    // Editing steps on an edit text: the selection (length 0 for none) is cleared first. Type puts
    // the character at the next input position and moves the cursor behind it; typing the literal
    // that stands at the cursor steps over it. False when the character is refused (nothing changes).
    bool Type(QString& editText, int& cursor, int selStart, int selLength, QChar c) const;
    void Backspace(QString& editText, int& cursor, int selStart, int selLength) const
    {
        Erase(editText, cursor, selStart, selLength, true);
    }
    void Delete(QString& editText, int& cursor, int selStart, int selLength) const
    {
        Erase(editText, cursor, selStart, selLength, false);
    }
    // Types every character of a pasted text that fits; true when any did.
    bool Paste(QString& editText, int& cursor, int selStart, int selLength, const QString& text) const;

private:
    enum class Kind : quint8
    {
        Literal,
        Digit,       // 0 9
        DigitOrSign, // #
        Letter,      // L l
        AlphaNum,    // A a
        Any          // C c
    };
    enum class Case : quint8
    {
        AsTyped,
        Upper,
        Lower
    };
    struct Position
    {
        Kind kind = Kind::Literal;
        bool required = false;
        Case charCase = Case::AsTyped;
        QChar literal;
    };

    void ClearRange(QString& editText, int from, int length) const;
    // The selection, else the input position before (backwards) or at the cursor, becomes blank.
    void Erase(QString& editText, int& cursor, int selStart, int selLength, bool backwards) const;
    QString Normalised(const QString& editText) const;

    QString m_mask;
    QList<Position> m_positions;
    bool m_saveLiterals = true;
    bool m_leadingBlanks = false;
    QChar m_blank = u'_';
};
