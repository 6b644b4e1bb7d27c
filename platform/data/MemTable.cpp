/*
 * Supplies a data set held in memory with its record layout and its contents. The layout comes
 * from existing definitions, from the persistent fields on opening, or from another data set
 * through CopyStructure. LoadFromDataSet then appends records one by one, matching fields by name
 * through CopyFields.
 */
#include "platform/data/MemTable.h"

#include "platform/data/Field.h"

namespace data {

namespace {

// The definition a persistent data field stands for.
FieldDef definitionOf(const Field& f)
{
    FieldDef d;
    d.name = f.FieldName();
    d.type = f.DataType();
    d.size = f.Size();
    d.required = f.Required();
    return d;
}

} // namespace

MemTable::MemTable(QObject* parent) : DataSet(parent) {}

MemTable::~MemTable()
{
    // Must run here: in the base destructor, virtual calls would no longer reach this class.
    DestroyingClose();
}

void MemTable::InternalOpen()
{
    if (FieldDefs().Count() > 0) return;
    // no definitions: the persistent data fields define the record
    for (Field* f : Fields()) {
        if (f->FieldKind() != FieldKind::Data) continue;
        FieldDefs().Add(definitionOf(*f));
    }
}

void MemTable::EmptyTable()
{
    if (!Active()) return;
    // Gives up a pending edit before its row disappears.
    Cancel();
    ClearRows();
    RebuildView();
    Resync();
}

void MemTable::SortOnFields(const QString& fieldNames, bool caseInsensitive, bool descending)
{
    QStringList names;
    QList<bool> ascending;
    for (const QString& n : fieldNames.split(u';', Qt::SkipEmptyParts)) {
        if (n.trimmed().isEmpty()) continue;
        names << n.trimmed();
        ascending << !descending;
    }
    DoSort(names, ascending, caseInsensitive);
}

void MemTable::CopyStructure(DataSet& source)
{
    CheckInactive();
    FieldDefs().Clear();
    for (Field* f : source.Fields()) {
        if (f->FieldKind() != FieldKind::Data) continue;
        FieldDefs().Add(definitionOf(*f));
    }
}

void MemTable::CopyFields(DataSet& source)
{
    for (Field* src : source.Fields()) {
        Field* dst = FindField(src->FieldName());
        // Fields unknown here, and those that are not data fields here, are skipped and keep their
        // values.
        if (dst && dst->FieldKind() == FieldKind::Data) dst->SetValue(src->Value());
    }
}

int MemTable::LoadFromDataSet(DataSet& source, int count)
{
    if (!Active()) Open();
    source.DisableControls();
    const Bookmark keep = source.GetBookmark();
    int copied = 0;
    try {
        source.First();
        // A negative count means no limit; 0 copies nothing.
        while (!source.Eof() && (count < 0 || copied < count)) {
            Append();
            CopyFields(source);
            Post();
            ++copied;
            source.Next();
        }
        if (keep && source.BookmarkValid(keep)) source.GotoBookmark(keep);
    } catch (...) {
        // Balances DisableControls when a record fails; records posted before it stay.
        source.EnableControls();
        throw;
    }
    source.EnableControls();
    return copied;
}

} // namespace data
