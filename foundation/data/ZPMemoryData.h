#pragma once

#include "platform/data/MemTable.h"

// In-memory table of the windows (the day list's tables, the measurement edit rows). It keeps the order
// text of its last sort for the grids' sort markers.
class TZPMemoryData : public data::MemTable
{
    Q_OBJECT

public:
    explicit TZPMemoryData(QObject* parent = nullptr) : data::MemTable(parent) {}

    // Posts only in edit, insert or set-key state; otherwise nothing happens.
    void Post() override;
    // Stores the field names (";"-separated), with " DESC" for a descending sort, and sorts on them.
    void SetSortText(const QString& FieldName, bool CaseInsensitive, bool Descending);
    // Only stores an order text.
    void StoreSortText(const QString& Text) { m_sortText = Text; }
    const QString& SortText() const { return m_sortText; }

private:
    QString m_sortText;
};
