#pragma once

#include "inspections/records/DatenMangel.h"

// The defects of one fire inspection: the open defects found in the inspection row the owner links
// (ERLEDIGTID, OBJEKT), and the parties of the inspected property with their address, of which only
// the object type is written back.
class TDMMangelFB : public TDMMangel
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMangelFB)

public:
    explicit TDMMangelFB(QObject* owner = nullptr);
    ~TDMMangelFB() override;

protected:
    // The list is one inspection's already: only the creation date.
    void TAMasterAfterInsert(data::DataSet& DataSet) override;
};
