/*
 * Tests how the application takes window messages: how the input queue accepts or refuses them,
 * and what widgets receive once the queue is drained. Each InputRecord holds a window, a message
 * and two parameters. MainWindowProc only queues a record, and ProcessQueuedInput handles queued
 * records until it returns false. The tests cover click codes, wheel notches, typed characters,
 * closing, focus and minimise muting, Alt+Enter mode switches, debug keys and the clipboard's text
 * conversions.
 */
#include "AppTestSupport.h"

#include "framework/app/InputQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"

using namespace platform;

TEST(InputQueue, CoalescingRules)
{
    struct Case
    {
        std::vector<uint32_t> queued;
        uint32_t next;
        bool accepted;
    };
    // In these cases a timer is refused directly behind another timer but accepted once a mouse
    // move follows it. Nothing is accepted after a close. A display or setting change is refused
    // while either kind is already queued, even with a key between them. Mouse moves are not
    // merged.
    const Case cases[] = {
        {{}, WM_TIMER, true},
        {{WM_TIMER}, WM_TIMER, false},
        {{WM_TIMER, WM_MOUSEMOVE}, WM_TIMER, true},
        {{WM_CLOSE}, WM_KEYDOWN, false},
        {{WM_CLOSE}, WM_CLOSE, false},
        {{WM_KEYDOWN, WM_CLOSE}, WM_TIMER, false},
        {{WM_SETTINGCHANGE, WM_KEYDOWN}, WM_DISPLAYCHANGE, false},
        {{WM_DISPLAYCHANGE}, WM_SETTINGCHANGE, false},
        {{WM_KEYDOWN}, WM_DISPLAYCHANGE, true},
        {{WM_MOUSEMOVE}, WM_MOUSEMOVE, true},
    };
    for (const Case& c : cases)
    {
        InputQueue queue;
        // Every prefix message must be accepted, so only the final Append exercises the rule.
        for (uint32_t m : c.queued)
            ASSERT_TRUE(queue.Append({WINDOW_MAIN, m, 0, 0}));
        EXPECT_EQ(queue.Append({WINDOW_MAIN, c.next, 0, 0}), c.accepted) << std::hex << c.next;
        // A refused Append must leave the existing entries in place: the size grows by exactly one
        // or not at all.
        EXPECT_EQ(queue.Size(), c.queued.size() + (c.accepted ? 1 : 0));
    }
}

namespace
{
struct Recorder : Widget
{
    void MouseDownClickCount(int, int, int clickCount) override { downs.push_back(clickCount); }
    void MouseUpClickCount(int, int, int clickCount) override { ups.push_back(clickCount); }
    void MouseWheel(int delta) override { wheels.push_back(delta); }
    void KeyChar(int ch) override { chars.push_back(ch); }
    // Accepting focus lets SetFocus make this widget the one that receives the WM_CHAR.
    bool WantsFocus() override { return true; }
    std::vector<int> downs, ups, wheels, chars;
};
} // namespace

TEST_F(AppTest, ClickCodesWheelNotchesAndCharactersReachTheWidgets)
{
    auto* recorder = new Recorder();
    // With deleteWhenRemoved at 0, RemoveWidget leaves the object alone, and the test deletes it
    // itself.
    recorder->deleteWhenRemoved = 0;
    recorder->Resize(0, 0, 1024, 768);
    // Both mouse rectangles cover the whole 1024 x 768 window, so the point 100,100 falls on the
    // recorder.
    app->mWidgetManager->SetMouseRects(Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 768});
    app->mWidgetManager->AddWidget(recorder);
    app->mWidgetManager->SetFocus(recorder);
    const intptr_t at = MakePointParam(100, 100);
    // Expected translation: left down gives 1 and left double-click 2; right down gives -1 and
    // right double-click -2; middle gives 0. Ups carry 1, -1 or 0 even after a double-click. A
    // wheel delta of 120 is one notch, so -240 gives -2.
    const InputRecord records[] = {
        {WINDOW_MAIN, WM_LBUTTONDOWN, 1, at},
        {WINDOW_MAIN, WM_LBUTTONUP, 0, at},
        {WINDOW_MAIN, WM_LBUTTONDBLCLK, 1, at},
        {WINDOW_MAIN, WM_LBUTTONUP, 0, at},
        {WINDOW_MAIN, WM_RBUTTONDOWN, 2, at},
        {WINDOW_MAIN, WM_RBUTTONUP, 0, at},
        {WINDOW_MAIN, WM_RBUTTONDBLCLK, 2, at},
        {WINDOW_MAIN, WM_RBUTTONUP, 0, at},
        {WINDOW_MAIN, WM_MBUTTONDOWN, 0x10, at},
        {WINDOW_MAIN, WM_MBUTTONUP, 0, at},
        {WINDOW_MAIN, WM_MOUSEWHEEL, MakeWheelParam(120), 0},
        {WINDOW_MAIN, WM_MOUSEWHEEL, MakeWheelParam(-240), 0},
        {WINDOW_MAIN, WM_CHAR, 'x', 0},
    };
    for (const InputRecord& r : records)
        app->MainWindowProc(r);
    while (app->ProcessQueuedInput())
    {
    }
    EXPECT_EQ(recorder->downs, (std::vector<int>{1, 2, -1, -2, 0}));
    EXPECT_EQ(recorder->ups, (std::vector<int>{1, 1, -1, -1, 0}));
    EXPECT_EQ(recorder->wheels, (std::vector<int>{1, -2}));
    EXPECT_EQ(recorder->chars, (std::vector<int>{'x'}));
    app->mWidgetManager->RemoveWidget(recorder);
    delete recorder;
}

