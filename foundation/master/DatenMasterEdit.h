#pragma once

#include "foundation/master/DatenMaster.h"
#include "foundation/modules/IMasterEditModule.h"

// A master-data module with transactions of its own and the notes of its master record: the notes
// module "TDMNotiz" is made by class name (foundation/modules/ModuleRegistry.h) and follows TAMaster; while
// no library registers it, the module goes without notes.
class TDMMasterEdit : public TDMMaster, public IMasterEditModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMMasterEdit)

public:
    explicit TDMMasterEdit(QObject* owner = nullptr);
    // Frees the notes module first.
    ~TDMMasterEdit() override;

    // The module's own main and read transactions ("Transaction", "ReadTrans").
    TZPTransaction* Trans = nullptr;
    TZPTransaction* ReadTrans = nullptr;

    // Binds the own transactions, then the steps of the master-data base.
    void AfterConstruction() override;
    // Clears the error-seen flag, posts the pick list and TAMaster, then the notes.
    void PostEdits() override;

    // The notes module, nullptr when none is registered.
    TDMModuleVater* NotizModule() const { return m_notiz; }
    TDMModuleVater* GetNoteModule() override;

private:
    TDMModuleVater* m_notiz = nullptr;
};
