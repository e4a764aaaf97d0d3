// Text layout with a fixed-width font: every character is 10 pixels wide, ascent 8, height 12.
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/WrappedTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Tests word wrapping, justification and partial writes in Graphics against FixedFont, a Font that
// measures 10 pixels per character and whose DrawString only records the position and text of each
// call. Each test compares the recorded Drawn entries with the expected lines and baselines. A
// WrappedTextLayout, laid out once and drawn several times, must reproduce the calls that
// WriteWordWrapped makes. The measured counter shows that its Draw never calls StringWidth.
struct Drawn
{
    int32_t x, y;
    std::wstring text;
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Drawn& d)
{
    // Each wchar_t is narrowed to a char one by one, which is enough for the ASCII texts these
    // tests print.
    return os << "(" << d.x << "," << d.y << ",\"" << std::string(d.text.begin(), d.text.end()) << "\")";
}

class FixedFont : public Font
{
  public:
    FixedFont()
    {
        mAscent = 8;
        mHeight = 12;
    }
    int32_t StringWidth(const std::wstring& text) override
    {
        ++measured;
        // The width depends only on the character count, so every wrap point in the tables below
        // follows from multiples of 10.
        return 10 * static_cast<int32_t>(text.size());
    }
    void DrawString(Graphics*, int32_t x, int32_t y, const std::wstring& text, const Color&,
                    const FRect&) override
    {
        drawn.push_back({x, y, text});
    }
    // The implicit copy also copies the drawn log and the measured counter.
    Font* Duplicate() override { return new FixedFont(*this); }
    std::vector<Drawn> drawn;
    int measured = 0;
};
} // namespace

TEST(FontTest, BaseMetrics)
{
    FixedFont font;
    font.mHeight = 20;
    font.mAscent = 15;
    font.mLineSpacingOffset = -2;
    // The expected values are height minus ascent, 20 - 15 = 5, and height plus the line spacing
    // offset, 20 - 2 = 18.
    EXPECT_EQ(font.GetDescent(), 5);
    EXPECT_EQ(font.GetLineSpacing(), 18);
    EXPECT_EQ(font.CharWidthKern(L'x', L'y'), 10);
    EXPECT_EQ(font.StringWidth(L""), 0);
}

