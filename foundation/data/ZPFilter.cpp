#include "foundation/data/ZPFilter.h"

#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/SqlText.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QMessageBox>

// Where the current record was before an application.
struct TZPChangeSQL::Position
{
    bool byRecord = false;
    TRecordPosition record;
    data::Bookmark bookmark{};
};

namespace {

FilterMessageFunction g_message;

void showError(const QString& text)
{
    if (g_message) {
        g_message(text);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle(), text);
}

// A field of the data set and where the server says its values come from; relation and column stay
// empty for expressions and for fields of the data set's own (calculated, lookup).
struct FieldOrigin
{
    QString name;
    QString relation;
    QString column;
    int columnNumber = 0; // 1-based position in the select list, 0 when not from the server
};

// In field order; the column definitions of the last preparation when no fields exist yet.
QList<FieldOrigin> fieldOrigins(fb::FibDataSet& ds)
{
    const data::FieldDefList& defs = ds.FieldDefs();
    auto fromDef = [&](const QString& name) {
        FieldOrigin o{name, {}, {}, 0};
        const int i = defs.IndexOf(name);
        if (i < 0) return o;
        const QString& origin = defs[i].origin;
        const qsizetype dot = origin.indexOf(u'.');
        if (dot > 0) {
            o.relation = origin.left(dot);
            o.column = origin.mid(dot + 1);
            o.columnNumber = i + 1;
        }
        return o;
    };
    QList<FieldOrigin> out;
    if (ds.Fields().empty()) {
        for (int i = 0; i < defs.Count(); ++i)
            out << fromDef(defs[i].name);
        return out;
    }
    for (const data::Field* f : ds.Fields())
        out << (f->FieldKind() == data::FieldKind::Data ? fromDef(f->FieldName())
                                                        : FieldOrigin{f->FieldName(), {}, {}, 0});
    return out;
}

} // namespace

void SetFilterMessageFunction(FilterMessageFunction function)
{
    g_message = std::move(function);
}

void ShowFilterMessage(const QString& text)
{
    showError(text);
}

// ---------------------------------------------------------------------------------------------------
// TOrderStringList

int TOrderStringList::indexOf(const QString& text) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].text.compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TOrderStringList::add(const QString& text, bool ascending)
{
    m_entries.append({text, !ascending});
    changed();
}

void TOrderStringList::remove(int index)
{
    m_entries.removeAt(index);
    changed();
}

void TOrderStringList::clear()
{
    m_entries.clear();
    changed();
}

void TOrderStringList::assign(const TOrderStringList& other)
{
    m_entries = other.m_entries;
    changed();
}

void TOrderStringList::SetField(const QString& text, bool ascending)
{
    const int i = indexOf(text);
    if (i < 0)
        add(text, ascending);
    else
        SetAscending(i, ascending);
}

void TOrderStringList::ToggleField(const QString& text)
{
    const int i = indexOf(text);
    if (i < 0)
        add(text, true);
    else
        SetAscending(i, !GetAscending(i));
}

void TOrderStringList::SetAscending(int index, bool ascending)
{
    m_entries[index].descending = !ascending;
    changed();
}

void TOrderStringList::changed()
{
    if (m_onChange) m_onChange();
}

// ---------------------------------------------------------------------------------------------------
// TZPChangeSQL

TZPChangeSQL::TZPChangeSQL(QObject* owner) : QObject(owner) {}

TZPChangeSQL::~TZPChangeSQL()
{
    disconnect(m_lifetime);
}

void TZPChangeSQL::SetActive(bool active)
{
    const bool old = m_active;
    m_active = active;
    if (m_dataSet && active != old) {
        m_activeSwitched = true;
        if (m_updatesEnabled) Apply();
    }
}

void TZPChangeSQL::SetDataSet(fb::FibDataSet* dataSet)
{
    fb::FibDataSet* previous = m_dataSet;
    if (dataSet != previous) {
        disconnect(m_lifetime);
        m_reopenPending = false;
    }
    m_dataSet = dataSet;
    if (dataSet && dataSet != previous) {
        m_lifetime = connect(dataSet, &QObject::destroyed, this, [this] {
            m_dataSet = nullptr;
            m_reopenPending = false;
        });
    }
    if (m_active && dataSet && dataSet != previous) Apply();
}

