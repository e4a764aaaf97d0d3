#include "ui/StartupScreen.h"

StartupScreen::StartupScreen() : Menu(nullptr, false, false) {}

void StartupScreen::Close()
{
    if (closed)
        return;
    closed = true;
    RemoveSelf();
    if (MenuHost* menus = GetMenuHost())
        menus->ShowSplash();
}