TEST_F(AppTest, CloseShutsDownAndNothingIsQueuedBehindIt)
{
    // The key down behind the close is refused, so the queue holds only the close.
    app->MainWindowProc({WINDOW_MAIN, WM_CLOSE, 0, 0});
    app->MainWindowProc({WINDOW_MAIN, WM_KEYDOWN, 'A', 0});
    EXPECT_EQ(app->mInputQueue.Size(), 1u);
    EXPECT_FALSE(app->ProcessQueuedInput());
    EXPECT_TRUE(app->mShutdown);
    EXPECT_TRUE(app->mClosing);
}

TEST_F(AppTest, FocusChangesUndoOnlyTheirOwnMute)
{
    // A mute saved by the user survives the first focus gain after start-up.
    app->mSound.muteCount = 1;
    app->mHasFocus = false;
    app->mActive = false;
    app->MainWindowProc({WINDOW_MAIN, WM_ACTIVATEAPP, 1, 0});
    app->ProcessQueuedInput();
    EXPECT_TRUE(app->IsMuted());
    // Losing and regaining the focus mutes and unmutes automatically, the user's mute stays.
    app->MainWindowProc({WINDOW_MAIN, WM_ACTIVATEAPP, 0, 0});
    app->ProcessQueuedInput();
    // Deactivation adds one automatic mute on top of the user's, and reactivation removes only
    // that one.
    EXPECT_EQ(app->mSound.muteCount, 2);
    EXPECT_EQ(app->mSound.autoMuteCount, 1);
    app->MainWindowProc({WINDOW_MAIN, WM_ACTIVATEAPP, 1, 0});
    app->ProcessQueuedInput();
    EXPECT_EQ(app->mSound.muteCount, 1);
    EXPECT_EQ(app->mSound.autoMuteCount, 0);
    // Minimising mutes; restoring unmutes.
    app->mSound.muteCount = 0;
    app->MainWindowProc({WINDOW_MAIN, WM_SIZE, SIZE_MINIMIZED, 0});
    app->ProcessQueuedInput();
    EXPECT_TRUE(app->IsMuted());
    app->MainWindowProc({WINDOW_MAIN, WM_SIZE, SIZE_RESTORED, 0});
    app->ProcessQueuedInput();
    EXPECT_FALSE(app->IsMuted());
}

TEST_F(AppTest, LosingTheFocusEndsADragWithAMouseUp)
{
    Recorder recorder;
    // Required here because the recorder lives on the stack.
    recorder.deleteWhenRemoved = 0;
    recorder.Resize(0, 0, 1024, 768);
    app->mWidgetManager->SetMouseRects(Rect{0, 0, 1024, 768}, Rect{0, 0, 1024, 768});
    app->mWidgetManager->AddWidget(&recorder);
    app->mActive = true;
    app->mHasFocus = true;
    app->MainWindowProc({WINDOW_MAIN, WM_LBUTTONDOWN, 1, MakePointParam(100, 100)});
    app->MainWindowProc({WINDOW_MAIN, WM_MOUSEMOVE, 1, MakePointParam(120, 110)});
    // The app is deactivated while the left button is still down from the press at 100,100.
    app->MainWindowProc({WINDOW_MAIN, WM_ACTIVATEAPP, 0, 0});
    while (app->ProcessQueuedInput())
    {
    }
    EXPECT_EQ(recorder.downs, (std::vector<int>{1}));
    EXPECT_EQ(recorder.ups, (std::vector<int>{1})) << "the drag ends where the focus went";
    EXPECT_EQ(recorder.isDown, 0);
    EXPECT_EQ(app->mWidgetManager->downButtons, 0u);
    app->mWidgetManager->RemoveWidget(&recorder);
}

namespace
{
// Records the screen-mode switches it is asked for instead of making a window.
class ModeSwitchApp : public TestApp
{
  public:
    void SwitchScreenMode(bool windowed, bool) override
    {
        switches.push_back(windowed);
        // Updating the window state makes the next Alt+Enter toggle back to windowed.
        mWindow.windowed = windowed;
    }
    std::vector<bool> switches;
};
} // namespace

