#pragma once

#include <QList>
#include <QString>
#include <functional>

// The sort handlers of the list grids: a title click asks the handler registered for the exact class
// name of the grid's data set (metaObject()->className()) to bring the rows into the new order. The
// program's own handlers cover TZPDataSet and TZPMemoryData; a class derived from them has its own name
// and therefore no handler, so its grids do not sort.

class TZPXDBGrid;
namespace data {
class DataSet;
}

// One item of an order text "K.NAME DESC, ORT": the field name without its qualifier and whether
// "DESC" (any case) stands after the first blank.
struct TZPSortItem
{
    QString FieldName;
    bool Descending = false;
};
QList<TZPSortItem> ZPParseOrderText(const QString& order);
// Two orders are the same when their trimmed, upper-cased comma items match one by one.
bool ZPSameOrder(const QString& a, const QString& b);

struct TZPSortHandler
{
    QString ClassName;
    std::function<void(TZPXDBGrid& grid, const QString& order)> Sort;
    // The order the data set has now, for the markers.
    std::function<QString(TZPXDBGrid& grid)> GetOrder;
};

// A second registration of a class name replaces the first.
void ZPRegisterSortHandler(const TZPSortHandler& handler);
void ZPUnregisterSortHandler(const QString& className);
// Nullptr when the data set is not active or no handler has its class name.
const TZPSortHandler* ZPFindSortHandler(data::DataSet* dataSet);
// Sorts the grid's data set (an empty order: the grid's markers) and raises OnOrderUpdated; false when
// no handler took it.
bool ZPChangeGridOrder(TZPXDBGrid& grid, const QString& order);

// Where a failed sort is written (it shows no message); the default writes a warning to the log.
void SetZPSortFailureLog(std::function<void(const QString& text)> log);
