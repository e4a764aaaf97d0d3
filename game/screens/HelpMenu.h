#pragma once
// The help dialog: numbered pages, each a script named "help_menu_full_screen_N" (or
// "help_menu_windowed_N") shown one at a time over the dialog's own script
// "help_menu_animation", whose buttons send "next", "previous" and "quit". A page may signal
// "disable_next", "enable_previous" and the like to switch the buttons "next", "previous" and
// "exit".
#include "ui/menus/DialogMenu.h"

#include <string>

class AnimationWidget;

class HelpMenu : public DialogMenu
{
  public:
    // The from-name is not kept; fullScreen picks the "full_screen" page set. The first page shows
    // when the dialog joins the widget manager.
    HelpMenu(const std::wstring& fromName, bool fullScreen);

    // Shows the page after (or before) the current one; nothing when there is none.
    void NextPage();
    void PreviousPage();
    // The name of page `page` of this dialog's set.
    std::wstring PageName(int page) const;

    void AddedToManager(WidgetManager* m) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
    void AnimationMessage(int widgetId, const std::wstring& message) override;

    AnimationWidget* pageWidget = nullptr;
    int page = -1;
    int pageCount = 0;
    bool fullScreen;

  private:
    void ShowPage(int newPage);
};
