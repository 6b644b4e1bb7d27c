#pragma once

#include "platform/data/DataSource.h"

#include <functional>

// The program's data source: switching it on enables its master chain and opens its data set; switching
// it off disables the master chain (Active is the data source's Enabled).
class TZPDataSource : public data::DataSource
{
    Q_OBJECT

public:
    using TOnActiveChange = std::function<void(QObject* Sender, bool Active)>;

    explicit TZPDataSource(QObject* parent = nullptr);

    bool Active() const { return Enabled(); }
    bool GetActive() const { return Enabled(); }
    void SetActive(bool Value);
    bool AutoOpen() const { return m_autoOpen; }
    void SetAutoOpen(bool on) { m_autoOpen = on; }
    bool AutoEnableMaster() const { return m_autoEnableMaster; }
    void SetAutoEnableMaster(bool on) { m_autoEnableMaster = on; }
    bool AutoDisableMaster() const { return m_autoDisableMaster; }
    void SetAutoDisableMaster(bool on) { m_autoDisableMaster = on; }

    TOnActiveChange OnActiveChange;
    void DisarmEvents() override { OnActiveChange = nullptr; }

    // Closes the data set, switches the data source on and opens the data set when it is still closed.
    void Reopen();
    // Switches the master data source of the bound data set on or off (a TZPDataSource through its
    // Active, so that masters enable their own masters and open in turn).
    void EnableMaster();
    void DisableMaster();

private:
    void SwitchMaster(bool on);

    bool m_autoOpen = true;
    bool m_autoEnableMaster = true;
    bool m_autoDisableMaster = true;
};
