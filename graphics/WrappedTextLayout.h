#pragma once
// A word-wrapped text laid out once: its lines are measured again only when the text, the font
// or the wrapping width changed, so a widget that draws a long text every frame pays for the
// lines it shows, not for wrapping and measuring the whole text again.
#include "graphics/Graphics.h"

#include <string>
#include <vector>

class Font;

// Writes lines that Graphics::WriteWordWrapped laid out (into `laidOut`, with a rectangle at
// 0, 0) as it would have written them in `r`: only those whose glyphs reach into the clip
// rectangle of `g`, with its font.
void WriteWrappedLines(Graphics* g, const Rect& r, const std::wstring& text,
                       const std::vector<Graphics::WrappedLine>& lines, int32_t justification = -1);

class WrappedTextLayout
{
  public:
    // Lays the text out in `width` with the font, unless it is laid out so already.
    void LayOut(const std::wstring& text, Font* font, int32_t width);
    // The height of the laid-out text, as Graphics::GetWordWrappedHeight gives it.
    int32_t Height() const { return mHeight; }
    // Writes the laid-out text with the font of `g` (the one it was laid out with), the first
    // baseline at y, as Graphics::DrawWordWrapped writes it.
    void Draw(Graphics* g, int32_t x, int32_t y, int32_t justification) const;

  private:
    std::wstring mText;
    Font* mFont = nullptr;
    int32_t mWidth = 0;
    bool mLaidOut = false;
    int32_t mHeight = 0;
    std::vector<Graphics::WrappedLine> mLines;
};
