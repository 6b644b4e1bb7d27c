#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QStringList>
#include <QVariantList>

class TZPDataSet;

// Fills the pick lists of appointment types and processing states. Each loader reads its data set in
// the module's own transaction, closes it and commits, so that nothing stays open behind a frame.
class TDMLoadTermintypen : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLoadTermintypen)

public:
    explicit TDMLoadTermintypen(QObject* owner = nullptr);

    TZPDataSet* TAMaster = nullptr;
    TZPDataSet* TAStatus = nullptr;

    // "Alle" with ID 0, then every type's KATEGORIE with its ID (IDs in Objects, same index).
    void LoadTermintypen(QStringList& List, QVariantList& Objects);
    // Every processing state below 104: BEZ with its ID.
    void LoadStatus(QStringList& List, QVariantList& Objects);

protected:
    // Appends every row's text with its ID, closes the data set and commits.
    void load(TZPDataSet* DataSet, const char* Text, QStringList& List, QVariantList& Objects);
};
