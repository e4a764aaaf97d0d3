/*
 * Shows the current resort's offered expansions as a row of buttons, placed by the script's
 * "expansions" command. Hovering a button shows its description, and clicking one opens the
 * minigame menu for that expansion. Other actions go to the screen dialogs or the interpreter.
 * Opening the menu first undoes the current profile's pending purchases.
 */
#include "game/screens/ExpansionMenu.h"

#include "game/data/Profile.h"
#include "game/screens/MinigameMenu.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenFlow.h"
#include "ui/script/AnimationWidget.h"
#include "ui/widgets/ButtonWidget.h"

namespace
{
// The offered expansions of the current resort; none without a current profile.
const std::vector<ExpansionRecord>* OfferedExpansions()
{
    const ResortProgress* progress = GetCurrentResortProgress();
    return progress != nullptr ? &progress->expansions : nullptr;
}
} // namespace

ExpansionMenu::ExpansionMenu() : InterpreterMenu(std::wstring())
{
    // Pending purchases are undone only when both the profile and its resort progress exist.
    if (Profile* profile = GetCurrentProfile())
        if (ResortProgress* progress = GetCurrentResortProgress())
            UndoPendingPurchases(*profile, *progress);
    SetVariableInt(L"resort", CurrentResortNumber());
    StartAnimation(L"expansion_menu");
}

Animator::Outcome ExpansionMenu::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word != L"expansions")
        return InterpreterMenu::HandleCustomCommand(command);
    PlaceButtons(GetAttributeInt(L"x"), GetAttributeInt(L"y"), GetAttributeInt(L"dx"),
                 GetAttributeInt(L"dy"));
    return Outcome::Next;
}

void ExpansionMenu::PlaceButtons(int x, int y, int dx, int dy)
{
    const std::vector<ExpansionRecord>* expansions = OfferedExpansions();
    if (expansions == nullptr)
        return;
    std::vector<int> shown;
    // Expansions without data get no button, and each button keeps its index in the full list, so
    // the first button may stand for index 1.
    for (int i = 0; i < static_cast<int>(expansions->size()); ++i)
        if (!(*expansions)[i].data.empty())
            shown.push_back(i);
    // Centred on x: a negative spacing lays the row out the other way, around the same centre.
    const int count = static_cast<int>(shown.size());
    // For example, three buttons with x 500 and dx 100 give x0 = 500 - 100 = 400, so the buttons
    // sit at 400, 500 and 600.
    const int x0 = x - ((count - 1) * dx) / 2;
    for (int i = 0; i < count; ++i)
    {
        const ExpansionData& first = (*expansions)[shown[i]].data.front();
        ButtonWidget* button =
            ButtonWidget::ButtonWidgetWithImages(x0 + i * dx, y + i * dy, first.image, std::wstring(), false);
        button->checkPixels = 1;
        button->buttonListener = this;
        AddWidget(button);
        buttons.push_back({button, shown[i]});
    }
}

int ExpansionMenu::ExpansionOfButton(int id) const
{
    for (const ExpansionButton& entry : buttons)
        if (entry.button->id == id)
            return entry.expansion;
    // Returns -1 for a widget that is not one of the expansion buttons.
    return -1;
}

void ExpansionMenu::RemoveDescription()
{
    if (description != nullptr)
        description->RemoveSelf();
    // The pointer is cleared even when it is already null, so a second call does nothing.
    description = nullptr;
}

void ExpansionMenu::ButtonMouseEnter(int id)
{
    const int index = ExpansionOfButton(id);
    const std::vector<ExpansionRecord>* expansions = OfferedExpansions();
    // The list is read again here, so an index that no longer fits it is ignored.
    if (index < 0 || expansions == nullptr || index >= static_cast<int>(expansions->size()))
        return;
    // Each hover builds a fresh description widget and removes the previous one first.
    RemoveDescription();
    description = new AnimationWidget(std::wstring(), 0, 0, false);
    description->SetVariable(L"description", (*expansions)[index].data.front().name + L"Name");
    description->StartAnimation(L"expantion_description");
    AddWidget(description);
}

void ExpansionMenu::ButtonMouseLeave(int /*id*/)
{
    RemoveDescription();
}

void ExpansionMenu::ButtonDepress(int id)
{
    const int index = ExpansionOfButton(id);
    if (index < 0)
        return;
    // The menu removes itself before the minigame menu for the same expansion index opens.
    RemoveSelf();
    ShowMenu(new MinigameMenu(index));
}

void ExpansionMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    // Actions that the screen dialogs do not handle for "expansion" fall through to the
    // interpreter menu.
    if (!ShowScreenDialog(action, L"expansion"))
        InterpreterMenu::HandleAction(action, parameter, object);
}
