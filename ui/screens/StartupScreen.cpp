/*
 * Counts update ticks and closes the screen when the limit is reached or after a qualifying click.
 * Close runs once, then asks the menu host for the splash.
 */
#include "ui/screens/StartupScreen.h"

StartupScreen::StartupScreen(int showTicks, int clickAfterTicks)
    : Menu(nullptr, false, false), showTicks(showTicks), clickAfterTicks(clickAfterTicks)
{
    mouseVisible = 1; // a click anywhere in the window reaches the screen
}

void StartupScreen::UpdateIfNotPaused()
{
    Menu::UpdateIfNotPaused();
    ++counter;
    if (counter >= showTicks)
        Close();
}

void StartupScreen::MouseDownClickCount(int mx, int my, int clickCount)
{
    Menu::MouseDownClickCount(mx, my, clickCount);
    // With clickAfterTicks of -1, any click closes the screen, since counter starts at 0.
    if (clickCount > 0 && counter > clickAfterTicks)
        Close();
}

void StartupScreen::Close()
{
    if (closed)
        return;
    closed = true;
    RemoveSelf();
    if (MenuHost* menus = GetMenuHost())
        menus->ShowSplash();
}
