/*
 * Turns the values of one column between what the data set holds, what programs read and write,
 * and the German text people see and type. Writes from the typed setters end in SetData, which
 * lets the subclass's ToStorage check and convert the value before the data set stores it. Reads
 * go through GetValue, or through StoredValue as a shortcut that skips copying. A field holds no
 * record value of its own, only a back pointer to its data set, which may be null, and a pending
 * value used during validation. Display changes are passed to the data set, which is asked to
 * notify others.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/data/GermanFormat.h"
#include "platform/data/Variants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace data {

namespace {

// Day 0 of the day-number form of dates. DateTimeField adds to it when storing a number and
// subtracts it in AsFloat, so both directions must use the same day.
const QDate kZeroDay(1899, 12, 30);

// Names a type for an error message. Several types share a name: SmallInt, Integer and LargeInt
// all read "Integer", and Float, Currency and BCD all read "Float".
QString typeText(FieldType t)
{
    switch (t) {
    case FieldType::String:
    case FieldType::FixedChar:
        return QStringLiteral("String");
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QStringLiteral("Integer");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return QStringLiteral("Float");
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    default:
        return QStringLiteral("Unbekannt");
    }
}

// Rounds half to even, as the conversion of a number to an integer does.
qint64 roundEven(double v)
{
    // nearbyint follows the current rounding mode, by default to the nearest even number: 2.5
    // gives 2, 3.5 gives 4 and -2.5 gives -2.
    return qint64(std::nearbyint(v));
}

} // namespace

// ------------------------------------------------------------------------------------------ Field

Field::Field(FieldType type) : m_dataType(type) {}

Field::~Field() = default;

// The name can change only while the data set is closed. A field that has no data set yet takes
// any name without a check for duplicates here.
void Field::SetFieldName(const QString& name)
{
    if (m_dataSet && m_dataSet->Active())
        throw EDatabaseError(
            QStringLiteral("Operation kann bei einer geöffneten Datenmenge nicht ausgeführt werden"));
    m_fieldName = name;
    // The data set keeps an index of its fields by name, which would still know the old name
    // without this call.
    if (m_dataSet) m_dataSet->RebuildFieldIndex();
}

// Refused on an open data set, as with the name. No index has to be rebuilt, since the kind is not
// part of the name.
void Field::SetFieldKind(data::FieldKind kind)
{
    if (m_dataSet && m_dataSet->Active())
        throw EDatabaseError(
            QStringLiteral("Operation kann bei einer geöffneten Datenmenge nicht ausgeführt werden"));
    m_kind = kind;
}

// Searches the list by address on each call, so the result follows any reordering. Gives -1
// without a data set or when the list does not hold this field.
int Field::Index() const
{
    if (!m_dataSet) return -1;
    const auto& fields = m_dataSet->Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == this) return int(i);
    return -1;
}

void Field::SetDisplayLabel(const QString& label)
{
    m_displayLabel = label;
    PropertyChanged(true);
}

QString Field::DisplayName() const
{
    if (!m_displayLabel.isEmpty()) return m_displayLabel;
    const QString control = ControlLabel();
    return control.isEmpty() ? m_fieldName : control;
}

// A width set by the program wins, and a negative m_displayWidth means none was set. Text columns
// take the larger of size and label length: size 3 with the label "Kennzeichen" gives 11. The
// other types have fixed widths.
int Field::DisplayWidth() const
{
    if (m_displayWidth >= 0) return m_displayWidth;
    switch (m_dataType) {
    case FieldType::String:
    case FieldType::FixedChar:
        return std::max(m_size, int(DisplayLabel().size()));
    case FieldType::SmallInt:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::LargeInt:
        return 15;
    case FieldType::Boolean:
        return 5;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        return 18;
    default:
        return 10;
    }
}

void Field::SetDisplayWidth(int width)
{
    m_displayWidth = width;
    PropertyChanged(true);
}

void Field::SetVisible(bool visible)
{
    m_visible = visible;
    PropertyChanged(true);
}

void Field::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    PropertyChanged(false);
}

void Field::SetLookupDataSet(data::DataSet* dataSet)
{
    m_lookupDataSet = dataSet;
}

// While m_validating is set, the pending value stands in for the record's value, so a getter
// called during validation sees what is about to be stored. Without a data set the value is null.
QVariant Field::GetValue() const
{
    if (m_validating) return m_validatingValue;
    if (!m_dataSet) return {};
    return m_dataSet->GetFieldValue(*this);
}

// The common end of the setters. A null value skips ToStorage, so the subclasses need not expect
// one from here. ToStorage runs before SetFieldValue is called, so a value it refuses never
// reaches the data set.
void Field::SetData(const QVariant& value)
{
    if (!m_dataSet) throw EDatabaseError(QStringLiteral("Feld '%1' hat keine Datenmenge").arg(m_fieldName));
    m_dataSet->SetFieldValue(*this, IsNullValue(value) ? QVariant() : ToStorage(value));
}

QVariant Field::OldValue() const
{
    return m_dataSet ? m_dataSet->GetOldFieldValue(*this) : QVariant();
}

// Gives null during validation because the pending value is not the one the data set holds.
// Callers must be ready for null and fall back to GetValue. They read through the pointer at once
// and do not keep it.
const QVariant* Field::StoredValue() const
{
    if (m_validating || !m_dataSet || !ReadsStoredValue()) return nullptr;
    return m_dataSet->StoredFieldValue(*this);
}

bool Field::IsNull() const
{
    // The engines ask nearly every field whether it is null before they read it: the data set answers
    // from the value it holds instead of handing over a copy.
    if (!ReadsStoredValue()) return IsNullValue(GetValue());
    // The same order as in GetValue: the pending value comes before the data set's, and a field
    // without a data set counts as null.
    if (m_validating) return IsNullValue(m_validatingValue);
    if (!m_dataSet) return true;
    return m_dataSet->FieldIsNull(*this);
}

// Answers only for String and FixedChar columns of kind Data. Memos are left out although they
// hold text, and so are calculated and lookup values. On an early false the output arguments stay
// untouched.
bool Field::HeldText(QStringView& utf16, QLatin1StringView& latin1, bool& latin1Form) const
{
    if (!ReadsStoredValue() || m_validating || !m_dataSet || m_kind != data::FieldKind::Data) return false;
    switch (m_dataType) {
    case FieldType::String:
    case FieldType::FixedChar:
        return m_dataSet->FieldText(*this, utf16, latin1, latin1Form);
    default:
        return false;
    }
}

// The base keeps the value as it came. Subclasses convert and check here, and raise an error to
// refuse a value.
QVariant Field::ToStorage(const QVariant& value) const
{
    return value;
}

void Field::RaiseConversionError(const QString& text, const QString& kind) const
{
    throw EDatabaseError(
        QStringLiteral("'%1' ist kein gültiger %2 für Feld '%3'").arg(text, kind, DisplayName()));
}

void Field::RaiseAccessError(const QString& kind) const
{
    throw EDatabaseError(
        QStringLiteral("Feld '%1' kann nicht als Typ %2 verwendet werden").arg(m_fieldName, kind));
}

QString Field::AsString() const
{
    return VariantToText(GetValue());
}

// An empty text means null for types that have no empty value, such as numbers and dates. For
// String, FixedChar and Memo it is passed on as an empty text.
void Field::SetAsString(const QString& text)
{
    SetData(text.isEmpty() && m_dataType != FieldType::String && m_dataType != FieldType::FixedChar &&
                    m_dataType != FieldType::Memo
                ? QVariant()
                : QVariant(text));
}

// Null reads as 0, so a caller that must tell the two apart asks IsNull first. Numbers are rounded
// half to even: 2.5 gives 2. RaiseAccessError does not return, which is why no value follows it.
int Field::AsInteger() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return 0;
    if (IsNumericValue(v)) return int(roundEven(ToDouble(v)));
    RaiseAccessError(QStringLiteral("Integer"));
}

void Field::SetAsInteger(int value)
{
    SetData(value);
}

qint64 Field::AsLargeInt() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return 0;
    if (IsNumericValue(v)) return roundEven(ToDouble(v));
    RaiseAccessError(QStringLiteral("Integer"));
}

void Field::SetAsLargeInt(qint64 value)
{
    SetData(value);
}

// Accepts a Boolean value besides numbers. Null reads as 0, and anything else raises an error.
double Field::AsFloat() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return 0;
    if (IsNumericValue(v) || v.typeId() == QMetaType::Bool) return ToDouble(v);
    RaiseAccessError(QStringLiteral("Float"));
}

void Field::SetAsFloat(double value)
{
    SetData(value);
}

// A value that is already Currency is returned without a detour through double. Any other goes
// through the virtual AsFloat, which also raises the error for a value that is not a number.
Currency Field::AsCurrency() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return {};
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    return Currency::fromDouble(AsFloat());
}

// Hands the amount on as a double, so ToStorage of the number fields sees a plain number.
void Field::SetAsCurrency(Currency value)
{
    SetData(value.toDouble());
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return {};
    if (IsDateTimeValue(v)) return ToDateTime(v);
    RaiseAccessError(QStringLiteral("DateTime"));
}

// An invalid QDateTime is stored as null, matching AsDateTime, which returns an invalid one for
// null.
void Field::SetAsDateTime(const QDateTime& value)
{
    SetData(value.isValid() ? QVariant(value) : QVariant());
}

// Null reads as false, and any number other than 0 as true.
bool Field::AsBoolean() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (IsNumericValue(v)) return ToDouble(v) != 0;
    RaiseAccessError(QStringLiteral("Boolean"));
}

void Field::SetAsBoolean(bool value)
{
    SetData(value);
}

// The base shows the same text for display and for typing. Subclasses that tell them apart
// override this.
void Field::GetText(QString& text, bool /*displayText*/) const
{
    text = AsString();
}

