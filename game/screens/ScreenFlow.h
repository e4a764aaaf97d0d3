#pragma once
// What the game's screens share on their way between screens: the log line for a step that has
// nothing to go to, and "close all" around showing the next screen.
#include <functional>
#include <string>

// The resort number (its place in the game data) of the current player's resort; 0 when there is
// no player or the game data lacks the resort.
int CurrentResortNumber();

// Writes the line to the game log (through the widget host; nothing without one).
void ScreenLog(const std::wstring& line);

// Moves every open menu to the menus to remove, runs `show` (which opens the next screen), then
// removes the closed menus: every menu open before, the caller included, leaves the tree.
void CloseAllAndShow(const std::function<void()>& show);
