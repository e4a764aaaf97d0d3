#include "ui/StartupScreen.h"

StartupScreen::StartupScreen() : Menu(nullptr, false, false)
{
    mouseVisible = 1; // a click anywhere in the window reaches the screen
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
