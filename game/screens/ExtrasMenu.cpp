/*
 * Runs the extras screen on the "extras" script. The constructor clears the profile's
 * new-wallpaper mark before the script starts. The "unlocked" word answers the script's ownership
 * question through a variable. The actions either return to the main menu or save a wallpaper to
 * the desktop and report the result in a notice dialog.
 */
#include "game/screens/ExtrasMenu.h"

#include "framework/app/GameApp.h"
#include "game/data/Profile.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/WallpaperSave.h"
#include "platform/files/Folders.h"
#include "ui/menus/NoticeMenu.h"
#include "ui/widgets/Board.h"

ExtrasMenu::ExtrasMenu() : InterpreterMenu(std::wstring())
{
    if (Profile* profile = GetCurrentProfile())
        profile->newWallpaper = false;
    StartAnimation(L"extras");
    wrap = true;
}

Animator::Outcome ExtrasMenu::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word != L"unlocked")
        return InterpreterMenu::HandleCustomCommand(command);
    const Profile* profile = GetCurrentProfile();
    // Ownership is a set lookup of the "index" attribute. With no current player the answer is 0.
    const bool owned = profile != nullptr && profile->wallpapers.count(GetAttributeInt(L"index")) != 0;
    SetVariableInt(FindAttribute(L"name"), owned ? 1 : 0);
    return Outcome::Next;
}

void ExtrasMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"back")
    {
        MenuHost* menus = GetMenuHost();
        if (Board* board = menus != nullptr ? menus->GetBoard() : nullptr)
            board->ShowMainMenu();
        RemoveSelf();
    }
    else if (action == L"wallpaper")
    {
        // The application's desktop folder is used when the application object exists. Otherwise
        // the platform's folder is used, with "/" appended.
        const std::string desktop =
            gGameApp != nullptr ? gGameApp->GetDesktopFolder() : platform::GetDesktopFolder().string() + "/";
        const bool saved = SaveWallpaper(parameter, desktop);
        if (!saved)
            ScreenLog(L"Extras: the wallpaper \"" + parameter + L"\" could not be saved");
        // A notice shows in both cases; only its script name differs.
        ShowMenu(new NoticeMenu(saved ? L"save_wallpaper" : L"failed_save_wallpaper", nullptr, L"menu"));
    }
    else
        InterpreterMenu::HandleAction(action, parameter, object);
}
