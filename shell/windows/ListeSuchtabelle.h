#pragma once

#include "shell/windows/ListeBasis.h"

// The sort table "Sortiertabelle": the master data set of the active data window in a list that can be
// sorted, searched and filtered. The main window creates it by class name and hands it the data set in
// its dynamic property "MasterDataSet"; switching the list's filter is told to every window.
class TLISuchtabelle : public TLIBasis
{
    Q_OBJECT

public:
    explicit TLISuchtabelle(QWidget* owner = nullptr);

    // After the base's handling: MSG_FILTER_ACTIVE with 1 when the filter is now active, else 0.
    void ZPFilterActiveChange() override;

protected:
    bool event(QEvent* e) override;
};

// Makes the sort table known to the main window's window factory.
void RegisterListeSuchtabelle();
