/*
 * Adds and removes the start-up factory entry for TDMScript, whose lambda makes the object under
 * the owner it receives.
 */
#include "reports/engine/ScriptClasses.h"

#include "reports/engine/TDMScript.h"
#include "shell/app/TCTInit.h"

void RegisterScriptClasses()
{
    RegisterStartupClass(QStringLiteral("TDMScript"),
                         [](QObject* owner) -> QObject* { return new TDMScript(owner); });
}

void UnregisterScriptClasses()
{
    UnregisterStartupClass(QStringLiteral("TDMScript"));
}
