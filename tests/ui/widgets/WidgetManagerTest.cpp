/*
 * Exercises the widget manager's pointer routing, capture, keyboard and window focus, base modal
 * stack, click listeners, cursor, pointer remapping and drawing. Each test drives a manager built
 * by the WidgetTreeTest fixture and compares the event strings its probe widgets log. TakeEvents
 * drains that log, and Only or Without often filter it so that just the events of interest are
 * compared. Several tests also read manager fields afterwards, such as downButtons and
 * lastDownWidget, to show that no capture state is left behind.
 */
#include "tests/ui/WidgetTestSupport.h"

#include "ui/widgets/ClickListener.h"

namespace
{

using Events = std::vector<std::string>;

// Keeps, in order, the events that do not contain word as a substring. For example, " b" drops "F
// down 5,5 b1 c1" but keeps "F char 98".
Events Without(const Events& events, const std::string& word)
{
    Events out;
    for (const std::string& e : events)
        if (e.find(word) == std::string::npos)
            out.push_back(e);
    return out;
}

// Keeps, in order, only the events that contain word as a substring.
Events Only(const Events& events, const std::string& word)
{
    Events out;
    for (const std::string& e : events)
        if (e.find(word) != std::string::npos)
            out.push_back(e);
    return out;
}

// The sign of clickCount picks the button and its magnitude the count. 1 and 2 give b0, -1 and -2
// give b1, and 0 gives b2 with count 1, as the table rows show.
TEST_F(WidgetTreeTest, ClickCodesReachTheWidgetAsButtonsAndCounts)
{
    Add(manager.get(), "W", 0, 0, 100, 100);
    const struct
    {
        int clickCount;
        const char* down;
        const char* up;
    } cases[] = {
        {1, "b0 c1", "b0 c1"},  {2, "b0 c2", "b0 c2"}, {-1, "b1 c1", "b1 c1"},
        {-2, "b1 c2", "b1 c2"}, {0, "b2 c1", "b2 c1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clickCount);
        manager->MouseDown(10, 20, c.clickCount);
        manager->MouseUp(10, 20, c.clickCount);
        // The up ends in "over" because the pointer is still inside W when the button is released.
        EXPECT_EQ(Only(TakeEvents(), " 10,20 "), (Events{std::string("W down 10,20 ") + c.down,
                                                         std::string("W up 10,20 ") + c.up + " over"}));
        // After each press and release, no button is held and nothing is captured, so the next row
        // starts clean.
        EXPECT_EQ(manager->downButtons, 0u);
        EXPECT_EQ(manager->lastDownWidget, nullptr);
    }
}

// One scripted input for CaptureTable. Fields an op does not use stay zero.
struct Step
{
    char op; // m move, g drag, d down, u up, l window focus lost, x pointer left the window
    int x = 0, y = 0, clickCount = 0;
};

// A labelled script of steps and the complete event log it must produce.
struct CaptureCase
{
    const char* label;
    std::vector<Step> steps;
    Events expected;
};

// B covers 0..100 and O covers 200..300. A held button keeps B receiving drags and its up even
// when the pointer is over O. Hover passes to O only once every button is up, and "over" marks an
// up that happens inside B. A press on empty space captures nothing. A window focus loss forces
// the release at once, so the later up reaches nobody.
TEST_F(WidgetTreeTest, CaptureTable)
{
    const CaptureCase cases[] = {
        {"press, drag off, release",
         {{'m', 50, 50}, {'d', 50, 50, 1}, {'m', 250, 50}, {'u', 250, 50, 1}},
         {"B enter", "B move 50,50", "B down 50,50 b0 c1", "B leave", "B drag 250,50", "B up 250,50 b0 c1",
          "O enter", "O move 50,50"}},
        {"drag off and back, release over",
         {{'m', 50, 50}, {'d', 50, 50, 1}, {'m', 250, 50}, {'m', 60, 50}, {'u', 60, 50, 1}},
         {"B enter", "B move 50,50", "B down 50,50 b0 c1", "B leave", "B drag 250,50", "B enter",
          "B drag 60,50", "B up 60,50 b0 c1 over"}},
        {"right press while left held",
         {{'m', 50, 50},
          {'d', 50, 50, 1},
          {'m', 250, 50},
          {'d', 250, 50, -1},
          {'u', 250, 50, 1},
          {'m', 260, 50},
          {'u', 260, 50, -1}},
         {"B enter", "B move 50,50", "B down 50,50 b0 c1", "B leave", "B drag 250,50", "B down 250,50 b1 c1",
          "B up 250,50 b0 c1", "B drag 260,50", "B up 260,50 b1 c1", "O enter", "O move 60,50"}},
        {"release after the window lost the focus",
         {{'m', 50, 50}, {'d', 50, 50, 1}, {'l'}, {'u', 50, 50, 1}},
         {"B enter", "B move 50,50", "B down 50,50 b0 c1", "B up 50,50 b0 c1 over"}},
        {"press on nothing, drag over a widget",
         {{'m', 150, 50}, {'d', 150, 50, 1}, {'m', 50, 50}, {'u', 50, 50, 1}},
         {"B enter", "B move 50,50"}},
        {"pointer leaves the window", {{'m', 50, 50}, {'x'}}, {"B enter", "B move 50,50", "B leave"}},
        {"a drag with no button held is a move",
         {{'g', 50, 50}, {'d', 50, 50, 1}, {'g', 250, 50}, {'u', 250, 50, 1}, {'g', 50, 50}},
         {"B enter", "B move 50,50", "B down 50,50 b0 c1", "B leave", "B drag 250,50", "B up 250,50 b0 c1",
          "O enter", "O move 50,50", "O leave", "B enter", "B move 50,50"}},
    };
    for (const CaptureCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh manager per case keeps hover and capture from leaking between cases. Only the
        // fixture's host is shared.
        WidgetManager m(&host);
        Probe* b = Add(&m, "B", 0, 0, 100, 100);
        Add(&m, "O", 200, 0, 100, 100);
        // Drops the events caused by adding the two widgets.
        TakeEvents();
        for (const Step& s : c.steps)
        {
            switch (s.op)
            {
            case 'm':
                m.MouseMove(s.x, s.y);
                break;
            case 'd':
                m.MouseDown(s.x, s.y, s.clickCount);
                break;
            case 'u':
                m.MouseUp(s.x, s.y, s.clickCount);
                break;
            // LostFocus is paired with CancelCapture, and the expected log shows that this pair
            // delivers B's up with "over".
            case 'l':
                m.LostFocus();
                m.CancelCapture();
                break;
            case 'x':
                m.MouseExit();
                break;
            case 'g':
                m.MouseDrag(s.x, s.y);
                break;
            }
        }
        EXPECT_EQ(TakeEvents(), c.expected);
        // Every scenario must end with no held buttons, no captured widget and B not marked down.
        EXPECT_EQ(m.downButtons, 0u);
        EXPECT_EQ(m.lastDownWidget, nullptr);
        EXPECT_EQ(b->isDown, 0);
    }
}

// B sits at 10,10 inside P at 100,100. Window point 120,120 therefore reaches B as 120 - 100 - 10
// = 10, and 130,125 as 20,15.
TEST_F(WidgetTreeTest, NestedWidgetsGetPointsInTheirOwnCoordinates)
{
    Probe* box = Add(manager.get(), "P", 100, 100, 200, 200);
    Add(box, "B", 10, 10, 50, 50);
    manager->MouseMove(120, 120);
    manager->MouseDown(120, 120, 1);
    manager->MouseMove(130, 125);
    manager->MouseUp(130, 125, 1);
    manager->MouseDown(130, 125, -1);
    manager->CancelCapture(); // a forced release at the last pointer position
    EXPECT_EQ(TakeEvents(), (Events{"B enter", "B move 10,10", "B down 10,10 b0 c1", "B drag 20,15",
                                    "B up 20,15 b0 c1 over", "B down 20,15 b1 c1", "B up 20,15 b1 c1 over"}));
}

// Key presses stored in the key table are released by LostFocus, which logs shift's keyup before
// A's. Codes 300 and -5 are logged on press but get no keyup. The right button pressed before the
// focus loss is cleared from actualDownButtons.
TEST_F(WidgetTreeTest, KeysCharactersAndWindowFocus)
{
    Probe* f = Add(manager.get(), "F", 0, 0, 100, 100);
    f->wantsFocus = 1;
    manager->MouseDown(5, 5, 1);
    manager->MouseUp(5, 5, 1);
    TakeEvents();
    manager->KeyDown('A');
    manager->KeyDown(KEYCODE_SHIFT);
    manager->KeyChar('a');
    manager->KeyDown(300); // beyond the key table: passed on, not stored
    manager->KeyDown(-5);
    manager->MouseDown(5, 5, -1);
    manager->LostFocus();
    EXPECT_FALSE(manager->IsKeyDown('A'));
    EXPECT_FALSE(manager->IsKeyDown(KEYCODE_SHIFT));
    EXPECT_EQ(manager->actualDownButtons, 0u);
    manager->KeyChar('b'); // the focus widget keeps the keyboard focus of the tree
    // Two GotFocus calls yield a single gotfocus in the log below.
    manager->GotFocus();
    manager->GotFocus();
    // Without " b" removes the right-button down and up, whose text carries " b1".
    EXPECT_EQ(Without(TakeEvents(), " b"),
              (Events{"F keydown 65", "F keydown 16", "F char 97", "F keydown 300", "F keydown -5",
                      "F keyup 16", "F keyup 65", "F lostfocus", "F char 98", "F gotfocus"}));
}

// Tab moves the focus to the focus widget's tabNext, and shift+Tab moves it to tabPrev. hasFocus
// follows focusWidget.
TEST_F(WidgetTreeTest, TabAndShiftTabMoveTheFocus)
{
    Probe* a = Add(manager.get(), "a", 0, 0, 10, 10);
    Probe* next = Add(manager.get(), "n", 0, 0, 10, 10);
    Probe* prev = Add(manager.get(), "p", 0, 0, 10, 10);
    a->tabNext = next;
    a->tabPrev = prev;
    manager->SetFocus(a);
    manager->KeyDown(KEYCODE_TAB);
    EXPECT_EQ(manager->focusWidget, next);
    // Shift is never released, so the next Tab goes backwards.
    manager->SetFocus(a);
    manager->KeyDown(KEYCODE_SHIFT);
    manager->KeyDown(KEYCODE_TAB);
    EXPECT_EQ(manager->focusWidget, prev);
    EXPECT_TRUE(prev->hasFocus);
    EXPECT_FALSE(a->hasFocus);
}

// Adding a base modal takes hover and focus from W, and clicks below the dialog reach nothing.
// Pushing d2 records the current focus f1 in a stack entry, and removing d2 gives that focus back.
// This produces the gotfocus, lostfocus, gotfocus sequence and leaves d1 modal again.
TEST_F(WidgetTreeTest, BaseModalStackMasksAndRestores)
{
    Probe* w = Add(manager.get(), "W", 0, 0, 100, 100);
    w->wantsFocus = 1;
    manager->MouseDown(50, 50, 1);
    manager->MouseUp(50, 50, 1);
    TakeEvents();

    Probe* d1 = Add(manager.get(), "D", 200, 0, 100, 100);
    Probe* f1 = Add(d1, "F", 0, 0, 10, 10);
    manager->AddBaseModal(d1);
    EXPECT_EQ(TakeEvents(), (Events{"W leave", "W lostfocus"}));
    manager->MouseDown(50, 50, 1); // below the dialog: reaches nothing
    manager->MouseUp(50, 50, 1);
    EXPECT_EQ(TakeEvents(), Events{});

    manager->SetFocus(f1);
    Probe* d2 = Add(manager.get(), "E", 400, 0, 100, 100);
    manager->AddBaseModal(d2);
    // The stack entry records f1, the widget focused when d2 became modal.
    EXPECT_EQ(manager->baseModalStack.front().savedFocus, f1);
    manager->RemoveBaseModal(d2);
    d2->RemoveSelf();
    EXPECT_EQ(Only(TakeEvents(), "focus"), (Events{"F gotfocus", "F lostfocus", "F gotfocus"}));
    EXPECT_EQ(manager->focusWidget, f1);
    EXPECT_EQ(manager->baseModalWidget, d1);
    EXPECT_EQ(manager->belowModalRemove, manager->defaultBelowModalRemove);

    // An entry deeper in the stack only leaves it.
    Probe* d3 = Add(manager.get(), "G", 600, 0, 10, 10);
    manager->AddBaseModal(d3);
    // d1 is not the top entry, so removing it shrinks the stack without changing the modal widget.
    manager->RemoveBaseModal(d1);
    ASSERT_EQ(manager->baseModalStack.size(), 1u);
    EXPECT_EQ(manager->baseModalWidget, d3);
    // Disabling the modal widget keeps it modal.
    d3->SetDisabled(true);
    EXPECT_EQ(manager->baseModalWidget, d3);
}

// Logs each before and after callback under its own name into the shared event list. onBefore lets
// a test act from inside the callback.
class Listener : public ClickListener
{
  public:
    Listener(const char* listenerName, Events* eventLog) : name(listenerName), log(eventLog) {}
    void MouseDownBefore(int clickCount) override
    {
        log->push_back(name + " before " + std::to_string(clickCount));
        if (onBefore)
            onBefore();
    }
    void MouseDownAfter(int clickCount) override
    {
        log->push_back(name + " after " + std::to_string(clickCount));
    }
    std::string name;
    Events* log;
    std::function<void()> onBefore;
};

// A listener registered twice is still called once per press. L2, removed from inside L1's
// callback before its turn, never hears the press. Listeners receive the raw clickCount, -2, while
// the widget gets b1 c2.
TEST_F(WidgetTreeTest, ClickListenersHearEveryPressAroundTheWidget)
{
    Add(manager.get(), "W", 0, 0, 100, 100);
    Listener first("L1", &events), second("L2", &events);
    manager->AddClickListener(&first);
    manager->AddClickListener(&first);
    manager->AddClickListener(&second);
    first.onBefore = [&] { manager->RemoveClickListener(&second); };
    manager->MouseDown(5, 5, -2);
    EXPECT_EQ(Only(TakeEvents(), " "),
              (Events{"W enter", "W move 5,5", "L1 before -2", "W down 5,5 b1 c2", "L1 after -2"}));
    manager->MouseUp(5, 5, -2);
    TakeEvents();
    manager->MouseDown(500, 500, 0); // on nothing: the listeners still hear it
    // The press at 500,500 also moves the hover off W, which logs "W leave" before the listeners
    // run.
    EXPECT_EQ(TakeEvents(), (Events{"W leave", "L1 before 0", "L1 after 0"}));
}

// Disabling a hovered, pressed and focused widget sends leave, then a forced up without "over",
// then lostfocus. While disabled it receives nothing. Enabling re-hovers it at the last pointer
// position without any new move, and hiding it sends leave.
TEST_F(WidgetTreeTest, DisablingDropsInputAndEnablingHoversAtOnce)
{
    Probe* w = Add(manager.get(), "W", 0, 0, 100, 100);
    w->wantsFocus = 1;
    manager->MouseMove(10, 10);
    manager->MouseDown(10, 10, 1);
    TakeEvents();
    w->SetDisabled(true);
    EXPECT_EQ(TakeEvents(), (Events{"W leave", "W up 10,10 b0 c1", "W lostfocus"}));
    manager->MouseUp(10, 10, 1);
    manager->MouseMove(12, 12);
    EXPECT_EQ(TakeEvents(), Events{});
    w->SetDisabled(false);
    EXPECT_EQ(TakeEvents(), (Events{"W enter", "W move 12,12"}));
    w->SetVisible(false);
    EXPECT_EQ(TakeEvents(), Events{"W leave"});
}

// With doFinger set, hovering W switches the host cursor to the hand, and leaving W switches it
// back to the pointer. A host cursor of CURSOR_NONE is left untouched. The wheel goes to the
// hovered widget.
TEST_F(WidgetTreeTest, FingerCursorFollowsHover)
{
    Probe* w = Add(manager.get(), "W", 0, 0, 100, 100);
    w->doFinger = 1;
    manager->MouseMove(10, 10);
    EXPECT_EQ(host.cursor, CURSOR_HAND);
    manager->MouseMove(200, 10);
    EXPECT_EQ(host.cursor, CURSOR_POINTER);
    manager->MouseMove(10, 10);
    host.cursor = CURSOR_NONE; // no system cursor shown: left alone
    manager->MouseWheel(-2);
    manager->MouseExit();
    EXPECT_EQ(host.cursor, CURSOR_NONE);
    EXPECT_EQ(Only(TakeEvents(), "wheel"), Events{"W wheel -2"});
}

// The table bears out x' = (x - src.x) * dest.width / src.width + dest.x, truncated toward zero.
// For example, 799 * 1024 / 800 = 1022.72 becomes 1022, and 330 in the offset case gives 320 * 896
// / 640 + 64 = 512. A zero-sized source leaves the point unchanged, and 3000000 * 1024 saturates
// at INT_MAX.
TEST(WidgetManagerRemap, Arithmetic)
{
    const struct
    {
        Rect src, dest;
        int x, y, expectedX, expectedY;
    } cases[] = {
        {{0, 0, 800, 600}, {0, 0, 1024, 768}, 400, 300, 512, 384},
        {{0, 0, 800, 600}, {0, 0, 1024, 768}, 799, 599, 1022, 766},
        {{0, 0, 800, 600}, {0, 0, 1024, 768}, -1, -3, -1, -3},       // truncation toward zero
        {{10, 20, 640, 480}, {64, 0, 896, 768}, 330, 260, 512, 384}, // offsets on both sides
        {{0, 0, 0, 0}, {0, 0, 1024, 768}, 5, 7, 5, 7},               // minimised: no division by 0
        {{0, 0, 1, 1}, {0, 0, 1024, 768}, 3000000, 3000000, 2147483647, 2147483647}, // no overflow
        {{0, 0, 1000, 1000}, {0, 0, 1024, 768}, 3000000, 3000000, 3072000, 2304000},
    };
    for (const auto& c : cases)
    {
        WidgetManager m(nullptr);
        m.SetMouseRects(c.src, c.dest);
        int x = c.x, y = c.y;
        m.RemapMouse(x, y);
        EXPECT_EQ(x, c.expectedX) << c.x;
        EXPECT_EQ(y, c.expectedY) << c.y;
        // The manager's size is dest plus the same margin on both sides, for example 896 + 2 * 64
        // = 1024.
        EXPECT_EQ(m.width, c.dest.width + 2 * c.dest.x);
        EXPECT_EQ(m.height, c.dest.height + 2 * c.dest.y);
    }
}

// Children draw in list order, and the invisible H hides its child h too. Overlays added during
// the frame are drawn by ascending priority, and the widget with overlayPriority 10 falls between
// O5 and O20. DrawScreen reports whether anything was drawn.
TEST_F(WidgetTreeTest, DrawOrderVisibilityAndOverlays)
{
    Probe* low = Add(manager.get(), "L", 0, 0, 10, 10);
    Probe* hidden = Add(manager.get(), "H", 0, 0, 10, 10);
    Add(hidden, "h", 0, 0, 10, 10);
    hidden->visible = 0;
    Probe* quiet = Add(manager.get(), "Q", 0, 0, 10, 10);
    quiet->removeFlags = WIDGETFLAGS_DRAW;                      // suppresses its own drawing only
    Add(quiet, "q", 0, 0, 10, 10)->addFlags = WIDGETFLAGS_DRAW; // masks travel down: add it back
    Probe* top = Add(manager.get(), "T", 0, 0, 10, 10);
    top->overlayPriority = 10;
    Probe* early = new Probe("O5", &events);
    Probe* late = new Probe("O20", &events);
    Probe* last = new Probe("OM", &events);
    // The overlays are registered from inside L's draw and out of priority order, so the sorted
    // output shows that the manager orders them.
    low->onDraw = [&]
    {
        manager->AddOverlay(last, 0x7FFFFFFF);
        manager->AddOverlay(late, 20);
        manager->AddOverlay(early, 5);
    };
    EXPECT_TRUE(manager->DrawScreen());
    EXPECT_EQ(TakeEvents(), (Events{"L draw", "q draw", "O5 overlay 5", "T draw", "O20 overlay 20",
                                    "OM overlay 2147483647"}));
    EXPECT_FALSE(manager->DrawScreen()); // nothing changed since
    // The overlay probes were never added to the tree, so the test deletes them itself.
    delete early;
    delete late;
    delete last;
}

} // namespace
