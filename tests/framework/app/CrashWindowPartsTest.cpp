// The report box of the crash windows with a long report: laid out once, drawing only what is in
// view.
#include "framework/app/CrashWindowParts.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every character 6 pixels wide; counts what it measures and keeps what it draws.
class CountingFont : public Font
{
  public:
    CountingFont()
    {
        mAscent = 10;
        mHeight = 13;
    }
    int32_t CharWidthKern(wchar_t, wchar_t) override
    {
        ++measured;
        return 6;
    }
    int32_t StringWidth(const std::wstring& text) override
    {
        measured += int(text.size());
        return 6 * int32_t(text.size());
    }
    void DrawString(Graphics*, int32_t, int32_t, const std::wstring& text, const Color&,
                    const FRect&) override
    {
        drawn.push_back(text);
    }
    Font* Duplicate() override { return new CountingFont(*this); }
    int measured = 0;
    std::vector<std::wstring> drawn;
};
} // namespace

TEST(CrashTextBox, ALongReportIsLaidOutOnceAndOnlyTheLinesInViewAreDrawn)
{
    std::string report;
    for (int i = 0; i < 3000; ++i)
        report += "Frame " + std::to_string(i) + ": 00401234 0001:00000234 sunny-harbor\r\n";
    ASSERT_GT(report.size(), 96000u);
    CountingFont font;
    CrashTextBox box(CrashWindowText(report), &font, true);
    box.Resize(8, 92, 384, 168);
    std::vector<uint32_t> pixels(400 * 300, 0xFF000000u);
    Image screen;
    screen.SetBits(pixels.data(), 400, 300, false);
    Graphics g(&screen);
    box.Draw(&g);

    const int lineSpacing = font.GetLineSpacing();
    const size_t inView = size_t(168 / lineSpacing);
    for (int scrolls : {0, -40, -100000})
    {
        SCOPED_TRACE(scrolls);
        box.MouseWheel(scrolls);
        font.measured = 0;
        font.drawn.clear();
        box.Draw(&g);
        EXPECT_GE(font.drawn.size(), inView);
        EXPECT_LE(font.drawn.size(), inView + 2);
        EXPECT_LT(font.measured, 2000); // the lines in view, never the whole report again
    }
    // Scrolled to the end, the report's last line is the last one drawn.
    ASSERT_FALSE(font.drawn.empty());
    EXPECT_EQ(font.drawn.back(), L"Frame 2999: 00401234 0001:00000234 sunny-harbor");
}
