/*
 * Gives a master module its own transactions and a notes module linked to its TAMaster. The
 * constructor only creates them; AfterConstruction binds the transactions before the inherited
 * steps run.
 */
#include "foundation/master/DatenMasterEdit.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"

TDMMasterEdit::TDMMasterEdit(QObject* owner) : TDMMaster(owner)
{
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    m_notiz = CreateModuleOfClass(QStringLiteral("TDMNotiz"), this);
    // The cast also accepts nullptr, so an absent notes module or one of another class is simply
    // not linked.
    if (auto* notes = qobject_cast<TDMVaterMaster*>(m_notiz)) notes->MSMaster->SetDataSet(TAMaster);
}

TDMMasterEdit::~TDMMasterEdit()
{
    delete m_notiz;
    m_notiz = nullptr;
}

void TDMMasterEdit::AfterConstruction()
{
    if (Constructed()) return;
    SetTransaction(Trans);
    SetReadTransaction(ReadTrans);
    TDMMaster::AfterConstruction();
}

void TDMMasterEdit::PostEdits()
{
    SetErrorSeen(false);
    TDMMaster::PostEdits();
    // Last, because the notes belong to the master row posted above.
    if (m_notiz) m_notiz->PostEdits();
}

TDMModuleVater* TDMMasterEdit::GetNoteModule()
{
    return m_notiz;
}
