#include "foundation/data/ZPFields.h"

#include "platform/data/DataSet.h"
#include "platform/data/Variants.h"

namespace {

double bruttoOf(const data::Field* field)
{
    const double v = field->AsFloat();
    const auto* c = dynamic_cast<const TZPCurrencyField*>(field);
    return c && !c->Brutto() ? c->ChangeUp(v) : v;
}

} // namespace

void TZPCurrencyField::SetBrutto(bool brutto)
{
    if (brutto == m_brutto) return;
    m_brutto = brutto;
    PropertyChanged(false);
}

double TZPCurrencyField::ChangeUp(double value) const
{
    if (ShowsCurrency() && OnGetUstProz) {
        double ust = 0;
        OnGetUstProz(ust);
        return value * (1 + ust / 100);
    }
    if (OnChangeUp) OnChangeUp(value);
    return value;
}

double TZPCurrencyField::ChangeDown(double value) const
{
    if (ShowsCurrency() && OnGetUstProz) {
        double ust = 0;
        OnGetUstProz(ust);
        return value / (ust / 100 + 1);
    }
    if (OnChangeDown) OnChangeDown(value);
    return value;
}

Currency TZPCurrencyField::GetBruttoRounded() const
{
    if (IsNull()) return {};
    return Currency::fromDouble(bruttoOf(this), 2);
}

void TZPCurrencyField::GetText(QString& text, bool displayText) const
{
    data::CurrencyField::GetText(text, displayText);
    // the unit and the text for null are for showing; an edit gets the bare value to type over
    if (!displayText) return;
    if (text.isEmpty())
        text = m_nullValue;
    else
        text += m_attachString;
}

void TZPIntegerField::GetText(QString& text, bool displayText) const
{
    data::IntegerField::GetText(text, displayText);
    // the unit and the text for null are for showing; an edit gets the bare value to type over
    if (!displayText) return;
    if (text.isEmpty())
        text = m_nullValue;
    else
        text += m_attachString;
}

namespace {

QVariant wholeDay(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        // most values are whole days already; a new date-time costs a time-zone conversion
        if (dt.isValid() && dt.time() != QTime(0, 0)) return QDateTime(dt.date(), QTime(0, 0));
    }
    return v;
}

} // namespace

QVariant TZPDateField::GetValue() const
{
    const QVariant v = data::DateTimeField::GetValue();
    return m_withTime ? v : wholeDay(v);
}

void TZPDateField::SetData(const QVariant& value)
{
    if (m_withTime || data::IsNullValue(value)) {
        data::DateTimeField::SetData(value);
        return;
    }
    // texts and numbers become a date-time first, so that their time of day is cut as well
    const QVariant stored = ToStorage(value);
    data::DateTimeField::SetData(wholeDay(stored));
}

Currency GetBruttoValue(const data::Field* Field)
{
    if (!Field || Field->IsNull()) return {};
    return Currency::fromDouble(bruttoOf(Field));
}

Currency GetNettoValue(const data::Field* Field)
{
    if (!Field || Field->IsNull()) return {};
    const double v = Field->AsFloat();
    const auto* c = dynamic_cast<const TZPCurrencyField*>(Field);
    return Currency::fromDouble(c && c->Brutto() ? c->ChangeDown(v) : v);
}

void SetValueNettoRounded(data::Field* Field, Currency Amount)
{
    if (!Field) return;
    auto* c = dynamic_cast<TZPCurrencyField*>(Field);
    if (!c) {
        Field->SetAsCurrency(Amount);
        return;
    }
    if (c->Brutto()) {
        c->SetAsFloat(Amount.round(2).toDouble()); // the data set stores its net value
        return;
    }
    const Currency gross = Currency::fromDouble(c->ChangeUp(Amount.toDouble()), 2);
    c->SetAsFloat(c->ChangeDown(gross.toDouble()));
}
