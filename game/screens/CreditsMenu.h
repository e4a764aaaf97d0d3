#pragma once
// The credits: the "credits" script with the variables "time" (the selected player's play time in
// hours and minutes) and "version"; "back" returns to the main menu, or to a new pause menu when
// the credits were opened from it.
#include "ui/menus/InterpreterMenu.h"

class CreditsMenu : public InterpreterMenu
{
  public:
    explicit CreditsMenu(bool fromMainMenu);

    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    bool fromMainMenu;
};

// The "elapsed_time" text for a play time; the plain "H:MM" when the template does not take
// exactly two integers.
std::wstring ElapsedTimeText(int hours, int minutes);
