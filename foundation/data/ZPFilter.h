#pragma once

#include "foundation/data/SqlConditions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace fb {
class FibDataSet;
}

// The field names or expressions of an ORDER BY, each with its direction. Names are found without
// regard to case.
class TOrderStringList
{
public:
    struct Entry
    {
        QString text;
        bool descending = false;
    };

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QString& at(int index) const { return m_entries.at(index).text; }
    const QList<Entry>& entries() const { return m_entries; }
    int indexOf(const QString& text) const;
    void add(const QString& text, bool ascending = true);
    void remove(int index);
    void clear();
    // Copies the entries of the other list.
    void assign(const TOrderStringList& other);

    // Adds the entry with the direction, or sets the direction of a listed one.
    void SetField(const QString& text, bool ascending);
    // Adds the entry ascending, or flips the direction of a listed one.
    void ToggleField(const QString& text);
    bool GetAscending(int index) const { return !m_entries.at(index).descending; }
    void SetAscending(int index, bool ascending);

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();

    QList<Entry> m_entries;
    std::function<void()> m_onChange;
};

// Common base of the components that rewrite what a data set selects: they close the data set,
// let the subclass change its select text or named conditions and reopen it with its parameter values
// and its current record kept (record number and key for a TZPDataSet, a bookmark for any other).
// Changes are applied at once unless BeginUpdate suspended them.
class TZPChangeSQL : public QObject
{
    Q_OBJECT

public:
    explicit TZPChangeSQL(QObject* owner = nullptr);
    ~TZPChangeSQL() override;
    Q_DISABLE_COPY(TZPChangeSQL)

    bool Active() const { return m_active; }
    // Stores the value; with a data set bound and a changed value the change is applied unless
    // updates are suspended.
    void SetActive(bool active);
    fb::FibDataSet* DataSet() const { return m_dataSet; }
    // Binds the data set; when active and the data set is another, applies at once. The previous data
    // set keeps what was put into it: switch Active off before rebinding.
    void SetDataSet(fb::FibDataSet* dataSet);

    // Suspends applying (one flag, not counted); pair with EndUpdate in a try/finally.
    void BeginUpdate();
    // Resumes applying and applies what changed meanwhile.
    void EndUpdate();
    // Applies when updates are enabled and (Active and a list changed, or Active was switched).
    void ApplyPending();
    // Closes the data set, rewrites it and reopens it with parameters and position kept.
    virtual void Apply();

    // The text with the data set's field names (whole words outside string literals) replaced by
    // their select-list expressions.
    QString ResolveFieldNames(const QString& text) const;
    // The select-list expression of a field, else the name itself.
    QString GetFieldExpression(const QString& fieldName) const;

signals:
    // Published for the forms; the component never raises it.
    void OnError(TZPChangeSQL* sender);
    // At the end of every application.
    void OnActiveChange(TZPChangeSQL* sender);
    // After the saved parameter values were written back, so that the owner can set them anew.
    void OnGetParams(fb::FibDataSet* dataSet);

protected:
    // Rewrites the closed data set's select text; nothing in the base.
    virtual void ChangeSQL() {}
    void listsChanged() { m_listsChanged = true; }
    bool updatesEnabled() const { return m_updatesEnabled; }
    void setUpdatesEnabled(bool enabled) { m_updatesEnabled = enabled; }

private:
    struct SavedParams
    {
        QStringList names;
        QVariantList values;
    };
    struct Position;
    static SavedParams saveParams(fb::FibDataSet& dataSet);
    static void writeParams(fb::FibDataSet& dataSet, const SavedParams& saved);

    bool m_active = false;
    fb::FibDataSet* m_dataSet = nullptr;
    QMetaObject::Connection m_lifetime;
    bool m_updatesEnabled = true;
    bool m_listsChanged = false;
    bool m_activeSwitched = false;

    // After a reopen failed the data set stays closed; the next application opens it again with
    // the parameters and position it had, so that a corrected condition brings the list back.
    bool m_reopenPending = false;
    SavedParams m_pendingParams;
    bool m_pendingHasParams = false;
    std::unique_ptr<Position> m_pendingPosition;
};

// Named WHERE conditions of a data set. While active, all its conditions restrict the data set
// (ANDed); switched off they leave the select text. Several filters on one data set add up when
// their group indexes differ.
class TZPFilter : public TZPChangeSQL
{
    Q_OBJECT

public:
    explicit TZPFilter(QObject* owner = nullptr);