// An OnGetText handler replaces GetText entirely. It receives an empty text, not the default one,
// so a handler that sets nothing shows a blank. The const_cast is needed because handlers take the
// field as non-const.
QString Field::DisplayText() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<Field&>(*this), text, true);
    else
        GetText(text, true);
    return text;
}

// Works as DisplayText does, but passes false, by which a handler or GetText knows that the text
// is meant for typing.
QString Field::Text() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<Field&>(*this), text, false);
    else
        GetText(text, false);
    return text;
}

// With an OnSetText handler nothing is stored here: the handler has to write the value itself, for
// example through SetValue.
void Field::SetText(const QString& text)
{
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetTextValue(text);
}

// Lookup values come from another data set and are refused. A calculated field is not refused
// here; for it, as for data fields, the data set decides.
bool Field::CanModify() const
{
    if (m_readOnly || m_kind == data::FieldKind::Lookup || !m_dataSet) return false;
    return m_dataSet->CanModify();
}

void Field::FocusControl()
{
    if (m_dataSet) m_dataSet->FocusField(*this);
}

// Does nothing without a data set, which lets constructors call setters such as SetAlignment and
// SetCurrency. Label, width and visibility pass true because they alter the layout; alignment and
// formats pass false.
void Field::PropertyChanged(bool layoutAffected)
{
    if (m_dataSet) m_dataSet->NotifyFieldPropertyChanged(*this, layoutAffected);
}

