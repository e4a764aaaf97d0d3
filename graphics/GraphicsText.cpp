// The text operations of the drawing context: single lines with justification and word-wrapped
// blocks. They measure with the font's width operations and draw through DrawString, so they work
// the same for image fonts and system fonts.
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <algorithm>

namespace
{
// A runaway layout (a zero width with a font of zero-width glyphs, say) stops after this many lines.
constexpr int32_t kMaxWrappedLines = 100000;
} // namespace

void Graphics::DrawString(const std::wstring& text, int32_t x, int32_t y)
{
    // Without a font nothing is drawn; the clip rectangle is passed on to the font's draw.
    if (mFont != nullptr)
        mFont->DrawString(this, x, y, text, GetDrawColor(), mClipRect);
}

int32_t Graphics::WriteString(const std::wstring& text, int32_t x, int32_t y, int32_t width,
                              int32_t justification, bool draw, int32_t first, int32_t count)
{
    if (mFont == nullptr)
        return 0;
    // Justification 0 centres the text and 1 aligns it right; any other value leaves it at x.
    // Example: width 100 with a measured width of 40 moves x by 30 when centred and by 60 when
    // right-aligned; the integer halving truncates, so a width of 101 also gives 30.
    if (draw && (justification == 0 || justification == 1))
    {
        // This measures the same slice without drawing and with no justification, so the recursion
        // stops after one level.
        const int32_t measured = WriteString(text, x, y, width, -1, false, first, count);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }
    const int32_t length = static_cast<int32_t>(text.size());
    first = std::clamp(first, 0, length);
    // A negative count, or one running past the end, takes the rest of the text from first.
    if (count < 0 || count > length - first)
        count = length - first;
    const std::wstring part = text.substr(static_cast<size_t>(first), static_cast<size_t>(count));
    if (draw)
        DrawString(part, x, y);
    // Returns the slice's width whether or not it was drawn.
    return mFont->StringWidth(part);
}

// Returns -1 when first lies outside the text or the range is empty, and otherwise the line's
// width. An end past the text is clipped: with length 5, first 3 and end 10, count becomes 2.
int32_t Graphics::WriteStringPart(const std::wstring& text, const Rect& r, int32_t justification,
                                  int32_t first, int32_t end, bool draw)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (first < 0 || first > length)
        return -1;
    int32_t count = end - first;
    if (count > length - first)
        count = length - first;
    if (count < 1)
        return -1;
    return WriteString(text, r.x, r.y, r.width, justification, draw, first, count);
}

