/*
 * Keeps named values as lines of one text column and ties such a column, or an ordinary field, to
 * controls and non-visual components. A read splits the text into entries, finds one by name and
 * converts its text to a type; a write formats the value, replaces or appends its line and joins
 * all lines again. TZPStringFieldDataLink puts that text into the field at each write, while
 * TZPDBStringFields changes its list first and fills the column when the link asks for pending
 * data. The caption search finds the words a window shows for a control, so that its field can be
 * named after them.
 */
#include "components/controls/ZPDBStringFields.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIODevice>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <cmath>
#include <limits>

namespace {

// The tab is part of the mark, so a value with a plain colon, such as "10:30", neither splits a
// line nor starts an entry.
const QString kSeparator = QStringLiteral(":\t");
const QString kLineBreak = QStringLiteral("\r\n");

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Only a filter by characters: "+" or "1-2" passes too and is left to the conversion in
// ParseValue, while a blank or a letter, as in "1e5", makes the value plain text.
bool looksNumeric(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'-' || c == u'+')) return false;
    return true;
}

// Same type and same value; texts compare exactly.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal whatever their types; a null never equals a value.
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    if (a.typeId() != b.typeId()) return false;
    return a == b;
}

// Converts what ParseValue can return as well as raw field values. Null gives an invalid
// date-time, a date becomes midnight of that day, and a number is taken as a day number.
QDateTime variantToDateTime(const QVariant& value)
{
    if (isNull(value)) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    // A text with a time part, such as "31.12.2024 10:30", holds a blank and a colon, so
    // ParseValue leaves it as text and it is converted only here.
    case QMetaType::QString: {
        QDateTime dt;
        if (data::TryStrToDateTime(value.toString().trimmed(), &dt)) return dt;
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Uhrzeit").arg(value.toString()));
    }
    default:
        return DayNumberToDateTime(VarToFloat(value));
    }
}

} // namespace

// ------------------------------------------------------------------------------------ TStringFields

void TStringFields::Clear()
{
    m_lines.clear();
    m_loaded = false;
    m_count = 0;
}

QVariant TStringFields::ParseValue(const QString& text)
{
    if (!looksNumeric(text)) return text;
    // Two points decide for a date before a number is tried: "31.12.2024" goes to the date
    // conversion, "12,5" to the number. A text with two points that is no date stays text and is
    // not tried as a number.
    if (text.count(u'.') == 2) {
        QDate date;
        if (data::TryStrToDate(text.trimmed(), &date)) return date;
        return text;
    }
    double number = 0;
    if (TryTextToFloat(text, number)) return number;
    return text;
}

QString TStringFields::ValueText(const QVariant& value)
{
    if (isNull(value)) return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        // The type id of Currency is registered at run time, so it cannot be a case label and is
        // tested here.
        if (value.typeId() == qMetaTypeId<Currency>())
            return data::FloatToStr(value.value<Currency>().toDouble());
        return data::VariantToText(value);
    }
}

