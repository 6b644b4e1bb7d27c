/*
 * Connects the print forms to their implementations through a class registry: a subsystem
 * registers a creator, and the matching Create function looks it up at each call and runs it with
 * the owner. Both sides must use the same creator type and the same name, or the lookup finds
 * nothing.
 */
#include "reports/druck/DruckSeams.h"

#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/ClassRegistry.h"

void RegisterTemplatePrintSource(TTemplatePrintSourceCreator Creator)
{
    ClassRegistry<TTemplatePrintSourceCreator>::Register(QStringLiteral("TSRCRtf"), std::move(Creator));
}

void RegisterPaperForms(TPaperFormsCreator Creator)
{
    ClassRegistry<TPaperFormsCreator>::Register(QStringLiteral("TDMCreateFormular"), std::move(Creator));
}

void RegisterPenPdfSource(TPenPdfSourceCreator Creator)
{
    ClassRegistry<TPenPdfSourceCreator>::Register(QStringLiteral("TDMDigiPenData"), std::move(Creator));
}

ITemplatePrintSource* CreateTemplatePrintSource(QObject* Owner)
{
    const auto create = ClassRegistry<TTemplatePrintSourceCreator>::Find(QStringLiteral("TSRCRtf"));
    // Null while no creator is registered, so callers must check the result before using it.
    return create ? create(Owner) : nullptr;
}

IPaperForms* CreatePaperForms(QObject* Owner)
{
    const auto create = ClassRegistry<TPaperFormsCreator>::Find(QStringLiteral("TDMCreateFormular"));
    return create ? create(Owner) : nullptr;
}

IPenPdfSource* CreatePenPdfSource(QObject* Owner)
{
    const auto create = ClassRegistry<TPenPdfSourceCreator>::Find(QStringLiteral("TDMDigiPenData"));
    return create ? create(Owner) : nullptr;
}

void ShowDruckNotAvailable()
{
    MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."), TMsgDlgType::Information,
               mbOK);
}
