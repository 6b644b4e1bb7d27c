#include "shell/search/GridColumnOrder.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPFilter.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

bool ToggleColumnOrder(TZPXDBGrid& Grid, int Column, TZPOrder& Order)
{
    data::Field* field = Grid.ColumnField(Column);
    if (!field || !Order.DataSet()) return false;
    const QString name = field->FieldName();
    // a list with the program's column titles marks its title, others the column name
    TZPGridColumn plain;
    plain.FieldName = name;
    QString base = Grid.ColumnCaptions() ? Grid.ColumnTitle(plain, field) : name;
    // a title the window gives the column itself goes before the table's
    if (Grid.ColumnCaptions())
        for (const TZPGridColumn& c : Grid.Columns()) {
            if (c.FieldName.compare(name, Qt::CaseInsensitive) != 0 || c.Title.isEmpty()) continue;
            QString own = c.Title;
            for (const QLatin1StringView marker : {QLatin1StringView("(Auf)"), QLatin1StringView("(Ab)")})
                if (own.endsWith(marker)) own.chop(marker.size());
            base = own;
        }
    QString title;
    Order.BeginUpdate();
    try {
        if (Order.IndexOfOrderField(name) >= 0 && !Order.IsAscending(name)) {
            Order.RemoveOrderField(name);
            title = base;
        } else {
            Order.ToggleOrderField(name);
            title = base + (Order.IsAscending(name) ? QStringLiteral("(Auf)") : QStringLiteral("(Ab)"));
        }
        Order.SetActive(true);
    } catch (...) {
        Order.EndUpdate();
        throw;
    }
    Order.EndUpdate();
    // the grid rebuilds its columns when the data set reopens; the title goes into its column list
    QList<TZPGridColumn> columns = Grid.EffectiveColumns();
    for (TZPGridColumn& c : columns)
        if (c.FieldName.compare(name, Qt::CaseInsensitive) == 0) c.Title = title;
    Grid.SetColumns(columns);
    return true;
}
