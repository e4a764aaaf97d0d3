#pragma once
// The first-run name entry over the title screen: an edit field under the one name rule of the
// profiles (typed or pasted) and an OK button; OK or Enter names a free profile and leaves the
// title screen. A refused name keeps the entry open; a name that would replace the last of eight
// players asks first.
#include "game/screens/ConfirmPlayerMenu.h"
#include "ui/menus/Menu.h"
#include "ui/widgets/EditListener.h"

class ButtonWidget;
class EditWidget;
class TitleScreen;

class EnterNameMenu : public Menu, public EditListener
{
  public:
    explicit EnterNameMenu(TitleScreen* titleScreen);

    void AddedToManager(WidgetManager* m) override;
    // The keys go on to the field (also when the focus comes back from a closed question).
    void GotFocus() override;
    void Draw(Graphics* g) override;
    void ButtonDepress(int id) override;
    bool AllowKey(int id, int key) override;
    bool AllowChar(int id, wchar_t ch) override;
    // The whole new text (a paste too) must follow the name rule.
    bool AllowText(int id, const std::wstring& text) override;

    // OK: names the profile, or asks before replacing a player.
    void Accept();
    // Names a free profile after the text and leaves the title screen; false (the entry stays)
    // when the profile manager refuses the name.
    bool NameProfile();

    EditWidget* edit = nullptr;
    ButtonWidget* okButton = nullptr;
    TitleScreen* titleScreen;
};

// "Replace the last player?": confirming names the profile through the name entry.
class ConfirmReplaceMenu : public ConfirmPlayerMenu
{
  public:
    ConfirmReplaceMenu(const std::wstring& replacedName, EnterNameMenu* entry)
        : ConfirmPlayerMenu(L"replace", replacedName, [entry] { entry->NameProfile(); })
    {
    }
};
