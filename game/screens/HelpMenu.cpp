/*
 * Drives the paged help dialog. The constructor starts the dialog script, sizes it to the window
 * and counts the pages by probing names until one is missing. Joining the widget manager shows
 * page 0. Each page is a separate AnimationWidget swapped in by ShowPage, which refuses indices
 * outside the existing pages. Page scripts enable or disable the dialog's buttons through
 * messages.
 */
#include "game/screens/HelpMenu.h"

#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/screens/ScreenFlow.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/WidgetHost.h"

namespace
{
constexpr int kPageDepth = 1;
}

HelpMenu::HelpMenu(const std::wstring&, bool full) : DialogMenu(nullptr), fullScreen(full)
{
    StartAnimation(L"help_menu_animation");
    SetImage(FindNamedImage(L"minigame_background"));
    // The help takes the whole window, its picture at the top, as the minigame screens do.
    if (WidgetHost* host = GetWidgetHost())
        Resize(0, 0, host->GetWidth(), host->GetHeight());
    // pageCount stops at the first missing number: pages 0, 1 and 2 existing give 3, and a gap
    // ends the count early.
    while (HasAnimation(PageName(pageCount)))
        ++pageCount;
}

void HelpMenu::AddedToManager(WidgetManager* m)
{
    DialogMenu::AddedToManager(m);
    // The first page comes once the dialog's script has made the buttons the page may switch.
    if (page < 0)
        NextPage();
}

std::wstring HelpMenu::PageName(int n) const
{
    return FormatWideString(L"help_menu_%s_%d", fullScreen ? L"full_screen" : L"windowed", n);
}

void HelpMenu::NextPage()
{
    // From the starting value -1 this shows page 0. Past the last page ShowPage does nothing, so
    // the current page stays.
    ShowPage(page + 1);
}

void HelpMenu::PreviousPage()
{
    ShowPage(page - 1);
}

void HelpMenu::ShowPage(int newPage)
{
    // The old page is kept when the requested one does not exist, so "previous" on page 0 and
    // "next" on the last page change nothing.
    if (newPage < 0 || !HasAnimation(PageName(newPage)))
        return;
    if (pageWidget != nullptr)
        pageWidget->RemoveSelf();
    page = newPage;
    pageWidget = new AnimationWidget(PageName(page), 0, 0, false);
    pageWidget->zOrder = kPageDepth; // over the dialog's own backdrop, under its buttons
    AddWidget(pageWidget);
}

void HelpMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"quit")
        RemoveSelf();
    else if (action == L"next")
        NextPage();
    else if (action == L"previous")
        PreviousPage();
    else
        DialogMenu::HandleAction(action, parameter, object);
}

void HelpMenu::AnimationMessage(int widgetId, const std::wstring& message)
{
    // Messages other than enable_ or disable_ of next, previous or exit go to the base dialog
    // unchanged.
    const bool enable = message.starts_with(L"enable_");
    if (!enable && !message.starts_with(L"disable_"))
        return DialogMenu::AnimationMessage(widgetId, message);
    // The button name is everything after the first underscore: "disable_next" gives "next".
    const std::wstring name = message.substr(message.find(L'_') + 1);
    if (name != L"next" && name != L"previous" && name != L"exit")
        return DialogMenu::AnimationMessage(widgetId, message);
    auto found = namedButtons.find(name);
    auto* button = found != namedButtons.end() ? dynamic_cast<Widget*>(found->second.button) : nullptr;
    if (button == nullptr)
    {
        ScreenLog(L"Help: the page asks for the button \"" + name + L"\", which the dialog lacks");
        return;
    }
    button->SetDisabled(!enable);
}
