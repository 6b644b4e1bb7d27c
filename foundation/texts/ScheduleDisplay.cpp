/*
 * Turns schedule texts with one character per month into display symbols, colours and check box
 * states, and converts short day-and-month texts. Symbols and colours are read from the options on
 * every call, so a changed option shows at the next one. FormatKehrschema builds its line month by
 * month through GetKehrschemaZeichen, and the DataSet functions apply the plain text functions to
 * fields of the current record. Months count from 1, so positions in texts and arrays are month -
 * 1.
 */
#include "foundation/texts/ScheduleDisplay.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <algorithm>

namespace {

constexpr int OptionKkzT = 170;
constexpr int OptionKkzS = 171;
constexpr int OptionKkzO = 172;
constexpr int OptionKkzV = 173;
constexpr int OptionKkzG = 174;
constexpr int OptionKkz2 = 175;
constexpr int OptionKkzH = 177;
constexpr int OptionKkzH1 = 178;
constexpr int OptionKehrInfo = 209;
// First of six consecutive colour options that GetKehrzeichenFarbe reaches by offset.
constexpr int OptionColSoll = 3;

// The month's character; a month beyond the text reads as a blank.
QChar monthChar(const QString& text, int month)
{
    return month >= 1 && month <= text.size() ? text[month - 1] : QChar(u' ');
}

QString monthBoxName(int month)
{
    return QStringLiteral("KZ") + QString::number(month);
}

void addQuarterGap(QString& text, int month)
{
    if (month == 3 || month == 6 || month == 9) text += u' ';
}

QString doneSymbol(QChar info, bool main)
{
    const bool infoGiven = info != u' ';
    // With this option at 1 the info character wins over every configured symbol, the main month's
    // included.
    if (ReadOptionInt(OptionKehrInfo) == 1 && infoGiven) return QString(info);
    const QString optionS = ReadOptionText(OptionKkzS);
    const QString optionH1 = ReadOptionText(OptionKkzH1);
    QString symbol = main && !optionH1.isEmpty() ? optionH1.left(1) : optionS;
    // A "!" stands for the info character. Without one the first character of option 171 is shown,
    // even when the "!" came from the main month's option 178.
    if (symbol.contains(u'!')) symbol = infoGiven ? QString(info) : optionS.left(1);
    // A lower-case first letter is also a placeholder: "s" shows the info character if there is
    // one, otherwise "S".
    if (!symbol.isEmpty() && symbol[0] >= u'a' && symbol[0] <= u'z')
        symbol = infoGiven ? QString(info) : symbol.toUpper();
    return symbol;
}

} // namespace

QString GetKehrschemaZeichen(QChar code, QChar info, bool main)
{
    switch (code.unicode()) {
    case u'2':
        return ReadOptionText(OptionKkz2);
    case u'F':
    case u'N':
        return QStringLiteral("-");
    case u'G':
        return ReadOptionText(OptionKkzG);
    case u'J':
    case u'T': {
        const QString optionH = ReadOptionText(OptionKkzH);
        // The main month's symbol is cut to one character, the ordinary one is the option's whole
        // text.
        return main && !optionH.isEmpty() ? optionH.left(1) : ReadOptionText(OptionKkzT);
    }
    case u'O':
        return ReadOptionText(OptionKkzO);
    case u'V':
        return ReadOptionText(OptionKkzV);
    case u'S':
        return doneSymbol(info, main);
    default:
        return QString(code);
    }
}

QString FormatKehrschema(const QString& code, const QString& info, int mainMonth)
{
    QString out;
    for (int month = 1; month <= 12; ++month) {
        // An option text may be empty or longer than one character, so the result has no fixed
        // width and a month cannot be found in it by position.
        out += GetKehrschemaZeichen(monthChar(code, month), monthChar(info, month), month == mainMonth);
        addQuarterGap(out, month);
    }
    return out;
}

QString FormatTourMonate(const QString& code)
{
    if (code.isEmpty()) return QString();
    QString out;
    for (int month = 1; month <= 12; ++month) {
        // A month beyond the code shows nothing, as a character below "2" does.
        const QChar c = month <= code.size() ? code[month - 1] : QChar(0);
        switch (c.unicode()) {
        case u'5':
            out += u'J';
            break;
        case u'0':
            out += u'.';
            break;
        case u'1':
            out += u'o';
            break;
        case u'4':
            out += u'z';
            break;
        default:
            // By now "4" and "5" are dealt with, so this covers "2", "3" and everything that sorts
            // higher, letters included.
            if (c >= u'2') out += u'X';
        }
        addQuarterGap(out, month);
    }
    return out;
}

quint32 GetKehrzeichenFarbe(const QString& zeichen, quint32 defaultColor)
{
    // The order is tied to the option numbers: "T" at position 0 reads option 3, "S" at 1 option
    // 4, and "2" at 5 option 8.
    static const QString characters = QStringLiteral("TSOVG2");
    if (zeichen.size() != 1) return defaultColor;
    const qsizetype index = characters.indexOf(zeichen[0]);
    // A known character whose option holds no integer gets 0, not defaultColor.
    return index < 0 ? defaultColor : quint32(ReadOptionInt(OptionColSoll + int(index)));
}

QString GetLetzterKehrtermin(int month, const QString& code, const QString& dateList)
{
    for (int m = std::max(int(code.size()), month); m >= 1; --m) {
        if (m <= code.size() && (code[m - 1] == u'F' || code[m - 1] == u'T')) continue;
        // The first month that qualifies ends the search. If its slot has neither four nor five
        // characters, the result is empty even when an earlier month has a date.
        return FormatTagMonat(GetField(dateList, u'+', m));
    }
    return QString();
}

