/*
 * Ties class names, given as strings, to lambdas that build the matching query windows, the search
 * window and the statistics module. Code that knows only a name can then get an object without
 * including its header. RegisterQueryClasses therefore has to run before the first request for one
 * of these names.
 */
#include "queries/QueryClasses.h"

#include "customers/persons/NeighbourSeams.h"
#include "queries/DatenCalcStatistik.h"
#include "queries/DialogSuche.h"
#include "queries/FormAbfragengenerator.h"
#include "queries/FormDBStatistik.h"
#include "queries/FormDatenbankabfrage.h"
#include "queries/FormStatistik.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"

void RegisterQueryClasses()
{
    RegisterWindowClass(QStringLiteral("TFOStatistik"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOStatistik>(owner); });
    RegisterWindowClass(QStringLiteral("TFODBStatistik"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFODBStatistik>(owner);
    });
    RegisterWindowClass(QStringLiteral("TFODatenbankabfrage"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFODatenbankabfrage>(owner);
    });
    // This is a data module and not a window, so it comes from CreateDataModule instead of
    // TFOVater::CreateForm and is handed out as the ICalcStatistik interface.
    RegisterShellPart<ICalcStatistik>(QStringLiteral("TDMCalcStatistik"), [](QWidget* owner) -> ICalcStatistik* {
        return CreateDataModule<TDMCalcStatistik>(owner);
    });
    RegisterWindowClass(QStringLiteral("TFOAbfragengenerator"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOAbfragengenerator>(owner);
    });
    RegisterNeighbour<ISuchfenster>(QStringLiteral("TDlgSuche"), [](QWidget* Parent) -> ISuchfenster* {
        return TFOVater::CreateForm<TDlgSuche>(Parent);
    });
}