void TZPChangeSQL::BeginUpdate()
{
    m_updatesEnabled = false;
}

void TZPChangeSQL::EndUpdate()
{
    m_updatesEnabled = true;
    ApplyPending();
}

void TZPChangeSQL::ApplyPending()
{
    if (m_updatesEnabled && ((m_active && m_listsChanged) || m_activeSwitched)) Apply();
}

TZPChangeSQL::SavedParams TZPChangeSQL::saveParams(fb::FibDataSet& dataSet)
{
    SavedParams saved;
    const fb::SqlVarList& params = dataSet.Params();
    for (int i = 0; i < params.Count(); ++i) {
        saved.names << params[i].Name();
        saved.values << params[i].Value();
    }
    return saved;
}

// Values go back by name: a condition that brings parameters of its own may stand in front of the
// old ones, so positions can move. Unnamed parameters keep their order among themselves.
void TZPChangeSQL::writeParams(fb::FibDataSet& dataSet, const SavedParams& saved)
{
    QList<int> unnamed;
    for (int i = 0; i < saved.names.size(); ++i)
        if (saved.names[i].isEmpty()) unnamed << i;
    int nextUnnamed = 0;
    fb::SqlVarList& params = dataSet.Params();
    for (int i = 0; i < params.Count(); ++i) {
        const QString name = params[i].Name();
        if (name.isEmpty()) {
            if (nextUnnamed < unnamed.size()) params[i].SetValue(saved.values[unnamed[nextUnnamed++]]);
            continue;
        }
        const int from = int(saved.names.indexOf(name));
        if (from >= 0) params[i].SetValue(saved.values[from]);
    }
}

void TZPChangeSQL::Apply()
{
    if (!m_dataSet || !m_updatesEnabled) return;
    fb::FibDataSet& ds = *m_dataSet;

    fb::Transaction* transaction = ds.Transaction();
    const bool transactionWasActive = transaction && transaction->isActive();
    bool wasOpen = ds.Active();
    ds.DisableControls();
    Position position;
    SavedParams saved;
    bool hasSaved = false;
    if (!wasOpen && m_reopenPending) {
        wasOpen = true;
        saved = m_pendingParams;
        hasSaved = m_pendingHasParams;
        position = *m_pendingPosition;
    } else {
        position.byRecord = dynamic_cast<TZPDataSet*>(&ds) != nullptr;
        if (position.byRecord)
            SaveRecordPosition(&ds, position.record);
        else if (wasOpen)
            position.bookmark = ds.GetBookmark();
        if (wasOpen && transactionWasActive) {
            saved = saveParams(ds);
            hasSaved = true;
        }
    }
    m_reopenPending = false;

    auto restorePosition = [&] {
        ds.EnableControls();
        if (position.byRecord)
            RestoreRecordPosition(&ds, position.record);
        else if (position.bookmark && ds.Active() && ds.BookmarkValid(position.bookmark))
            ds.GotoBookmark(position.bookmark);
    };

    try {
        ds.Close();
        ChangeSQL();
        if (hasSaved) {
            ds.Prepare();
            writeParams(ds, saved);
            emit OnGetParams(&ds);
        }
        if (wasOpen) ds.Open();
    } catch (...) {
        if (wasOpen) {
            // The rewritten text stays in place; the data set is tried once more with its old values.
            try {
                if (hasSaved) {
                    ds.Prepare();
                    writeParams(ds, saved);
                }
                ds.Open();
            } catch (...) {
                // The first error is the one the caller must see.
            }
            if (!ds.Active()) {
                m_reopenPending = true;
                m_pendingParams = saved;
                m_pendingHasParams = hasSaved;
                m_pendingPosition = std::make_unique<Position>(position);
            }
        }
        try {
            restorePosition();
        } catch (const std::exception& e) {
            // The error that made the application fail is the one the caller must see.
            qWarning("%s", e.what());
        }
        throw;
    }
    restorePosition();

    // Ending a transaction closes the data sets in it, which an application never intends.
    if (transaction && transaction->isActive() != transactionWasActive &&
        (transactionWasActive || !ds.Active())) {
        if (transactionWasActive)
            transaction->start();
        else
            transaction->commit();
    }
    m_listsChanged = false;
    m_activeSwitched = false;
    emit OnActiveChange(this);
}

