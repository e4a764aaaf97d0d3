/*
 * Tests the Board widget: adding it to the manager sizes it to the 1024×768 window and opens the
 * main menu, and each Update advances a PlayTime record with clamping. They also check that
 * leaving logs the whole-second play time, that pausing raises the board above other widgets, and
 * that a paused board draws its text centred. TestBoard fills in the overridable hooks, counting
 * ShowMainMenu calls and returning a record pointer that the test owns. Tests that touch the
 * manager or the log use the WidgetTreeTest fixture; the rest build a standalone board.
 */
#include "tests/ui/WidgetTestSupport.h"

#include "ui/widgets/Board.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace
{

// Stays null unless a test points it at a PlayTime on the test's own stack, so the board never
// owns the record.
class TestBoard : public Board
{
  public:
    void ShowMainMenu() override { ++menus; }
    void Play() override {}
    // A null return is how a board with no record skips counting, as the idle board below shows.
    PlayTime* GetPlayTime() override { return record; }

    int menus = 0;
    PlayTime* record = nullptr;
};

TEST_F(WidgetTreeTest, BoardFillsTheWindowAndOpensTheMenuWhenAdded)
{
    TestBoard* board = new TestBoard;
    EXPECT_EQ(board->width, 1024);
    EXPECT_EQ(board->height, 768);
    EXPECT_EQ(board->menus, 0);
    manager->AddWidget(board);
    EXPECT_EQ(board->menus, 1);
}

// Fields run flag, hours, minutes, ticks; 6000 updates from zero give one minute, so a minute is
// 6000 ticks and 60 minutes roll into an hour, while the flag passes through unchanged.
TEST(BoardPlayTime, CountsTicksMinutesAndHours)
{
    const struct
    {
        PlayTime start;
        int updates;
        PlayTime expected;
    } cases[] = {
        {{false, 0, 0, 0}, 6000, {false, 0, 1, 0}},
        {{false, 0, 0, 0}, 60 * 6000, {false, 1, 0, 0}},
        {{false, 0, 59, 5999}, 1, {false, 1, 0, 0}},
        {{true, 2, 3, 4}, 1, {true, 2, 3, 5}},
        // The most it can show: the count stays there instead of wrapping.
        {{true, PlayTime::kMaxHours, 59, 5999}, 3, {true, PlayTime::kMaxHours, 59, 5999}},
        {{true, PlayTime::kMaxHours - 1, 59, 5999}, 1, {true, PlayTime::kMaxHours, 0, 0}},
        // Fields beyond their ranges (a damaged save) are held to them before counting on.
        {{true, INT32_MAX, INT32_MAX, INT32_MAX}, 1, {true, PlayTime::kMaxHours, 59, 5999}},
        {{true, 4, 12, INT32_MAX}, 1, {true, 4, 13, 0}},
        {{true, -5, -1, INT32_MIN}, 1, {true, 0, 0, 1}},
    };
    // A fresh board for each case, so no state from an earlier case carries into the count.
    for (const auto& c : cases)
    {
        TestBoard board;
        PlayTime time = c.start;
        board.record = &time;
        for (int i = 0; i < c.updates; ++i)
            board.Update();
        EXPECT_EQ(time, c.expected);
    }
    // Update with a null record must simply return; there is nothing to compare.
    TestBoard idle; // without a record nothing is counted
    idle.Update();
}

// HoldToRanges clamps hours to 0..kMaxHours, minutes to 0..59 and ticks to 0..5999 without
// touching the flag, e.g. 60 minutes become 59 and INT32_MIN hours become 0.
TEST(BoardPlayTime, ReadFieldsAreHeldToTheirRanges)
{
    const struct
    {
        PlayTime read;
        PlayTime held;
    } cases[] = {
        {{true, 3, 59, 5999}, {true, 3, 59, 5999}},
        {{true, INT32_MAX, INT32_MAX, INT32_MAX}, {true, PlayTime::kMaxHours, 59, 5999}},
        {{false, INT32_MIN, -1, -1}, {false, 0, 0, 0}},
        {{true, 7, 60, 6000}, {true, 7, 59, 5999}},
    };
    for (const auto& c : cases)
    {
        PlayTime time = c.read;
        time.HoldToRanges();
        EXPECT_EQ(time, c.held);
    }
}

// 6000 ticks a minute means 100 a second, so 345 ticks log as 3 whole seconds and 1:02:345 prints
// as 1:02:03; the second board has no record and logs nothing, leaving exactly one line.
TEST_F(WidgetTreeTest, BoardLogsWholeSecondsOfPlayWhenItLeaves)
{
    PlayTime time{false, 1, 2, 345};
    TestBoard* board = new TestBoard;
    board->record = &time;
    manager->AddWidget(board);
    board->RemoveSelf();
    TestBoard* silent = new TestBoard;
    manager->AddWidget(silent);
    silent->RemoveSelf();
    EXPECT_EQ(host.log, std::vector<std::wstring>{L"Total play time: 1:02:03"});
}

// Pausing moves the board to the back of the child list and sets the highest priority, so it sits
// above the overlay added with 0x40000000; resuming puts it first with zOrder and priority both 0.
TEST_F(WidgetTreeTest, PausingRaisesTheBoardAboveEverythingAndResumingLowersIt)
{
    Add(manager.get(), "A", 0, 0, 1, 1);
    TestBoard* board = new TestBoard;
    manager->AddWidget(board);
    Add(manager.get(), "B", 0, 0, 1, 1);
    Add(manager.get(), "O", 0, 0, 1, 1, 0x40000000);
    board->SetPaused(true);
    EXPECT_EQ(manager->children.back(), board);
    EXPECT_EQ(board->overlayPriority, 0x7FFFFFFF);
    board->SetPaused(false);
    EXPECT_EQ(manager->children.front(), board);
    EXPECT_EQ(board->zOrder, 0);
    EXPECT_EQ(board->overlayPriority, 0);
}

// "Paused" is six characters at ten pixels each, 60 wide, so it starts at 512 − 30, half the 1024
// width less half the text, on the 384 line; the unpaused draw writes nothing.
TEST(BoardPause, DrawsTheLocalizedPausedTextCentredInTheTextColour)
{
    struct DrawnText
    {
        int32_t x, y;
        std::wstring text;
        Color color;
        bool operator==(const DrawnText&) const = default;
    };
    // Ten pixels a character, so the centring is plain arithmetic.
    struct RecordingFont : Font
    {
        int32_t StringWidth(const std::wstring& text) override
        {
            return 10 * static_cast<int32_t>(text.size());
        }
        void DrawString(Graphics*, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                        const FRect&) override
        {
            drawn.push_back({x, y, text, color});
        }
        Font* Duplicate() override { return new RecordingFont(*this); }
        std::vector<DrawnText> drawn;
    };
    struct TextHost : TestHost
    {
        // Only the "large" font exists, so any text drawn must have come through it.
        Font* GetFont(const std::wstring& name) override { return name == L"large" ? &font : nullptr; }
        std::wstring GetLocalizedText(const std::wstring& key) override
        {
            return key == L"paused" ? L"Paused" : L"";
        }
        Color GetDefaultTextColor() override { return Color(10, 20, 30); }
        RecordingFont font;
    };
    TextHost textHost;
    // The board lives in an inner block so it is destroyed while textHost is still installed; the
    // earlier host is restored afterwards for the tests that follow.
    WidgetHost* previous = GetWidgetHost();
    SetWidgetHost(&textHost);
    {
        TestBoard board;
        Graphics g;
        board.Draw(&g);
        EXPECT_TRUE(textHost.font.drawn.empty());
        board.SetPaused(true);
        board.Draw(&g);
    }
    SetWidgetHost(previous);
    EXPECT_EQ(textHost.font.drawn, (std::vector<DrawnText>{{512 - 30, 384, L"Paused", Color(10, 20, 30)}}));
}

} // namespace
