/*
 * Runs the map screen. The "map" script calls the custom words that create the resort and level
 * buttons, then selects the current resort and level. Selecting a resort stores its definition and
 * the profile's progress for it, then rebuilds each level button's state. Selecting a level
 * disables its button as the chosen mark and replaces the details popup. "play" copies the chosen
 * resort and level into the profile and hands over to the loading screen. selectedResort,
 * selectedProgress and selectedLevel are the state these steps share.
 */
#include "game/screens/MapMenu.h"

#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/screens/LoadingMenu.h"
#include "game/screens/ScreenFlow.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/Board.h"
#include "ui/widgets/ButtonWidget.h"

#include <algorithm>

namespace
{
// The farthest level the map selects by default.
constexpr int kLastDefaultLevel = 11;
} // namespace

MapMenu::MapMenu() : InterpreterMenu(std::wstring())
{
    wrap = true;
    // The map keeps running while the window is inactive.
    SetPauseWhenInactive(false);
    const Profile* profile = GetCurrentProfile();
    const ResortDef* farthest = profile != nullptr ? FindResortDef(profile->maxResort) : nullptr;
    // A player whose farthest resort is unknown is logged, and the script gets 0 for max-resort.
    if (profile != nullptr && farthest == nullptr)
        ScreenLog(L"Map: the player's farthest resort \"" + profile->maxResort +
                  L"\" is not in the game data");
    SetVariableInt(L"max-resort", farthest != nullptr ? farthest->index : 0);
    StartAnimation(L"map");
}

ButtonWidget* MapMenu::AddScriptedButton()
{
    // Buttons take the script's current "x", "y" and "type" attributes. The menu is their
    // listener, so clicks arrive at ButtonPress.
    ButtonWidget* button =
        AddButton(GetAttributeInt(L"x"), GetAttributeInt(L"y"), GetAttribute(L"type"), std::wstring(), false);
    button->buttonListener = this;
    return button;
}

Animator::Outcome MapMenu::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"resort")
    {
        ButtonWidget* button = AddScriptedButton();
        button->checkPixels = 1;
        const std::wstring name = GetAttribute(L"name");
        const Profile* profile = GetCurrentProfile();
        const bool known = FindResortDef(name) != nullptr;
        if (!known)
            ScreenLog(L"Map: the resort button \"" + name + L"\" names no resort of the game data");
        // A resort button is enabled only when the resort exists, a player exists and the player
        // has progress in it.
        button->SetDisabled(!known || profile == nullptr || !HasResortProgress(*profile, name));
        resortButtons.emplace_back(button, name);
        return Outcome::Next;
    }
    if (command.word == L"level")
    {
        ButtonWidget* button = AddScriptedButton();
        // The button's own disabled picture is saved before SelectResort swaps it, so it can come
        // back for levels not reached.
        levelButtons.push_back(
            {button, button->disabledImage, FindNamedImage(GetAttribute(L"type") + L"Selected")});
        return Outcome::Next;
    }
    if (command.word == L"highlight-level")
    {
        // This uses the buttons already placed, so the script must give this word after its resort
        // and level words.
        HighlightCurrentLevel();
        return Outcome::Next;
    }
    return InterpreterMenu::HandleCustomCommand(command);
}

void MapMenu::HighlightCurrentLevel()
{
    const Profile* profile = GetCurrentProfile();
    if (profile == nullptr)
        return;
    auto resort = std::find_if(resortButtons.begin(), resortButtons.end(),
                               [&](const auto& entry) { return entry.second == profile->currentResort; });
    if (resort == resortButtons.end())
    {
        // Without the resort's record no level can be shown.
        ScreenLog(L"Map: no button for the current resort \"" + profile->currentResort + L"\"");
        return;
    }
    // Goes through ButtonPress, so the resort is selected just as a click would select it.
    ButtonPress(resort->first->id);
    const int level = profile->currentLevel;
    if (!levelButtons.empty())
        SelectLevel(level >= 0 && level < static_cast<int>(levelButtons.size()) ? level : 0);
}

DynamicWidget* MapMenu::NamedPicture(const std::wstring& name)
{
    auto found = namedWidgets.find(name);
    return found != namedWidgets.end() ? dynamic_cast<DynamicWidget*>(found->second) : nullptr;
}

void MapMenu::ButtonPress(int id)
{
    // Resort buttons are checked first; an id found in neither list is ignored.
    for (auto& [button, name] : resortButtons)
        if (button->id == id)
            return SelectResort(name, *button);
    for (size_t j = 0; j < levelButtons.size(); ++j)
        if (levelButtons[j].button->id == id)
            return SelectLevel(static_cast<int>(j));
}

