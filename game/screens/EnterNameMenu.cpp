/*
 * Builds the name entry's edit field and OK button and keeps the keyboard focus on the field. It
 * checks each typed character and each whole new text against the profile name rules. On
 * acceptance it either names a free profile or first asks before replacing one.
 */
#include "game/screens/EnterNameMenu.h"

#include "game/data/ProfileManager.h"
#include "graphics/Graphics.h"
#include "ui/screens/TitleScreen.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/EditWidget.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
// The key code the edit field reports for Enter.
constexpr int kEnter = 13;

Color SharedTextColor()
{
    WidgetHost* host = GetWidgetHost();
    return host != nullptr ? host->GetDefaultTextColor() : Color();
}
} // namespace

EnterNameMenu::EnterNameMenu(TitleScreen* title)
    : Menu(FindNamedImage(L"EnterName"), true, true), titleScreen(title)
{
    edit = new EditWidget(this);
    edit->SetFont(FindNamedFont(L"tutorial"), false);
    // A transparent background and border leave only the text visible over the menu's image.
    const Color clear(0, 0, 0, 0);
    edit->SetColor(EDIT_COLOR_BACKGROUND, clear);
    edit->SetColor(EDIT_COLOR_BORDER, clear);
    edit->SetColor(EDIT_COLOR_TEXT, SharedTextColor());
    edit->SetColor(EDIT_COLOR_HILITE, Color(250, 203, 25));
    edit->SetColor(EDIT_COLOR_HILITE_TEXT, SharedTextColor());
    edit->Resize(14, 44, 232, 30);
    edit->SetVisible(true);
    AddWidget(edit);
    okButton = AddButton(351, 35, L"EnterNameOk", std::wstring(), false);
    okButton->buttonListener = this;
}

void EnterNameMenu::AddedToManager(WidgetManager* m)
{
    Menu::AddedToManager(m);
    // The focus goes to the field as soon as the menu joins a manager, so typing reaches it at
    // once.
    if (manager != nullptr)
        manager->SetFocus(edit);
}

void EnterNameMenu::GotFocus()
{
    Menu::GotFocus();
    if (manager != nullptr && edit != nullptr)
        manager->SetFocus(edit);
}

void EnterNameMenu::Draw(Graphics* g)
{
    Menu::Draw(g);
    if (g == nullptr)
        return;
    g->SetFont(FindNamedFont(L"money"));
    g->SetColor(SharedTextColor());
    g->WriteString(GetLocalizedText(L"enter_name_menu"), width / 2, 31, 0, 0);
}

void EnterNameMenu::ButtonDepress(int id)
{
    if (okButton != nullptr && id == okButton->id)
        Accept();
}

bool EnterNameMenu::AllowKey(int id, int key)
{
    // Enter on a non-empty field accepts the name and is swallowed by returning false; on an empty
    // field it goes on to the field as usual.
    if (id == edit->id && key == kEnter && !edit->text.empty())
    {
        Accept();
        return false;
    }
    return true;
}

bool EnterNameMenu::AllowChar(int id, wchar_t ch)
{
    // Characters for other widgets are not checked; the rule sees the current text together with
    // the new character.
    return id != edit->id || ProfileManager::IsValidNameChar(edit->text, ch);
}

bool EnterNameMenu::AllowText(int id, const std::wstring& text)
{
    return id != edit->id || ProfileManager::IsValidProfileName(text);
}

void EnterNameMenu::Accept()
{
    const std::wstring name = edit->text;
    ProfileManager* profiles = GetProfileManager();
    // An empty or invalid name, or a missing profile manager, leaves the entry open without any
    // message.
    if (name.empty() || !ProfileManager::IsValidProfileName(name) || profiles == nullptr)
        return;
    if (profiles->NameWouldReplace(name))
    {
        // The question names the last profile in the list; confirming it calls NameProfile through
        // the question's action.
        ShowMenu(new ConfirmReplaceMenu(profiles->GetProfiles().back().name, this));
        return;
    }
    NameProfile();
}

bool EnterNameMenu::NameProfile()
{
    ProfileManager* profiles = GetProfileManager();
    // A negative result means the name was refused, and the entry stays open.
    if (profiles == nullptr || profiles->NameFreeProfile(edit->text) < 0)
        return false;
    RemoveSelf();
    if (titleScreen != nullptr)
        titleScreen->Leave();
    return true;
}