TEST(TextLayoutTest, WordWrapTable)
{
    struct Case
    {
        const char* name;
        std::wstring text;
        int32_t width;
        std::vector<Drawn> lines; // y is the baseline: 8 + 12 per line
        // Total height is the number of lines times the font height of 12, counting empty and
        // trailing lines that draw nothing.
        int32_t height;
        int32_t widest;
    };
    // For example, "long word cut" has a box of 35: three characters (30) fit but four (40) do
    // not, so the word is cut into abc, def and g at baselines 8, 20 and 32, with height 3 * 12 =
    // 36. "trailing newline adds a line" draws one line but still reports 24.
    const std::vector<Case> cases = {
        {"long word cut", L"abcdefg", 35, {{0, 8, L"abc"}, {0, 20, L"def"}, {0, 32, L"g"}}, 36, 30},
        {"one character per line at least", L"abc", 5, {{0, 8, L"a"}, {0, 20, L"b"}, {0, 32, L"c"}}, 36, 10},
        {"hyphen kept on the line", L"a-bc", 25, {{0, 8, L"a-"}, {0, 20, L"bc"}}, 24, 20},
        {"double space dropped", L"ab  cd", 35, {{0, 8, L"ab "}, {0, 20, L"cd"}}, 24, 30},
        {"break at a space", L"ab cd ef", 55, {{0, 8, L"ab cd"}, {0, 20, L"ef"}}, 24, 50},
        {"a line of exactly the box width fits", L"ab cd ef", 50, {{0, 8, L"ab cd"}, {0, 20, L"ef"}}, 24, 50},
        {"a word of exactly the box width fits", L"abc", 30, {{0, 8, L"abc"}}, 12, 30},
        {"newline breaks", L"ab\ncd", 100, {{0, 8, L"ab"}, {0, 20, L"cd"}}, 24, 20},
        {"spaces after a newline kept", L"ab\n cd", 100, {{0, 8, L"ab"}, {0, 20, L" cd"}}, 24, 30},
        {"trailing newline adds a line", L"ab\n", 100, {{0, 8, L"ab"}}, 24, 20},
        {"empty line keeps the rest", L"a\n\nb", 100, {{0, 8, L"a"}, {0, 32, L"b"}}, 36, 10},
        {"empty string", L"", 100, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FixedFont font;
        Graphics g;
        g.SetFont(&font);
        int32_t widest = -1;
        // The call returns the total height and writes the widest line's width through the last
        // pointer; widest starts at -1 so an unwritten value would show.
        const int32_t height = g.WriteWordWrapped(Rect{0, 0, c.width, 0}, c.text, -1, -1, &widest);
        EXPECT_EQ(font.drawn, c.lines);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(widest, c.widest);
        EXPECT_EQ(Graphics::GetWordWrappedHeight(&g, c.width, c.text), c.height);

        // Laid out without drawing: the same lines at the same baselines.
        font.drawn.clear();
        std::vector<Graphics::WrappedLine> laidOut;
        // Passing a vector for the lines lays the text out without any draw call; each WrappedLine
        // gives its baseline y and the [first, end) character range within text.
        EXPECT_EQ(g.WriteWordWrapped(Rect{0, 0, c.width, 0}, c.text, -1, -1, nullptr, &laidOut), c.height);
        EXPECT_TRUE(font.drawn.empty());
        std::vector<Drawn> lines;
        for (const Graphics::WrappedLine& line : laidOut)
            lines.push_back({0, line.y, c.text.substr(size_t(line.first), size_t(line.end - line.first))});
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TextLayoutTest, JustifiedPositions)
{
    struct Case
    {
        int32_t justification;
        int32_t x;
    };
    // In a 100-wide box at x 5, a 30-wide string lands at 5 when justified left (-1), at 5 + 35
    // when centred (0), and at 5 + 70 when justified right (1); the unknown value 7 falls back to
    // left.
    for (const Case& c : {Case{-1, 5}, Case{0, 5 + 35}, Case{1, 5 + 70}, Case{7, 5}})
    {
        FixedFont font;
        Graphics g;
        g.SetFont(&font);
        EXPECT_EQ(g.WriteString(L"abc", 5, 50, 100, c.justification), 30);
        EXPECT_EQ(font.drawn, (std::vector<Drawn>{{c.x, 50, L"abc"}})) << c.justification;
        font.drawn.clear();
        // The first wrapped baseline is the box top 0 plus the ascent 8.
        g.WriteWordWrapped(Rect{5, 0, 100, 0}, L"abc", -1, c.justification);
        EXPECT_EQ(font.drawn, (std::vector<Drawn>{{c.x, 8, L"abc"}})) << c.justification;
    }
}

TEST(TextLayoutTest, PartsAndRanges)
{
    FixedFont font;
    Graphics g;
    g.SetFont(&font);
    // The start 2 with length 2 selects "cd" and returns its width, 20; a length of 99 from start
    // 4 is cut to the two remaining characters, "ef".
    EXPECT_EQ(g.WriteString(L"abcdef", 0, 0, 0, -1, false, 2, 2), 20);
    EXPECT_EQ(g.WriteString(L"abcdef", 0, 0, 0, -1, false, 4, 99), 20);
    EXPECT_EQ(g.WriteString(L"abc", 0, 0, 0, -1, false, 9, 1), 0); // a start past the end writes nothing
    // A start of 3 on a three-character string returns -1; a start of 1 with length 9 keeps "bc".
    EXPECT_EQ(g.WriteStringPart(L"abc", Rect{0, 0, 10, 0}, -1, 3, 5), -1);
    EXPECT_EQ(g.WriteStringPart(L"abc", Rect{0, 0, 10, 0}, -1, 1, 9), 20);
    // The WriteString calls above left no record, so only the WriteStringPart call reached the
    // font.
    EXPECT_EQ(font.drawn, (std::vector<Drawn>{{0, 0, L"bc"}}));
    EXPECT_TRUE(font.drawn.size() == 1);

    // The first baseline of DrawWordWrapped lands on y; the ascent padding lets lines overlap it.
    font.drawn.clear();
    font.mAscentPadding = 3;
    EXPECT_EQ(g.DrawWordWrapped(L"ab cd", 0, 100, 25), 4 + 5 + 12);
    // At a width of 25, "ab " no longer fits, so the text breaks after ab; the second baseline
    // sits one font height, 12, below the first.
    EXPECT_EQ(font.drawn, (std::vector<Drawn>{{0, 100, L"ab"}, {0, 112, L"cd"}}));

    Graphics none;
    EXPECT_EQ(none.WriteWordWrapped(Rect{0, 0, 10, 0}, L"abc"), 0); // without a font: nothing
}

TEST(TextLayoutTest, ALaidOutTextIsWrittenWhereWrappingWritesItWithoutMeasuringAgain)
{
    const std::wstring text = L"ab cdefg hi jklmnopqrstuvwxyz";
    for (const int32_t justification : {-1, 0, 1})
    {
        FixedFont font;
        Graphics g;
        g.SetFont(&font);
        g.mClipRect = FRect{0, 0, 1000, 1000};
        // The box top is 50 minus the ascent, so the first baseline lands at 50, the y that
        // layout.Draw receives below.
        g.WriteWordWrapped(Rect{5, 50 - font.GetAscent(), 45, 0}, text, -1, justification);
        const std::vector<Drawn> wrapped = font.drawn;
        ASSERT_GE(wrapped.size(), 3u);

        WrappedTextLayout layout;
        layout.LayOut(text, &font, 45);
        font.drawn.clear();
        font.measured = 0;
        // The log is cleared before each of three frames, so the comparison sees only the last
        // frame, and measured stays at 0 only if no frame measures again.
        for (int frame = 0; frame < 3; ++frame)
        {
            font.drawn.clear();
            layout.Draw(&g, 5, 50, justification);
        }
        EXPECT_EQ(font.drawn, wrapped) << justification;
        EXPECT_EQ(font.measured, 0) << justification;
    }
}
