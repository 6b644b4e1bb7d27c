#pragma once

#include "platform/core/Currency.h"
#include "platform/data/DataTypes.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

namespace data {

class DataSet;

// One column of a data set, or a calculated or lookup value of its records. A field reads and writes
// the data set's current record; null is an invalid QVariant. Texts are German: DisplayText as a grid
// shows the value, Text as an edit shows it for typing.
//
// Fields belong to their data set (DataSet::AddField, or created from the field definitions when the
// data set opens) and live as long as it does.
class Field
{
public:
    using NotifyEvent = std::function<void(Field& sender)>;
    using GetTextEvent = std::function<void(Field& sender, QString& text, bool displayText)>;
    using SetTextEvent = std::function<void(Field& sender, const QString& text)>;

    explicit Field(FieldType type);
    virtual ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    data::DataSet* DataSet() const { return m_dataSet; }
    // The component name (a field made at run time is named after its data set and itself).
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name);
    data::FieldKind FieldKind() const { return m_kind; }
    void SetFieldKind(data::FieldKind kind);
    FieldType DataType() const { return m_dataType; }
    int Index() const; // position in the data set's field list
    bool Calculated() const { return m_kind == data::FieldKind::Calculated; }
    bool Lookup() const { return m_kind == data::FieldKind::Lookup; }
    bool IsBlob() const { return m_dataType == FieldType::Memo || m_dataType == FieldType::Blob; }

    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& label);
    // The name messages give the field: its display label, else the caption of the control a window
    // shows it in (ControlLabel), else the column name.
    QString DisplayName() const;
    // The caption of the control that shows the field, handed in by the control's link: a window
    // labels its fields, the data layer's messages then speak the window's words, not column names.
    // It changes neither the display label nor the grids' titles.
    // Asked when a message names the field, so that a caption the window sets after binding counts.
    QString ControlLabel() const { return m_controlLabel ? m_controlLabel() : QString(); }
    void SetControlLabel(std::function<QString()> label) { m_controlLabel = std::move(label); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    const QString& DefaultExpression() const { return m_defaultExpression; }
    void SetDefaultExpression(const QString& expression) { m_defaultExpression = expression; }
    const QString& ConstraintErrorMessage() const { return m_constraintErrorMessage; }
    void SetConstraintErrorMessage(const QString& message) { m_constraintErrorMessage = message; }
    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& mask) { m_editMask = mask; }
    const QString& Origin() const { return m_origin; } // "TABLE.COLUMN" of a database column
    void SetOrigin(const QString& origin) { m_origin = origin; }
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Lookup fields: the value of LookupResultField of the record of LookupDataSet whose
    // LookupKeyFields equal this data set's KeyFields (lists separated by ";").
    data::DataSet* LookupDataSet() const { return m_lookupDataSet.data(); }
    void SetLookupDataSet(data::DataSet* dataSet);
    const QString& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& names) { m_keyFields = names; }
    const QString& LookupKeyFields() const { return m_lookupKeyFields; }
    void SetLookupKeyFields(const QString& names) { m_lookupKeyFields = names; }
    const QString& LookupResultField() const { return m_lookupResultField; }
    void SetLookupResultField(const QString& name) { m_lookupResultField = name; }

    // The value as read (with the data set's conversions); writing needs edit or insert state.
    QVariant Value() const { return GetValue(); }
    void SetValue(const QVariant& value) { SetData(value); }
    QVariant AsVariant() const { return GetValue(); }
    void SetAsVariant(const QVariant& value) { SetData(value); }
    // The value the record had before editing began (null while inserting).
    QVariant OldValue() const;
    // Whether Value() is null; asked without copying the value.
    bool IsNull() const;
    // The text of a text field's value where the data set holds it, without a copy, for filters that read
    // every record: in UTF-16 (utf16) or, with latin1Form set, one byte per Latin-1 character (latin1).
    // As searches on text columns do, it reads the value as stored, past the data set's read hook. False
    // when there is no such text to hand over (null, another type, a calculated or converted value):
    // AsString then gives the value.
    bool HeldText(QStringView& utf16, QLatin1StringView& latin1, bool& latin1Form) const;
    void Clear() { SetData(QVariant()); }

    virtual QString AsString() const;
    virtual void SetAsString(const QString& text);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int value);
    virtual qint64 AsLargeInt() const;
    virtual void SetAsLargeInt(qint64 value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    virtual Currency AsCurrency() const;
    virtual void SetAsCurrency(Currency value);
    virtual QDateTime AsDateTime() const;
    virtual void SetAsDateTime(const QDateTime& value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);

    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString& text);

    // Whether the current record's value may be written now.
    bool CanModify() const;
    // Asks the control bound to this field to take the focus.
    void FocusControl();

    NotifyEvent OnValidate;
    NotifyEvent OnChange;
    GetTextEvent OnGetText;
    SetTextEvent OnSetText;

