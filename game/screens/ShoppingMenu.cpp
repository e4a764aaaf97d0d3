/*
 * Runs the shop screen and, when an expansion index is passed, first plays that expansion's
 * unlocking. The constructor applies the choice, gathers the station names and starts
 * "shopping_expansions". That script's "next-expansion" steps unlockPosition through the names,
 * and "notice-menu" opens an UnlockedExpansionMenu that noticeWatch follows. introRunning stays
 * set until ScriptEnded. noticeOpen stays set until the dialog leaves, or until the script ends
 * without one. ScriptEnded also tells the shop that the intro is over.
 */
#include "game/screens/ShoppingMenu.h"

#include "framework/core/AnimationList.h"
#include "game/data/Profile.h"
#include "game/resort/level/NamedSound.h"
#include "game/screens/ShopResort.h"
#include "game/screens/UnlockedExpansionMenu.h"

namespace
{
const std::wstring kCashCode = L"qzmplorf";
}

ShoppingMenu::ShoppingMenu(int index, int won)
    : Menu(nullptr, false, false), upgrade(won), expansionIndex(index)
{
    Profile* profile = GetCurrentProfile();
    ResortProgress* progress = GetCurrentResortProgress();
    // The index must name an existing expansion of the current progress; -1 or an out-of-range
    // value skips the unlocking and opens the shop at once.
    if (expansionIndex >= 0 && profile != nullptr && progress != nullptr &&
        expansionIndex < static_cast<int>(progress->expansions.size()))
    {
        introRunning = true;
        for (const ExpansionData& data : progress->expansions[static_cast<std::size_t>(expansionIndex)].data)
            expansionNames.push_back(data.name);
        ApplyExpansionChoice(*profile, *progress, expansionIndex, upgrade);
        noticeOpen = true;
        PlayNamedSound(L"expansion_smoke_sound");
        // Without its script the unlocking is over at once.
        if (HasAnimation(L"shopping_expansions"))
            StartAnimation(L"shopping_expansions");
        else
            introRunning = noticeOpen = false;
    }
    SetPauseWhenInactive(false);
    if (profile != nullptr)
        profile->shopVisited = true;
    shop = new ShopResort(this);
    AddWidget(shop);
}

ShoppingMenu::~ShoppingMenu()
{
    // Unregisters from a dialog that is still alive, so it cannot call back into a destroyed menu;
    // the watcher clears notice itself when the dialog goes first.
    if (noticeWatch.notice != nullptr)
        noticeWatch.notice->RemoveRemovalWatcher(&noticeWatch);
}

void ShoppingMenu::KeyChar(int ch)
{
    Menu::KeyChar(ch);
    // After the base handler, a `typed` text that ends in the code adds 1000 cash to the current
    // profile, if there is one.
    if (typed.size() >= kCashCode.size() &&
        typed.compare(typed.size() - kCashCode.size(), kCashCode.size(), kCashCode) == 0)
        if (Profile* profile = GetCurrentProfile())
            AddCash(*profile, 1000);
}

Animator::Outcome ShoppingMenu::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"next-expansion")
    {
        // unlockPosition starts at -1. With names A and B, the calls give "A_unlocked", then
        // "B_unlocked", then done = 1 with "name" left as it was.
        ++unlockPosition;
        const bool done = unlockPosition >= static_cast<int>(expansionNames.size());
        SetVariableInt(FindAttribute(L"done"), done ? 1 : 0);
        if (!done)
            SetVariable(FindAttribute(L"name"),
                        expansionNames[static_cast<std::size_t>(unlockPosition)] + L"_unlocked");
        return Outcome::Next;
    }
    if (command.word == L"notice-menu")
    {
        ShowUnlockedExpansion();
        return Outcome::Next;
    }
    return Menu::HandleCustomCommand(command);
}

void ShoppingMenu::ShowUnlockedExpansion()
{
    const ResortProgress* progress = GetCurrentResortProgress();
    // An expansion without data has nothing to present.
    if (progress == nullptr || expansionIndex < 0 ||
        expansionIndex >= static_cast<int>(progress->expansions.size()) ||
        progress->expansions[static_cast<std::size_t>(expansionIndex)].data.empty())
    {
        noticeOpen = false;
        return;
    }
    auto* notice = new UnlockedExpansionMenu(
        progress->expansions[static_cast<std::size_t>(expansionIndex)].data.front(), upgrade != 0);
    // Drops the watch on an earlier dialog before watching this one, so the one watcher never
    // stands on two widgets.
    if (noticeWatch.notice != nullptr)
        noticeWatch.notice->RemoveRemovalWatcher(&noticeWatch);
    noticeWatch.notice = notice;
    notice->AddRemovalWatcher(&noticeWatch);
    noticeOpen = true;
    ShowMenu(notice);
}

void ShoppingMenu::ScriptEnded()
{
    introRunning = false;
    // An unlocking that ended without presenting the expansion holds the shop back no longer.
    if (noticeWatch.notice == nullptr)
        noticeOpen = false;
    if (shop != nullptr)
        shop->IntroEnded();
    Menu::ScriptEnded();
}

void ShoppingMenu::NoticeWatch::OnRemoval(int)
{
    // Clearing notice keeps the destructor from unregistering from a widget that is gone; clearing
    // noticeOpen lets the shop go on.
    notice = nullptr;
    menu.noticeOpen = false;
}

void ShoppingMenu::NoticeWatch::Forget(ScriptWidget*)
{
    notice = nullptr;
    menu.noticeOpen = false;
}
