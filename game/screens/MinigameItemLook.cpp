/*
 * Gives each minigame item its picture, click settings and script variables, and restarts its
 * script on demand.
 */
#include "game/screens/MinigameItemLook.h"

#include "game/screens/Minigame.h"
#include "ui/script/NamedTables.h"

void SetUpMinigameItem(AnimationWidget& item, const std::wstring& name, int effect, const Minigame& minigame)
{
    if (Image* picture = FindNamedImage(name))
        item.SetImage(picture);
    // With checkPixels false, a click anywhere in the picture's area counts.
    item.checkPixels = false;
    item.mouseVisible = 1;
    item.SetVariable(L"item", name);
    // The "effect" variable holds seconds from TimeChange, not the raw count.
    item.SetVariableInt(L"effect", minigame.TimeChange(effect));
    item.SetVariable(L"powerup", effect != 0 ? L"1" : L"0");
}

void PlayItemScript(AnimationWidget& item, const std::wstring& script)
{
    item.AbortScript();
    item.StartAnimation(script);
}
