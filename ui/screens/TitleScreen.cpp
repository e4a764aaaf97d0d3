/*
 * Leave clears the host's loader, then removes the screen.
 */
#include "ui/screens/TitleScreen.h"

void TitleScreen::Leave()
{
    if (MenuHost* menus = GetMenuHost())
        menus->ClearLoader();
    RemoveSelf();
}
