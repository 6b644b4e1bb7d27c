#pragma once

#include "platform/data/DataSet.h"

namespace data {

// A data set whose records live only in memory: the fields come from FieldDefs (or, without
// definitions, from the persistent fields); records are appended, edited, deleted, sorted, filtered
// and searched like those of any data set. Closing drops the records.
class MemTable : public DataSet
{
    Q_OBJECT

public:
    explicit MemTable(QObject* parent = nullptr);
    ~MemTable() override;

    // Opens the table empty.
    void CreateDataSet() { Open(); }
    // Removes every record; the table stays open.
    void EmptyTable();
    // Sorts on the fields of a ";"-separated list, all in one direction.
    void SortOnFields(const QString& fieldNames, bool caseInsensitive = true, bool descending = false);
    // Takes the definitions of the source's data fields (name, type, size, required); table closed.
    void CopyStructure(DataSet& source);
    // Appends up to count records of the source (all with -1) from its first record, copying every
    // field that exists here by name; the source returns to its record. Returns the number copied.
    int LoadFromDataSet(DataSet& source, int count = -1);
    // Copies the fields of the source's current record that exist here by name into this record.
    void CopyFields(DataSet& source);

protected:
    void InternalOpen() override;
};

} // namespace data