// ------------------------------------------------------------------------------------ StringField

QVariant StringField::ToStorage(const QVariant& value) const
{
    // Other types are turned into text first, so the rules below apply to the text that would be
    // stored.
    QString s = value.typeId() == QMetaType::QString ? value.toString() : VariantToText(value);
    // Tested on the text as it is, without trimming: a text of blanks is not empty and stays a
    // value. Without m_emptyStrToNull an empty text is stored as such and differs from null.
    if (s.isEmpty() && m_emptyStrToNull) return {};
    // A size of 0 or less means no limit. The length counts UTF-16 units, so a character outside
    // the basic plane counts as two.
    if (Size() > 0 && s.size() > Size()) {
        // A typed or read text that is cut loses its end without a word; the program's own values of
        // calculated and lookup fields keep the width they were given.
        if (FieldKind() == data::FieldKind::Data)
            throw EDatabaseError(
                QStringLiteral(
                    "Der Text für Feld '%1' ist %2 Zeichen lang, erlaubt sind höchstens %3 Zeichen.")
                    .arg(DisplayName())
                    .arg(s.size())
                    .arg(Size()));
        // Only calculated and lookup fields get here: with size 20, a text of 25 units keeps its
        // first 20.
        s.truncate(Size());
    }
    return s;
}

QString StringField::AsString() const
{
    // A held text is shared, not copied; any other value is converted.
    if (const QVariant* held = StoredValue()) {
        // The type is tested before the cast, since the cast itself would not notice a value of
        // another type.
        if (held->metaType().id() == QMetaType::QString)
            return *static_cast<const QString*>(held->constData());
        return held->toString();
    }
    QVariant v = GetValue();
    // v is a local copy, and data() detaches it from any other holder, so its text can be moved
    // out without changing the value the data set holds.
    if (v.metaType().id() == QMetaType::QString) return std::move(*static_cast<QString*>(v.data()));
    return v.toString();
}

