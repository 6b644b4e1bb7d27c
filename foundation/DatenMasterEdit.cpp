/*
 * Gives a master module separate transactions for editing and reading, and a note module whose
 * master source follows its data set. The constructor creates them; AfterConstruction hands the
 * transactions over before the base class goes on, and does so only once. PostEdits posts the
 * module's own edits before those of the notes.
 */
#include "foundation/DatenMasterEdit.h"

#include "foundation/ModuleRegistry.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "foundation/ZPTransaction.h"

TDMMasterEdit::TDMMasterEdit(QObject* owner) : TDMMaster(owner)
{
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ReadTrans = new TZPTransaction(this);
    ReadTrans->setObjectName(QStringLiteral("ReadTrans"));
    m_notiz = CreateModuleOfClass(QStringLiteral("TDMNotiz"), this);
    if (auto* notes = qobject_cast<TDMVaterMaster*>(m_notiz)) notes->MSMaster->SetDataSet(TAMaster);
}

TDMMasterEdit::~TDMMasterEdit()
{
    // Deleted here, before the base destructors run, because its master source refers to this
    // module's data set.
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
    if (m_notiz) m_notiz->PostEdits();
}

TDMModuleVater* TDMMasterEdit::GetNoteModule()
{
    return m_notiz;
}