int TStringFields::Find(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first separator ends the name; a further one in the same line belongs to the value.
        // An element without a separator has no name and is never found.
        const qsizetype at = m_lines[i].indexOf(kSeparator);
        if (at < 0) continue;
        if (QStringView(m_lines[i]).left(at).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TStringFields::GetValueText(const QString& name) const
{
    const int i = Find(name);
    if (i < 0) return {};
    const QString& line = m_lines[i];
    return line.mid(line.indexOf(kSeparator) + kSeparator.size());
}

QVariant TStringFields::GetValue(const QString& name) const
{
    const int i = Find(name);
    if (i < 0) return {};
    const QString& line = m_lines[i];
    return ParseValue(line.mid(line.indexOf(kSeparator) + kSeparator.size()));
}

void TStringFields::SetValue(const QString& name, const QVariant& value)
{
    if (name.trimmed().isEmpty()) throw ERuVexaError(QStringLiteral("Kein Feldname angegeben !"));
    // Built before the search, so a replaced entry also takes the spelling of the name given here.
    const QString line = name.trimmed() + kSeparator + ValueText(value);
    const int i = Find(name);
    if (i >= 0) {
        // Compares with the typed reading of the stored text. If the line holds "12,5", setting
        // the number 12.5 changes nothing, but setting the text "12,5" differs in type, so the
        // line is rewritten and OnChange fires.
        if (sameValue(GetValue(name), value)) return;
        m_lines[i] = line;
    } else {
        m_lines.append(line);
        // Counts only entries appended here, not those SetText reads: a loaded text of three
        // entries plus one new name gives 1.
        ++m_count;
    }
    if (OnChange) OnChange(*this, name, value);
}

QString TStringFields::GetText() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + kLineBreak;
    return text;
}

void TStringFields::SetText(const QString& text)
{
    // Replaces the whole list without firing OnChange, so loading a record is not reported as a
    // change of its values.
    Clear();
    QString normalized = text;
    // The pairs must go before the single CR; the other way round each CR LF would become two line
    // breaks and put an empty continuation line behind every entry.
    normalized.replace(kLineBreak, QStringLiteral("\n")).replace(u'\r', u'\n');
    // The text "A:\t1\r\nB:\t2\r\n" splits into three pieces, the last one empty. Only that one
    // piece is dropped below, so blank lines at the end of the last value beyond it are kept.
    m_lines = normalized.split(u'\n');
    // A text that ends with a line break has no further line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
    JoinContinuationLines();
}

void TStringFields::JoinContinuationLines()
{
    // One pass forward: each continuation is appended to the line it continues. Folding them in from the
    // back copied the growing value once per line and took seconds for a long memo.
    QStringList joined;
    joined.reserve(m_lines.size());
    for (QString& line : m_lines) {
        // A first line without a separator has nothing to continue and becomes an element of its
        // own; GetText still writes it back, though no name finds it.
        if (joined.isEmpty() || line.contains(kSeparator)) {
            joined.append(std::move(line));
        } else {
            joined.last() += kLineBreak;
            joined.last() += line;
        }
    }
    m_lines = std::move(joined);
}

void TStringFields::LoadFromStream(QIODevice& stream)
{
    SetText(QString::fromUtf8(stream.readAll()));
    // Set after SetText, because the Clear in there resets the flag.
    m_loaded = true;
}

void TStringFields::SaveToStream(QIODevice& stream) const
{
    stream.write(GetText().toUtf8());
}

// --------------------------------------------------------------------------------- TZPFieldDataLink

QVariant TZPFieldDataLink::GetValue()
{
    if (!Active() || !Field()) return {};
    return Field()->Value();
}

void TZPFieldDataLink::SetValue(const QVariant& value)
{
    if (!Active() || !Field()) return;
    // The field is labelled before the write, so that a message raised by the write already names
    // this control.
    LabelField(true);
    Field()->SetValue(value);
}

// GetValue is virtual: in a TZPStringFieldDataLink this and the other typed readers give the one
// named value, not the text of the whole column.
QString TZPFieldDataLink::AsString()
{
    return TStringFields::ValueText(GetValue());
}

int TZPFieldDataLink::AsInteger()
{
    // Only a failed conversion becomes 0; other exceptions pass through to the caller.
    try {
        return VarToInt(GetValue());
    } catch (const EConvertError&) {
        return 0;
    }
}

QDateTime TZPFieldDataLink::AsDateTime()
{
    try {
        return variantToDateTime(GetValue());
    } catch (const EConvertError&) {
        return {};
    }
}

QString TZPFieldDataLink::ControlText(bool focused)
{
    if (!Field()) return {};
    return focused && CanModify() ? Field()->Text() : Field()->DisplayText();
}

void TZPFieldDataLink::SetControlText(const QString& text)
{
    if (!Field()) return;
    LabelField(true);
    Field()->SetText(text);
}

void TZPFieldDataLink::FieldChanged()
{
    LabelField(false);
}

// Gives the field a function instead of a fixed text. The function holds a guarded pointer, so
// once the control is destroyed it passes null to ControlCaption and the caption is empty.
void TZPFieldDataLink::LabelField(bool Always)
{
    data::Field* f = Field();
    if (!f || !m_control || (!Always && !f->ControlLabel().isEmpty())) return;
    // Read when a message needs it: the window may give the control its caption after binding it.
    f->SetControlLabel([control = QPointer<QWidget>(m_control)] { return ControlCaption(control); });
}

namespace {

QString captionText(QString text)
{
    text.remove(u'&');
    text = text.trimmed();
    // Trimming after each colon also clears blanks before it: "&Von :" becomes "Von :" and then
    // "Von".
    while (text.endsWith(u':'))
        text = text.chopped(1).trimmed();
    return text;
}

// Expects a control that is not null: the items of spacings and nested layouts have a null widget
// and would match it. The search enters nested layouts but not the layouts of child widgets.
bool layoutHolds(const QLayout* layout, const QWidget* control)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == control) return true;
        if (item->layout() && layoutHolds(item->layout(), control)) return true;
    }
    return false;
}

