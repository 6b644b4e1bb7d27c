/*
 * Shares one script store through a global pointer that owns nothing.
 */
#include "shell/interfaces/IScriptStore.h"

namespace {
IScriptStore* g_scriptStore = nullptr;
}

IScriptStore* ScriptStore()
{
    return g_scriptStore;
}

void SetScriptStore(IScriptStore* store)
{
    g_scriptStore = store;
}
