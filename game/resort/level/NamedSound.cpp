/*
 * Looks a sound up by name in the named-sound table and plays it.
 */
#include "game/resort/level/NamedSound.h"

#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"

void PlayNamedSound(const std::wstring& name)
{
    GetScriptAudio().PlaySample(FindNamedSoundId(name), 0);
}
