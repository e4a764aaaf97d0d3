#pragma once
// The dialogs that the screens between levels open over themselves: "options" opens the options
// dialog and "pause" the pause dialog, each told which screen asked (`fromName`).
#include <string>

// True when the action was one of the two (handled); false for any other action.
bool ShowScreenDialog(const std::wstring& action, const std::wstring& fromName);

// The key of the confirmation (ConfirmMainMenu) before a dialog over the named screen leaves for
// the main menu; its text says what leaving that screen loses: "quit_shop_to_mainmenu" over the
// shop ("shop", "shophud"), "quit_minigame_to_mainmenu" over a minigame,
// "quit_expansion_to_mainmenu" over the expansion choice, and "quit_to_mainmenu" (the level in
// play) over any other screen.
std::wstring QuitToMainMenuKey(const std::wstring& fromName);
