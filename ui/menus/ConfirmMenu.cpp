#include "ui/menus/ConfirmMenu.h"

#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/Board.h"

ConfirmMenu::ConfirmMenu(const std::wstring& title, const std::wstring& text, const std::wstring& okKey,
                         const std::wstring& cancelKey, DynamicWidget* fadeWith)
    : DialogMenu(fadeWith)
{
    SetVariable(L"title", title);
    SetVariable(L"text", text);
    SetVariable(L"ok-text", okKey);
    SetVariable(L"cancel-text", cancelKey);
    StartAnimation(L"confirm_menu");
}

void ConfirmMenu::Confirm()
{
    Close();
}

void ConfirmMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"ok")
        Confirm();
    else
        DialogMenu::HandleAction(action, parameter, object);
}

ConfirmMainMenu::ConfirmMainMenu(DynamicWidget* fadeWith, const std::wstring& key)
    : ConfirmMenu(GetLocalizedText(key + L"_title"), GetLocalizedText(key + L"_text"), key + L"_confirm",
                  key + L"_cancel", fadeWith)
{
}

void ConfirmMainMenu::Confirm()
{
    GetScriptAudio().StopAllSounds(); // the application's looping sounds
    MenuHost* menus = GetMenuHost();
    if (menus != nullptr)
    {
        menus->CloseAllMenus();
        if (Board* board = menus->GetBoard())
            board->ShowMainMenu();
        // Every closed menu, this one included, leaves the tree now and is freed later through
        // the deferred deletes, so this call may go on using the box.
        menus->RemoveClosedMenus();
    }
    // Nothing more when the box was among the closed menus.
    Close();
}

ConfirmQuitMenu::ConfirmQuitMenu()
    : ConfirmMenu(GetLocalizedText(L"quit_title"), GetLocalizedText(L"quit_text"), L"quit_confirm",
                  L"quit_cancel", nullptr)
{
}

void ConfirmQuitMenu::Confirm()
{
    if (MenuHost* menus = GetMenuHost())
        menus->Shutdown();
}
