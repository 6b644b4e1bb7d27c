/*
 * Lets the user choose or name an object pool, then fills that pool with rows from another window.
 * Execute loads the pools and waits; OK runs CommitPoolChoice, which settles the module's current
 * pool. AddObjekte and AddObjekteListe then fill and save through the same module, so they belong
 * after an Execute that returned true. The pool window shares the selection box and the commit
 * rule.
 */
#include "customers/objects/DialogObjektpool.h"

#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenPool.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

void CommitPoolChoice(TDMPool* Module, TZPLookupEdit* Box)
{
    const QString name = Box->Text().trimmed();
    if (name.isEmpty()) return;
    Module->OpenPools();
    data::DataSet* pools = Module->TAMaster;
    // If the current pool already bears the name, nothing moves: with "Nord" current, typing
    // "nord" ends here.
    if (!pools->IsEmpty() &&
        pools->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString().compare(name, Qt::CaseInsensitive) == 0)
        return;
    // The whole name must match here. The box's own search also accepts a beginning, but the text
    // "Nor" does not settle on a pool "Nord"; it goes to SelectPool.
    if (!pools->Locate(QStringLiteral("BEZEICHNUNG"), name, data::loCaseInsensitive)) Module->SelectPool(name);
    Box->RefreshText();
}

TZPLookupEdit* CreatePoolAuswahl(QWidget* Parent, TZPDataSource* SRPool)
{
    auto* edit = new TZPLookupEdit(Parent);
    edit->setObjectName(QStringLiteral("EDAuswahl"));
    edit->setToolTip(QStringLiteral("Name des Pools"));
    edit->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    edit->SetColumnStrings({QStringLiteral("BEZEICHNUNG;200")});
    edit->SetLocateOptions(data::loCaseInsensitive | data::loPartialKey);
    edit->SetTrackLookup(true);
    edit->SetLookupSource(SRPool);
    return edit;
}

TDLGObjektpool::TDLGObjektpool(QWidget* owner) : TDLGBasis(owner, QStringLiteral("DLGObjektpool"))
{
    setWindowTitle(QStringLiteral("Objektpool schreiben"));
    setWindowModality(Qt::ApplicationModal);
    DM = ::CreateDataModule<TDMPool>(this);
    SRPool = new TZPDataSource(this);
    SRPool->setObjectName(QStringLiteral("SRPool"));
    SRPool->SetDataSet(DM->TAMaster);

    auto* row = new QHBoxLayout(PAOben());
    auto* label = new QLabel(QStringLiteral("Objektpool auswählen: "), PAOben());
    EDAuswahl = CreatePoolAuswahl(PAOben(), SRPool);
    label->setBuddy(EDAuswahl);
    row->addWidget(label);
    row->addWidget(EDAuswahl, 1);
    resize(380, 110);
}

TDLGObjektpool::~TDLGObjektpool() = default;

void TDLGObjektpool::RefreshData()
{
    TDLGBasis::RefreshData();
    DM->OpenPools();
    EDAuswahl->RefreshText();
    EDAuswahl->setFocus();
}

void TDLGObjektpool::BtnSpeichernClick()
{
    // Takes the focus off the box so that its exit handling is done before its text is read.
    BtnSpeichern()->setFocus();
    try {
        CommitPoolChoice(DM, EDAuswahl);
    } catch (const std::exception& e) {
        // After an error the inherited OK is skipped, so the user can correct the name or cancel.
        ShowError(e);
        return;
    }
    TDLGBasis::BtnSpeichernClick();
}

bool TDLGObjektpool::Execute()
{
    RefreshData();
    return ShowAndWait() == mrOk;
}

void TDLGObjektpool::AddObjekte(data::DataSet* DataSet, const QString& KeyField)
{
    // If filling throws, Save is not reached and the exception goes on to the caller.
    DM->FillFromDataSet(DataSet, KeyField);
    DM->Save();
}

void TDLGObjektpool::AddObjekteListe(const QStringList& Lines, const QString& KeyField)
{
    DM->FillFromList(Lines, KeyField);
    DM->Save();
}