    // One condition a line, name and text, each with its enabled flag.
    TZPConditions& Conditions() { return m_conditions; }
    const TZPConditions& Conditions() const { return m_conditions; }
    bool ExecuteLocal() const { return m_executeLocal; }
    void SetExecuteLocal(bool local) { m_executeLocal = local; }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int groupIndex) { m_groupIndex = groupIndex; }

    // The condition named after the field: the field equal to the value as an SQL string (apostrophes
    // doubled), or IS NULL for the value NULL; negated with "not (". An empty value changes nothing.
    void SetEqualCondition(const QString& field, const QString& value, bool negate = false);
    // As SetEqualCondition with the value unquoted: a number or a parameter reference such as
    // ":NUMMER"; any other value is refused with a message and changes nothing.
    void SetEqualExprCondition(const QString& field, const QString& value, bool negate = false);
    // The field between from and to (one side when the other is empty); values with an apostrophe are
    // refused (CheckValue) and change nothing; both empty change nothing.
    void SetRangeCondition(const QString& field, const QString& from, const QString& to, bool negate = false);
    void SetNullCondition(const QString& field, bool negate = false);
    // A raw SQL condition under "TEXT_COND_" and the running number; empty text is ignored.
    void AddCondition(const QString& text);
    // A raw SQL condition under the name (the automatic name when empty); empty text is ignored.
    void AddNamedCondition(const QString& name, const QString& text);
    void RemoveCondition(const QString& name);
    void ClearConditions();
    int IndexOfCondition(const QString& name) const;
    // Adds the condition or replaces text and flag of the existing one, without applying.
    void SetCondition(const QString& name, const QString& text, bool enabled);
    // False (after the message "Im Filterausdruck sind keine Anführungszeichen erlaubt") for a
    // value with an apostrophe.
    bool CheckValue(const QString& value) const;

    // The condition texts the setters write.
    static QString EqualConditionText(const QString& field, const QString& value, bool negate);
    static QString EqualExprConditionText(const QString& field, const QString& value, bool negate);
    static QString RangeConditionText(const QString& field, const QString& from, const QString& to,
                                      bool negate);
    static QString NullConditionText(const QString& field, bool negate);

    // The name prefix of this filter's conditions inside the data set ("GRP_0_INTERNAL_COND_").
    QString ConditionPrefix() const;

protected:
    void ChangeSQL() override;
    // Transfers the own conditions into the data set's named-condition list or its client-side filter.
    void ApplyConditions();

private:
    QString nextTextConditionName();

    TZPConditions m_conditions;
    bool m_executeLocal = false;
    int m_groupIndex = 0;
    QStringList m_removedNames;
    int m_textConditionCounter = 0;
};

// The ORDER BY of a data set's select text. With UseLocalSorting the open data set is sorted in
// memory instead of asking the server again.
class TZPOrder : public TZPChangeSQL
{
    Q_OBJECT

public:
    explicit TZPOrder(QObject* owner = nullptr);

    TOrderStringList& Order() { return m_order; }
    const TOrderStringList& Order() const { return m_order; }
    // Copies the entries.
    void SetOrder(const TOrderStringList& order);
    bool UseLocalSorting() const { return m_useLocalSorting; }
    void SetUseLocalSorting(bool local) { m_useLocalSorting = local; }

    void AddOrderField(const QString& field, bool ascending = true);
    void RemoveOrderField(const QString& field);
    void ClearOrder();
    void ToggleOrderField(const QString& field);
    // The parts between commas (empty ones dropped, not trimmed); " DESC" in a part marks it
    // descending and is cut off with what follows.
    void SetOrderText(const QString& text);
    // False when the field is not listed.
    bool IsAscending(const QString& field) const;
    int IndexOfOrderField(const QString& field) const;
    // Enables updates and applies, whether anything changed or not.
    void ForceApply();

    // The ORDER BY list as written into the select text; empty while not active.
    QString GetOrderText() const;

    void Apply() override;

protected:
    void ChangeSQL() override;

private:
    TOrderStringList m_order;
    bool m_useLocalSorting = true;
};

// 1-based position of sub in text at or after start; start - 1 when there is none.
int PosFrom(const QString& text, const QString& sub, int start);
// The text between the next two delimiters at or after position (1-based); position moves onto the
// second one. Fewer than two delimiters: an empty text and position unchanged.
QString ExtractBetween(const QString& delimiter, const QString& text, int& position);

// Where the components' messages go; tests and programs without windows put in their own. Null
// restores the message box.
using FilterMessageFunction = std::function<void(const QString& text)>;
void SetFilterMessageFunction(FilterMessageFunction function);
// Shows a message of the filter components there.
void ShowFilterMessage(const QString& text);
