/*
 * Passes switching a data source on or off up the chain of master data sources, opens the bound
 * data set when switched on, and reports the new state last.
 */
#include "foundation/data/ZPDataSource.h"

#include "platform/data/DataSet.h"

TZPDataSource::TZPDataSource(QObject* parent) : data::DataSource(parent) {}

void TZPDataSource::SetActive(bool Value)
{
    SetEnabled(Value);
    // The master comes first: a TZPDataSource there opens its own data set before this one opens
    // below.
    if (Value && m_autoEnableMaster) EnableMaster();
    if (!Value && m_autoDisableMaster) DisableMaster();
    if (Value && m_autoOpen && DataSet()) DataSet()->Open();
    if (OnActiveChange) OnActiveChange(this, Value);
}

void TZPDataSource::SwitchMaster(bool on)
{
    data::DataSet* ds = DataSet();
    data::DataSource* master = ds ? ds->DataSource() : nullptr;
    if (!master) return;
    if (auto* zp = qobject_cast<TZPDataSource*>(master))
        zp->SetActive(on);
    else
        master->SetEnabled(on);
}

void TZPDataSource::EnableMaster()
{
    SwitchMaster(true);
}

void TZPDataSource::DisableMaster()
{
    SwitchMaster(false);
}

void TZPDataSource::Reopen()
{
    data::DataSet* ds = DataSet();
    if (ds) ds->Close();
    SetActive(true);
    if (ds && !ds->Active()) ds->Open();
}
