// Popups and dialogs in the widget tree, on update ticks: the pop-in and pop-out scripts, the
// cross-fade with the screen behind, the removal paths, and the notice box opened by a script.
#include "tests/ui/DialogTestSupport.h"

#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "ui/menus/DialogMenu.h"
#include "ui/menus/NoticeMenu.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/DynamicWidget.h"

#include <string>

namespace
{
using namespace sunny::test;

class DialogMenuTest : public DialogTest
{
};

TEST_F(DialogMenuTest, IntroOverlayPlaysOverThePopupAndLeavesWhenItsScriptEnds)
{
    // With no fade widget the dialog has no screen to cross-fade with, so it takes the pop-in and
    // pop-out path. The expected 412 and 334 are what a 200 by 100 dialog centred in a 1024 by 768
    // window gives: (1024 - 200) / 2 and (768 - 100) / 2.
    auto* dialog = new DialogMenu(nullptr);
    EXPECT_FLOAT_EQ(dialog->x, 412); // centred, raised
    EXPECT_FLOAT_EQ(dialog->y, 334);
    EXPECT_EQ(dialog->zOrder, 2);
    ShowMenu(dialog);
    // The next line takes the last child as the intro, so this must stop the test when no overlay
    // was added.
    ASSERT_EQ(Overlays(dialog), 1);
    auto* intro = static_cast<AnimationWidget*>(dialog->children.back());
    EXPECT_EQ(intro->namedWidgets[L"menu"], dialog);
    EXPECT_TRUE(dialog->removalWatchers.Empty()); // bound by name only, not watched by the overlay
    // One tick past the intro's length, so the tick on which its script ends has run.
    Tick(kIntroTicks + 1);
    EXPECT_EQ(Overlays(dialog), 0);
    EXPECT_TRUE(InTree(dialog)); // the intro's end leaves the popup alone
}

// How a popup without a fade widget leaves: after its outro, or at once.
TEST_F(DialogMenuTest, OutroStates)
{
    // Each setup is applied after the intro has ended and before the first RemoveSelf; only
    // FadeWidget gives the dialog a screen behind it.
    enum class Setup
    {
        Plain,
        Invisible,
        NotDrawingItself,
        NoOutroScript,
        RemovedTwice,
        FadeWidget,
    };
    // outroPlays says whether RemoveSelf starts an outro overlay; inTreeAfterRemove says whether
    // the dialog is still in the tree right after all the removals of the case, waiting for that
    // outro.
    const struct
    {
        const char* name;
        Setup setup;
        bool outroPlays;
        bool inTreeAfterRemove;
    } cases[] = {
        {"plain", Setup::Plain, true, true},
        {"invisible", Setup::Invisible, false, false},
        {"not drawing itself", Setup::NotDrawingItself, false, false},
        {"no outro script", Setup::NoOutroScript, false, false},
        {"second removal during the outro", Setup::RemovedTwice, true, false},
        {"cross-faded", Setup::FadeWidget, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the cross-faded case has a screen to fade with; every other case builds a plain
        // popup.
        Menu* screen = c.setup == Setup::FadeWidget ? ShowScreen() : nullptr;
        auto* dialog = new DialogMenu(screen);
        ShowMenu(dialog);
        // Past both the intro and any fade-in, so the removal meets a popup at rest.
        Tick(kIntroTicks + kFadeTicks + 1);
        if (c.setup == Setup::Invisible)
            dialog->SetVisible(false);
        if (c.setup == Setup::NotDrawingItself)
            dialog->removeFlags |= WIDGETFLAGS_DRAW;
        if (c.setup == Setup::NoOutroScript)
            Script(L"popup_outro", {}); // a script without commands would never end

        dialog->RemoveSelf();
        EXPECT_EQ(dialog->outro != nullptr, c.outroPlays);
        EXPECT_EQ(Overlays(dialog), c.outroPlays ? 1 : 0);
        // The second removal comes while the outro is still playing and must take the dialog out
        // at once.
        if (c.setup == Setup::RemovedTwice)
        {
            EXPECT_TRUE(InTree(dialog));
            EXPECT_FALSE(dialog->pauseWhenInactive); // the outro runs even when not current
            dialog->RemoveSelf();
        }
        EXPECT_EQ(InTree(dialog), c.inTreeAfterRemove);
        if (c.inTreeAfterRemove)
        {
            // The dialog stays for kOutroTicks - 1 ticks and goes on the tick that ends the outro.
            Tick(kOutroTicks - 1);
            EXPECT_TRUE(InTree(dialog));
            Tick(1);
            EXPECT_FALSE(InTree(dialog));
        }
        // However it left, exactly one delete is asked for, including after the double removal.
        EXPECT_EQ(host.deleteRequests[dialog], 1);
        if (screen != nullptr)
            screen->RemoveSelf();
        host.DeleteWidgets();
        // Restores popup_outro as a single pause of kOutroTicks ticks, so cases after
        // NoOutroScript find the usual outro again.
        Script(L"popup_outro", {Cmd(L"pause", {{L"time", std::to_wstring(kOutroTicks)}})});
    }
}

// The cross-fade with the screen behind, tick by tick: the dialog takes the mouse only when
// shown, and the screen draws again before the dialog leaves.
TEST_F(DialogMenuTest, CrossFadeStates)
{
    Menu* screen = ShowScreen();
    auto* button = new ButtonWidget(nullptr);
    // A non-zero hover level, so the check at Show can see it cleared in the screen's picture.
    button->highlight = 0.7;
    screen->AddWidget(button);
    auto* dialog = new DialogMenu(screen);
    // A dialog with a fade widget gets no pop-in animations.
    EXPECT_FALSE(dialog->popupAnimations);
    EXPECT_EQ(dialog->fadeState, DialogMenu::kShown); // requested, not started
    // The probe spans 10 to 60 across and 10 to 30 down inside the dialog, so the hit test at 20,
    // 20 from the dialog's corner lands on it whenever the dialog takes the mouse.
    auto* probe = new Probe("dialog-button", nullptr);
    probe->Resize(10, 10, 50, 20);
    dialog->AddWidget(probe);
    bool screenDrewBeforeRemoval = false;
    // Runs at the moment the dialog is removed, to catch whether the screen already draws then
    // rather than only afterwards.
    menus->onRemoveDialog = [&](Widget* w)
    {
        if (w == dialog)
            screenDrewBeforeRemoval = Draws(screen);
    };

    enum class Step
    {
        Show,
        Tick,
        Close,
    };
    // Each row is the state after its step and its ticks. The fade-in ends on tick kFadeTicks + 1:
    // kFadeTicks - 1 ticks are still fading, 2 more show the dialog. The fade-out takes the same
    // count, and the second close does not restart it. The dialog keeps the mouse throughout the
    // fade-out.
    const struct
    {
        Step step;
        int ticks;
        int fadeState;
        bool dialogDraws, dialogTakesMouse, screenDraws, picturesShown, inTree;
    } rows[] = {
        {Step::Show, 0, DialogMenu::kFadingIn, false, false, false, true, true},
        {Step::Tick, kFadeTicks - 1, DialogMenu::kFadingIn, false, false, false, true, true},
        {Step::Tick, 2, DialogMenu::kShown, true, true, false, false, true},
        {Step::Tick, 10, DialogMenu::kShown, true, true, false, false, true},
        {Step::Close, 0, DialogMenu::kFadingOut, false, true, false, true, true},
        {Step::Close, 0, DialogMenu::kFadingOut, false, true, false, true, true}, // a second close waits
        {Step::Tick, kFadeTicks - 1, DialogMenu::kFadingOut, false, true, false, true, true},
        {Step::Tick, 2, DialogMenu::kFadingOut, false, true, true, true, false},
    };
    int row = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE("row " + std::to_string(row++));
        if (r.step == Step::Show)
            ShowMenu(dialog);
        else if (r.step == Step::Close)
            dialog->HandleAction(L"close", L"", 0);
        Tick(r.ticks);
        EXPECT_EQ(dialog->fadeState, r.fadeState);
        EXPECT_EQ(Draws(dialog), r.dialogDraws);
        EXPECT_EQ(TakesMouse(dialog), r.dialogTakesMouse);
        EXPECT_EQ(Draws(screen), r.screenDraws);
        // The screen's picture must still exist on every row, even after the dialog has left the
        // tree.
        ASSERT_NE(dialog->fadeSnapshot, nullptr);
        EXPECT_EQ(dialog->fadeSnapshot->visible != 0, r.picturesShown);
        EXPECT_EQ(InTree(dialog), r.inTree);
        // The hit test only means something while the dialog is in the tree.
        if (r.inTree)
        {
            float lx = 0, ly = 0;
            const Widget* hit = manager->GetWidgetAt(412 + 20, 334 + 20, &lx, &ly);
            EXPECT_EQ(hit == probe, r.dialogTakesMouse);
        }
        if (r.step == Step::Show)
        {
            EXPECT_EQ(button->highlight, 0); // the picture of the screen shows no hover
            EXPECT_EQ(Overlays(dialog), 0);  // no pop-in
            // The screen's picture stands at the window's origin, the dialog's where the dialog is.
            EXPECT_FLOAT_EQ(dialog->fadeSnapshot->x, -412);
            EXPECT_FLOAT_EQ(dialog->fadeSnapshot->y, -334);
            EXPECT_FLOAT_EQ(dialog->dialogSnapshot->x, 412);
            EXPECT_EQ(dialog->dialogSnapshot->parent, dialog->fadeSnapshot);
            EXPECT_NE(dialog->fadeSnapshot->addFlags & WIDGETFLAGS_OFFSCREEN, 0u);
            // The fade starts all screen picture and no dialog picture.
            EXPECT_FLOAT_EQ(dialog->fadeSnapshot->opacity, 1.0f);
            EXPECT_FLOAT_EQ(dialog->dialogSnapshot->opacity, 0.0f);
            ASSERT_NE(dialog->fadeSnapshot->image, nullptr);
            // The screen's picture covers the whole 1024-wide window, the dialog's only its
            // 200-wide box.
            EXPECT_EQ(dialog->fadeSnapshot->image->mWidth, 1024);
            EXPECT_EQ(dialog->dialogSnapshot->image->mWidth, 200);
        }
    }
    EXPECT_TRUE(screenDrewBeforeRemoval);
    EXPECT_TRUE(InTree(screen));
}

// Drawn on the software device: each picture stands where its widget stands, and the two blend
// through their own layer.
TEST_F(DialogMenuTest, CrossFadePicturesBlendWhereTheirWidgetsStand)
{
    // A window of 1024 by 768 for the software device, matching the screen image drawn into.
    struct WindowDevice : D3DHost
    {
        int GetWidth() const override { return 1024; }
        int GetHeight() const override { return 768; }
    } deviceHost;
    D3DInterface device{&deviceHost};
    ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
    Image screenImage;
    // The target the manager draws into, cleared to zero so every pixel read back was drawn this
    // frame.
    screenImage.SetBits(std::vector<uint32_t>(1024 * 768, 0).data(), 1024, 768, true);
    manager->screenImage = &screenImage;
    // The dialog is filled with 0xC8 (200) in its low byte, the background with 200 in its third
    // byte, so the two pictures can be told apart in each pixel.
    dialogImage.SetBits(std::vector<uint32_t>(200 * 100, 0xFF0000C8u).data(), 200, 100, false);
    Image background;
    background.SetBits(std::vector<uint32_t>(1024 * 768, 0xFFC80000u).data(), 1024, 768, false);
    auto* screen = new Menu(&background, false, false);
    ShowMenu(screen);
    auto* dialog = new DialogMenu(screen);
    ShowMenu(dialog);
    // Marks everything dirty so each read comes from a full redraw; pixels are read row by row
    // with a stride of 1024.
    auto pixel = [&](int px, int py)
    {
        manager->MarkAllDirty();
        manager->DrawScreen();
        return screenImage.GetBits()[py * 1024 + px];
    };
    // The first point is the dialog's centre, 100 and 50 into its box; the second lies outside it.
    const int inX = 412 + 100, inY = 334 + 50, outX = 100, outY = 100;

    EXPECT_EQ(pixel(inX, inY), 0xFFC80000u); // the screen's picture, the dialog's still clear
    EXPECT_EQ(pixel(outX, outY), 0xFFC80000u);
    Tick(kFadeTicks / 2);
    // Halfway through the fade each picture adds half of its 200, about 100 in each channel, with
    // full alpha.
    const uint32_t half = pixel(inX, inY); // half of each, added
    EXPECT_EQ(half >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 255), 100, 2);
    EXPECT_NEAR(static_cast<int>(half & 255), 100, 2);
    Tick(kFadeTicks);
    EXPECT_EQ(pixel(inX, inY), 0xFF0000C8u); // the dialog itself
    dialog->Close();
    Tick(kFadeTicks + 1);
    EXPECT_FALSE(InTree(dialog));
    EXPECT_EQ(pixel(inX, inY), 0xFFC80000u); // the screen itself again
    // The manager must not keep pointing at this local image once the test ends.
    manager->screenImage = nullptr;
    Graphics::PurgeLayerImages();
}

