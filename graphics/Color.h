#pragma once
// The colour record passed to every draw: components as signed integers (nominally 0-255, never
// clamped) and a flag telling that r, g and b already carry the alpha factor.
#include <cstdint>

struct Color
{
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    int32_t a = 255;
    uint8_t premultiplied = 0;

    Color() = default;
    Color(int32_t red, int32_t green, int32_t blue) : r(red), g(green), b(blue), a(255) {}
    Color(int32_t red, int32_t green, int32_t blue, int32_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    Color(int32_t red, int32_t green, int32_t blue, int32_t alpha, uint8_t flag)
        : r(red), g(green), b(blue), a(alpha), premultiplied(flag)
    {
    }
    // From a packed 0xAARRGGBB value; a packed alpha of 0 means opaque, so 0xRRGGBB is opaque.
    explicit Color(uint32_t argb);

    // Packed 0xAARRGGBB for the device: r, g, b multiplied by a / 255 unless alpha is 255 or the
    // colour is flagged; an unflagged colour with alpha 0 packs to 0.
    uint32_t ToARGB() const;
    // A flagged copy with r, g, b carrying the alpha factor.
    Color Premultiplied() const;
    // Component-wise product / 255; colours of different flags are both premultiplied first.
    Color Modulate(const Color& other) const;

    bool operator==(const Color&) const = default;
};

// Opaque black: the colour of a new drawing context.
extern const Color gDefaultDrawColor;
// Opaque white: the colour images are drawn with unless colorized.
extern const Color gDefaultImageColor;
