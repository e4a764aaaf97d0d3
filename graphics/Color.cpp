/*
 * Defines the default colours and the conversions of Color records. Packing and modulating both
 * rest on the integer scaling of r, g and b by a / 255 that Premultiplied applies; colours already
 * flagged skip that scaling.
 */
#include "graphics/Color.h"

const Color gDefaultDrawColor(0, 0, 0, 255);
const Color gDefaultImageColor(255, 255, 255, 255);

Color::Color(uint32_t argb)
    : r(static_cast<int32_t>((argb >> 16) & 0xFF)), g(static_cast<int32_t>((argb >> 8) & 0xFF)),
      b(static_cast<int32_t>(argb & 0xFF)), a(static_cast<int32_t>(argb >> 24))
{
    if (a == 0)
        a = 255;
}

uint32_t Color::ToARGB() const
{
    int32_t pr = r, pg = g, pb = b;
    if (a != 255 && !premultiplied)
    {
        if (a == 0)
            return 0;
        // Integer division truncates: r 200 at a 128 gives 200 * 128 / 255 = 100.
        pr = r * a / 255;
        pg = g * a / 255;
        pb = b * a / 255;
    }
    // Components are shifted as stored, without masking.
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(pr) << 16) |
           (static_cast<uint32_t>(pg) << 8) | static_cast<uint32_t>(pb);
}

Color Color::Premultiplied() const
{
    if (premultiplied)
        return *this;
    Color c = *this;
    if (a != 255)
    {
        c.r = r * a / 255;
        c.g = g * a / 255;
        c.b = b * a / 255;
    }
    c.premultiplied = 1;
    return c;
}

Color Color::Modulate(const Color& other) const
{
    // Both sides then carry the flag, so the second call multiplies directly.
    if (premultiplied != other.premultiplied)
        return Premultiplied().Modulate(other.Premultiplied());
    return Color(r * other.r / 255, g * other.g / 255, b * other.b / 255, a * other.a / 255, premultiplied);
}
