/*
 * Rewrites the select text of a data set so that filter conditions or a sort order take effect,
 * then reopens it where it stood. The filter and order methods edit their own lists and end in
 * ApplyPending, which runs Apply when updates are enabled and something is outstanding. Apply
 * closes the data set, lets the virtual ChangeSQL alter the text, puts parameter values back and
 * opens it again. Filter and order share the data set's condition list, so both take the
 * conditions out of the text before they change it and put them in again afterwards.
 */
#include "queries/ZPFilter.h"

#include "foundation/TextHelpers.h"
#include "queries/RewritableDataSet.h"
#include "queries/SqlClauses.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Shared by the whole process. While it is empty, showError picks a message box or the log.
FilterMessageFunction g_message;

void showError(const QString& text)
{
    if (g_message) {
        g_message(text);
        return;
    }
    // The cast fails in a console program and when no application object exists; no widget may be
    // shown there, so the text goes to the log.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

// Runs the step at the end of a scope, also when an exception leaves it.
template <typename F> class Finally
{
public:
    // Takes over the callable; copying is deleted because a copy would run the step a second time.
    explicit Finally(F f) : m_f(std::move(f)) {}
    ~Finally() { m_f(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F m_f;
};

} // namespace

void SetFilterMessageFunction(FilterMessageFunction function)
{
    // An empty function brings back the message box or the log.
    g_message = std::move(function);
}

// ---------------------------------------------------------------------------------------------------
// TOrderStringList

int TOrderStringList::indexOf(const QString& text) const
{
    // The first match counts and case is ignored, so "nummer" finds "NUMMER". The stored text
    // keeps the spelling it was added with.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].text.compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TOrderStringList::add(const QString& text, bool ascending)
{
    // The list stores the opposite of the parameter: ascending true becomes descending false. No
    // check for duplicates is made here; SetField and ToggleField do that.
    m_entries.append({text, !ascending});
    changed();
}

void TOrderStringList::remove(int index)
{
    // The index must be valid; callers get it from indexOf and test for -1 first.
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
    // A field already in the list keeps its place and only changes direction, so its rank among
    // the sort keys stays the same.
    const int i = indexOf(text);
    if (i < 0)
        add(text, ascending);
    else
        SetAscending(i, ascending);
}

void TOrderStringList::ToggleField(const QString& text)
{
    // The first call sorts the field ascending, the second descending, the third ascending again.
    // Toggling never takes the field out of the list.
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
    // The connected step writes to members of this object, so the connection ends before those
    // members are destroyed.
    disconnect(m_lifetime);
}

void TZPChangeSQL::SetActive(bool active)
{
    const bool old = m_active;
    m_active = active;
    // Only a real switch on a present data set is noted. Between BeginUpdate and EndUpdate the
    // flag stays set and EndUpdate runs Apply, even when the object was switched on and off again
    // in the meantime.
    if (m_dataSet && active != old) {
        m_activeSwitched = true;
        if (m_updatesEnabled) Apply();
    }
}

void TZPChangeSQL::SetDataSet(RewritableDataSet* dataSet)
{
    RewritableDataSet* previous = m_dataSet;
    // A reopening still owed belongs to the old data set. Its saved parameters and position must
    // not be used on the new one.
    if (dataSet != previous) {
        disconnect(m_lifetime);
        m_reopenPending = false;
    }
    m_dataSet = dataSet;
    if (dataSet && dataSet != previous) {
        if (QObject* object = dataSet->lifetimeObject()) {
            // When the data set's object dies first, the pointer is cleared, and Apply and the
            // name lookups then return early instead of using a dangling pointer.
            m_lifetime = connect(object, &QObject::destroyed, this, [this] {
                m_dataSet = nullptr;
                m_reopenPending = false;
            });
        }
    }
    // Setting the same data set again does nothing more. An inactive object leaves the text of a
    // new data set alone until it is switched on.
    if (m_active && dataSet && dataSet != previous) Apply();
}

void TZPChangeSQL::BeginUpdate()
{
    // A plain flag, not a counter: a single EndUpdate ends any number of BeginUpdate calls.
    m_updatesEnabled = false;
}

void TZPChangeSQL::EndUpdate()
{
    m_updatesEnabled = true;
    ApplyPending();
}

void TZPChangeSQL::ApplyPending()
{
    // List changes count only while active, but a switch counts in both directions, because
    // switching off has to take the changes out of the text again.
    if (m_updatesEnabled && ((m_active && m_listsChanged) || m_activeSwitched)) Apply();
}

TZPChangeSQL::SavedParams TZPChangeSQL::saveParams(const RewritableDataSet& dataSet)
{
    // Names and values are parallel lists, so the same index in both belongs to one parameter.
    SavedParams saved;
    for (int i = 0; i < dataSet.paramCount(); ++i) {
        saved.names << dataSet.paramName(i);
        saved.values << dataSet.paramValue(i);
    }
    return saved;
}

// Values go back by name: a condition that brings parameters of its own may stand in front of the
// old ones, so positions can move. Unnamed parameters keep their order among themselves.
void TZPChangeSQL::writeParams(RewritableDataSet& dataSet, const SavedParams& saved)
{
    // Holds the saved positions without a name. With saved names "", "NR", "" it is 0, 2, and the
    // first unnamed parameter of the new text gets value 0, the second value 2.
    QList<int> unnamed;
    for (int i = 0; i < saved.names.size(); ++i)
        if (saved.names[i].isEmpty()) unnamed << i;
    int nextUnnamed = 0;
    for (int i = 0; i < dataSet.paramCount(); ++i) {
        const QString name = dataSet.paramName(i);
        if (name.isEmpty()) {
            if (nextUnnamed < unnamed.size()) dataSet.setParamValue(i, saved.values[unnamed[nextUnnamed++]]);
            continue;
        }
        // A parameter that is new in the text is not found and keeps what the data set gave it. If
        // a name occurs several times, each occurrence gets the first saved value.
        const int from = int(saved.names.indexOf(name));
        if (from >= 0) dataSet.setParamValue(i, saved.values[from]);
    }
}

void TZPChangeSQL::cancelConditions(RewritableDataSet& dataSet)
{
    const QString current = dataSet.selectSQL();
    const QString base = dataSet.conditions().cancel(current);
    // The text is set only when it differs, which avoids a needless assignment to the data set.
    if (base != current) dataSet.setSelectSQL(base);
}

void TZPChangeSQL::applyConditions(RewritableDataSet& dataSet)
{
    const QString current = dataSet.selectSQL();
    const QString applied = dataSet.conditions().apply(current);
    if (applied != current) dataSet.setSelectSQL(applied);
}

// Order matters: state is saved while the data set is open, the text changes while it is closed,
// and values are written after prepare and before open. After an error the change flags stay set,
// so the next ApplyPending tries again.
void TZPChangeSQL::Apply()
{
    if (!m_dataSet || !m_updatesEnabled) return;
    RewritableDataSet& ds = *m_dataSet;

    // Taken before close, because closing or reopening may change the transaction state, which is
    // compared with this value at the end.
    const bool transactionWasActive = ds.isTransactionActive();
    bool wasOpen = ds.isOpen();
    ds.disableControls();
    QVariant position = ds.savePosition();
    SavedParams saved;
    bool hasSaved = false;
    // Parameters are saved only from an open data set in an active transaction; otherwise hasSaved
    // stays false and prepare, writeParams and OnGetParams are skipped.
    if (wasOpen && transactionWasActive) {
        saved = saveParams(ds);
        // An earlier Apply failed and left the data set closed. This run treats it as open and
        // takes over the values and position from before that failure, so a corrected condition
        // brings the data back.
        hasSaved = true;
    } else if (!wasOpen && m_reopenPending) {
        wasOpen = true;
        saved = m_pendingParams;
        hasSaved = m_pendingHasParams;
        position = m_pendingPosition;
    }
    m_reopenPending = false;

    // Runs on success and on an exception. It refers to position itself, so it uses the pending
    // position when that was taken over above.
    Finally restore([&] {
        ds.enableControls();
        ds.restorePosition(position);
    });

    try {
        ds.close();
        ChangeSQL();
        if (hasSaved) {
            ds.prepare();
            writeParams(ds, saved);
            // Raised after the saved values are written and before open, so a receiver can fill
            // parameters that a new condition brought in or override old ones.
            emit OnGetParams(&ds);
        }
        if (wasOpen) ds.open();
    } catch (...) {
        if (wasOpen) {
            // The rewritten text stays in place; the data set is tried once more with its old values.
            try {
                if (hasSaved) {
                    ds.prepare();
                    writeParams(ds, saved);
                }
                ds.open();
            } catch (...) {
                // The first error is the one the caller must see.
            }
            // Both attempts failed. What is needed to reopen is kept for the next Apply, which may
            // follow once the conditions have been changed.
            if (!ds.isOpen()) {
                m_reopenPending = true;
                m_pendingParams = saved;
                m_pendingHasParams = hasSaved;
                m_pendingPosition = position;
            }
        }
        throw;
    }

    // Ending a transaction closes the data sets in it, which an application never intends.
    if (ds.isTransactionActive() != transactionWasActive && (transactionWasActive || !ds.isOpen()))
        ds.setTransactionActive(transactionWasActive);
    m_listsChanged = false;
    m_activeSwitched = false;
    emit OnActiveChange(this);
}

QString TZPChangeSQL::GetFieldExpression(const QString& fieldName) const
{
    if (!m_dataSet) return fieldName;
    const QString expr = queries::selectListExpression(m_dataSet->selectSQL(), fieldName);
    // An empty expression or a bare FROM means the scan found nothing usable, and the plain field
    // name is the fallback.
    if (expr.trimmed().isEmpty() ||
        expr.trimmed().compare(QLatin1StringView("FROM"), Qt::CaseInsensitive) == 0)
        return fieldName;
    return expr;
}

// Replaces result column names by their select-list expressions, from left to right. If NUMMER
// comes from "O.NUMMER", the text "NUMMER=5" becomes "O.NUMMER=5".
QString TZPChangeSQL::ResolveFieldNames(const QString& text) const
{
    if (!m_dataSet || text.isEmpty()) return text;
    const QList<RewritableDataSet::FieldOrigin> fields = m_dataSet->fieldOrigins();
    QString out;
    qsizetype from = 0;
    for (;;) {
        qsizetype best = -1;
        const RewritableDataSet::FieldOrigin* found = nullptr;
        for (const RewritableDataSet::FieldOrigin& f : fields) {
            const qsizetype at = queries::findWholeWord(text, f.name, from);
            // The leftmost match wins; at the same position the field listed first is kept.
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                found = &f;
            }
        }
        if (!found) break;
        out += text.mid(from, best - from) + GetFieldExpression(found->name);
        // The search goes on behind the replaced name in the source text, so an inserted
        // expression is never searched again and "O.NUMMER" does not grow.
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
    // The word NULL in any case, with or without blanks around it, becomes IS NULL, because a
    // comparison with NULL by "=" is never true in SQL. Other values are quoted: field NAME and
    // value O'1 give (NAME='O''1').
    if (value.trimmed().compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0)
        return open + field + QStringLiteral(" IS NULL)");
    return open + field + u'=' + queries::sqlQuoted(value) + u')';
}

QString TZPFilter::EqualExprConditionText(const QString& field, const QString& value, bool negate)
{
    const QString open = negate ? QStringLiteral("not (") : QStringLiteral("(");
    if (value.trimmed().compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0)
        return open + field + QStringLiteral(" IS NULL)");
    // The value goes in without quotes, so the caller must have checked it, as
    // SetEqualExprCondition does.
    return open + field + u'=' + value + u')';
}

QString TZPFilter::RangeConditionText(const QString& field, const QString& from, const QString& to,
                                      bool negate)
{
    const QString open = negate ? QStringLiteral("not (") : QStringLiteral("(");
    // Both bounds are inclusive and either may be missing. ID with 1 and 5 gives (ID>='1' and
    // ID<='5'), with only 5 (ID<='5'). Two empty bounds give a null text, which SetRangeCondition
    // rules out beforehand.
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
    // Marks this filter's entries in the data set's shared condition list. Group 2 and condition
    // NUMMER give "GRP_2_INTERNAL_COND_NUMMER", so filters with different group numbers leave each
    // other's entries alone.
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
    // The name is the key. The setters for equality, range and null all pass the field as name, so
    // a field has one condition and the latest call replaces the one before.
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
    // An empty value adds nothing and leaves an existing condition on the field as it is; removing
    // one takes RemoveCondition.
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
    // The second bound is checked only if the first passes, so one call shows at most one message.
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
    // The number is used up even when a name is given: after a named first condition the next
    // automatic name is TEXT_COND_1.
    const QString automatic = nextTextConditionName();
    SetCondition(name.isEmpty() ? automatic : name, text, true);
    ApplyPending();
}

void TZPFilter::RemoveCondition(const QString& name)
{
    const int i = m_conditions.indexOf(name);
    if (i < 0) return;
    // The name is noted before the entry goes. ApplyConditions needs it to find the matching entry
    // in the data set's list, which still holds the condition.
    m_removedNames << m_conditions.at(i).name;
    m_conditions.remove(i);
    ApplyPending();
}

void TZPFilter::ClearConditions()
{
    if (m_conditions.isEmpty()) return;
    m_removedNames << m_conditions.names();
    m_conditions.clear();
    // Names start at TEXT_COND_0 again. This cannot delete a new condition, because
    // ApplyConditions handles the removed names before it adds the current ones.
    m_textConditionCounter = 0;
    ApplyPending();
}

int TZPFilter::IndexOfCondition(const QString& name) const
{
    return m_conditions.indexOf(name);
}

void TZPFilter::ChangeSQL()
{
    RewritableDataSet& ds = *DataSet();
    if (m_executeLocal) ds.setFiltered(false);
    // The conditions leave the text while the data set's list still describes them. Only then does
    // ApplyConditions edit that list, and the new state goes into the clean text.
    cancelConditions(ds);
    ApplyConditions();
    applyConditions(ds);
    if (m_executeLocal && !ds.filterText().isEmpty()) ds.setFiltered(true);
}

void TZPFilter::ApplyConditions()
{
    RewritableDataSet& ds = *DataSet();
    DataSetConditions& target = ds.conditions();
    const QString prefix = ConditionPrefix();
    const bool active = Active();

    if (m_executeLocal) ds.setFilterText(QString());
    // Removals come before additions, so a condition removed and added again under the same name
    // ends up present with its new text.
    for (const QString& name : std::as_const(m_removedNames)) {
        const int i = target.lastIndexOf(prefix + name);
        if (i >= 0) target.remove(i);
    }
    m_removedNames.clear();

    if (active && !m_executeLocal) {
        for (const TZPConditions::Condition& c : m_conditions.items()) {
            const int i = target.indexOf(prefix + c.name);
            if (i >= 0)
                target.setText(i, c.text);
            else
                target.add(prefix + c.name, c.text, c.enabled);
        }
    }
    if (active && m_executeLocal) {
        QStringList parts;
        for (const TZPConditions::Condition& c : m_conditions.items())
            if (c.enabled) parts << u'(' + c.text + u')';
        QString filter = parts.join(QLatin1StringView(" and ")).trimmed();
        filter.replace(u'"', u'\'');
        ds.setFilterText(filter);
    }
    for (int i = 0; i < m_conditions.count(); ++i)
        if (m_conditions.at(i).enabled != active) m_conditions.setEnabled(i, active);
    // Runs backwards because remove moves the later entries down. An active filter enables its
    // entries, an inactive one deletes them; entries without this prefix are skipped.
    for (int i = target.count() - 1; i >= 0; --i) {
        if (!target.at(i).name.contains(prefix, Qt::CaseInsensitive)) continue;
        if (active)
            target.setEnabled(i, true);
        else
            target.remove(i);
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
    // Unlike the other order methods this one does not call ApplyPending, so the caller decides
    // when the order is applied.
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
        // "NAME DESC" gives NAME descending; a part without " DESC" counts as ascending. Empty
        // parts between commas are dropped.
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
    // False for a descending field and for one that is not in the order; IndexOfOrderField tells
    // the two apart.
    return i >= 0 && m_order.GetAscending(i);
}

int TZPOrder::IndexOfOrderField(const QString& field) const
{
    return m_order.indexOf(field);
}

void TZPOrder::ForceApply()
{
    // Ends a running BeginUpdate and applies even when no change is outstanding.
    setUpdatesEnabled(true);
    Apply();
}

QString TZPOrder::GetOrderText() const
{
    // ChangeSQL passes the empty text to replaceOrderBy, so an inactive order leaves the statement
    // without an ORDER BY.
    if (!Active()) return QString();
    // Indexed by the ascending flag.
    static const QString suffix[2] = {QStringLiteral("DESC"), QStringLiteral("nulls last")};
    QList<RewritableDataSet::FieldOrigin> fields;
    QString sql;
    if (DataSet()) {
        fields = DataSet()->fieldOrigins();
        sql = DataSet()->selectSQL();
    }
    QStringList parts;
    for (int i = 0; i < m_order.count(); ++i) {
        QString expr = m_order.at(i);
        // An entry with a point is already qualified and is used as written. Others are looked up
        // among the result fields: a field with column number 2 in a UNION, sorted descending,
        // becomes "2 DESC". Without a match the entry stays as it is.
        if (!expr.contains(u'.')) {
            for (const RewritableDataSet::FieldOrigin& f : std::as_const(fields)) {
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
    RewritableDataSet* ds = DataSet();
    if (!ds || !updatesEnabled()) return;
    // Local sorting needs rows already loaded, so a closed data set takes the way through the SQL
    // text, and so does one with a master source.
    if (m_useLocalSorting && ds->isOpen() && !ds->hasMasterSource()) {
        if (!m_order.isEmpty() && Active()) {
            QStringList fields;
            QList<bool> ascending;
            for (int i = 0; i < m_order.count(); ++i) {
                const QString& entry = m_order.at(i);
                const qsizetype dot = entry.indexOf(u'.');
                // The in-memory sort takes plain field names, so the qualifier goes: "O.NUMMER"
                // becomes "NUMMER".
                fields << (dot >= 0 ? entry.mid(dot + 1) : entry);
                ascending << m_order.GetAscending(i);
            }
            ds->sortInMemory(fields, ascending);
        } else {
            // With no order to apply, reopening fetches the rows again in the order of the
            // statement and so undoes an earlier sort in memory.
            ds->close();
            ds->open();
        }
        emit OnActiveChange(this);
        return;
    }
    TZPChangeSQL::Apply();
}

void TZPOrder::ChangeSQL()
{
    RewritableDataSet* ds = DataSet();
    if (!ds) return;
    // The ORDER BY is replaced in the text without conditions, which are then put back.
    // GetOrderText reads the same bare text when it looks up aliases.
    cancelConditions(*ds);
    const QString sql = ds->selectSQL();
    const QString rewritten = queries::replaceOrderBy(sql, GetOrderText());
    if (rewritten != sql) ds->setSelectSQL(rewritten);
    applyConditions(*ds);
}

// ---------------------------------------------------------------------------------------------------

int PosFrom(const QString& text, const QString& sub, int start)
{
    return FindTextFrom(sub, text, start);
}

// Positions are 1-based. For delimiter "#", text "a#bc#d" and position 1, the delimiters are found
// at 2 and 5, the result is "bc" and position becomes 5. Without a complete pair the result is
// null and position is unchanged.
QString ExtractBetween(const QString& delimiter, const QString& text, int& position)
{
    const int first = PosFrom(text, delimiter, position);
    if (first < position) return QString();
    const int second = PosFrom(text, delimiter, first + int(delimiter.size()));
    if (second < first + int(delimiter.size())) return QString();
    // Points at the closing delimiter, not behind it; a following call from here would take it as
    // an opening one.
    position = second;
    const int from = first + int(delimiter.size());
    return text.mid(from - 1, second - from);
}
