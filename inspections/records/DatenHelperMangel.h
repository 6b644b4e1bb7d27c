#pragma once

#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMModuleVater.h"

#include <QVariant>

class TZPDataSet;
class TZPQuery;

// Writes a catalogue defect for the node the appliance explorer has selected: the explorer makes it by
// class name (a module class, so on the module base) and hands it to the defect picker as the receiver of the
// picker's choice (action 72 offers an entry, action 71 takes it). The defect is numbered over the property's
// active defects and belongs to the deepest appliance, flue, party or the property on the selection's path.
class TDMHelperMangel : public TDMModuleVater, public IActionReceiver
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMHelperMangel)

public:
    explicit TDMHelperMangel(QObject* owner = nullptr);
    ~TDMHelperMangel() override;

    TZPDataSet* TAInhalt = nullptr;
    TZPQuery* SPInsertMangel = nullptr;
    TZPQuery* SPMaxLfdNr = nullptr;

    // Writes the defect of the catalogue entry for the explorer's current selection; nothing for an
    // entry that is missing or inactive.
    void InsertFromExplorer(const QVariant& KatalogID, const QVariant& InhaltID);

    void ReceiveAction(int Action, const QVariant& Value, QVariant& Result) override;
    QObject* GetReceiverOwner() override { return this; }
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    QVariant m_katalogID;
    QVariant m_inhaltID;
};
