#pragma once
// What the items of every minigame share: the item's picture (the named image of its item name,
// which also gives the area a click counts in) and the script variables its scripts read:
// "item" (the name), "effect" (the seconds it adds or takes) and "powerup" ("1" for a power-up).
#include <string>

class AnimationWidget;
class Minigame;

void SetUpMinigameItem(AnimationWidget& item, const std::wstring& name, int effect, const Minigame& minigame);

// The item drops whatever script it runs and plays the named one from its start; the widgets its
// scripts made stay.
void PlayItemScript(AnimationWidget& item, const std::wstring& script);