void StringField::SetAsString(const QString& text)
{
    SetData(text);
}

// Leaves parsing, blank texts and the error to AsLargeInt.
int StringField::AsInteger() const
{
    return int(AsLargeInt());
}

// Unlike the base, which refuses text, this parses it. A blank text, and so null as well, reads as
// 0; any other text that does not parse raises an error showing it untrimmed.
qint64 StringField::AsLargeInt() const
{
    const QString s = AsString();
    if (s.trimmed().isEmpty()) return 0;
    qint64 v = 0;
    if (!TryStrToInt64(s, &v)) RaiseConversionError(s, QStringLiteral("Integerwert"));
    return v;
}

double StringField::AsFloat() const
{
    const QString s = AsString();
    if (s.trimmed().isEmpty()) return 0;
    double v = 0;
    if (!TryStrToFloat(s, &v)) RaiseConversionError(s, QStringLiteral("Gleitkommawert"));
    return v;
}

// Uses Currency's own parser instead of going through AsFloat. Blank text gives a default
// Currency.
Currency StringField::AsCurrency() const
{
    const QString s = AsString();
    if (s.trimmed().isEmpty()) return {};
    Currency c;
    if (!Currency::tryParse(s, &c)) RaiseConversionError(s, QStringLiteral("Betrag"));
    return c;
}

// Blank text gives an invalid QDateTime, the same answer the base gives for null.
QDateTime StringField::AsDateTime() const
{
    const QString s = AsString();
    if (s.trimmed().isEmpty()) return {};
    QDateTime dt;
    if (!TryStrToDateTime(s, &dt)) RaiseConversionError(s, QStringLiteral("Datumswert"));
    return dt;
}

// Only the first character counts, in either case: "Ja", "true" and "yes" are true. Everything
// else is false without an error, "1" and a text with a leading blank included.
bool StringField::AsBoolean() const
{
    const QString s = AsString();
    if (s.isEmpty()) return false;
    const QChar c = s.at(0).toUpper();
    return c == u'T' || c == u'Y' || c == u'J';
}

// ----------------------------------------------------------------------------------- NumericField

NumericField::NumericField(FieldType type) : Field(type)
{
    // Runs before the field has a data set, so nobody is notified.
    SetAlignment(Qt::AlignRight);
}

void NumericField::SetDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    PropertyChanged(false);
}

// Bounds given in the wrong order are swapped: (100, 0) becomes 0 to 100. The range applies to
// values stored from now on; the value already held is not checked here.
void NumericField::SetValueRange(double minValue, double maxValue)
{
    m_hasRange = true;
    m_minValue = std::min(minValue, maxValue);
    m_maxValue = std::max(minValue, maxValue);
}

// Builds the sentence that tells which values are allowed, or an empty text when either end is
// open.
QString NumericField::RangeText(double typeMin, double typeMax, int decimals) const
{
    // The field's own range can narrow the type's range but not widen it: 0 to 100000 on a
    // SmallInt column becomes 0 to 32767. CheckRange uses the same rule, so the message names the
    // bounds that were tested.
    const double lo = m_hasRange ? std::max(m_minValue, typeMin) : typeMin;
    const double hi = m_hasRange ? std::min(m_maxValue, typeMax) : typeMax;
    // A float column without a range of its own has none a clerk could use.
    if (lo <= -std::numeric_limits<double>::max() || hi >= std::numeric_limits<double>::max()) return {};
    const auto number = [decimals](double v) {
        return decimals == 0 ? QString::number(qint64(v)) : FloatToStrNumber(v, decimals);
    };
    // Starts with a full stop because it is appended to a message that ends without one.
    return QStringLiteral(". Der erlaubte Bereich ist %1 bis %2").arg(number(lo), number(hi));
}

// Adds the range only when the field has one of its own, whereas CheckRange also names the limits
// of the column's type.
void NumericField::RaiseNotANumber(const QString& text, const QString& kind, double typeMin, double typeMax,
                                   int decimals) const
{
    // A date, letters or a sign typed into a number field are named whole, never read in part.
    throw EDatabaseError(QStringLiteral("'%1' ist kein gültiger %2 für Feld '%3'").arg(text, kind, DisplayName()) +
                         (m_hasRange ? RangeText(typeMin, typeMax, decimals) : QString()));
}

