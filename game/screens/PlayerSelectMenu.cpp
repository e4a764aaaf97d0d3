/*
 * Keeps eight profile rows in step with the profile manager. ButtonDepress moves the selection: it
 * confirms the previous row, then gives a named row's focus to the menu, or gives an empty row the
 * keyboard focus and its OK button. A row's KeyChar edits its name and passes Enter to ConfirmRow,
 * which hides the OK button and drops an unnamed selection. Selection changes, confirmations of a
 * selected row and deletions end in Refresh. Refresh shows or hides the script's cancel and delete
 * buttons, hands the selected row's name and the selection to the manager, and saves.
 */
#include "game/screens/PlayerSelectMenu.h"

#include "game/data/ProfileManager.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/Board.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kFirstRowY = 140;
constexpr int kRowStep = 58;
// The rows lie over the script's background.
constexpr int kRowDepth = 4;

Image* RowImage(const wchar_t* state)
{
    // The state suffixes "Up", "Down" and "Over" pick the row's images.
    return FindNamedImage(std::wstring(L"ProfileButton") + state);
}
} // namespace

ProfileNameWidget::ProfileNameWidget(int centreX, int y, const std::wstring& name, PlayerSelectMenu* menu)
    : ButtonWidget(name.empty() ? GetLocalizedText(L"no_profile") : name, centreX, y, RowImage(L"Up"),
                   RowImage(L"Down"), RowImage(L"Over")),
      emptyName(name.empty()), owner(menu)
{
    SetFont(FindNamedFont(L"tutorial"));
    buttonListener = menu;
}

void ProfileNameWidget::SetLook(bool selected)
{
    // A selected row shows its pressed image both at rest and under the pointer.
    upImage = RowImage(selected ? L"Down" : L"Up");
    overImage = RowImage(selected ? L"Down" : L"Over");
    if (emptyName)
        label = GetLocalizedText(selected ? L"enter_name" : L"no_profile");
    MarkDirty();
}

void ProfileNameWidget::ClearName()
{
    emptyName = true;
    SetLook(false);
}

void ProfileNameWidget::KeyChar(int ch)
{
    // The prompt is not part of the name: edits work on the typed text alone, and whether the
    // row has a name follows from that text after every edit.
    std::wstring name = Name();
    // Backspace on an empty name leaves it empty.
    if (ch == kBackspace)
    {
        if (!name.empty())
            name.pop_back();
    }
    else if (ch == kEnter)
    {
        owner->ConfirmRow();
        return;
    }
    else if (ProfileManager::IsValidNameChar(name, static_cast<wchar_t>(ch)))
        name.push_back(static_cast<wchar_t>(ch));
    // Typing "A" into an empty row gives the label "A" with emptyName false; a Backspace then
    // brings back the "enter_name" prompt.
    emptyName = name.empty();
    label = emptyName ? GetLocalizedText(L"enter_name") : name;
    MarkDirty();
}

PlayerSelectMenu::PlayerSelectMenu() : InterpreterMenu(L"player_select")
{
    wrap = true;
    ProfileManager* profiles = GetProfileManager();
    for (int i = 0; i < kRows; ++i)
    {
        const int y = kFirstRowY + kRowStep * i;
        // Rows past the end of the profile list start without a name.
        const std::wstring name =
            profiles != nullptr && static_cast<size_t>(i) < profiles->GetProfiles().size()
                ? profiles->GetProfiles()[static_cast<size_t>(i)].name
                : std::wstring();
        rows[i] = new ProfileNameWidget(width / 2, y, name, this);
        rows[i]->zOrder = kRowDepth;
        AddWidget(rows[i]);
        // The OK button sits 20 pixels past the right edge of its centred row.
        okButtons[i] = ButtonWidget::ButtonWidgetWithImages((rows[i]->width + width) / 2 + 20, y,
                                                            L"ProfileButtonOk", L"player_select_ok", true);
        okButtons[i]->buttonListener = this;
        okButtons[i]->zOrder = kRowDepth;
        okButtons[i]->SetVisible(false);
        AddWidget(okButtons[i]);
    }
    selected = profiles != nullptr ? profiles->GetSelectedIndex() : -1;
    // A stored selection beyond the eight rows is treated as no selection.
    if (selected >= kRows)
        selected = -1;
    if (selected >= 0)
        rows[selected]->SetLook(true);
}

