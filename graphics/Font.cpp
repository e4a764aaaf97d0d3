/*
 * Base measuring and drawing: every string measures zero wide, character widths come from it, and
 * kerning is ignored.
 */
#include "graphics/Font.h"

int32_t Font::StringWidth(const std::wstring&)
{
    return 0;
}

int32_t Font::CharWidth(wchar_t c)
{
    return StringWidth(std::wstring(1, c));
}

int32_t Font::CharWidthKern(wchar_t c, wchar_t)
{
    return CharWidth(c);
}

void Font::DrawString(Graphics*, int32_t, int32_t, const std::wstring&, const Color&, const FRect&) {}