// Both bounds are allowed values: with a range of 0 to 100, 100 passes and 101 is refused. NaN and
// the infinities are refused whatever the bounds.
void NumericField::CheckRange(double value, const QString& typed, double typeMin, double typeMax,
                              int decimals) const
{
    const double lo = m_hasRange ? std::max(m_minValue, typeMin) : typeMin;
    const double hi = m_hasRange ? std::min(m_maxValue, typeMax) : typeMax;
    if (std::isfinite(value) && value >= lo && value <= hi) return;
    // The message shows the caller's text when there is one, so users recognise their input.
    // Otherwise the number is formatted, without decimals for whole-number fields.
    const QString shown = !typed.isEmpty() ? typed
                          : decimals == 0 ? QString::number(qint64(value))
                                          : FloatToStr(value);
    throw EDatabaseError(QStringLiteral("%1 ist kein gültiger Wert für Feld '%2'").arg(shown, DisplayName()) +
                         RangeText(typeMin, typeMax, decimals));
}

// ----------------------------------------------------------------------------------- IntegerField

QVariant IntegerField::ToStorage(const QVariant& value) const
{
    // The bounds are doubles because CheckRange compares doubles. For LargeInt the upper one
    // rounds up to 2 to the power of 63, so every qint64 passes when the field has no range of its
    // own.
    const double lo = DataType() == FieldType::LargeInt   ? double(std::numeric_limits<qint64>::min())
                      : DataType() == FieldType::SmallInt ? -32768.0
                                                          : double(std::numeric_limits<int>::min());
    const double hi = DataType() == FieldType::LargeInt   ? double(std::numeric_limits<qint64>::max())
                      : DataType() == FieldType::SmallInt ? 32767.0
                                                          : double(std::numeric_limits<int>::max());
    qint64 v = 0;
    QString typed;
    if (value.typeId() == QMetaType::QString) {
        typed = value.toString().trimmed();
        if (typed.isEmpty()) return {};
        if (!TryStrToInt64(typed, &v)) RaiseNotANumber(typed, QStringLiteral("Integerwert"), lo, hi, 0);
    } else if (value.typeId() == QMetaType::Bool) {
        v = value.toBool() ? 1 : 0;
    } else if (IsNumericValue(value)) {
        const double d = ToDouble(value);
        // 64-bit values are taken over directly because a double is exact only up to 2 to the
        // power of 53: 9007199254740993 would turn into 9007199254740992.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong)
            v = value.toLongLong();
        else
            v = roundEven(d);
    } else {
        RaiseNotANumber(VariantToText(value), QStringLiteral("Integerwert"), lo, hi, 0);
    }
    // Passes the parsed number instead of the raw text. For a value that was not typed the text
    // stays empty, and CheckRange formats the number itself.
    CheckRange(double(v), typed.isEmpty() ? QString() : QString::number(v), lo, hi, 0);
    // The range check has to come first: it keeps Integer and SmallInt values within int, so the
    // cast below loses nothing. SmallInt values are held as int too.
    if (DataType() == FieldType::LargeInt) return QVariant(v);
    return QVariant(int(v));
}

QString IntegerField::AsString() const
{
    const QVariant v = GetValue();
    return IsNullValue(v) ? QString() : QString::number(v.toLongLong());
}

// A text of blanks is stored as null. Any other text is passed on as typed, and ToStorage trims
// and parses it.
void IntegerField::SetAsString(const QString& text)
{
    SetData(text.trimmed().isEmpty() ? QVariant() : QVariant(text));
}

namespace {

// What toLongLong gives, read directly for the types an integer field holds.
qint64 heldLargeInt(const QVariant& v)
{
    // The type id guards the raw reads. An invalid value, which stands for null, falls to the
    // default and gives 0.
    switch (v.typeId()) {
    case QMetaType::Int:
        return *static_cast<const int*>(v.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(v.constData());
    default:
        return v.toLongLong();
    }
}

} // namespace

// Converts directly instead of rounding through double as the base does. Null gives 0, because an
// invalid QVariant converts to 0.
int IntegerField::AsInteger() const
{
    if (const QVariant* held = StoredValue())
        return held->typeId() == QMetaType::Int ? *static_cast<const int*>(held->constData()) : held->toInt();
    return GetValue().toInt();
}

qint64 IntegerField::AsLargeInt() const
{
    if (const QVariant* held = StoredValue()) return heldLargeInt(*held);
    return GetValue().toLongLong();
}

// Whole numbers beyond 2 to the power of 53 may lose their last digits in the double.
double IntegerField::AsFloat() const
{
    if (const QVariant* held = StoredValue()) return double(heldLargeInt(*held));
    return double(GetValue().toLongLong());
}

bool IntegerField::AsBoolean() const
{
    return GetValue().toLongLong() != 0;
}

void IntegerField::GetText(QString& text, bool displayText) const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) {
        text.clear();
        return;
    }
    // For typing, the edit pattern is used if there is one, else the display pattern. For display,
    // the edit pattern is ignored.
    const QString& format = (displayText || EditFormat().isEmpty()) ? DisplayFormat() : EditFormat();
    text = format.isEmpty() ? QString::number(v.toLongLong()) : FormatFloat(format, double(v.toLongLong()));
}