QString TZPChangeSQL::GetFieldExpression(const QString& fieldName) const
{
    if (!m_dataSet) return fieldName;
    const QList<fb::sql::SelectColumn> columns = fb::sql::SelectColumns(m_dataSet->SelectSQL());
    for (const fb::sql::SelectColumn& c : columns)
        if (c.alias.compare(fieldName, Qt::CaseInsensitive) == 0 && !c.expression.trimmed().isEmpty())
            return c.expression;
    return fieldName;
}

QString TZPChangeSQL::ResolveFieldNames(const QString& text) const
{
    if (!m_dataSet || text.isEmpty()) return text;
    const QList<FieldOrigin> fields = fieldOrigins(*m_dataSet);
    QString out;
    qsizetype from = 0;
    for (;;) {
        qsizetype best = -1;
        const FieldOrigin* found = nullptr;
        for (const FieldOrigin& f : fields) {
            const qsizetype at = queries::findWholeWord(text, f.name, from);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                found = &f;
            }
        }
        if (!found) break;
        out += text.mid(from, best - from) + GetFieldExpression(found->name);
        from = best + found->name.size();
    }
    return out + text.mid(from);
}

// ---------------------------------------------------------------------------------------------------
// TZPFilter

TZPFilter::TZPFilter(QObject* owner) : TZPChangeSQL(owner)
{
    m_conditions.setOnChange([this] { listsChanged(); });
}

QString TZPFilter::EqualConditionText(const QString& field, const QString& value, bool negate)
{
    const QString open = negate ? QStringLiteral("not (") : QStringLiteral("(");
    if (value.trimmed().compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0)
        return open + field + QStringLiteral(" IS NULL)");
    return open + field + u'=' + queries::sqlQuoted(value) + u')';
}

QString TZPFilter::EqualExprConditionText(const QString& field, const QString& value, bool negate)
{
    const QString open = negate ? QStringLiteral("not (") : QStringLiteral("(");
    if (value.trimmed().compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0)
        return open + field + QStringLiteral(" IS NULL)");
    return open + field + u'=' + value + u')';
}

QString TZPFilter::RangeConditionText(const QString& field, const QString& from, const QString& to,
                                      bool negate)
{
    const QString open = negate ? QStringLiteral("not (") : QStringLiteral("(");
    if (!from.isEmpty() && !to.isEmpty())
        return open + field + QStringLiteral(">=") + queries::sqlQuoted(from) + QStringLiteral(" and ") +
               field + QStringLiteral("<=") + queries::sqlQuoted(to) + u')';
    if (!from.isEmpty()) return open + field + QStringLiteral(">=") + queries::sqlQuoted(from) + u')';
    if (!to.isEmpty()) return open + field + QStringLiteral("<=") + queries::sqlQuoted(to) + u')';
    return QString();
}

QString TZPFilter::NullConditionText(const QString& field, bool negate)
{
    return (negate ? QStringLiteral("not (") : QStringLiteral("(")) + field + QStringLiteral(" IS NULL )");
}

QString TZPFilter::ConditionPrefix() const
{
    return (QStringLiteral("GRP_") + QString::number(m_groupIndex) + u'_').toUpper() +
           QStringLiteral("INTERNAL_COND_");
}

bool TZPFilter::CheckValue(const QString& value) const
{
    if (!value.contains(u'\'')) return true;
    showError(QStringLiteral("Im Filterausdruck sind keine Anführungszeichen erlaubt"));
    return false;
}

void TZPFilter::SetCondition(const QString& name, const QString& text, bool enabled)
{
    const int i = m_conditions.indexOf(name);
    if (i < 0) {
        m_conditions.add(name, text, enabled);
        return;
    }
    m_conditions.setText(i, text);
    m_conditions.setEnabled(i, enabled);
}

void TZPFilter::SetEqualCondition(const QString& field, const QString& value, bool negate)
{
    if (!value.isEmpty()) SetCondition(field, EqualConditionText(field, value, negate), true);
    ApplyPending();
}

