/*
 * Passes the menu host's calls to the game application. Two decisions are made here: after a menu
 * leaves, the focus goes back to the topmost open menu when none is current, and a widget that the
 * application does not hold as a dialog is removed from its parent instead.
 */
#include "game/screens/AppMenuHost.h"

#include "framework/app/GameApp.h"
#include "game/screens/ScreenTransition.h"
#include "ui/widgets/WidgetManager.h"

void AppMenuHost::RemoveOpenMenu(Menu* menu)
{
    OpenMenuList::RemoveOpenMenu(menu);
    // The focus moves only when the list leaves no current menu and some menu is still open. A
    // menu outside a manager, or already waiting for removal, is skipped.
    if (current != nullptr || open.empty())
        return;
    Menu* next = open.back();
    if (next->manager != nullptr && !next->removalPending)
        next->manager->SetFocus(next);
}

void AppMenuHost::HandleTypedCode(const std::wstring& code)
{
    mApp.HandleTypedCode(code);
}

void AppMenuHost::ShowSplash()
{
    mApp.ShowSplash();
}

void AppMenuHost::AddDialog(Widget* widget)
{
    mApp.AddDialog(widget);
}

void AppMenuHost::RemoveDialog(Widget* widget)
{
    if (!mApp.RemoveDialog(widget) && widget != nullptr && widget->parent != nullptr)
        widget->parent->RemoveWidget(widget);
}

Widget* AppMenuHost::GetShowWidget(Menu* menu)
{
    return menu != nullptr ? new ScreenTransition(menu) : nullptr;
}

void AppMenuHost::ClearLoader()
{
    mApp.ClearLoader();
}

WidgetManager* AppMenuHost::GetWidgetManager()
{
    return mApp.mWidgetManager.get();
}

Board* AppMenuHost::GetBoard()
{
    return mApp.mBoard;
}

void AppMenuHost::Shutdown()
{
    mApp.Shutdown();
}