protected:
    // Reading and writing go through these; subclasses change what is read or written. A subclass that
    // overrides GetValue overrides ReadsStoredValue too, so that IsNull asks its GetValue.
    virtual QVariant GetValue() const;
    // True while GetValue gives the value as the data set holds it.
    virtual bool ReadsStoredValue() const { return true; }
    // The value GetValue would give, where the data set holds it, when nothing converts it on the way;
    // null when GetValue must be asked. The getters read numbers from it without copying the value.
    const QVariant* StoredValue() const;
    virtual void SetData(const QVariant& value);
    // The value in the field's own type (int, qlonglong, double, QString, QDateTime ...); a value that
    // does not fit raises EDatabaseError with a German message.
    virtual QVariant ToStorage(const QVariant& value) const;
    // The text of the current value when no OnGetText handler is assigned.
    virtual void GetText(QString& text, bool displayText) const;
    // Stores a typed text when no OnSetText handler is assigned.
    virtual void SetTextValue(const QString& text) { SetAsString(text); }
    // Tells the bound controls that the field's display changed.
    void PropertyChanged(bool layoutAffected);
    [[noreturn]] void RaiseConversionError(const QString& text, const QString& kind) const;
    [[noreturn]] void RaiseAccessError(const QString& kind) const;

private:
    friend class data::DataSet;
    data::DataSet* m_dataSet = nullptr;
    QString m_fieldName;
    data::FieldKind m_kind = data::FieldKind::Data;
    FieldType m_dataType;
    int m_size = 0;
    int m_dataIndex = -1; // slot in the record of the data set's columns
    int m_calcIndex = -1; // slot in the calculated values of a record
    bool m_autoCreated = false;
    FieldType m_defType = FieldType::Unknown; // column type an automatic field was made for
    int m_defSize = 0;
    bool m_validating = false;
    QVariant m_validatingValue;
    QString m_displayLabel;
    std::function<QString()> m_controlLabel;
    QString m_name;
    int m_displayWidth = -1;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    QString m_defaultExpression;
    QString m_constraintErrorMessage;
    QString m_editMask;
    QString m_origin;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_tag = 0;
    QPointer<data::DataSet> m_lookupDataSet;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
};

class StringField : public Field
{
public:
    StringField() : Field(FieldType::String) { SetSize(20); }
    // Empty texts are stored as null.
    bool EmptyStrToNull() const { return m_emptyStrToNull; }
    void SetEmptyStrToNull(bool on) { m_emptyStrToNull = on; }
    bool FixedChar() const { return DataType() == FieldType::FixedChar; }

    QString AsString() const override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    Currency AsCurrency() const override;
    QDateTime AsDateTime() const override;
    bool AsBoolean() const override;
    void SetAsString(const QString& text) override;

    // FieldType::FixedChar for CHAR columns.
    explicit StringField(FieldType type) : Field(type) { SetSize(20); }

protected:
    QVariant ToStorage(const QVariant& value) const override;

private:
    bool m_emptyStrToNull = false;
};

// Common ground of the number fields: display and edit patterns of FormatFloat.
class NumericField : public Field
{
public:
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& format) { m_editFormat = format; }
    // The values the field takes, as its window means them (a fee is never negative, a percentage
    // lies between 0 and 100): a value outside is refused naming the field and this range. Without
    // a range of its own the field takes what its column's type holds.
    void SetValueRange(double minValue, double maxValue);
    bool HasValueRange() const { return m_hasRange; }
    double MinValue() const { return m_minValue; }
    double MaxValue() const { return m_maxValue; }

protected:
    explicit NumericField(FieldType type);
    // Refuses a text that is no number, naming the field and, when it has one, its own range.
    [[noreturn]] void RaiseNotANumber(const QString& text, const QString& kind, double typeMin, double typeMax,
                                      int decimals) const;
    // Refuses a value outside the field's own range, or outside [typeMin, typeMax] without one.
    void CheckRange(double value, const QString& typed, double typeMin, double typeMax, int decimals) const;

