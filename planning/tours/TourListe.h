#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace data {
class DataSet;
}

// The small helpers of the tour and object lists of the tour overview (multi-select tree widgets used as
// flat lists). Column 0 holds an item's caption; sub-item n (from 0) is column n + 1.

// The captions of the selected items, in list order.
QStringList SelectedCaptions(const QTreeWidget* Liste);
// Fills a tour item from the current row of a tour data set: caption the tour number, sub-items
// KEHRTAG, ZUORDNUNG and, where the data set has them, DATUM, MITARBEITER and BEZEICHNUNG.
void FillTourListItem(QTreeWidgetItem* Item, const data::DataSet* Touren);
// The column whose caption equals the text without regard to case; -1 when none.
int ColumnIndexByCaption(const QTreeWidget* Liste, const QString& Caption);
// Sub-item n as a variant; Null when its text is empty (or the item has no such sub-item).
QVariant SubItemValue(const QTreeWidgetItem* Item, int SubItem);
// The same converted to the type; Null when empty or when the text does not convert.
QVariant SubItemValueAs(const QTreeWidgetItem* Item, int SubItem, QMetaType::Type Type);
// The planned time of a place in a tour ("hh:mm" of its four decimals read as minutes); empty for 0 and
// below.
QString SortTimeText(double Sortwert);
// Minutes (truncated) as "hh:mm".
QString MinutesText(double Minuten);
// A place in a tour rounded to its four decimals, so that 3 + 480 / 10000 is stored as 3.0480.
double RoundSortValue(double Sortwert);
