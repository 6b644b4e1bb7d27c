#pragma once

#include "components/grids/ZPDBGrid.h"

#include <initializer_list>

// A column of a review list: field, German title and width in pixels (0: the grid's default).
struct TReviewColumn
{
    const char* Field;
    const char* Title;
    int Width = 0;
};

inline QList<TZPGridColumn> ReviewColumns(std::initializer_list<TReviewColumn> List)
{
    QList<TZPGridColumn> columns;
    for (const TReviewColumn& r : List) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(r.Field);
        c.Title = QString::fromUtf8(r.Title);
        c.Width = r.Width;
        columns << c;
    }
    return columns;
}
