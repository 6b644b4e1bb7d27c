/*
 * Specialises the sort list for a data set handed over from outside as a dynamic property, and
 * broadcasts changes of its filter through TMM. The property change arrives in event, which passes
 * the data set to SetDataSet of the base.
 */
#include "shell/windows/ListeSuchtabelle.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "platform/data/DataSet.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDynamicPropertyChangeEvent>

TLISuchtabelle::TLISuchtabelle(QWidget* owner) : TLIBasis(owner, QStringLiteral("LISuchtabelle"))
{
    setWindowTitle(QStringLiteral("Sortiertabelle"));
    // the table shows whole rows of a window's data set: their columns carry the program's titles
    if (FRGrid() && FRGrid()->GridMaster()) FRGrid()->GridMaster()->SetColumnCaptions(true);
}

void TLISuchtabelle::ZPFilterActiveChange()
{
    TLIBasis::ZPFilterActiveChange();
    if (TMM* mm = TMM::instance()) mm->Send(MSG_FILTER_ACTIVE, ZPFilter()->Active() ? 1 : 0, this);
}

bool TLISuchtabelle::event(QEvent* e)
{
    // setProperty sends this event for a dynamic property. A value that holds no data::DataSet is
    // cast to null and passed on as such; the base still handles the event afterwards.
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "MasterDataSet")
        SetDataSet(qobject_cast<data::DataSet*>(property("MasterDataSet").value<QObject*>()));
    return TLIBasis::event(e);
}

void RegisterListeSuchtabelle()
{
    RegisterWindowClass(QStringLiteral("TLISuchtabelle"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TLISuchtabelle>(owner);
    });
}