void MapMenu::SelectResort(const std::wstring& name, ButtonWidget& button)
{
    Profile* profile = GetCurrentProfile();
    const ResortDef* resort = FindResortDef(name);
    if (profile == nullptr || resort == nullptr)
        return;
    selectedResort = resort;
    // A pointer into the profile's record for this resort, read by the level loop below and by
    // SelectLevel.
    selectedProgress = &GetResortProgress(*profile, name);

    if (DynamicWidget* highlight = NamedPicture(L"resort-highlight"))
    {
        // Centres the highlight on the button. For a button at x 100 and 60 wide, with a highlight
        // 80 wide, x becomes 100 + 30 - 40 = 90.
        highlight->MoveTo(button.x + button.width * 0.5f - highlight->width / 2.0f,
                          button.y + button.height * 0.5f - highlight->height / 2.0f, highlight->z, 0, 0, 0,
                          false, 0);
        // The highlight is put behind the button only when both share a parent.
        if (highlight->parent == button.parent && highlight->parent != nullptr)
            highlight->parent->PutBehind(highlight, &button);
    }
    if (DynamicWidget* header = NamedPicture(L"resort-header"))
        header->FadeToFrame(resort->index, 20.0f, nullptr);

    // reached is the number of level records the player has for this resort; buttons with an index
    // below it are enabled.
    const int reached = static_cast<int>(selectedProgress->levels.size());
    for (size_t j = 0; j < levelButtons.size(); ++j)
    {
        LevelButton& level = levelButtons[j];
        const bool enabled = static_cast<int>(j) < reached;
        // Child widgets are cleared first, such as an expert icon added for another resort.
        level.button->RemoveAllWidgets(true, false);
        // A reached button's disabled picture becomes its selected picture, because the chosen
        // level is shown by disabling its button; unreached buttons keep their own picture.
        level.button->disabledImage = enabled ? level.selectedImage : level.disabledImage;
        level.button->SetDisabled(!enabled);
        if (enabled && selectedProgress->levels[j].state == LevelResult::kExpertReached)
            level.button->AddWidget(new AnimationWidget(L"map_expert_icon", 0, 0, false));
    }
    // The buttons now show the new resort: no level of it is chosen yet.
    selectedLevel = -1;
    // The default is the last reached level, capped at kLastDefaultLevel and at the button count.
    // With 15 reached and 20 buttons, min(14, 11, 19) = 11. With no level reached the result is -1
    // and nothing is selected.
    const int last = std::min({reached - 1, kLastDefaultLevel, static_cast<int>(levelButtons.size()) - 1});
    if (last >= 0)
        SelectLevel(last);
}

void MapMenu::SelectLevel(int index)
{
    // Indices beyond the placed buttons or beyond the player's reached levels are refused.
    if (selectedResort == nullptr || selectedProgress == nullptr || index < 0 ||
        index >= static_cast<int>(levelButtons.size()) ||
        index >= static_cast<int>(selectedProgress->levels.size()))
        return;
    // The previously chosen button is enabled again before the new one is disabled as the mark.
    if (selectedLevel >= 0)
        levelButtons[selectedLevel].button->SetDisabled(false);
    selectedLevel = index;
    levelButtons[index].button->SetDisabled(true);

    // Only one popup exists at a time; the old one is removed before its replacement is added.
    if (popup != nullptr)
        popup->RemoveSelf();
    auto* details = new AnimationWidget(std::wstring(), 0, 0, false);
    const LevelRecord& record = selectedProgress->levels[index];
    details->SetVariable(L"resort", selectedResort->name);
    details->SetVariableInt(L"level", index + 1);
    // Joins the resort and level numbers, both counted from 1: resort index 0 and level index 2
    // give "1-3".
    details->SetVariable(L"level-fullname", FormatWideString(L"%d-%d", selectedResort->index + 1, index + 1));
    details->SetVariableInt(L"progress", LevelResultNumber(record.state));
    details->SetVariableInt(L"cash", record.cash);
    details->StartAnimation(L"map_popup");
    popup = details;
    AddWidget(details);
}

void MapMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"options")
    {
        MenuHost* menus = GetMenuHost();
        Board* board = menus != nullptr ? menus->GetBoard() : nullptr;
        if (board == nullptr)
        {
            ScreenLog(L"Map: no board to show the main menu");
            return;
        }
        CloseAllAndShow([board] { board->ShowMainMenu(); });
    }
    else if (action == L"play")
    {
        Profile* profile = GetCurrentProfile();
        // Without a chosen level the map stays as it is.
        if (profile == nullptr || selectedResort == nullptr || selectedLevel < 0)
        {
            ScreenLog(L"Map: no level is chosen to play");
            return;
        }
        // The resort is set before the level. Then the loading screen takes over and the map
        // removes itself.
        SetCurrentResort(*profile, selectedResort->name);
        profile->currentLevel = selectedLevel;
        ShowMenu(new LoadingMenu());
        RemoveSelf();
    }
    else
        InterpreterMenu::HandleAction(action, parameter, object);
}

void MapMenu::KeyChar(int ch)
{
    InterpreterMenu::KeyChar(ch);
    Profile* profile = GetCurrentProfile();
    // The check runs after every key, once the base class has handled it.
    if (typed == L"ulmespry" && profile != nullptr)
        OpenNextResort(*profile);
}

void MapMenu::OpenNextResort(Profile& profile)
{
    const auto current = std::find(ResortOrder.begin(), ResortOrder.end(), profile.currentResort);
    // Nothing happens for a resort outside ResortOrder or for the last resort in it.
    if (current == ResortOrder.end() || current + 1 == ResortOrder.end())
        return;
    const ResortDef* resort = FindResortDef(profile.currentResort);
    if (resort == nullptr)
        return;
    ResortProgress& progress = GetResortProgress(profile, profile.currentResort);
    // The record list grows to cover every level of the resort and is never shrunk.
    if (progress.levels.size() < resort->levels.size())
        progress.levels.resize(resort->levels.size());
    for (const StationDef& station : resort->stations)
        SetStationLevel(progress, station.name, static_cast<int>(station.upgrades.size()) - 1);
    StartProfileResort(profile, *(current + 1));
    // Every screen is closed and a fresh map is built, so the map reads the new progress.
    CloseAllAndShow([] { ShowMenu(new MapMenu()); });
}
