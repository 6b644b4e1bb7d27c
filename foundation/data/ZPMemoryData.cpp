#include "foundation/data/ZPMemoryData.h"

void TZPMemoryData::Post()
{
    const data::DataSetState s = State();
    if (s == data::DataSetState::Edit || s == data::DataSetState::Insert || s == data::DataSetState::SetKey)
        data::MemTable::Post();
}

void TZPMemoryData::SetSortText(const QString& FieldName, bool CaseInsensitive, bool Descending)
{
    m_sortText = Descending ? FieldName + QStringLiteral(" DESC") : FieldName;
    SortOnFields(FieldName, CaseInsensitive, Descending);
}
