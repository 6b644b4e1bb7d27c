/*
 * Keeps two registered functions, the creator of the launchers and the lookup of the document
 * folder, and calls them on request, with nullptr or the base folder as the answer when nothing is
 * registered. Each one sits in a function-local static, so a registration during static
 * initialisation already finds it constructed.
 */
#include "shell/core/AddOnPrograms.h"

#include <QDir>

namespace {

TFlueCalculationProgramsCreator& flueProgramsCreator()
{
    static TFlueCalculationProgramsCreator creator;
    return creator;
}

TObjektDirFunction& objektDirFunction()
{
    static TObjektDirFunction function;
    return function;
}

QString addOnFolder(const QString& folder)
{
    // An empty folder stays empty; with a slash added it would name the root folder.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

} // namespace

void RegisterFlueCalculationPrograms(TFlueCalculationProgramsCreator Creator)
{
    flueProgramsCreator() = std::move(Creator);
}

std::unique_ptr<IFlueCalculationPrograms> CreateFlueCalculationPrograms(IAddOnWindow& Window)
{
    const TFlueCalculationProgramsCreator creator = flueProgramsCreator();
    return creator ? creator(Window) : nullptr;
}

void RegisterObjektDirFunction(TObjektDirFunction Function)
{
    objektDirFunction() = std::move(Function);
}

QString GetObjektDir(const QString& BaseFolder, const QString& Objekt)
{
    const TObjektDirFunction function = objektDirFunction();
    if (function) {
        // The document store answers with its default folder on failure; an exception of a
        // registered function is such a failure too.
        try {
            const QString folder = function(BaseFolder, Objekt);
            // An empty answer counts as a failure and falls through to the base folder.
            if (!folder.isEmpty()) return addOnFolder(folder);
        } catch (const std::exception&) {
        }
    }
    return addOnFolder(BaseFolder);
}