void PlayerSelectMenu::AddedToManager(WidgetManager* m)
{
    InterpreterMenu::AddedToManager(m);
    // Refresh runs here so the script's buttons match the initial selection; this also saves the
    // profiles.
    Refresh();
}

void PlayerSelectMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"cancel")
    {
        MenuHost* menus = GetMenuHost();
        // Cancel returns to the main menu through the board when one is reachable, then removes
        // this menu.
        if (Board* board = menus != nullptr ? menus->GetBoard() : nullptr)
            board->ShowMainMenu();
        RemoveSelf();
    }
    else if (action == L"delete")
    {
        // Only a selected row with a name can be deleted, and the confirmation then calls
        // DeleteSelected.
        if (selected >= 0 && !rows[selected]->emptyName)
            ShowMenu(new ConfirmDeleteMenu(rows[selected]->label, this));
    }
    else
        InterpreterMenu::HandleAction(action, parameter, object);
}

void PlayerSelectMenu::ButtonDepress(int id)
{
    for (int i = 0; i < kRows; ++i)
    {
        // Clicking the row that is already selected changes nothing.
        if (id == rows[i]->id && i != selected)
        {
            // Confirming the previous row may deselect it (selected becomes -1) before selected is
            // overwritten here.
            if (selected >= 0)
            {
                rows[selected]->SetLook(false);
                ConfirmRow();
            }
            selected = i;
            rows[i]->SetLook(true);
            if (!rows[i]->emptyName)
            {
                if (manager != nullptr)
                    manager->SetFocus(this);
            }
            else
            {
                if (manager != nullptr)
                    manager->SetFocus(rows[i]);
                okButtons[i]->SetVisible(true);
            }
            Refresh();
            return;
        }
        if (id == okButtons[i]->id)
        {
            ConfirmRow();
            return;
        }
    }
}

void PlayerSelectMenu::ConfirmRow()
{
    if (selected < 0)
        return;
    okButtons[selected]->SetVisible(false);
    if (manager != nullptr)
        manager->SetFocus(this);
    // An unnamed row cannot stay selected: Enter on an empty row deselects it, and Refresh then
    // selects no profile.
    if (rows[selected]->emptyName)
    {
        rows[selected]->SetLook(false);
        selected = -1;
    }
    Refresh();
}

void PlayerSelectMenu::Refresh()
{
    const bool named = selected >= 0 && !rows[selected]->emptyName;
    ShowScriptButton(L"cancel", named);
    ShowScriptButton(L"delete", named);
    ProfileManager* profiles = GetProfileManager();
    if (profiles == nullptr)
        return;
    if (named)
    {
        // The row's name was typed under the profiles' own rule, so the manager takes it.
        profiles->RenameProfile(selected, rows[selected]->label);
        profiles->SelectProfile(selected);
    }
    else if (selected >= 0)
    {
        // A selected row without a name clears that profile's name and leaves no player selected.
        profiles->RenameProfile(selected, std::wstring());
        profiles->SelectProfile(-1);
    }
    else
        profiles->SelectProfile(-1);
    profiles->Save();
}

void PlayerSelectMenu::DeleteSelected()
{
    if (selected < 0)
        return;
    rows[selected]->ClearName();
    // Refresh runs while the row is still selected, so it takes the unnamed branch and clears that
    // profile's name; only then is the selection dropped.
    Refresh();
    selected = -1;
}

void PlayerSelectMenu::ShowScriptButton(const std::wstring& name, bool on)
{
    const auto found = namedButtons.find(name);
    if (found == namedButtons.end())
        return;
    // A script button that is missing or is not a widget is skipped.
    if (auto* button = dynamic_cast<Widget*>(found->second.button))
        button->SetVisible(on);
}
