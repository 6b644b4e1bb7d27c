/*
 * Brings the rows of a grid into a requested order through handlers kept in one registry under the
 * class name of the data set. A request enters at ZPChangeGridOrder, which looks the handler up
 * and calls its Sort. The two built-in handlers work out the present order and hand runSort a sort
 * step and a restore step; runSort wraps both in the grid's data update and keeps the current
 * record and the active state. Order texts are comma lists that ZPParseOrderText takes apart and
 * ZPSameOrder compares. An exception from the sort step goes to the shared log function and does
 * not reach the caller.
 */
#include "components/grids/ZPGridSort.h"

#include "components/controls/ZPCustomBox.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemoryData.h"
#include "platform/data/Field.h"

#include <QDebug>
#include <QMessageBox>
#include <vector>

namespace {

std::vector<TZPSortHandler>& sortHandlers();

// A static inside the function is created at the first call, so the log works whatever is
// initialised first at program start. It may hold an empty function after SetZPSortFailureLog,
// which is why logSortFailure tests it before the call.
std::function<void(const QString&)>& sortFailureLog()
{
    static std::function<void(const QString&)> log = [](const QString& text) {
        qWarning().noquote() << "Sortierung:" << text;
    };
    return log;
}

void logSortFailure(const std::exception& e)
{
    if (sortFailureLog()) sortFailureLog()(zpcontrols::ExceptionText(e));
}

// Empty items stay in the list: "A," gives two items and "A" one, so ZPSameOrder takes them for
// different orders.
QStringList orderItems(const QString& order)
{
    QStringList items;
    for (const QString& item : order.trimmed().toUpper().split(QLatin1Char(',')))
        items << item.trimmed();
    return items;
}

// The key values of the current record (one value or a list), null without key fields.
QVariant readKeyValues(data::DataSet& ds, const QString& keyFields)
{
    // Empty parts are dropped, so "ID;" still counts as one field and gives the plain value
    // instead of a list.
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() == 1) return ds.FieldByName(names.first().trimmed())->Value();
    QVariantList values;
    for (const QString& n : names) values << ds.FieldByName(n.trimmed())->Value();
    return values;
}

// What both handlers share around their sort step: the same-order test, the data update of the grid,
// the key of the current record and the active state kept.
void runSort(TZPXDBGrid& grid, data::DataSet& ds, const QString& oldOrder, QString order,
             const std::function<void(const QString&)>& sortStep, const std::function<void()>& restore)
{
    if (order.isEmpty()) order = grid.MarkerOrderText();
    // Returns before BeginDataUpdate, so a request for the order the rows already have leaves the
    // selection and the data set alone.
    if (ZPSameOrder(oldOrder, order)) return;
    grid.BeginDataUpdate();
    const bool wasActive = ds.Active();
    QVariant key;
    // The key is read before the sort step, because a step that closes and reopens the data set
    // loses the current record.
    const bool withKey = wasActive && !grid.KeyFields().isEmpty() && !ds.IsEmpty();
    try {
        if (withKey) key = readKeyValues(ds, grid.KeyFields());
        // The inner try undoes a failed sort step. The outer one catches what is thrown while
        // reading the key, restoring or locating, so EndDataUpdate below is still reached.
        try {
            sortStep(order);
        } catch (const std::exception& e) {
            restore();
            grid.SetMarkerOrderText(oldOrder);
            logSortFailure(e);
        }
        if (withKey && ds.Active()) ds.Locate(grid.KeyFields(), key);
    } catch (const std::exception& e) {
        logSortFailure(e);
    }
    try {
        // A step that fails between Close and Open leaves the data set closed. It is opened here,
        // after restore has put the old order back, so it comes up with the order that worked
        // before.
        if (ds.Active() != wasActive) ds.SetActive(wasActive);
    } catch (const std::exception& e) {
        logSortFailure(e);
    }
    grid.ClearSelection();
    grid.EndDataUpdate();
}

// Writes the in-memory sort in the form of an order text: fields NAME and ORT with directions true
// and false give "NAME,ORT DESC". A missing direction counts as ascending.
QString joinedLocalOrder(const data::DataSet& ds)
{
    QStringList items;
    for (int i = 0; i < ds.SortFieldNames().size(); ++i)
        items << (ds.SortAscending().value(i, true) ? ds.SortFieldNames()[i]
                                                    : ds.SortFieldNames()[i] + QStringLiteral(" DESC"));
    return items.join(QLatin1Char(','));
}

void sortZPDataSet(TZPXDBGrid& grid, const QString& order)
{
    auto* ds = qobject_cast<TZPDataSet*>(grid.DataSet());
    if (!ds) return;
    const QString clause = ds->OrderClause();
    // After an in-memory sort the rows stand in that order, not in the clause's; comparing with the
    // clause would leave a request for the clause's order unanswered.
    const bool local = grid.LocalSorting();
    const QString current = local && !ds->SortFieldNames().isEmpty() ? joinedLocalOrder(*ds) : clause;
    runSort(
        grid, *ds, current, order,
        [&](const QString& r) {
            if (local) {
                QStringList fields;
                QList<bool> ascending;
                for (const TZPSortItem& item : ZPParseOrderText(r)) {
                    fields << item.FieldName;
                    ascending << !item.Descending;
                }
                if (!ds->Active()) ds->Open();
                ds->DoSort(fields, ascending);
            } else {
                // The new clause takes effect by reopening. If SetOrderClause or Open throws,
                // runSort calls the restore step below and then reopens the data set.
                ds->Close();
                ds->SetOrderClause(r);
                ds->Open();
            }
        },
        [&] {
            try {
                // An in-memory sort does not touch the clause, so there is nothing to put back in
                // that case.
                if (ds->OrderClause() != clause) ds->SetOrderClause(clause);
            } catch (const std::exception& e) {
                logSortFailure(e);
            }
        });
}