// The label of the form row that holds the control, searched through the layout's tree.
QString formRowCaption(const QLayout* layout, const QWidget* control)
{
    if (const auto* form = qobject_cast<const QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* spanning = form->itemAt(row, QFormLayout::SpanningRole);
            // A cell that is not in use gives a null item. A match in a nested layout counts for
            // the row, so two edits side by side in one field cell both get the row's label.
            for (QLayoutItem* item : {field, spanning}) {
                if (!item) continue;
                const bool holds =
                    item->widget() == control || (item->layout() && layoutHolds(item->layout(), control));
                if (!holds) continue;
                const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                const auto* text = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
                // The row that holds the control decides: without a label the result is empty and
                // the layouts inside this form are not searched.
                return text ? captionText(text->text()) : QString();
            }
        }
    }
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        // A grid of caption and control pairs: the caption is the label nearest to the left in the
        // control's row.
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem* item = grid->itemAt(i);
            const bool holds =
                item->widget() == control || (item->layout() && layoutHolds(item->layout(), control));
            if (!holds) continue;
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            // The index follows the order in which items were added, so the cell has to be asked
            // for.
            grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
            for (int left = col - 1; left >= 0; --left) {
                const QLayoutItem* cell = grid->itemAtPosition(row, left);
                // Empty cells and cells that hold a layout are passed over.
                if (!cell || !cell->widget()) continue;
                const auto* text = qobject_cast<const QLabel*>(cell->widget());
                // Another control ends the search: in a row of label, edit, edit, the second edit
                // does not take the label that belongs to the first.
                if (!text) break;
                return captionText(text->text());
            }
            break;
        }
    }
    // Only horizontal boxes pair a caption with a control this way; a vertical box goes straight
    // on to its nested layouts. "Before" means the order of the items, so in a right-to-left row
    // the caption stands to the right of its control.
    if (const auto* row = qobject_cast<const QBoxLayout*>(layout);
        row && (row->direction() == QBoxLayout::LeftToRight || row->direction() == QBoxLayout::RightToLeft)) {
        // A row of caption and control: the label just before the control, not one behind another
        // control of the row.
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem* item = row->itemAt(i);
            const bool holds =
                item->widget() == control || (item->layout() && layoutHolds(item->layout(), control));
            if (!holds) continue;
            for (int before = i - 1; before >= 0; --before) {
                const QWidget* cell = row->itemAt(before)->widget();
                if (!cell) continue; // a spacing or stretch between caption and control
                const auto* text = qobject_cast<const QLabel*>(cell);
                return text ? captionText(text->text()) : QString();
            }
            break;
        }
    }
    // Reached when this layout itself gave no caption. A nested layout that does not hold the
    // control returns empty, and the search goes on with the next one.
    for (int i = 0; i < layout->count(); ++i)
        if (const QLayout* inner = layout->itemAt(i)->layout()) {
            const QString caption = formRowCaption(inner, control);
            if (!caption.isEmpty()) return caption;
        }
    return {};
}

// A control placed at its position without a layout: the label of the same parent nearest to its left
// on its line (the label's height overlaps the control's middle).
QString placedCaption(const QWidget* parent, const QWidget* control)
{
    // Control and labels share one parent, so their rectangles compare directly. A control at left
    // 100, top 10, height 20 has its middle at 19: a label from 20 to 89 across and 12 to 27 down
    // fits, one that starts at 40 down does not.
    const QRect place = control->geometry();
    const QLabel* nearest = nullptr;
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = label->geometry();
        if (at.right() > place.left() || at.top() > place.center().y() || at.bottom() < place.center().y())
            continue;
        if (!nearest || at.right() > nearest->geometry().right()) nearest = label;
    }
    if (!nearest) return {};
    // a label with another control between it and this one captions that control
    const int from = nearest->geometry().right();
    // With the label ending at 89, another control from 100 to 199 and this one starting at 220,
    // the label belongs to the other control and the result is empty.
    for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == control || other == nearest || qobject_cast<const QLabel*>(other)) continue;
        const QRect at = other->geometry();
        if (at.left() > from && at.right() < place.left() && at.top() <= place.center().y() &&
            at.bottom() >= place.center().y())
            return {};
    }
    return captionText(nearest->text());
}

} // namespace

