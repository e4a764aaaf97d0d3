/*
 * Plays a sound sample found by its name through the script audio.
 */
#include "game/resort/NamedSound.h"

#include "ui/NamedTables.h"
#include "ui/ScriptAudio.h"

void PlayNamedSound(const std::wstring& name)
{
    GetScriptAudio().PlaySample(FindNamedSoundId(name), 0);
}