void TZPFilter::SetEqualExprCondition(const QString& field, const QString& value, bool negate)
{
    if (!value.isEmpty()) {
        // Unquoted text becomes SQL: only numbers, parameters and NULL may stand there.
        const bool isNull = value.trimmed().compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0;
        if (!isNull && !queries::isSqlNumber(value) && !queries::isParameterReference(value))
            showError(
                QStringLiteral("Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter "
                               "erlaubt: ") +
                value);
        else
            SetCondition(field, EqualExprConditionText(field, value, negate), true);
    }
    ApplyPending();
}

void TZPFilter::SetRangeCondition(const QString& field, const QString& from, const QString& to, bool negate)
{
    if ((!from.isEmpty() || !to.isEmpty()) && CheckValue(from) && CheckValue(to))
        SetCondition(field, RangeConditionText(field, from, to, negate), true);
    ApplyPending();
}

void TZPFilter::SetNullCondition(const QString& field, bool negate)
{
    SetCondition(field, NullConditionText(field, negate), true);
    ApplyPending();
}

QString TZPFilter::nextTextConditionName()
{
    return QStringLiteral("TEXT_COND_") + QString::number(m_textConditionCounter++);
}

void TZPFilter::AddCondition(const QString& text)
{
    if (text.isEmpty()) return;
    SetCondition(nextTextConditionName(), text, true);
    ApplyPending();
}

void TZPFilter::AddNamedCondition(const QString& name, const QString& text)
{
    if (text.isEmpty()) return;
    const QString automatic = nextTextConditionName();
    SetCondition(name.isEmpty() ? automatic : name, text, true);
    ApplyPending();
}

void TZPFilter::RemoveCondition(const QString& name)
{
    const int i = m_conditions.indexOf(name);
    if (i < 0) return;
    m_removedNames << m_conditions.at(i).name;
    m_conditions.remove(i);
    ApplyPending();
}

void TZPFilter::ClearConditions()
{
    if (m_conditions.isEmpty()) return;
    m_removedNames << m_conditions.names();
    m_conditions.clear();
    m_textConditionCounter = 0;
    ApplyPending();
}

int TZPFilter::IndexOfCondition(const QString& name) const
{
    return m_conditions.indexOf(name);
}

// The data set joins its active conditions to the select when it opens; its select text itself
// never holds them, so there is nothing to cancel or apply here.
void TZPFilter::ChangeSQL()
{
    fb::FibDataSet& ds = *DataSet();
    if (m_executeLocal) ds.SetFiltered(false);
    ApplyConditions();
    if (m_executeLocal && !ds.Filter().isEmpty()) ds.SetFiltered(true);
}

void TZPFilter::ApplyConditions()
{
    fb::FibDataSet& ds = *DataSet();
    const QString prefix = ConditionPrefix();
    const bool active = Active();

    if (m_executeLocal) ds.SetFilter(QString());
    // The data set holds one condition a name, so removing by name removes the last of that name.
    for (const QString& name : std::as_const(m_removedNames))
        ds.RemoveCondition(prefix + name);
    m_removedNames.clear();

    if (active && !m_executeLocal) {
        // Adding under a name the data set holds replaces that condition's text.
        for (const TZPConditions::Condition& c : m_conditions.items())
            ds.AddCondition(prefix + c.name, c.text, c.enabled);
    }
    if (active && m_executeLocal) {
        QStringList parts;
        for (const TZPConditions::Condition& c : m_conditions.items())
            if (c.enabled) parts << u'(' + c.text + u')';
        QString filter = parts.join(QLatin1StringView(" and ")).trimmed();
        filter.replace(u'"', u'\'');
        ds.SetFilter(filter);
    }
    for (int i = 0; i < m_conditions.count(); ++i)
        if (m_conditions.at(i).enabled != active) m_conditions.setEnabled(i, active);
    const QStringList names = ds.ConditionNames();
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (!names[i].contains(prefix, Qt::CaseInsensitive)) continue;
        if (active)
            ds.SetConditionActive(names[i], true);
        else
            ds.RemoveCondition(names[i]);
    }
}

// ---------------------------------------------------------------------------------------------------
// TZPOrder

TZPOrder::TZPOrder(QObject* owner) : TZPChangeSQL(owner)
{
    m_order.setOnChange([this] { listsChanged(); });
}