QString orderOfZPDataSet(TZPXDBGrid& grid)
{
    auto* ds = qobject_cast<TZPDataSet*>(grid.DataSet());
    return ds ? ds->SortFieldNames().join(QLatin1Char(';')) : QString();
}

void sortZPMemoryData(TZPXDBGrid& grid, const QString& order)
{
    auto* ds = qobject_cast<TZPMemoryData*>(grid.DataSet());
    if (!ds) return;
    const QString old = ds->SortText();
    // the memory table keeps its order text with ";"; the grid's markers speak ","
    QString oldOrder = old;
    oldOrder.replace(QLatin1Char(';'), QLatin1Char(','));
    // The table has one direction for the whole sort, written once at the end. "A;B DESC"
    // therefore becomes "A DESC,B DESC" in the markers' form; chopped(5) takes off the blank and
    // the word.
    if (oldOrder.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
        const QStringList names = oldOrder.chopped(5).split(QLatin1Char(','));
        QStringList items;
        for (const QString& n : names) items << n + QStringLiteral(" DESC");
        oldOrder = items.join(QLatin1Char(','));
    }
    runSort(
        grid, *ds, oldOrder, order,
        [&](const QString& r) {
            QStringList names;
            bool descending = false;
            for (const TZPSortItem& item : ZPParseOrderText(r)) {
                names << item.FieldName;
                // One descending item turns the whole sort: "A DESC,B" sorts both fields
                // descending.
                descending = descending || item.Descending;
            }
            // One calculated field refuses the whole request before the table is touched. The
            // markers go back by hand here, since a plain return does not make runSort restore
            // them.
            for (const QString& n : names)
                if (data::Field* f = ds->FindField(n); f && f->Calculated()) {
                    ShowZPControlError(QStringLiteral("Die Sortierung nach dieser Spalte ist leider nicht möglich!"));
                    grid.SetMarkerOrderText(oldOrder);
                    return;
                }
            ds->SetSortText(names.join(QLatin1Char(';')), true, descending);
            // the markers follow what the table did: one direction for all
            QStringList items;
            for (const QString& n : names) items << (descending ? n + QStringLiteral(" DESC") : n);
            grid.SetMarkerOrderText(items.join(QLatin1Char(',')));
        },
        [&] { ds->StoreSortText(old); });
}

QString orderOfZPMemoryData(TZPXDBGrid& grid)
{
    auto* ds = qobject_cast<TZPMemoryData*>(grid.DataSet());
    return ds ? ds->SortText() : QString();
}

// The registry is filled with the two built-in handlers at the first call. Their names come from
// the meta objects, the same source ZPFindSortHandler compares with.
std::vector<TZPSortHandler>& sortHandlers()
{
    static std::vector<TZPSortHandler> handlers = [] {
        std::vector<TZPSortHandler> h;
        h.push_back({QString::fromLatin1(TZPDataSet::staticMetaObject.className()), sortZPDataSet, orderOfZPDataSet});
        h.push_back({QString::fromLatin1(TZPMemoryData::staticMetaObject.className()), sortZPMemoryData,
                     orderOfZPMemoryData});
        return h;
    }();
    return handlers;
}

} // namespace

QList<TZPSortItem> ZPParseOrderText(const QString& order)
{
    QList<TZPSortItem> items;
    for (QString item : order.split(QLatin1Char(','))) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        const int dot = item.indexOf(QLatin1Char('.'));
        // The qualifier goes first, then the direction: "K.NAME DESC" becomes "NAME DESC", then
        // the field NAME with Descending set.
        if (dot >= 0) item = item.mid(dot + 1);
        TZPSortItem s;
        const int blank = item.indexOf(QLatin1Char(' '));
        if (blank >= 0) {
            s.Descending = item.mid(blank + 1).contains(QLatin1String("DESC"), Qt::CaseInsensitive);
            item = item.left(blank);
        }
        s.FieldName = item;
        items << s;
    }
    return items;
}

// Compares texts, not meanings: "K.NAME" and "NAME" differ, and so do "NAME ASC" and "NAME".
bool ZPSameOrder(const QString& a, const QString& b)
{
    return orderItems(a) == orderItems(b);
}

void ZPRegisterSortHandler(const TZPSortHandler& handler)
{
    ZPUnregisterSortHandler(handler.ClassName);
    sortHandlers().push_back(handler);
}

void ZPUnregisterSortHandler(const QString& className)
{
    auto& h = sortHandlers();
    std::erase_if(h, [&](const TZPSortHandler& x) { return x.ClassName == className; });
}

// The pointer leads into the registry's vector, so it holds only until a handler is registered or
// removed. The class name must match exactly.
const TZPSortHandler* ZPFindSortHandler(data::DataSet* dataSet)
{
    if (!dataSet || !dataSet->Active()) return nullptr;
    const QString name = QString::fromLatin1(dataSet->metaObject()->className());
    for (const TZPSortHandler& h : sortHandlers())
        if (h.ClassName == name) return &h;
    return nullptr;
}

bool ZPChangeGridOrder(TZPXDBGrid& grid, const QString& order)
{
    const TZPSortHandler* handler = ZPFindSortHandler(grid.DataSet());
    if (handler) {
        const TZPSortHandler copy = *handler; // a handler may change the registry
        copy.Sort(grid, order);
    }
    // Raised also when no handler was found or the sort failed, so the listener must not take it
    // as proof of a new order.
    if (grid.OnOrderUpdated) grid.OnOrderUpdated();
    return handler != nullptr;
}

void SetZPSortFailureLog(std::function<void(const QString& text)> log)
{
    sortFailureLog() = std::move(log);
}
