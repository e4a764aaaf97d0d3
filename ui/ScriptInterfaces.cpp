/*
 * Stores one script host; until one is set, GetScriptHost returns a static default host.
 */
#include "ui/ScriptInterfaces.h"

namespace
{
ScriptHost* gScriptHost = nullptr;
}

void SetScriptHost(ScriptHost* host)
{
    gScriptHost = host;
}

ScriptHost& GetScriptHost()
{
    static ScriptHost fallback;
    return gScriptHost ? *gScriptHost : fallback;
}