// However a cross-faded dialog leaves the tree, the screen behind draws itself again.
TEST_F(DialogMenuTest, EveryRemovalShowsTheScreenBehindAgain)
{
    enum class Path
    {
        RemoveSelf,
        ApplicationRemoval,
        ContainerRemoval,
        CloseAll,
    };
    const struct
    {
        const char* name;
        Path path;
        // A tick count of 2 lies inside the fade-in as well.
        int ticksBefore; // 0: during the fade-in; 10: shown
        bool closeFirst; // during the fade-out
    } cases[] = {
        {"removed during the fade-in", Path::RemoveSelf, 0, false},
        {"removed while shown", Path::RemoveSelf, 10, false},
        {"removed during the fade-out", Path::RemoveSelf, 10, true},
        {"removed by the application", Path::ApplicationRemoval, 10, false},
        {"taken out of its container", Path::ContainerRemoval, 2, false},
        {"closed with all menus", Path::CloseAll, 10, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh screen for each case, since most paths leave it out of the tree.
        Menu* screen = ShowScreen();
        auto* dialog = new DialogMenu(screen);
        ShowMenu(dialog);
        Tick(c.ticksBefore);
        if (c.closeFirst)
        {
            dialog->Close();
            Tick(1);
        }
        // Holds in every case, fade-in and fade-out included: the screen is hidden while the
        // cross-fade runs.
        ASSERT_FALSE(Draws(screen));
        if (c.path == Path::RemoveSelf)
            dialog->RemoveSelf();
        else if (c.path == Path::ApplicationRemoval)
            menus->RemoveDialog(dialog);
        else if (c.path == Path::ContainerRemoval)
            manager->RemoveWidget(dialog);
        else
        {
            // Closing marks the menus; the second call takes the closed ones out of the tree.
            menus->CloseAllMenus();
            menus->RemoveClosedMenus();
        }
        EXPECT_FALSE(InTree(dialog));
        // The screen must draw as soon as the dialog is gone, without waiting for a fade.
        EXPECT_TRUE(Draws(screen));
        Tick(kFadeTicks + 1);
        // Some paths may already have taken the screen out, so it is removed only if still there.
        if (InTree(screen))
            screen->RemoveSelf();
        host.DeleteWidgets();
    }
}

TEST_F(DialogMenuTest, TheScreenBehindMayGoFirst)
{
    // The screen the dialog would cross-fade with is removed and deleted before the dialog is
    // shown, or while it is shown: the dialog forgets it, shows and closes without it.
    for (bool shownFirst : {false, true})
    {
        SCOPED_TRACE(shownFirst ? "while shown" : "before shown");
        Menu* screen = ShowScreen();
        auto* dialog = new DialogMenu(screen);
        if (shownFirst)
        {
            ShowMenu(dialog);
            Tick(kFadeTicks + 1);
            ASSERT_FALSE(Draws(screen));
        }
        screen->RemoveSelf();
        // The screen draws again as soon as it leaves the tree, before it is deleted.
        EXPECT_TRUE(Draws(screen)); // whatever takes it next sees it drawing
        host.DeleteWidgets();
        // After the screen is deleted the dialog holds no pointer to it.
        EXPECT_EQ(dialog->fadeWidget, nullptr);
        if (!shownFirst)
            ShowMenu(dialog);
        Tick(kIntroTicks + 1);
        dialog->Close();
        // Two ticks past the fade length, covering a fade-out or an outro.
        Tick(kFadeTicks + 2);
        EXPECT_FALSE(InTree(dialog));
        host.DeleteWidgets();
    }
}

TEST_F(DialogMenuTest, CloseOutsideTheTreeDoesNothing)
{
    Menu* screen = ShowScreen();
    auto* dialog = new DialogMenu(screen);
    ShowMenu(dialog);
    Tick(kFadeTicks + 1);
    // Taking the dialog out of its container already asks once for its deletion.
    manager->RemoveWidget(dialog);
    ASSERT_EQ(host.deleteRequests[dialog], 1);
    // Counted so the checks below can see that Close adds no outro or fade widget.
    const std::size_t children = dialog->children.size();
    dialog->Close();
    dialog->HandleAction(L"close", L"", 0);
    // Closing outside the tree leaves the fade state at kShown instead of starting a fade-out.
    EXPECT_EQ(dialog->fadeState, DialogMenu::kShown);
    EXPECT_EQ(dialog->children.size(), children); // no outro, no fade
    EXPECT_FALSE(InTree(dialog));
    EXPECT_EQ(host.deleteRequests[dialog], 1);
    EXPECT_TRUE(Draws(screen));

    // Without a fade widget: no outro either.
    auto* popup = new DialogMenu(nullptr);
    ShowMenu(popup);
    // Removed while its intro is still playing, so Close below meets a popup outside the tree.
    menus->RemoveDialog(popup);
    const int overlays = Overlays(popup); // the intro, still playing
    popup->Close();
    EXPECT_EQ(popup->outro, nullptr);
    EXPECT_EQ(Overlays(popup), overlays);
    EXPECT_EQ(host.deleteRequests[popup], 1);
}

TEST_F(DialogMenuTest, OtherActionsGoToTheScreenBehind)
{
    // A screen that only records the actions passed to it.
    struct Screen : Menu
    {
        Screen() : Menu(nullptr, false, false) {}
        void HandleAction(const std::wstring& action, const std::wstring&, int) override
        {
            actions.push_back(action);
        }
        std::vector<std::wstring> actions;
    };
    auto* screen = new Screen;
    ShowMenu(screen);
    auto* dialog = new DialogMenu(nullptr);
    // A child of the screen with no fade widget; an action other than close goes to the screen and
    // leaves the dialog in place.
    screen->AddWidget(dialog);
    dialog->HandleAction(L"resume", L"", 0);
    EXPECT_EQ(screen->actions, std::vector<std::wstring>{L"resume"});
    EXPECT_TRUE(InTree(dialog));
}

TEST_F(DialogMenuTest, NoticeMenuOpenedByAScriptEndsItsWaitWhenClosed)
{
    // The notice looks up its title and text as the given key plus _title and _text.
    host.texts = {{L"hint_title", L"Welcome"}, {L"hint_text", L"Drag the guests"}};
    // The set command only runs once the notice's wait is over, which the x of 5 checked later
    // proves.
    Script(L"screen_script", {Cmd(L"notice-menu", {{L"text", L"hint"}}),
                              Cmd(L"set", {{L"id", L"self"}, {L"property", L"x"}, {L"value", L"5"}})});
    auto* screen = new Menu(nullptr, false, false);
    screen->StartAnimation(L"screen_script");
    ShowMenu(screen);
    // Showing the screen runs the script up to the notice-menu command, which opens the box and
    // waits.
    ASSERT_EQ(screen->waitMode, Animator::kWaitNotice);
    auto* notice = dynamic_cast<NoticeMenu*>(screen->noticeMenu);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(InTree(notice));
    EXPECT_EQ(*notice->FindVariable(L"title"), L"Welcome");
    EXPECT_EQ(*notice->FindVariable(L"text"), L"Drag the guests");
    // With no font given, the notice uses the menu font.
    EXPECT_EQ(*notice->FindVariable(L"text-font"), L"menu");
    EXPECT_EQ(notice->fadeState, DialogMenu::kNoFade);
    EXPECT_FALSE(screen->pauseWhenInactive); // the screen keeps running under the box
    Tick(kIntroTicks + 1);

    notice->HandleAction(L"close", L"", 0); // pops out first
    // The wait lasts through the whole outro and ends only when the box has left the tree.
    Tick(kOutroTicks - 1);
    EXPECT_EQ(screen->waitMode, Animator::kWaitNotice);
    Tick(1);
    EXPECT_FALSE(InTree(notice));
    EXPECT_EQ(screen->waitMode, Animator::kRunning);
    EXPECT_FLOAT_EQ(screen->x, 5);
    // The screen pauses when inactive again once the box is gone.
    EXPECT_TRUE(screen->pauseWhenInactive);
}

TEST(NoticeMenuVariables, MissingTextsAreEmptyAndTheFontIsKept)
{
    TestHost host;
    // The host is set for the inner block, so the notice is destroyed while it is still there.
    SetWidgetHost(&host);
    {
        // A key with no texts behind it, and a font given in place of the default.
        NoticeMenu notice(L"absent", nullptr, L"small");
        EXPECT_EQ(*notice.FindVariable(L"title"), L"");
        EXPECT_EQ(*notice.FindVariable(L"text"), L"");
        EXPECT_EQ(*notice.FindVariable(L"text-font"), L"small");
    }
    SetWidgetHost(nullptr);
}

TEST(NoticeMenuScriptWord, WithoutTheApplicationTheScriptGoesOn)
{
    // Without a menu host to open the box, notice-menu is passed over and the script goes on to
    // its pause.
    Script(L"lonely", {Cmd(L"notice-menu", {{L"text", L"hint"}}), Cmd(L"pause", {{L"time", L"9"}})});
    TestHost host;
    SetWidgetHost(&host);
    WidgetManager manager(&host);
    auto* widget = new AnimationWidget(L"lonely", 0, 0, false);
    manager.AddWidget(widget);
    EXPECT_EQ(widget->noticeMenu, nullptr);
    EXPECT_EQ(widget->waitMode, Animator::kWaitTimer);
    manager.RemoveWidget(widget);
    host.DeleteWidgets();
    SetWidgetHost(nullptr);
    // Removes the lonely script, so it does not stay behind for later tests.
    AnimationTable::Clear();
}

TEST_F(DialogMenuTest, AWrappedMenuWithoutAShowWidgetIsShownAsItIs)
{
    // The test host wraps nothing: the menu must still reach the screen instead of being dropped.
    auto* menu = new Menu(nullptr, false, false);
    // Asks for wrapping, which the test host does not do.
    menu->wrap = true;
    ShowMenu(menu);
    EXPECT_TRUE(InTree(menu));
    menus->RemoveDialog(menu);
}

} // namespace
