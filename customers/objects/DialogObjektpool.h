#pragma once

#include "shell/interfaces/IObjektpoolDialog.h"
#include "shell/windows/DialogBasis.h"

class TDMPool;
class TZPDataSource;
class TZPLookupEdit;
class QWidget;

// "EDAuswahl", the pick of a pool by its name over the pool list of the source (dialog and window alike).
TZPLookupEdit* CreatePoolAuswahl(QWidget* Parent, TZPDataSource* SRPool);

// Chooses or names a pool for the box EDAuswahl over the pool list: a name that no pool has makes a
// new pool (the box shows it aqua while typed). Another window then writes its rows into the pool.
class TDLGObjektpool : public TDLGBasis, public IObjektpoolDialog
{
    Q_OBJECT

public:
    explicit TDLGObjektpool(QWidget* owner = nullptr);
    ~TDLGObjektpool() override;

    TDMPool* DM = nullptr;
    TZPDataSource* SRPool = nullptr;
    TZPLookupEdit* EDAuswahl = nullptr;

    void RefreshData() override;
    // The box's name becomes the current pool (a new one when no pool has it), then the dialog closes
    // with OK.
    void BtnSpeichernClick() override;

    bool Execute() override;
    void AddObjekte(data::DataSet* DataSet, const QString& KeyField) override;
    void AddObjekteListe(const QStringList& Lines, const QString& KeyField) override;
};

// The pool named in the box becomes the module's current pool: a pool of that name (regardless of
// case), or a new one; an empty box leaves the current pool.
void CommitPoolChoice(TDMPool* Module, TZPLookupEdit* Box);