// ------------------------------------------------------------------------------------- FloatField

namespace {
// The largest amount in whole cents that Currency holds.
constexpr double kCurrencyLimit = 922337203685477.0;
} // namespace

// Changes only the text GetText produces, not the stored values or their limits.
void FloatField::SetCurrency(bool on)
{
    m_currency = on;
    PropertyChanged(false);
}

QVariant FloatField::ToStorage(const QVariant& value) const
{
    // Amounts are computed as Currency: a larger one would be stored and later overflow every sum. An
    // exact decimal holds as many whole digits as its precision leaves beside its decimals.
    double limit = std::numeric_limits<double>::max();
    if (DataType() == FieldType::Currency) limit = kCurrencyLimit;
    // With precision 15 and size 4, 11 whole digits remain, so the limit is 100000000000 - 0.0001
    // = 99999999999.9999. With precision 18 and size 2 the result would exceed the Currency limit,
    // which then applies. Other precisions leave the limit at the largest double.
    if (DataType() == FieldType::BCD && m_precision > Size() && m_precision <= 18)
        limit = std::min(kCurrencyLimit, std::pow(10.0, m_precision - Size()) - std::pow(10.0, -Size()));
    // Serves only to write the range in messages; the value itself is stored without rounding to
    // this many decimals.
    const int decimals = DataType() == FieldType::BCD ? std::clamp(Size(), 0, 4) : 2;
    double d = 0;
    QString typed;
    if (value.typeId() == QMetaType::QString) {
        typed = value.toString().trimmed();
        if (typed.isEmpty()) return {};
        if (!TryStrToFloat(typed, &d)) RaiseNotANumber(typed, QStringLiteral("Gleitkommawert"), -limit, limit, decimals);
    } else if (IsNumericValue(value) || value.typeId() == QMetaType::Bool) {
        d = ToDouble(value);
    } else {
        RaiseNotANumber(VariantToText(value), QStringLiteral("Gleitkommawert"), -limit, limit, decimals);
    }
    // Passes the typed text along, so a refused amount is shown as it was entered.
    CheckRange(d, typed, -limit, limit, decimals);
    return d;
}

QString FloatField::AsString() const
{
    const QVariant v = GetValue();
    return IsNullValue(v) ? QString() : FloatToStr(v.toDouble());
}

void FloatField::SetAsString(const QString& text)
{
    SetData(text.trimmed().isEmpty() ? QVariant() : QVariant(text));
}

// Rounds half to even on top of AsFloat, so null gives 0.
int FloatField::AsInteger() const
{
    return int(roundEven(AsFloat()));
}

qint64 FloatField::AsLargeInt() const
{
    return roundEven(AsFloat());
}

double FloatField::AsFloat() const
{
    if (const QVariant* held = StoredValue()) return IsNullValue(*held) ? 0.0 : ToDouble(*held);
    const QVariant v = GetValue();
    return IsNullValue(v) ? 0.0 : ToDouble(v);
}

// Reads the stored number without a copy when it can. Null gives a default Currency.
Currency FloatField::AsCurrency() const
{
    if (const QVariant* held = StoredValue())
        return IsNullValue(*held) ? Currency() : Currency::fromDouble(ToDouble(*held));
    const QVariant v = GetValue();
    return IsNullValue(v) ? Currency() : Currency::fromDouble(ToDouble(v));
}

void FloatField::GetText(QString& text, bool displayText) const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) {
        text.clear();
        return;
    }
    const double d = ToDouble(v);
    const QString& format = (displayText || EditFormat().isEmpty()) ? DisplayFormat() : EditFormat();
    // A pattern outranks the money form. This holds for typing too: a display pattern without an
    // edit pattern also shapes the text to be edited.
    if (!format.isEmpty())
        text = FormatFloat(format, d);
    else if (m_currency)
        text = displayText ? FloatToStrCurrency(d, 2) : FloatToStrFixed(d, 2);
    else
        text = FloatToStr(d);
}