// Tries the sources from the most explicit to the weakest: buddy label, accessible name, layout,
// position, and the check box's own text. An empty result of the layout or position search lets
// the next source try.
QString ControlCaption(const QWidget* control)
{
    if (!control) return {};
    if (const QWidget* parent = control->parentWidget()) {
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == control) return captionText(label->text());
        // A name the window gives the control itself (the words around it) outweighs a label found
        // beside it.
        if (!control->accessibleName().isEmpty()) return control->accessibleName();
        const QLayout* layout = parent->layout();
        if (layout) {
            const QString caption = formRowCaption(layout, control);
            if (!caption.isEmpty()) return caption;
        }
        // Position counts only for a control the parent's layout does not manage. Check boxes are
        // left out, since a label that happens to stand to their left would otherwise win over
        // their own text.
        if ((!layout || !layoutHolds(layout, control)) && !qobject_cast<const QCheckBox*>(control)) {
            const QString caption = placedCaption(parent, control);
            if (!caption.isEmpty()) return caption;
        }
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) return captionText(check->text());
    // A control without a label of its own (an editor floating over a grid's cell) is named for it.
    return control->accessibleName();
}

bool TZPFieldDataLink::IsValidChar(QChar) const
{
    // Every character reaches the text, also in a number field: swallowed keys turned a date typed
    // there into a number ("31.02.2026" into 31022026) and letters into nothing, without a word. The
    // field judges the whole text when it is written and names what it refuses.
    return true;
}

// --------------------------------------------------------------------------- TZPStringFieldDataLink

QVariant TZPStringFieldDataLink::GetValue()
{
    if (m_stringFieldName.isEmpty()) {
        m_list.Clear();
        return {};
    }
    if (!Active() || !Field()) return {};
    if (Field()->IsNull()) {
        m_list.Clear();
        return {};
    }
    // The column is read again each time, so entries changed through another link to the same
    // field are seen.
    m_list.SetText(Field()->AsString());
    return m_list.GetValue(m_stringFieldName);
}

void TZPStringFieldDataLink::SetValue(const QVariant& value)
{
    if (m_stringFieldName.isEmpty() || !Active() || !Field()) return;
    // The list may still hold the entries of the record read before; without clearing, they would
    // be written into a record whose column is empty.
    if (Field()->IsNull() || Field()->AsString().isEmpty()) m_list.Clear();
    m_list.SetValue(m_stringFieldName, value);
    // The column holds all entries in one text, so changing one value writes them all back.
    Field()->SetAsString(m_list.GetText());
}

QString TZPStringFieldDataLink::ControlText(bool)
{
    // The same with and without focus: the field's own edit text would show the complete list
    // instead of the named value.
    return AsString();
}

void TZPStringFieldDataLink::SetControlText(const QString& text)
{
    // Goes through the overridden SetValue, so only the named entry changes; the base version
    // would replace the whole column with the typed text.
    SetAsString(text);
}

// ----------------------------------------------------------------------------------- TZPDBFieldLink

// The platform link inside the component: its notifications go to the component's virtual steps.
class TZPDBFieldLink::FieldLink : public data::FieldDataLink
{
public:
    explicit FieldLink(TZPDBFieldLink& owner) : m_owner(owner)
    {
        // DataChange is pure virtual in the owner, so nothing may trigger these callbacks until
        // the subclass is constructed.
        OnDataChange = [this] { m_owner.DataChange(); };
        OnUpdateData = [this] { m_owner.UpdateData(); };
    }

private:
    TZPDBFieldLink& m_owner;
};

TZPDBFieldLink::TZPDBFieldLink(QObject* parent) : QObject(parent), m_link(std::make_unique<FieldLink>(*this))
{
}

TZPDBFieldLink::~TZPDBFieldLink()
{
    // No notification may reach the half-destroyed subclass.
    m_link->OnDataChange = nullptr;
    m_link->OnUpdateData = nullptr;
}

data::DataSource* TZPDBFieldLink::DataSource() const
{
    return m_link->DataSource();
}

void TZPDBFieldLink::SetDataSource(data::DataSource* source)
{
    m_link->SetDataSource(source);
}

QString TZPDBFieldLink::DataField() const
{
    return m_link->FieldName();
}

void TZPDBFieldLink::SetDataField(const QString& name)
{
    m_link->SetFieldName(name);
}

data::Field* TZPDBFieldLink::Field() const
{
    return m_link->Field();
}

data::FieldDataLink& TZPDBFieldLink::Link()
{
    return *m_link;
}

