#include "components/edits/DateEditMask.h"

#include "components/controls/MyProc.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/texts/DateArithmetic.h"

#include <QList>
#include <algorithm>

namespace {

constexpr int kMaskDateLength = 10; // "NN.NN.NNNN"
constexpr int kMaskSecondDate = 11; // past the "-" of a range

bool maskIsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool maskIsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString maskTwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

bool maskIsEmptyDate(const TZPDate& d)
{
    return d.IsCleared() || d.Year() <= 1900;
}

} // namespace

// Keeps the dates' change events from rewriting the text while the model itself sets them.
class DateEditMask::BusyGuard
{
public:
    explicit BusyGuard(DateEditMask& m) : m_mask(m) { ++m_mask.m_busy; }
    ~BusyGuard() { --m_mask.m_busy; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    DateEditMask& m_mask;
};

DateEditMask::DateEditMask(TZPDate& firstDate, TZPDate& lastDate)
    : m_first(firstDate), m_last(lastDate), m_picked(new TZPDate)
{
    WriteText();
    m_caret = 0;
    SelectCaret();
}

DateEditMask::~DateEditMask()
{
    delete m_picked;
}

void DateEditMask::SetDateType(TExDateType type)
{
    m_dateType = type;
    WriteText();
    m_caret = std::min(m_caret, MaxLength());
    SelectCaret();
}

QString DateEditMask::Mask() const
{
    const QString one =
        QStringLiteral("NN") + Separator + QStringLiteral("NN") + Separator + QStringLiteral("NNNN");
    return m_dateType == dtDateRange ? one + u'-' + one : one;
}

int DateEditMask::SelStart() const
{
    return std::min(m_anchor, m_active);
}

int DateEditMask::SelLength() const
{
    return std::abs(m_active - m_anchor);
}

QString DateEditMask::SelectedText() const
{
    return m_text.mid(SelStart(), SelLength());
}

// ------------------------------------------------------------------------------------ positions

bool DateEditMask::IsDigitPos(int index) const
{
    const QString mask = Mask();
    return index >= 0 && index < mask.size() && mask[index] == u'N';
}

int DateEditMask::NextDigitPos(int index) const
{
    for (int i = index + 1; i < MaxLength(); ++i)
        if (IsDigitPos(i)) return i;
    return MaxLength();
}

int DateEditMask::PrevDigitPos(int index) const
{
    for (int i = std::min(index, MaxLength()) - 1; i >= 0; --i)
        if (IsDigitPos(i)) return i;
    return -1;
}

QList<DateEditMask::Field> DateEditMask::Fields() const
{
    QList<Field> fields{{0, 2, 0, 0}, {3, 2, 1, 0}, {6, 4, 2, 0}};
    if (m_dateType == dtDateRange)
        fields +=
            {{kMaskSecondDate, 2, 0, 1}, {kMaskSecondDate + 3, 2, 1, 1}, {kMaskSecondDate + 6, 4, 2, 1}};
    return fields;
}

int DateEditMask::FieldIndexAt(int index) const
{
    const QList<Field> fields = Fields();
    for (int i = 0; i < fields.size(); ++i)
        if (index >= fields[i].start && index < fields[i].end()) return i;
    return -1;
}

// ------------------------------------------------------------------------------------ selection

void DateEditMask::SelectCaret()
{
    // The digit the next key replaces is shown selected: the one at the caret, or the next one when
    // the caret stands on a separator.
    m_extending = false;
    const int s = IsDigitPos(m_caret) ? m_caret : NextDigitPos(m_caret);
    m_anchor = s;
    m_active = s < MaxLength() ? s + 1 : s;
}

void DateEditMask::SetSelection(int start, int length)
{
    start = std::clamp(start, 0, MaxLength());
    length = std::clamp(length, 0, MaxLength() - start);
    m_caret = start;
    if (length <= 1) {
        SelectCaret();
        return;
    }
    m_anchor = start;
    m_active = start + length;
    m_extending = true;
}

void DateEditMask::SelectAll()
{
    m_anchor = 0;
    m_active = MaxLength();
    m_caret = 0;
    m_extending = true;
}

void DateEditMask::ClickAt(int index)
{
    if (index < 0) index = 0;
    if (index >= MaxLength())
        m_caret = MaxLength();
    else
        m_caret = IsDigitPos(index) ? index : NextDigitPos(index);
    SelectCaret();
}

void DateEditMask::MoveLeft(bool shift)
{
    if (!shift) {
        const int p = PrevDigitPos(SelStart());
        m_caret = p >= 0 ? p : NextDigitPos(-1);
        SelectCaret();
        return;
    }
    if (!m_extending) { // the selection grows to the left of the shown digit
        const int start = SelStart();
        m_anchor = start + SelLength();
        m_active = start;
        m_extending = true;
    }
    const int p = PrevDigitPos(m_active);
    if (p >= 0) m_active = p;
    m_caret = SelStart();
}

void DateEditMask::MoveRight(bool shift)
{
    if (!shift) {
        const int base = m_extending ? std::max(SelStart(), SelStart() + SelLength() - 1) : SelStart();
        m_caret = base >= MaxLength() ? MaxLength() : NextDigitPos(base);
        SelectCaret();
        return;
    }
    if (!m_extending) { // the selection grows to the right from the shown digit
        const int start = SelStart();
        m_active = start + SelLength();
        m_anchor = start;
        m_extending = true;
    }
    // The active end moves past the next digit position.
    int p = m_active;
    while (p < MaxLength() && !IsDigitPos(p))
        ++p;
    if (p < MaxLength()) m_active = p + 1;
    m_caret = SelStart();
}

void DateEditMask::Home(bool shift)
{
    if (shift) {
        if (!m_extending) m_anchor = SelStart() + SelLength();
        m_active = 0;
        m_extending = true;
        m_caret = 0;
        return;
    }
    m_caret = 0;
    SelectCaret();
}

void DateEditMask::End(bool shift)
{
    if (shift) {
        if (!m_extending) m_anchor = SelStart();
        m_active = MaxLength();
        m_extending = true;
        m_caret = SelStart();
        return;
    }
    m_caret = MaxLength();
    SelectCaret();
}

// -------------------------------------------------------------------------------------- editing

bool DateEditMask::IsValidChar(QChar c) const
{
    if (!EditorEnabled) return maskIsControl(c) && c != u'\b';
    if (c == u'\r') return false;
    if (maskIsControl(c) || maskIsDigit(c) || c == u'-') return true;
    if (c == Separator || c == DecimalSeparator)
        return m_caret == 1 || m_caret == 2 || m_caret == 4 || m_caret == 5;
    return false;
}

void DateEditMask::BlankRange(int start, int end)
{
    for (int i = std::max(start, 0); i < std::min(end, MaxLength()); ++i)
        if (IsDigitPos(i)) m_text[i] = u' ';
}

DateEditMask::Result DateEditMask::TypeChar(QChar c)
{
    if (!IsValidChar(c)) return Result::Refused;
    if (maskIsControl(c) || ReadOnly) return Result::Ignored;

    if (maskIsDigit(c)) {
        if (HasSelection()) {
            BlankRange(SelStart(), SelStart() + SelLength());
            m_caret = SelStart();
        }
        int pos = IsDigitPos(m_caret) ? m_caret : NextDigitPos(m_caret);
        // A date without any digit yet is typed from its day on, wherever a click left the caret:
        // otherwise the blank digits before it would be read as zeros and the typed date would shift
        // into another one.
        const int date = pos >= kMaskSecondDate ? kMaskSecondDate : 0;
        const QString typed = m_text.mid(date, kMaskDateLength);
        if (pos < MaxLength() && std::none_of(typed.begin(), typed.end(), [](QChar d) { return d.isDigit(); }))
            pos = date;
        if (pos >= MaxLength()) {
            SelectCaret();
            return Result::Ignored;
        }
        m_text[pos] = c;
        // The caret stands right after the digit (on a separator after the last digit of a day or
        // month, where the separator may still be typed); the next digit shows selected.
        m_caret = pos + 1;
        SelectCaret();
        LeaveField(pos, m_caret);
        return Result::Done;
    }

    if (c == u'-') {
        if (m_dateType != dtDateRange || m_caret >= kMaskSecondDate) return Result::Ignored;
        const int from = m_caret;
        m_caret = kMaskSecondDate;
        SelectCaret();
        LeaveField(from, m_caret);
        return Result::Done;
    }

    // A separator: the digits typed so far in the day or month field go right-aligned into it; a field
    // without any stays blank (and so becomes the first day or month).
    const Field f = Fields()[FieldIndexAt(m_caret - 1)];
    QString typed = m_text.mid(f.start, m_caret - f.start);
    typed.remove(u' ');
    m_text.replace(f.start, f.length,
                   typed.isEmpty() ? QString(f.length, u' ') : typed.rightJustified(f.length, u'0', true));
    m_caret = f.end() + 1;
    SelectCaret();
    LeaveField(f.start, m_caret);
    return Result::Done;
}

void DateEditMask::LeaveField(int from, int to)
{
    const int index = FieldIndexAt(from);
    if (index < 0) return;
    const Field f = Fields()[index];
    if (to >= f.start && to < f.end()) return;

    const QString value = m_text.mid(f.start, f.length).trimmed();
    bool ok = false;
    const int number = value.toInt(&ok);
    const bool zero = value.isEmpty() || (ok && number == 0);
    if (f.kind == 2) {
        if (zero) m_text.replace(f.start, f.length, QStringLiteral("0000"));
        ReadDatePart(f.date);
        return;
    }
    // A day or month out of range stays as typed, a typed 00 too: reading the date names it instead
    // of moving it. Only a field left blank takes the first day or month.
    if (value.isEmpty()) m_text.replace(f.start, f.length, QStringLiteral("01"));
}

void DateEditMask::RequireExistingDate(const QString& text) const
{
    const QString day = text.mid(0, 2).trimmed();
    const QString month = text.mid(3, 2).trimmed();
    const QString year = text.mid(6, 4).trimmed();
    if (day.isEmpty() && month.isEmpty() && year.isEmpty()) return;
    bool dayOk = true;
    bool monthOk = true;
    bool yearOk = true;
    const int d = day.isEmpty() ? 1 : day.toInt(&dayOk);
    const int m = month.isEmpty() ? 1 : month.toInt(&monthOk);
    int y = year.isEmpty() ? 0 : year.toInt(&yearOk);
    // A part that is no number is named by reading the date.
    if (!dayOk || !monthOk || !yearOk) return;
    // A year that is not given or too small becomes the current one.
    if (y < 1900) y = GetCurrentYear();
    if (m >= 1 && m <= 12 && d >= 1 && d <= TZPDate::DaysInMonthOf(m, y)) return;
    const QString label = FieldLabel ? FieldLabel() : QString();
    if (label.isEmpty())
        throw EConvertError(
            QStringLiteral("Den %1 gibt es nicht. Bitte geben Sie ein gültiges Datum ein.").arg(text.trimmed()));
    throw EConvertError(QStringLiteral("Den %1 gibt es nicht. Bitte geben Sie in Feld '%2' ein gültiges Datum ein.")
                            .arg(text.trimmed(), label));
}

void DateEditMask::ReadDatePart(int date)
{
    {
        BusyGuard busy(*this);
        if (date == 0) {
            RequireExistingDate(m_text.mid(0, kMaskDateLength));
            m_first.SetAsText(m_text.mid(0, kMaskDateLength));
            if (m_dateType == dtDateSingle) m_last.Assign(m_first);
            m_text.replace(0, kMaskDateLength, DateText(m_first));
        } else {
            RequireExistingDate(m_text.mid(kMaskSecondDate, kMaskDateLength));
            m_last.SetAsText(m_text.mid(kMaskSecondDate, kMaskDateLength));
            m_text.replace(kMaskSecondDate, kMaskDateLength, DateText(m_last));
        }
    }
    FireDateChanged();
}

bool DateEditMask::BlankSelection()
{
    if (SelLength() <= 1) return false;
    BlankRange(SelStart(), SelStart() + SelLength());
    m_caret = SelStart();
    SelectCaret();
    return true;
}

void DateEditMask::Delete()
{
    if (ReadOnly || BlankSelection()) return;
    const int at = SelStart();
    if (at >= MaxLength()) return;
    BlankRange(at, at + 1);
    m_caret = NextDigitPos(at);
    SelectCaret();
}

void DateEditMask::Backspace()
{
    if (ReadOnly || BlankSelection()) return;
    const int p = PrevDigitPos(m_caret);
    if (p < 0) {
        SelectCaret();
        return;
    }
    BlankRange(p, p + 1);
    m_caret = p;
    SelectCaret();
}

bool DateEditMask::Step(int count, bool fromButton)
{
    if (ReadOnly || count == 0) return false;
    TZPDate& d = m_dateType == dtDateRange ? m_last : m_first;
    {
        BusyGuard busy(*this);
        if (maskIsEmptyDate(d)) {
            if (!fromButton) return false;
            d.SetToday();
        }
        switch (DateIncrement) {
        case diDay:
            d.IncDays(count);
            break;
        case diMonth:
            d.IncMonths(count);
            break;
        case diYear:
            // The stepped date's own year: a date typed since the last step must not jump back to
            // the year of the date picked before it.
            d.SetYear(d.Year() + count);
            break;
        }
        if (m_dateType == dtDateSingle) m_last.Assign(m_first);
        WriteText();
    }
    static const int kFieldStart[] = {0, 3, 6};
    m_caret = MaxLength();
    m_anchor = fromButton ? 0 : kFieldStart[DateIncrement];
    m_active = MaxLength();
    m_extending = true;
    m_picked->Assign(m_first);
    FireDateChanged();
    return true;
}

// ------------------------------------------------------------------------------------ clipboard

QString DateEditMask::Cut()
{
    const QString cut = SelectedText();
    if (ReadOnly || cut.isEmpty()) return cut;
    BlankRange(SelStart(), SelStart() + SelLength());
    m_caret = SelStart();
    SelectCaret();
    return cut;
}

bool DateEditMask::Paste(const QString& clip)
{
    if (ReadOnly) return false;
    const int start = SelLength() > 0 ? SelStart() : m_caret;
    if (start + clip.size() > MaxLength()) return false;
    QString t = m_text;
    for (int i = SelStart(); i < SelStart() + SelLength(); ++i)
        if (IsDigitPos(i)) t[i] = u' ';
    int pos = start;
    for (const QChar c : clip) {
        // A character that lands on a separator is dropped; the separator stays.
        if (IsDigitPos(pos)) t[pos] = maskIsDigit(c) ? c : u' ';
        ++pos;
    }
    m_text = t;
    m_caret = IsDigitPos(pos) || pos >= MaxLength() ? pos : NextDigitPos(pos);
    SelectCaret();
    ReadBack();
    m_picked->Assign(m_first);
    FireDateChanged();
    return true;
}

// ------------------------------------------------------------------------------ text and dates

void DateEditMask::ReadBack()
{
    BusyGuard busy(*this);
    // Both dates are checked before either changes.
    RequireExistingDate(m_text.mid(0, kMaskDateLength));
    if (m_dateType != dtDateSingle) RequireExistingDate(m_text.mid(kMaskSecondDate, kMaskDateLength));
    m_first.SetAsText(m_text.mid(0, kMaskDateLength));
    if (m_dateType == dtDateSingle) {
        if (!m_first.IsCleared() && m_first.Year() == 1900) m_first.SetYear(GetCurrentYear());
        m_last.Assign(m_first);
    } else {
        m_last.SetAsText(m_text.mid(kMaskSecondDate, kMaskDateLength));
        // An empty end is no date to order by.
        if (!maskIsEmptyDate(m_first) && !maskIsEmptyDate(m_last) &&
            m_last.DayNumber() < m_first.DayNumber()) {
            TZPDate earlier;
            earlier.Assign(m_last);
            m_last.Assign(m_first);
            m_first.Assign(earlier);
        }
    }
    WriteText();
}

QString DateEditMask::BlankDate() const
{
    return QStringLiteral("  ") + Separator + QStringLiteral("  ") + Separator + QStringLiteral("    ");
}

QString DateEditMask::DateText(const TZPDate& date) const
{
    if (maskIsEmptyDate(date)) return BlankDate();
    return maskTwoDigits(date.Day()) + Separator + maskTwoDigits(date.Month()) + Separator +
           QStringLiteral("%1").arg(date.Year(), 4, 10, QChar(u'0'));
}

void DateEditMask::WriteText()
{
    m_text = DateText(m_first);
    if (m_dateType == dtDateRange) m_text += u'-' + DateText(m_last);
    m_caret = std::min(m_caret, MaxLength());
    m_anchor = std::min(m_anchor, MaxLength());
    m_active = std::min(m_active, MaxLength());
}

void DateEditMask::FireDateChanged()
{
    if (OnDateChanged) OnDateChanged();
}