// Passes the column's own number of decimals to the conversion, limited to 0 to 4: size 2 gives 2,
// size 6 gives 4.
Currency BCDField::AsCurrency() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return {};
    return Currency::fromDouble(ToDouble(v), std::clamp(Size(), 0, 4));
}

// ----------------------------------------------------------------------------------- BooleanField

void BooleanField::SetDisplayValues(const QString& values)
{
    m_displayValues = values;
    // Splits at the first semicolon only, so any later one becomes part of the false text. Without
    // a semicolon the whole text stands for true and false is shown as blank.
    const qsizetype semi = values.indexOf(u';');
    if (semi < 0) {
        m_true = values;
        m_false.clear();
    } else {
        m_true = values.left(semi);
        m_false = values.mid(semi + 1);
    }
    PropertyChanged(false);
}

// Accepts Booleans, numbers (any but 0 is true) and texts. Texts are compared without regard to
// case, against the display texts and against the fixed words "True" and "False".
QVariant BooleanField::ToStorage(const QVariant& value) const
{
    if (value.typeId() == QMetaType::Bool) return value;
    if (IsNumericValue(value)) return ToDouble(value) != 0;
    const QString s = VariantToText(value).trimmed();
    // Must come before the comparisons: m_false may be empty, and a blank text would then be
    // stored as false instead of null.
    if (s.isEmpty()) return {};
    if (s.compare(m_true, Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(m_false, Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    RaiseConversionError(s, QStringLiteral("Wahrheitswert"));
}

// Null gives an empty text, which looks the same as false when the false text is empty.
QString BooleanField::AsString() const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) return {};
    return v.toBool() ? m_true : m_false;
}

void BooleanField::SetAsString(const QString& text)
{
    SetData(text.trimmed().isEmpty() ? QVariant() : QVariant(text));
}

bool BooleanField::AsBoolean() const
{
    if (const QVariant* held = StoredValue()) return held->toBool();
    return GetValue().toBool();
}

int BooleanField::AsInteger() const
{
    return GetValue().toBool() ? 1 : 0;
}

// ---------------------------------------------------------------------------------- DateTimeField

void DateTimeField::SetDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    PropertyChanged(false);
}

QVariant DateTimeField::ToStorage(const QVariant& value) const
{
    QDateTime dt;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        if (s.trimmed().isEmpty()) return {};
        // A time column parses its text as a time alone and returns here, before the parser for
        // dates is tried.
        if (DataType() == FieldType::Time) {
            QTime t;
            if (!TryStrToTime(s, &t)) RaiseConversionError(s, QStringLiteral("Zeitwert"));
            return t;
        }
        if (!TryStrToDateTime(s, &dt)) RaiseConversionError(s, QStringLiteral("Datumswert"));
    } else if (IsDateTimeValue(value)) {
        dt = ToDateTime(value);
    } else if (IsNumericValue(value)) {
        // days since 30.12.1899, the fraction as the time of day
        const double d = ToDouble(value);
        // floor keeps the time of day positive for days before the zero day. 2.5 is 01.01.1900
        // 12:00; -1.25 splits into day -2 and 0.75, which is 28.12.1899 18:00.
        const double days = std::floor(d);
        dt = QDateTime(kZeroDay.addDays(qint64(days)), QTime(0, 0))
                 .addMSecs(qint64(std::llround((d - days) * 86400000.0)));
    } else {
        RaiseConversionError(VariantToText(value), QStringLiteral("Datumswert"));
    }
    // Cuts the value to the column's type: a date column drops the time and a time column drops
    // the date.
    switch (DataType()) {
    case FieldType::Date:
        return dt.date();
    case FieldType::Time:
        return dt.time();
    default:
        return dt;
    }
}

// Uses the form for typing, so a display pattern or an OnGetText handler does not affect it.
QString DateTimeField::AsString() const
{
    QString text;
    GetText(text, false);
    return text;
}

void DateTimeField::SetAsString(const QString& text)
{
    SetData(text.trimmed().isEmpty() ? QVariant() : QVariant(text));
}

QDateTime DateTimeField::AsDateTime() const
{
    return ToDateTime(GetValue());
}

