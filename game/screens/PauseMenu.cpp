/*
 * Handles the pause dialog's script actions and ties an optional companion menu's lifetime to the
 * dialog's through RemovalWatch. The watch is registered on both the dialog and the companion. The
 * dialog's own removal makes the companion remove itself, and Forget called for the companion
 * clears the pointer so it is not used afterwards.
 */
#include "game/screens/PauseMenu.h"

#include "game/data/Profile.h"
#include "game/screens/CreditsMenu.h"
#include "game/screens/HelpMenu.h"
#include "game/screens/MapMenu.h"
#include "game/screens/OptionsMenu.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenFlow.h"
#include "ui/menus/ConfirmMenu.h"

PauseMenu::PauseMenu(const std::wstring& from, int resortNumber, Menu* companion)
    : DialogMenu(nullptr), fromName(from)
{
    SetVariableInt(L"level-index", resortNumber);
    AddRemovalWatcher(&removalWatch);
    if (companion != nullptr)
    {
        removalWatch.companion = companion;
        companion->AddRemovalWatcher(&removalWatch);
    }
    StartAnimation(L"pause_menu_animation");
}

PauseMenu::~PauseMenu()
{
    // Unregistering from both widgets ensures neither calls into the watch after the dialog is
    // destroyed.
    RemoveRemovalWatcher(&removalWatch);
    if (removalWatch.companion != nullptr)
        removalWatch.companion->RemoveRemovalWatcher(&removalWatch);
}

void PauseMenu::RemovalWatch::OnRemoval(int widgetId)
{
    // Removal notices for other widgets are ignored. The companion pointer is cleared before the
    // companion removes itself, so any notice that this removal causes finds nothing left to
    // remove.
    if (widgetId != menu.id || companion == nullptr)
        return;
    Menu* leaving = companion;
    companion = nullptr;
    leaving->RemoveRemovalWatcher(this);
    leaving->RemoveSelf();
}

void PauseMenu::RemovalWatch::Forget(ScriptWidget* widget)
{
    if (widget == companion)
        companion = nullptr;
}

void PauseMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"resume")
        RemoveSelf();
    else if (action == L"restart")
        CloseAllAndShow(
            []
            {
                if (Profile* profile = GetCurrentProfile())
                    ShowNextLevelScreen(*profile);
            });
    else if (action == L"map-screen")
        CloseAllAndShow([] { ShowMenu(new MapMenu()); });
    else if (action == L"help")
        ShowMenu(new HelpMenu(L"pause", true));
    else if (action == L"options")
        ShowMenu(new OptionsMenu(L"pause", fromName));
    else if (action == L"quit")
        ShowMenu(new ConfirmMainMenu(nullptr, QuitToMainMenuKey(fromName)));
    else if (action == L"credits")
    {
        // Credits over credits: the ones behind this dialog leave with it.
        ShowMenu(new CreditsMenu(false));
        // The new credits open first; this dialog then leaves, taking any companion credits with
        // it through the watch.
        RemoveSelf();
    }
    else
        DialogMenu::HandleAction(action, parameter, object);
}
