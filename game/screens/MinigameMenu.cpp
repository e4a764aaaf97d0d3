#include "game/screens/MinigameMenu.h"

#include "game/data/Profile.h"
#include "game/screens/Minigame.h"
#include "game/screens/MinigameFactory.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenFlow.h"

MinigameMenu::MinigameMenu(int index) : Menu(nullptr, false, false), expansionIndex(index)
{
    // The game stands still whenever this screen counts as paused: under any dialog (pause,
    // options, help, credits, a confirmation) its clock, its moving items and its overlays wait,
    // and they go on from there once the screen is current again.
    pauseSource = this;
}

void MinigameMenu::AddedToManager(WidgetManager* manager)
{
    Menu::AddedToManager(manager);
    if (mStarted)
        return;
    mStarted = true;
    StartAnimation(L"minigame_background");
}

std::wstring MinigameMenu::MinigameName() const
{
    const ResortProgress* progress = GetCurrentResortProgress();
    if (progress == nullptr || expansionIndex < 0 ||
        expansionIndex >= static_cast<int>(progress->expansions.size()))
        return {};
    return progress->expansions[expansionIndex].minigame;
}

Animator::Outcome MinigameMenu::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"add-minigame")
    {
        if (minigame != nullptr)
            return Outcome::Next;
        Minigame* game = MakeMinigame(MinigameName(), *this);
        if (game == nullptr)
            return mLeft ? Outcome::Stop
                         : Outcome::Next; // a game without elements went straight on to the shop
        AddWidget(game);
        return Outcome::Next;
    }
    if (command.word == L"get-timer")
    {
        SetVariable(FindAttribute(L"name"), minigame != nullptr ? minigame->PublishTimer() : std::wstring());
        return Outcome::Next;
    }
    if (command.word == L"add-goals")
    {
        PlaceGoals(GetAttributeInt(L"center-x"), GetAttributeInt(L"dx"), GetAttributeInt(L"y"),
                   GetAttributeInt(L"count-x"), GetAttributeInt(L"count-y"));
        return Outcome::Next;
    }
    return Menu::HandleCustomCommand(command);
}

void MinigameMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"skip")
    {
        // Once the game is over its result stands: a skip during its last flourish or "Well
        // done!" would turn a win into a loss.
        if (minigame == nullptr || !minigame->IsOver())
            Finish(false);
    }
    else if (!ShowScreenDialog(action, L"minigame"))
        Menu::HandleAction(action, parameter, object);
}

void MinigameMenu::Finish(bool won)
{
    if (mLeft)
        return;
    mLeft = true;
    if (minigame != nullptr && !minigame->tutorialName.empty())
        if (Profile* profile = GetCurrentProfile())
            profile->tutorials.insert(minigame->tutorialName);
    RemoveSelf();
    if (NextLevelScreens* screens = GetNextLevelScreens())
        screens->ShowShoppingMenu(expansionIndex, won ? 1 : 0);
    else
        ScreenLog(L"Minigame: no screens are registered to follow it");
}

void MinigameMenu::Replay()
{
    if (mLeft)
        return;
    mLeft = true;
    RemoveSelf();
    ShowMenu(new MinigameMenu(expansionIndex));
}
