#include "queries/QueryClasses.h"

#include "customers/NeighbourSeams.h"
#include "queries/DialogSuche.h"
#include "queries/FormDBStatistik.h"
#include "queries/FormStatistik.h"
#include "shell/WindowFactory.h"

void RegisterQueryClasses()
{
    RegisterWindowClass(QStringLiteral("TFOStatistik"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOStatistik>(owner); });
    RegisterWindowClass(QStringLiteral("TFODBStatistik"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFODBStatistik>(owner);
    });
    RegisterNeighbour<ISuchfenster>(QStringLiteral("TDlgSuche"), [](QWidget* Parent) -> ISuchfenster* {
        return TFOVater::CreateForm<TDlgSuche>(Parent);
    });
}
