/*
 * Handles the testing screen's actions. "back" swaps it for the main menu; "reload" sends the
 * typed code to the menu host, when there is one, and reopens the screen.
 */
#include "game/screens/TestingMenu.h"

#include "game/screens/MainMenu.h"

void TestingMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"back")
    {
        RemoveSelf();
        ShowMenu(new MainMenu(false));
    }
    else if (action == L"reload")
    {
        RemoveSelf();
        if (MenuHost* menus = GetMenuHost())
            menus->HandleTypedCode(L"brikmaso");
        ShowMenu(new TestingMenu());
    }
    else
        InterpreterMenu::HandleAction(action, parameter, object);
}
