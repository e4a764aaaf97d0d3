#pragma once
// A yes/no question about one player: the title key + "_title", the text key + "_text" (a
// template that takes the player's name; the bare name when it does not fit), the buttons
// key + "_confirm" and key + "_cancel". Confirming runs the action, then the box closes.
#include "ui/menus/ConfirmMenu.h"

#include <functional>

class ConfirmPlayerMenu : public ConfirmMenu
{
  public:
    ConfirmPlayerMenu(const std::wstring& key, const std::wstring& playerName, std::function<void()> action);

    void Confirm() override;

  private:
    std::function<void()> mAction;
};
