#pragma once

#include <QChar>
#include <QString>
#include <functional>

class TZPDate;

// Single date or a range of two dates.
enum TExDateType
{
    dtDateSingle,
    dtDateRange
};

// Unit of the up/down step of a date edit.
enum TExDateIncrement
{
    diDay,
    diMonth,
    diYear
};

// The fixed digit mask of the date edit, without any widget: the text, the caret and the selection,
// and what typing, the cursor keys, deleting, the clipboard and leaving do to them and to the two
// dates behind the edit.
//
// The mask is "NN.NN.NNNN" for a single date and the same twice joined by "-" for a range; the text
// always has the mask's length, digit positions hold a digit or a blank, the other positions their
// mask character. The caret stands on the digit position that the next typed digit replaces (the one
// the edit shows selected) or at the end of the text.
//
// Reading a date part calls TZPDate::SetAsText, which raises EConvertError for a year such as "20 4";
// the operations let that propagate and leave the dates as they were.
class DateEditMask
{
public:
    DateEditMask(TZPDate& firstDate, TZPDate& lastDate);

    TExDateType DateType() const { return m_dateType; }
    // Switches the mask and rewrites the text from the dates.
    void SetDateType(TExDateType type);
    TExDateIncrement DateIncrement = diDay;
    // Typing allowed; without it only control characters other than Backspace pass.
    bool EditorEnabled = true;
    // Set by the edit before each operation: nothing but the caret moves while it is on.
    bool ReadOnly = false;
    // The date separator and the decimal separator; both end a day or month field.
    QChar Separator = u'.';
    QChar DecimalSeparator = u',';

    QString Mask() const;
    int MaxLength() const { return int(Mask().size()); }

    const QString& Text() const { return m_text; }
    int Caret() const { return m_caret; }
    int SelStart() const;
    int SelLength() const;
    QString SelectedText() const;

    // A selection made outside the model (a mouse drag, a double click).
    void SetSelection(int start, int length);
    void SelectAll();
    // A click on the character at the index: the caret goes onto that digit (the next one when a
    // separator was hit) and selects it.
    void ClickAt(int index);

    // The characters a key may type (digits, "-", control characters except Enter, and the two
    // separators right after or within the day or month field).
    bool IsValidChar(QChar c) const;

    enum class Result
    {
        Done,    // the model handled it
        Refused, // a character the edit does not take: the edit beeps
        Ignored  // nothing to do (read-only, no room, a control character)
    };
    Result TypeChar(QChar c);

    // Cursor keys. With Shift the selection grows or shrinks from its fixed end.
    void MoveLeft(bool shift);
    void MoveRight(bool shift);
    void Home(bool shift);
    void End(bool shift);
    // Blank the selection (Delete also the digit at the caret and then moves on, Backspace the digit
    // before it and moves there); separators stay.
    void Delete();
    void Backspace();

    // One up/down step of count units of DateIncrement (negative: back). Keys step an empty date not
    // at all; a button first makes it today. False when nothing was done.
    bool Step(int count, bool fromButton);

    // The selection, for the clipboard; Cut also blanks it (unless read-only).
    QString Copy() const { return SelectedText(); }
    QString Cut();
    // Lays the text over the mask from the selection start; false (and nothing changed) when it does
    // not fit or the edit is read-only.
    bool Paste(const QString& clip);

    // Reading the text back into the dates when the edit is left (also after a paste and after the
    // calendar): a year of 1900 becomes the current year in single mode, a reversed range is swapped,
    // and the text is written anew from the dates.
    void ReadBack();
    // The text from the dates (the blank mask for an empty date); caret and selection are kept.
    void WriteText();

    // The date the last step, paste or calendar set.
    TZPDate& PickedDate() const { return *m_picked; }

    // True while an operation of the model changes the dates, so that their change events do not
    // rewrite the text under it.
    bool Busy() const { return m_busy > 0; }

    // After the dates were set from typed, stepped or pasted text.
    std::function<void()> OnDateChanged;
    // The caption the window gives the edit: a refused day names it, so that the clerk knows which
    // date to type again.
    std::function<QString()> FieldLabel;

    ~DateEditMask();
    DateEditMask(const DateEditMask&) = delete;
    DateEditMask& operator=(const DateEditMask&) = delete;

private:
    struct Field
    {
        int start = 0;
        int length = 0;
        int kind = 0; // 0 day, 1 month, 2 year
        int date = 0; // 0 first, 1 second date of a range
        int end() const { return start + length; }
    };
    class BusyGuard;

    // Raises EConvertError naming the text (and the field's label) when its day or month does not
    // exist (31 February, a month 13, a day 00): such a date is never moved to another one.
    void RequireExistingDate(const QString& text) const;
    bool IsDigitPos(int index) const;
    int NextDigitPos(int index) const;
    int PrevDigitPos(int index) const;
    int FieldIndexAt(int index) const;
    QList<Field> Fields() const;
    void SelectCaret();
    void BlankRange(int start, int end);
    // Blanks a selection of more than the shown digit; false when there is none.
    bool BlankSelection();
    bool HasSelection() const { return m_anchor != m_active; }
    // The field that held `from` was left when `to` lies outside it: correct it (and read the date
    // when it was a year field).
    void LeaveField(int from, int to);
    void ReadDatePart(int date);
    QString DateText(const TZPDate& date) const;
    QString BlankDate() const;
    void FireDateChanged();

    TZPDate& m_first;
    TZPDate& m_last;
    TZPDate* m_picked;
    TExDateType m_dateType = dtDateSingle;
    QString m_text;
    int m_caret = 0;
    // The selection is [min(anchor, active), max(anchor, active)).
    int m_anchor = 0;
    int m_active = 0;
    bool m_extending = false;
    int m_busy = 0;
};
