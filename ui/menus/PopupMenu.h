#pragma once
// A menu that pops in and out: when it joins the widget manager a full-window overlay plays
// "popup_intro" over it, and its first removal plays "popup_outro" and removes the menu only when
// that script has ended. The scripts reach the menu under the part name "menu".
#include "ui/menus/Menu.h"

#include <string>

class PopupMenu : public Menu
{
  public:
    // Raised and centred on the window.
    explicit PopupMenu(Image* image);

    void AddedToManager(WidgetManager* m) override;
    void RemoveSelf() override;
    // The outro's end removes the menu; other children's ends go to the script.
    void AnimationComplete(int widgetId) override;

    bool popupAnimations = true;
    // The overlay playing "popup_outro"; null until the outro starts.
    AnimationWidget* outro = nullptr;

  protected:
    // The full-window overlay that runs the script over this menu (it removes itself when the
    // script ends), with the part name "menu" bound to the menu; null when the script does not
    // exist or is empty.
    AnimationWidget* MakeOverlay(const std::wstring& scriptName);
    // The removal through the application's dialog list, without an outro.
    void RemoveNow();
};
