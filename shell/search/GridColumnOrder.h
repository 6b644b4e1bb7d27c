#pragma once

class TZPXDBGrid;
class TZPOrder;

// A click on a grid column's title through an order component: the column's field is sorted ascending,
// then descending, then not at all; the title shows the field name with "(Auf)" or "(Ab)". False when
// the column has no field or the order component no data set.
bool ToggleColumnOrder(TZPXDBGrid& Grid, int Column, TZPOrder& Order);
