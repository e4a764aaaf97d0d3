#pragma once
// Builds the minigame that a definition of minigames.xml names, for the screen that hosts it.
#include <string>

class Minigame;
class MinigameOwner;

// The minigame of the definition `name`, chosen by its "type" ("catch", "match", "slots"), with
// the owner's `minigame` pointing at it; the caller adds it to the screen. A name without a
// definition, or a definition without elements, ends the game unplayed: the owner's Finish
// (false) runs and the result is null. Another type builds nothing (null).
Minigame* MakeMinigame(const std::wstring& name, MinigameOwner& owner);
