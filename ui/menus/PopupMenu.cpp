#include "ui/menus/PopupMenu.h"

#include "framework/core/AnimationList.h"
#include "ui/script/OverlayAnimation.h"

PopupMenu::PopupMenu(Image* image) : Menu(image, true, true) {}

AnimationWidget* PopupMenu::MakeOverlay(const std::wstring& scriptName)
{
    // An overlay without commands to run would never end: it would cover the menu for good.
    const AnimationRecord* script = AnimationTable::Find(scriptName);
    if (script == nullptr || script->commands.empty())
        return nullptr;
    auto* overlay = new OverlayAnimation(scriptName);
    // Bound by name only, as "self" is: the menu is neither the overlay's child nor watched by it
    // (the menu's removal watcher may belong to the script that opened it).
    overlay->namedWidgets[L"menu"] = this;
    return overlay;
}

void PopupMenu::AddedToManager(WidgetManager* m)
{
    Menu::AddedToManager(m);
    if (!popupAnimations || removalPending)
        return;
    if (AnimationWidget* intro = MakeOverlay(L"popup_intro"))
        AddWidget(intro);
}

void PopupMenu::RemoveNow()
{
    Menu::RemoveSelf();
}

void PopupMenu::RemoveSelf()
{
    // A menu outside the tree (not shown yet, or already removed) has no outro to play.
    AnimationWidget* overlay = nullptr;
    if (popupAnimations && outro == nullptr && visible && (removeFlags & WIDGETFLAGS_DRAW) == 0 &&
        parent != nullptr)
        overlay = MakeOverlay(L"popup_outro");
    if (overlay == nullptr)
    {
        RemoveNow();
        return;
    }
    // The outro must run even while another menu is the current one.
    SetPauseWhenInactive(false);
    outro = overlay;
    Attach(overlay);
    AddWidget(overlay);
}

void PopupMenu::AnimationComplete(int widgetId)
{
    if (outro != nullptr && widgetId == outro->id)
    {
        // The outro also reports when it leaves together with the menu: nothing more to remove.
        if (parent != nullptr)
            RemoveNow();
        return;
    }
    Menu::AnimationComplete(widgetId);
}