double DateTimeField::AsFloat() const
{
    const QDateTime dt = AsDateTime();
    // An invalid date reads as 0, the same number as midnight on the zero day, so only IsNull
    // tells them apart.
    if (!dt.isValid()) return 0;
    // Counts calendar days and adds the time of day separately, so clock changes between the two
    // dates do not shift the result. 01.01.1900 06:00 gives 2.25.
    const qint64 days = kZeroDay.daysTo(dt.date());
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

void DateTimeField::GetText(QString& text, bool displayText) const
{
    const QVariant v = GetValue();
    if (IsNullValue(v)) {
        text.clear();
        return;
    }
    // The pattern applies to display only. Text for typing takes the fixed form of the column's
    // type.
    if (displayText && !m_displayFormat.isEmpty()) {
        text = FormatDateTime(m_displayFormat, ToDateTime(v));
        return;
    }
    switch (DataType()) {
    case FieldType::Date:
        text = DateToStr(ToDateTime(v).date());
        break;
    case FieldType::Time:
        text = TimeToStr(ToDateTime(v).time());
        break;
    default:
        text = DateTimeToStr(ToDateTime(v));
        break;
    }
}

// -------------------------------------------------------------------------------------- BlobField

QVariant BlobField::ToStorage(const QVariant& value) const
{
    // Memos are held as QString and blobs as QByteArray. Where the given form differs, UTF-8 is
    // used in both directions, and AsBytes and AsString rely on the same encoding.
    if (DataType() == FieldType::Memo)
        return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                       : value.toString();
    if (value.typeId() == QMetaType::QString) return value.toString().toUtf8();
    return value.toByteArray();
}

// A held text is encoded as UTF-8, other values are converted by QVariant. Null gives an empty
// array.
QByteArray BlobField::AsBytes() const
{
    const QVariant v = GetValue();
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

// On a memo field ToStorage decodes these bytes as UTF-8 text, so arbitrary binary data would not
// survive there.
void BlobField::SetAsBytes(const QByteArray& data)
{
    SetData(data);
}

QString BlobField::AsString() const
{
    const QVariant v = GetValue();
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

void BlobField::SetAsString(const QString& text)
{
    SetData(text);
}

void BlobField::GetText(QString& text, bool displayText) const
{
    // For typing the whole content is needed. Display gets only a placeholder.
    if (!displayText) {
        text = AsString();
        return;
    }
    // Capitals mark a value that is present: "(MEMO)" or "(BLOB)" against "(Memo)" or "(Blob)" for
    // null.
    const bool empty = IsNull();
    if (DataType() == FieldType::Memo)
        text = empty ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    else
        text = empty ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)");
}

// ------------------------------------------------------------------------------------------ factory

std::unique_ptr<Field> CreateDefaultField(FieldType type)
{
    // The caller owns the new field, which belongs to no data set yet. Unknown is the one type
    // without a case and ends in the error.
    switch (type) {
    case FieldType::String:
        return std::make_unique<StringField>();
    case FieldType::FixedChar:
        return std::make_unique<StringField>(FieldType::FixedChar);
    case FieldType::SmallInt:
        return std::make_unique<SmallintField>();
    case FieldType::Integer:
        return std::make_unique<IntegerField>();
    case FieldType::LargeInt:
        return std::make_unique<LargeintField>();
    case FieldType::Boolean:
        return std::make_unique<BooleanField>();
    case FieldType::Float:
        return std::make_unique<FloatField>();
    case FieldType::Currency:
        return std::make_unique<CurrencyField>();
    case FieldType::BCD:
        return std::make_unique<BCDField>();
    case FieldType::Date:
        return std::make_unique<DateField>();
    case FieldType::Time:
        return std::make_unique<TimeField>();
    case FieldType::DateTime:
        return std::make_unique<DateTimeField>();
    case FieldType::Memo:
        return std::make_unique<MemoField>();
    case FieldType::Blob:
        return std::make_unique<BlobField>();
    default:
        throw EDatabaseError(QStringLiteral("Feldtyp %1 wird nicht unterstützt").arg(typeText(type)));
    }
}

void SetValueRanges(DataSet& dataSet, std::initializer_list<ValueRange> ranges)
{
    // A name that is not found, or that belongs to a field other than a number field, is skipped
    // silently: the cast gives null in both cases. A misspelt name therefore leaves its field
    // without the range.
    for (const ValueRange& range : ranges)
        if (auto* number = dynamic_cast<NumericField*>(dataSet.FindField(QString::fromLatin1(range.field))))
            number->SetValueRange(range.minValue, range.maxValue);
}

} // namespace data