QVariant TZPDBFieldLink::GetFieldValue() const
{
    if (!m_link->Active() || !m_link->Field()) return {};
    return m_link->Field()->Value();
}

void TZPDBFieldLink::SetFieldValue(const QVariant& value)
{
    // The value goes in as text, as if typed: true arrives as "Ja" and null as an empty text.
    if (m_link->Active() && m_link->Field()) m_link->Field()->SetText(TStringFields::ValueText(value));
}

void TZPDBFieldLink::Write()
{
    m_link->UpdateRecord();
}

void TZPDBFieldLink::UpdateData()
{
    if (OnUpdateData) OnUpdateData(*this);
}

// -------------------------------------------------------------------------------- TZPDBStringFields

TZPDBStringFields::TZPDBStringFields(QObject* parent) : TZPDBFieldLink(parent)
{
    // Fires for values set by name; loading the list goes through SetText and is reported by
    // OnDataChange instead.
    m_list.OnChange = [this](TStringFields&, const QString& name, const QVariant& value) {
        if (OnFieldChange) OnFieldChange(*this, name, value);
    };
}

TZPDBStringFields::~TZPDBStringFields() = default;

void TZPDBStringFields::DataChange()
{
    // Without a field the list keeps its last entries and no event is raised.
    if (!Field()) return;
    m_list.Clear();
    m_list.SetText(Field()->AsString());
    if (OnDataChange) OnDataChange(*this);
}

void TZPDBStringFields::UpdateData()
{
    // The column is written only if the link gets into edit; OnUpdateData runs in either case.
    if (Link().Edit()) Field()->SetAsString(m_list.GetText());
    if (OnUpdateData) OnUpdateData(*this);
}

void TZPDBStringFields::WriteValue(const QString& name, const QVariant& value)
{
    // Texts are compared here, not types: the integer 5 over a stored "5" leaves the record out of
    // edit, although the list would take it as a change. Writing an empty text or null under an
    // unknown name adds no entry either.
    if (m_list.GetValueText(name) == TStringFields::ValueText(value)) return;
    // Must come before the change to the list: a DataChange raised on the way into edit reloads
    // the list from the column and would drop a value set earlier.
    Link().Edit();
    m_list.SetValue(name, value);
    Link().SetModified();
}

QVariant TZPDBStringFields::FieldValue(const QString& name) const
{
    return m_list.GetValue(name);
}

void TZPDBStringFields::SetFieldValue(const QString& name, const QVariant& value)
{
    WriteValue(name, value);
}

QString TZPDBStringFields::FieldAsString(const QString& name) const
{
    // The text is formatted anew from the typed value, so a number or date need not look exactly
    // as stored; GetValueText gives the stored text.
    return TStringFields::ValueText(m_list.GetValue(name));
}

void TZPDBStringFields::SetFieldAsString(const QString& name, const QString& value)
{
    WriteValue(name, value);
}

int TZPDBStringFields::FieldAsInteger(const QString& name) const
{
    // Unlike AsInteger of the control links, this lets EConvertError through to the caller.
    return VarToInt(m_list.GetValue(name));
}

void TZPDBStringFields::SetFieldAsInteger(const QString& name, int value)
{
    WriteValue(name, value);
}

double TZPDBStringFields::FieldAsFloat(const QString& name) const
{
    return VarToFloat(m_list.GetValue(name));
}

void TZPDBStringFields::SetFieldAsFloat(const QString& name, double value)
{
    WriteValue(name, value);
}

QDateTime TZPDBStringFields::FieldAsDateTime(const QString& name) const
{
    return variantToDateTime(m_list.GetValue(name));
}

void TZPDBStringFields::SetFieldAsDateTime(const QString& name, const QDateTime& value)
{
    WriteValue(name, value);
}

bool TZPDBStringFields::FieldAsBoolean(const QString& name) const
{
    // Reads the raw text because ParseValue never yields a boolean. A missing entry gives an empty
    // text and so false.
    const QString text = m_list.GetValueText(name);
    return text == QStringLiteral("J") || text.compare(QStringLiteral("Ja"), Qt::CaseInsensitive) == 0;
}

void TZPDBStringFields::SetFieldAsBoolean(const QString& name, bool value)
{
    // Stored as text, so OnFieldChange receives "Ja" or "Nein" and not a boolean.
    WriteValue(name, value ? QStringLiteral("Ja") : QStringLiteral("Nein"));
}
