#pragma once
// A menu that pops in and out: when it joins the widget manager a full-window overlay plays
// "popup_intro" over it, and its first removal plays "popup_outro" and removes the menu only when
// that script has ended. The scripts reach the menu under the part name "menu".
#include "ui/Menu.h"

#include <string>

// Builds the full-window overlay that runs a pop-in or pop-out script (the game's overlay
// animation, which removes itself when its script ends). Without one installed, popups open and
// close at once.
using PopupOverlayFactory = AnimationWidget* (*)(const std::wstring& scriptName);
void SetPopupOverlayFactory(PopupOverlayFactory factory);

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
    // The overlay that runs the script over this menu, with the part name "menu" bound to the
    // menu; null when no overlay factory is installed or the script does not exist.
    AnimationWidget* MakeOverlay(const std::wstring& scriptName);
    // The removal through the application's dialog list, without an outro.
    void RemoveNow();
};
