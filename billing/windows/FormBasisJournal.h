#pragma once

#include "shell/windows/FormBasis.h"

class TFRBelegBasis;

// "Buchungsjournal": the ledger of the module its owner (batch booking) gives through SetDataModule, in
// a window of its own beside the owner's; closing only minimises it.
class TFOBasisJournal : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisJournal(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FOBasisJournal"));
    ~TFOBasisJournal() override;

    TFRBelegBasis* FRBeleg = nullptr;

    // The ledger frame takes the module.
    void DataModuleChanged() override;
    void FormClose(TCloseAction& Action) override;
};
