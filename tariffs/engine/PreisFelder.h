#pragma once

// The engine names the fields of its data sets by literal names thousands of times per property; looking
// each up by a new QString costs more than the pricing itself. These give the field that FindField and
// FieldByName give, from a cache of the calling thread keyed by the data set and the address of the name.
// A cached field counts only while it is still the data set's field of that name at the same place, so a
// reopened or rebuilt data set is looked up afresh. The names are meant to be literals: the address of the
// text is the key, and a text that changed under the same address is looked up again by its name.
#include <QDate>

namespace data {
class DataSet;
class Field;
} // namespace data

// The field of that name (any case), null when there is none.
data::Field* PreisFeld(const data::DataSet* DataSet, const char* Name);
// The same, but a missing field raises the data set's error, as FieldByName does.
data::Field* PreisFeldByName(const data::DataSet* DataSet, const char* Name);

// The day of a date field without a detour through local time: what AsDateTime().date() gives.
QDate PreisFeldTag(const data::Field* Field);