TEST_F(AppTest, AltEnterSwitchesTheScreenModeAndForgetsTheHeldKeys)
{
    app.reset(); // one application at a time: it is the process's
    auto switching = std::make_unique<ModeSwitchApp>();
    ModeSwitchApp* modes = switching.get();
    app = std::move(switching);
    // The replacement app is told that the test thread is its main thread.
    app->mMainThreadId = std::this_thread::get_id();
    app->mWindow.windowed = true;
    // Ctrl, Shift and A are held, and Alt arrives as a system key down, as the window system sends
    // it.
    for (const InputRecord& r :
         {InputRecord{WINDOW_MAIN, WM_KEYDOWN, VK_CONTROL, 0},
          InputRecord{WINDOW_MAIN, WM_KEYDOWN, VK_SHIFT, 0}, InputRecord{WINDOW_MAIN, WM_KEYDOWN, 'A', 0},
          InputRecord{WINDOW_MAIN, WM_SYSKEYDOWN, VK_MENU, 0}})
        app->MainWindowProc(r);
    while (app->ProcessQueuedInput())
    {
    }
    ASSERT_TRUE(app->mWidgetManager->IsKeyDown(VK_SHIFT));
    ASSERT_TRUE(app->mCtrlDown && app->mAltDown);

    // Enter with Alt held asks for the other mode: windowed true becomes false.
    app->MainWindowProc({WINDOW_MAIN, WM_SYSKEYDOWN, VK_RETURN, 0});
    app->ProcessQueuedInput();
    EXPECT_EQ(modes->switches, (std::vector<bool>{false}));
    // The keys' releases go to the old window: none may stay held in the new one.
    for (int key = 0; key < 255; ++key)
        EXPECT_FALSE(app->mWidgetManager->IsKeyDown(key)) << key;
    EXPECT_FALSE(app->mCtrlDown);
    EXPECT_FALSE(app->mAltDown);

    app->MainWindowProc({WINDOW_MAIN, WM_SYSKEYDOWN, VK_RETURN, 0});
    app->ProcessQueuedInput();
    EXPECT_EQ(modes->switches, (std::vector<bool>{false, true}));
    // A full-screen mode that failed leaves the game windowed: Alt+Enter switches nothing.
    app->mWindow.fullscreenFailed = true;
    app->MainWindowProc({WINDOW_MAIN, WM_SYSKEYDOWN, VK_RETURN, 0});
    app->ProcessQueuedInput();
    EXPECT_EQ(modes->switches.size(), 2u);
}

TEST_F(AppTest, AltEnterIsNotDeliveredAndCtrlAltDTogglesDebugKeys)
{
    // Alt+Enter is still consumed, so Enter is never reported as held.
    app->mWindow.windowedImpossible = true; // no mode switch without a window
    app->MainWindowProc({WINDOW_MAIN, WM_SYSKEYDOWN, VK_RETURN, 0});
    app->ProcessQueuedInput();
    EXPECT_FALSE(app->mWidgetManager->IsKeyDown(VK_RETURN));
    // Ctrl+Alt+D sent as plain key downs turns the debug keys on.
    for (uintptr_t key : {uintptr_t(VK_CONTROL), uintptr_t(VK_MENU), uintptr_t('D')})
        app->MainWindowProc({WINDOW_MAIN, WM_KEYDOWN, key, 0});
    while (app->ProcessQueuedInput())
    {
    }
    EXPECT_TRUE(app->mDebugKeysEnabled);
    // F10 with Ctrl: slow motion and back.
    app->MainWindowProc({WINDOW_MAIN, WM_KEYDOWN, VK_F1 + 9, 0});
    app->ProcessQueuedInput();
    EXPECT_EQ(app->mTiming.updateMultiplier, 0.25);
    app->MainWindowProc({WINDOW_MAIN, WM_KEYDOWN, VK_F1 + 9, 0});
    app->ProcessQueuedInput();
    EXPECT_EQ(app->mTiming.updateMultiplier, 1.0);
}

TEST_F(AppTest, TheWidgetHostClipboardCarriesWideTextAndAHeadlessRunHasNoSystemCaret)
{
    app->SetClipboardText(L"caf\u00e9 \u20ac1");
    EXPECT_EQ(app->GetClipboardText(), L"caf\u00e9 \u20ac1");
    EXPECT_EQ(app->PasteTextFromClipboard(), "caf\xe9 ?1") << "the narrow paste reads Latin-1";
    app->CopyTextToClipboard("na\xefve");
    EXPECT_EQ(app->GetClipboardText(), L"na\u00efve");
    EXPECT_FALSE(app->HasSystemCaret());
}

TEST_F(AppTest, ClipboardCarriesLatin1TextAsUtf8)
{
    app->CopyTextToClipboard("caf\xe9 \xbd");
    // Each Latin-1 byte above 0x7F becomes two UTF-8 bytes on the system clipboard: 0xE9 gives C3
    // A9 and 0xBD gives C2 BD.
    EXPECT_EQ(platform::GetClipboardText(), "caf\xc3\xa9 \xc2\xbd");
    EXPECT_EQ(app->PasteTextFromClipboard(), "caf\xe9 \xbd");
    // Pasted text beyond Latin-1 narrows to '?'; a broken sequence does not swallow what follows.
    platform::SetClipboardText("\xe2\x82\xac 5 \x80x");
    // The three-byte sequence decodes above Latin-1 and gives one '?'. The lone 0x80 gives another
    // '?', and the 'x' after it is kept.
    EXPECT_EQ(app->PasteTextFromClipboard(), "? 5 ?x");
}