private:
    QString RangeText(double typeMin, double typeMax, int decimals) const;

    QString m_displayFormat;
    QString m_editFormat;
    bool m_hasRange = false;
    double m_minValue = 0;
    double m_maxValue = 0;
};

class IntegerField : public NumericField
{
public:
    IntegerField() : NumericField(FieldType::Integer) {}
    QString AsString() const override;
    void SetAsString(const QString& text) override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    bool AsBoolean() const override;

protected:
    explicit IntegerField(FieldType type) : NumericField(type) {}
    QVariant ToStorage(const QVariant& value) const override;
    void GetText(QString& text, bool displayText) const override;
};

class SmallintField : public IntegerField
{
public:
    SmallintField() : IntegerField(FieldType::SmallInt) {}
};

class LargeintField : public IntegerField
{
public:
    LargeintField() : IntegerField(FieldType::LargeInt) {}
};

class FloatField : public NumericField
{
public:
    FloatField() : NumericField(FieldType::Float) {}
    // Shown as money: "1.234,50 €" for display, "1234,50" for editing.
    bool ShowsCurrency() const { return m_currency; }
    void SetCurrency(bool on);
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }

    QString AsString() const override;
    void SetAsString(const QString& text) override;
    int AsInteger() const override;
    qint64 AsLargeInt() const override;
    double AsFloat() const override;
    Currency AsCurrency() const override;

protected:
    explicit FloatField(FieldType type) : NumericField(type) {}
    QVariant ToStorage(const QVariant& value) const override;
    void GetText(QString& text, bool displayText) const override;

private:
    bool m_currency = false;
    int m_precision = 15;
};

// Money with four decimals in a floating-point column, shown with two decimals and the euro sign.
class CurrencyField : public FloatField
{
public:
    CurrencyField() : FloatField(FieldType::Currency) { SetCurrency(true); }
};

// Exact decimal (NUMERIC/DECIMAL); Size is the number of decimals.
class BCDField : public FloatField
{
public:
    BCDField() : FloatField(FieldType::BCD) { SetSize(4); }
    Currency AsCurrency() const override;
};

class BooleanField : public Field
{
public:
    BooleanField() : Field(FieldType::Boolean) {}
    // "True text;False text", by default "Ja;Nein".
    const QString& DisplayValues() const { return m_displayValues; }
    void SetDisplayValues(const QString& values);

    QString AsString() const override;
    void SetAsString(const QString& text) override;
    bool AsBoolean() const override;
    int AsInteger() const override;

protected:
    QVariant ToStorage(const QVariant& value) const override;

private:
    QString m_displayValues = QStringLiteral("Ja;Nein");
    QString m_true = QStringLiteral("Ja");
    QString m_false = QStringLiteral("Nein");
};

class DateTimeField : public Field
{
public:
    DateTimeField() : Field(FieldType::DateTime) {}
    // FormatDateTime pattern; empty shows "dd.MM.yyyy" and the time when it is not midnight.
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);

    QString AsString() const override;
    void SetAsString(const QString& text) override;
    QDateTime AsDateTime() const override;
    double AsFloat() const override; // days since 30.12.1899, the time as the fraction

protected:
    explicit DateTimeField(FieldType type) : Field(type) {}
    QVariant ToStorage(const QVariant& value) const override;
    void GetText(QString& text, bool displayText) const override;

private:
    QString m_displayFormat;
};

class DateField : public DateTimeField
{
public:
    DateField() : DateTimeField(FieldType::Date) {}
};

class TimeField : public DateTimeField
{
public:
    TimeField() : DateTimeField(FieldType::Time) {}
};

class BlobField : public Field
{
public:
    BlobField() : Field(FieldType::Blob) {}
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& data);
    QString AsString() const override;
    void SetAsString(const QString& text) override;

protected:
    explicit BlobField(FieldType type) : Field(type) {}
    QVariant ToStorage(const QVariant& value) const override;
    void GetText(QString& text, bool displayText) const override;
};

class MemoField : public BlobField
{
public:
    MemoField() : BlobField(FieldType::Memo) {}
};

// The class of field the data sets create for a column type by default.
std::unique_ptr<Field> CreateDefaultField(FieldType type);

// The ranges of the named number fields of an open data set (see NumericField::SetValueRange); a
// data set creates its fields anew when it opens, so its after-open handler gives them.
struct ValueRange
{
    const char* field;
    double minValue;
    double maxValue;
};
void SetValueRanges(DataSet& dataSet, std::initializer_list<ValueRange> ranges);

} // namespace data