QString GetMonatsKZ(const std::array<bool, 12>& boxes, const QString& code)
{
    // Works in two passes, because a month switched on may come before the one whose character it
    // takes over. With "FFSFFFFFFFFF", March switched off and January on, the first pass keeps "S"
    // and the second puts it into January: "SFFFFFFFFFFF".
    QString result = code;
    QChar kept = u'T';
    bool differed = false;
    const std::array<bool, 12> before = MonatsKZFromCode(code);
    for (int month = 1; month <= 12; ++month) {
        if (boxes[month - 1] == before[month - 1]) continue;
        differed = true;
        if (!boxes[month - 1]) {
            kept = monthChar(code, month);
            // Months beyond the code count as on, so switching one off may need padding first:
            // "TT" with May switched off becomes "TT  F".
            if (result.size() < month) result = result.leftJustified(month, u' ');
            result[month - 1] = u'F';
        }
    }
    if (differed)
        for (int month = 1; month <= std::min(int(code.size()), 12); ++month)
            if (boxes[month - 1] && code[month - 1] == u'F') result[month - 1] = kept;
    return result;
}

std::array<bool, 12> MonatsKZFromCode(const QString& code)
{
    std::array<bool, 12> boxes{};
    for (int month = 1; month <= 12; ++month)
        boxes[month - 1] = month > code.size() || code[month - 1] != u'F';
    return boxes;
}

QString ShiftMonate(const QString& text, bool right)
{
    if (text.isEmpty()) return text;
    // "TSF" becomes "FTS" to the right and "SFT" to the left; the length stays the same.
    return right ? text.right(1) + text.chopped(1) : text.mid(1) + text.left(1);
}

void SetMonatsKZ(data::DataSet& dataSet, const QString& code)
{
    const std::array<bool, 12> boxes = MonatsKZFromCode(code);
    for (int month = 1; month <= 12; ++month)
        dataSet.FieldByName(monthBoxName(month))->SetAsBoolean(boxes[month - 1]);
}

QString GetMonatsKZ(const data::DataSet& dataSet, const QString& code)
{
    std::array<bool, 12> boxes{};
    for (int month = 1; month <= 12; ++month)
        boxes[month - 1] = dataSet.FieldByName(monthBoxName(month))->AsBoolean();
    // Changes are found by comparing the boxes with code, so it must be the text the boxes were
    // filled from.
    return GetMonatsKZ(boxes, code);
}

void ShiftKehrungMonate(data::DataSet& dataSet, bool right)
{
    // Edit is called only outside both states, so a record being inserted stays an insert.
    if (dataSet.State() != data::DataSetState::Edit && dataSet.State() != data::DataSetState::Insert)
        dataSet.Edit();
    // Both texts turn together, so that their months stay aligned; an empty one is left untouched.
    for (const char* name : {"KEHRUNG", "KEHRUNGPLAN"}) {
        data::Field* field = dataSet.FieldByName(QLatin1String(name));
        const QString months = field->AsString();
        if (!months.isEmpty()) field->SetAsString(ShiftMonate(months, right));
    }
}

QString NormalizeTagMonat(const QString& text)
{
    QString t;
    if (text.size() <= 2) return QString();
    // Three characters are read as a one-digit day and a two-digit month: "503" becomes "0503".
    // From five on, the third character is skipped as separator and anything after the fifth is
    // dropped.
    if (text.size() == 3)
        t = u'0' + text;
    else if (text.size() == 4)
        t = text;
    else
        t = text.left(2) + text.mid(3, 2);
    if (t[0] == u' ') t[0] = u'0';
    // A digit followed by a blank moves right: "5 3 " becomes "0503". A leading blank has already
    // become "0", so two blanks end as "00".
    if (t[1] == u' ') {
        t[1] = t[0];
        t[0] = u'0';
    }
    if (t[2] == u' ') t[2] = u'0';
    if (t[3] == u' ') {
        t[3] = t[2];
        t[2] = u'0';
    }
    return t;
}

QString FormatTagMonat(const QString& text)
{
    if (text.size() == 5) return text;
    if (text.size() != 4) return QString();
    const QString t = NormalizeTagMonat(text);
    return t.left(2) + u'.' + t.mid(2);
}

QDate TagMonatToDate(const QString& tagMonat, int referenceMonth, int year)
{
    // Expects four characters without separator, as NormalizeTagMonat gives them. In "05.03" the
    // month part would be ".0", which reads as month 0 and raises the error.
    const QString dayText = tagMonat.left(2);
    const QString monthText = tagMonat.mid(2, 2);
    const bool digits = dayText.size() == 2 && monthText.size() == 2 && IsNumericText(dayText + monthText);
    const int day = dayText.toInt();
    const int month = monthText.toInt();
    // Reference month 12 in 2025 puts "0501" into 2026, and reference month 1 in 2026 puts "2012"
    // into 2025.
    if (month <= 2 && referenceMonth > 10)
        ++year;
    else if (month >= 11 && referenceMonth <= 2)
        --year;
    // Built after the year is settled, because validity can depend on it: "2902" with reference
    // month 12 in 2023 is 29.02.2024, a leap day. The error text shows the adjusted year as well.
    const QDate date(year, month, day);
    if (!digits || !date.isValid())
        throw EConvertError::invalidDate(dayText + u'.' + monthText + u'.' + QString::number(year));
    return date;
}

QString DateToTagMonat(const QDate& date)
{
    // The precision pads with zeros, so 5 March gives "0503"; a null date gives "0000".
    return QString::asprintf("%.2d%.2d", date.day(), date.month());
}
