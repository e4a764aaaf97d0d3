#pragma once
// Font: the metrics every font has (ascent, ascent padding, height, line-spacing offset), its
// colour and batch byte, and the measuring and drawing operations the drawing context and the
// text layout use. Characters are 16-bit code units held in wchar_t.
#include "graphics/Color.h"
#include "graphics/Geometry.h"

#include <cstdint>
#include <string>

class Graphics;

class Font
{
  public:
    Font() = default;
    Font(const Font& other) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    virtual int32_t GetAscent() { return mAscent; }
    virtual int32_t GetAscentPadding() { return mAscentPadding; }
    virtual int32_t GetDescent() { return mHeight - mAscent; }
    virtual int32_t GetHeight() { return mHeight; }
    virtual int32_t GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int32_t GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int32_t StringWidth(const std::wstring& text);
    virtual int32_t CharWidth(wchar_t c);
    // The advance of `c` after `previous` (0: none); the base ignores `previous`.
    virtual int32_t CharWidthKern(wchar_t c, wchar_t previous);
    // Draws with (x, y) on the baseline of the text.
    virtual void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                            const FRect& clip);
    // A new font equal to this one, owned by the caller.
    virtual Font* Duplicate() = 0;

    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mHeight = 0;
    int32_t mLineSpacingOffset = 0;
    Color mColor = Color(255, 255, 255, 255);
    uint8_t mBatch = 0;
};
