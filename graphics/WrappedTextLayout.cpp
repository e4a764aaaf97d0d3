#include "graphics/WrappedTextLayout.h"

#include "graphics/Font.h"

#include <algorithm>

void WriteWrappedLines(Graphics* g, const Rect& r, const std::wstring& text,
                       const std::vector<Graphics::WrappedLine>& lines, int32_t justification)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return;
    GraphicsState saved;
    const bool batch = font->mBatch != 0;
    if (batch)
    {
        saved.CopyState(*g);
        g->SetBatching(true, 0);
    }
    // The lines go down the page: the first visible one is found by halving, the walk stops at
    // the first one below the clip rectangle. Under a transform the clip rectangle says nothing
    // about where a line lands, so every line is written.
    const bool culled = !g->HasTransform();
    const float top = g->mClipRect.y - g->mTransY - static_cast<float>(r.y);
    const float bottom = top + g->mClipRect.height;
    const auto visible =
        culled ? std::partition_point(lines.begin(), lines.end(),
                                      [&](const Graphics::WrappedLine& line)
                                      { return static_cast<float>(line.y + font->GetDescent()) < top; })
               : lines.begin();
    // Each line is placed by the width measured when it was laid out: drawing measures nothing.
    for (auto line = visible;
         line != lines.end() && (!culled || static_cast<float>(line->y - font->GetAscent()) < bottom); ++line)
    {
        const int32_t x = justification == 0   ? r.x + (r.width - line->width) / 2
                          : justification == 1 ? r.x + r.width - line->width
                                               : r.x;
        g->DrawString(
            text.substr(static_cast<size_t>(line->first), static_cast<size_t>(line->end - line->first)), x,
            r.y + line->y);
    }
    if (batch)
        g->SetState(saved);
}

void WrappedTextLayout::LayOut(const std::wstring& text, Font* font, int32_t width)
{
    if (mLaidOut && font == mFont && width == mWidth && text == mText)
        return;
    mLaidOut = true;
    mText = text;
    mFont = font;
    mWidth = width;
    mLines.clear();
    Graphics measure;
    measure.SetFont(font);
    mHeight = measure.WriteWordWrapped(Rect{0, 0, width, 0}, text,
                                       font != nullptr ? font->GetLineSpacing() : -1, -1, nullptr, &mLines);
}

void WrappedTextLayout::Draw(Graphics* g, int32_t x, int32_t y, int32_t justification) const
{
    if (mFont == nullptr)
        return;
    const Rect r{x, y - mFont->GetAscent() + mFont->GetAscentPadding(), mWidth, 0};
    WriteWrappedLines(g, r, mText, mLines, justification);
}