void TZPOrder::SetOrder(const TOrderStringList& order)
{
    m_order.assign(order);
}

void TZPOrder::AddOrderField(const QString& field, bool ascending)
{
    m_order.SetField(field, ascending);
    ApplyPending();
}

void TZPOrder::RemoveOrderField(const QString& field)
{
    const int i = m_order.indexOf(field);
    if (i >= 0) m_order.remove(i);
    ApplyPending();
}

void TZPOrder::ClearOrder()
{
    m_order.clear();
    ApplyPending();
}

void TZPOrder::ToggleOrderField(const QString& field)
{
    m_order.ToggleField(field);
    ApplyPending();
}

void TZPOrder::SetOrderText(const QString& text)
{
    TOrderStringList list;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype desc = part.indexOf(QLatin1StringView(" DESC"), 0, Qt::CaseInsensitive);
        if (desc >= 0)
            list.add(part.left(desc), false);
        else
            list.add(part, true);
    }
    m_order.assign(list);
    ApplyPending();
}

bool TZPOrder::IsAscending(const QString& field) const
{
    const int i = m_order.indexOf(field);
    return i >= 0 && m_order.GetAscending(i);
}

int TZPOrder::IndexOfOrderField(const QString& field) const
{
    return m_order.indexOf(field);
}

void TZPOrder::ForceApply()
{
    setUpdatesEnabled(true);
    Apply();
}

QString TZPOrder::GetOrderText() const
{
    if (!Active()) return QString();
    // Indexed by the ascending flag.
    static const QString suffix[2] = {QStringLiteral("DESC"), QStringLiteral("nulls last")};
    QList<FieldOrigin> fields;
    QString sql;
    if (DataSet()) {
        fields = fieldOrigins(*DataSet());
        sql = DataSet()->SelectSQL();
    }
    QStringList parts;
    for (int i = 0; i < m_order.count(); ++i) {
        QString expr = m_order.at(i);
        if (!expr.contains(u'.')) {
            for (const FieldOrigin& f : std::as_const(fields)) {
                if (f.name.compare(expr, Qt::CaseInsensitive) != 0) continue;
                const QString ref = queries::orderColumnReference(sql, f.relation, f.column, f.columnNumber);
                if (!ref.isEmpty()) expr = ref;
                break;
            }
        }
        parts << expr + u' ' + suffix[m_order.GetAscending(i) ? 1 : 0];
    }
    return parts.join(QLatin1StringView(", "));
}

void TZPOrder::Apply()
{
    fb::FibDataSet* ds = DataSet();
    if (!ds || !updatesEnabled()) return;
    if (m_useLocalSorting && ds->Active() && !ds->DataSource()) {
        if (!m_order.isEmpty() && Active()) {
            QStringList fields;
            QList<bool> ascending;
            for (int i = 0; i < m_order.count(); ++i) {
                const QString& entry = m_order.at(i);
                const qsizetype dot = entry.indexOf(u'.');
                fields << (dot >= 0 ? entry.mid(dot + 1) : entry);
                ascending << m_order.GetAscending(i);
            }
            ds->DoSort(fields, ascending);
        } else {
            ds->Close();
            ds->Open();
        }
        emit OnActiveChange(this);
        return;
    }
    TZPChangeSQL::Apply();
}

// The named conditions stay outside the select text (the data set joins them when it opens), so the
// order is rewritten in the text as written.
void TZPOrder::ChangeSQL()
{
    fb::FibDataSet* ds = DataSet();
    if (!ds) return;
    const QString sql = ds->SelectSQL();
    const QString rewritten = fb::sql::SetOrderClause(sql, GetOrderText());
    if (rewritten != sql) ds->SetSelectSQL(rewritten);
}

// ---------------------------------------------------------------------------------------------------

int PosFrom(const QString& text, const QString& sub, int start)
{
    return FindTextFrom(sub, text, start);
}

QString ExtractBetween(const QString& delimiter, const QString& text, int& position)
{
    const int first = PosFrom(text, delimiter, position);
    if (first < position) return QString();
    const int second = PosFrom(text, delimiter, first + int(delimiter.size()));
    if (second < first + int(delimiter.size())) return QString();
    position = second;
    const int from = first + int(delimiter.size());
    return text.mid(from - 1, second - from);
}
