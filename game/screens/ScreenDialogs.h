#pragma once
// The dialogs that the screens between levels open over themselves: "options" opens the options
// dialog and "pause" the pause dialog, each told which screen asked (`fromName`).
#include <string>

// True when the action was one of the two (handled); false for any other action.
bool ShowScreenDialog(const std::wstring& action, const std::wstring& fromName);