int32_t Graphics::WriteWordWrapped(const Rect& r, const std::wstring& text, int32_t lineSpacing,
                                   int32_t justification, int32_t* widest, std::vector<WrappedLine>* laidOut)
{
    Font* font = mFont;
    if (font == nullptr)
    {
        if (widest != nullptr)
            *widest = 0;
        return 0;
    }
    GraphicsState saved;
    const bool batch = font->mBatch != 0;
    // With a batching font, the state is saved and the whole block is batched; SetState restores
    // the state at the end.
    if (batch)
    {
        saved.CopyState(*this);
        SetBatching(true, 0);
    }

    // This is the first line's baseline measured from r.y; each written line moves it down by
    // lineSpacing.
    int32_t lineOffset = font->GetAscent() - font->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();

    const int32_t length = static_cast<int32_t>(text.size());
    // Writes one line, or only measures and stores it when the lines are wanted.
    const auto writeLine = [&](const Rect& lineRect, int32_t first, int32_t end)
    {
        const int32_t written =
            WriteStringPart(text, lineRect, justification, first, end, laidOut == nullptr);
        if (laidOut != nullptr && written >= 0)
            laidOut->push_back({first, std::min(end, length), lineRect.y, written});
        return written;
    };
    int32_t lineStart = 0;
    int32_t lineWidth = 0;
    wchar_t previous = 0;
    int32_t breakPos = -1;
    wchar_t breakChar = 0;
    int32_t skip = 1;
    int32_t lines = 0;
    int32_t maxWidth = 0;
    bool stopped = false;

    int32_t i = 0;
    while (i < length)
    {
        const wchar_t c = text[static_cast<size_t>(i)];
        if (c == L' ')
        {
            breakPos = i;
            breakChar = c;
            skip = 1;
        }
        else if (c == L'-')
        {
            breakPos = i + 1;
            breakChar = c;
            skip = 0;
        }
        else if (c == L'\n')
        {
            // Forcing the width past r.width makes this newline the break at once.
            lineWidth = r.width + 1;
            breakPos = i;
            breakChar = c;
            skip = 1;
        }
        lineWidth += font->CharWidthKern(c, previous);
        previous = c;
        if (lineWidth <= r.width)
        {
            ++i;
            continue;
        }

        const Rect lineRect{r.x, r.y + lineOffset, r.width, 0};
        int32_t written = 0;
        int32_t resume = 0;
        if (breakPos >= 0 && breakPos <= lineStart && breakChar == L'\n')
        {
            // An empty line: nothing to write, but it takes its line.
            resume = breakPos + skip;
        }
        else if (breakPos > lineStart)
        {
            written = writeLine(lineRect, lineStart, breakPos);
            resume = breakPos + skip;
            // After a space or hyphen break, the spaces that follow and one newline are skipped,
            // so the next line does not start with them and a wrap just before a newline adds no
            // blank line.
            if (breakChar != L'\n')
            {
                while (resume < length && text[static_cast<size_t>(resume)] == L' ')
                    ++resume;
                if (resume < length && text[static_cast<size_t>(resume)] == L'\n')
                    ++resume;
            }
        }
        else
        {
            // No usable break: cut before this character, keeping at least one on the line.
            resume = std::max(i, lineStart + 1);
            written = writeLine(lineRect, lineStart, resume);
        }
        if (written < 0)
        {
            stopped = true;
            break;
        }
        maxWidth = std::max(maxWidth, written);
        lineOffset += lineSpacing;
        ++lines;
        lineWidth = 0;
        previous = 0;
        breakPos = -1;
        lineStart = resume;
        i = resume;
        // This ends a layout that would otherwise run for a very large number of lines.
        if (lines >= kMaxWrappedLines)
        {
            stopped = true;
            break;
        }
    }

    if (!stopped)
    {
        // The unbroken remainder becomes the last line; a text ending in a newline gets one more
        // empty line of height.
        if (lineStart < length)
        {
            const int32_t written = writeLine(Rect{r.x, r.y + lineOffset, r.width, 0}, lineStart, length);
            if (written >= 0)
            {
                maxWidth = std::max(maxWidth, written);
                lineOffset += lineSpacing;
            }
        }
        else if (length > 0 && text.back() == L'\n')
            lineOffset += lineSpacing;
    }

    if (widest != nullptr)
        *widest = maxWidth;
    if (batch)
        SetState(saved);
    // The height runs to the last baseline plus the descent. Example: ascent 10, no padding,
    // spacing 14 and descent 3 with two lines leaves lineOffset at 38, so the result is 3 + 38 -
    // 14 = 27.
    return font->GetDescent() + lineOffset - lineSpacing;
}

int32_t Graphics::DrawWordWrapped(const std::wstring& text, int32_t x, int32_t y, int32_t width,
                                  int32_t justification)
{
    if (mFont == nullptr)
        return 0;
    // Moving r.y up by the ascent less its padding puts the first baseline at y.
    const Rect r{x, y - mFont->GetAscent() + mFont->GetAscentPadding(), width, 0};
    return WriteWordWrapped(r, text, mFont->GetLineSpacing(), justification, nullptr);
}

int32_t Graphics::GetWordWrappedHeight(Graphics* g, int32_t width, const std::wstring& text, int32_t* widest)
{
    // The context gets g's font, and without g or a font the result is 0. The text is laid out
    // left-justified, and the widest line is reported through widest.
    Graphics measure;
    measure.SetFont(g != nullptr ? g->GetFont() : nullptr);
    Font* font = measure.GetFont();
    return measure.WriteWordWrapped(Rect{0, 0, width, 0}, text, font != nullptr ? font->GetLineSpacing() : -1,
                                    -1, widest);
}
