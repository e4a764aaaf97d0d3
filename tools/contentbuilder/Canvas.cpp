/*
 * Draws antialiased shapes, text and colour emoji into a 32-bit ARGB image held by a Canvas, and
 * provides helpers that pack, mix, tint and flatten colours and images. Every drawing routine goes
 * through Blend, which composites one colour onto one pixel with straight alpha scaled by a
 * coverage value. Shapes derive that coverage from the distance between each pixel centre and
 * their edge. Fonts are located with fontconfig and rasterised through one lazily created FreeType
 * library, and each text or emoji call opens and closes its own face.
 */
#include "tools/contentbuilder/Canvas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace contentbuilder
{
namespace
{
// Resolves a fontconfig pattern string to the path of its best match, after applying configuration
// and default substitutions. Returns an empty string when parsing or matching fails. The path is
// copied into file before the match that owns it is destroyed.
std::string FindFontFile(const char* pattern)
{
    std::string file;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p)
        return file;
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(p);
    return file;
}

// Creates the FreeType library on the first call, through a function-local static, and returns the
// same handle afterwards. If FT_Init_FreeType fails the handle is null, which the callers test.
FT_Library Library()
{
    static FT_Library library = []
    {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return library;
}
} // namespace

// Packs the channels as 0xAARRGGBB after clamping each to 0..255. For example, Argb(300, -4, 10,
// 20) gets alpha 255 and red 0.
uint32_t Argb(int a, int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Interpolates each 8-bit channel separately and rounds to nearest. t of 0 yields from and t of 1
// yields to. A channel going from 0 to 255 at t 0.5 gives 127.5, which lround makes 128.
uint32_t Mix(uint32_t from, uint32_t to, float t)
{
    auto ch = [&](int shift)
    {
        float a = static_cast<float>((from >> shift) & 255), b = static_cast<float>((to >> shift) & 255);
        return static_cast<uint32_t>(std::lround(a + (b - a) * t)) << shift;
    };
    return ch(24) | ch(16) | ch(8) | ch(0);
}

Canvas::Canvas(int width, int height, uint32_t fill) : mImage(width, height)
{
    std::fill(mImage.mBits.begin(), mImage.mBits.end(), fill);
}

// Source-over compositing with straight alpha. The source alpha is scaled by coverage, capped at
// 1. The output alpha is sa + da * (1 - sa), and each colour channel is the alpha-weighted average
// divided by that output alpha. For example, red at alpha 0.5 over opaque black gives oa = 1 and
// red 255 * 0.5 = 127.5, rounded to 128. Pixels off the canvas, and coverage of zero or less,
// change nothing.
void Canvas::Blend(int x, int y, uint32_t color, float coverage)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height() || coverage <= 0.0f)
        return;
    uint32_t& d = mImage.mBits[static_cast<size_t>(y) * Width() + x];
    float sa = static_cast<float>(color >> 24) / 255.0f * std::min(coverage, 1.0f);
    float da = static_cast<float>(d >> 24) / 255.0f;
    float oa = sa + da * (1.0f - sa);
    // Both alphas are zero, so the pixel becomes fully transparent and the division below is never
    // reached.
    if (oa <= 0.0f)
    {
        d = 0;
        return;
    }
    auto ch = [&](int shift)
    {
        float s = static_cast<float>((color >> shift) & 255), t = static_cast<float>((d >> shift) & 255);
        return static_cast<uint32_t>(std::lround((s * sa + t * da * (1.0f - sa)) / oa)) << shift;
    };
    d = static_cast<uint32_t>(std::lround(oa * 255.0f)) << 24 | ch(16) | ch(8) | ch(0);
}

// Clipping happens per pixel inside Blend, so the parts of the rectangle off the canvas are
// skipped.
void Canvas::FillRect(int x, int y, int w, int h, uint32_t color)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Blend(i, j, color);
}

// Row j uses Mix at t = j / (h - 1), so the first row is exactly top and the last exactly bottom.
// A single-row band uses top alone, with no division by zero.
void Canvas::VerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom)
{
    for (int j = 0; j < h; ++j)
    {
        uint32_t c = Mix(top, bottom, h > 1 ? static_cast<float>(j) / static_cast<float>(h - 1) : 0.0f);
        for (int i = 0; i < w; ++i)
            Blend(x + i, y + j, c);
    }
}

// Coverage is radius + 0.5 minus the distance of the pixel centre from the centre. Pixels half a
// pixel inside the edge are full, those half a pixel outside are empty, and a linear ramp lies
// between. The loops scan the bounding square widened by one pixel to reach that ramp.
void Canvas::Disc(float cx, float cy, float radius, uint32_t color)
{
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
        for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x)
        {
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            Blend(x, y, color, radius + 0.5f - d);
        }
}

// hypot(dx, dy) is 1 on the ellipse, and 1 minus it is turned into pixels using the smaller
// radius. The ramp is one pixel wide along the short axis and wider along the long one. With radii
// 10 and 5, a step of one pixel in x changes coverage by 0.1 * 5 = 0.5, so the ramp there spans
// two pixels.
void Canvas::Ellipse(float cx, float cy, float radiusX, float radiusY, uint32_t color)
{
    for (int y = static_cast<int>(cy - radiusY - 1); y <= static_cast<int>(cy + radiusY + 1); ++y)
        for (int x = static_cast<int>(cx - radiusX - 1); x <= static_cast<int>(cx + radiusX + 1); ++x)
        {
            // The distance to the edge, measured in pixels along the smaller radius.
            float dx = (static_cast<float>(x) + 0.5f - cx) / radiusX,
                  dy = (static_cast<float>(y) + 0.5f - cy) / radiusY;
            Blend(x, y, color, (1.0f - std::hypot(dx, dy)) * std::min(radiusX, radiusY) + 0.5f);
        }
}

// Each pixel centre is projected onto the segment, with t clamped to 0..1 so points beyond an end
// measure to that endpoint, which gives round caps. Coverage then falls off with the distance as
// in Disc. A zero-length segment takes t = 0 and draws a disc of radius width / 2.
void Canvas::Line(float x0, float y0, float x1, float y1, float width, uint32_t color)
{
    const float radius = width / 2.0f, dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    for (int y = static_cast<int>(std::min(y0, y1) - radius - 1);
         y <= static_cast<int>(std::max(y0, y1) + radius + 1); ++y)
        for (int x = static_cast<int>(std::min(x0, x1) - radius - 1);
             x <= static_cast<int>(std::max(x0, x1) + radius + 1); ++x)
        {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float t =
                length2 > 0.0f ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            Blend(x, y, color, radius + 0.5f - d);
        }
}

// Coverage is the smaller of the outer-edge term and the inner-edge term, so a pixel is full only
// when well inside both. With radius 10 and thickness 2, centre distances from 8.5 to 9.5 are
// fully covered.
void Canvas::Ring(float cx, float cy, float radius, float thickness, uint32_t color)
{
    for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
        for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x)
        {
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            float edge = std::min(radius + 0.5f - d, d - (radius - thickness) + 0.5f);
            Blend(x, y, color, edge);
        }
}

// Paints the whole rounded box in the border colour, then a vertical gradient inset by 3 pixels
// over it, so a 3-pixel border shows around the fill. inside measures coverage for a box shrunk by
// inset, with the corner radius shrunk by the same amount. The point is clamped into the
// straight-edged core, and its distance from that clamp is compared with the radius.
void Canvas::RoundBox(int x, int y, int w, int h, int radius, uint32_t top, uint32_t bottom, uint32_t border)
{
    auto inside = [&](float px, float py, float inset)
    {
        float r = static_cast<float>(radius) - inset;
        float left = static_cast<float>(x) + inset, right = static_cast<float>(x + w) - inset;
        float upper = static_cast<float>(y) + inset, lower = static_cast<float>(y + h) - inset;
        float qx = std::clamp(px, left + r, right - r), qy = std::clamp(py, upper + r, lower - r);
        float d = std::hypot(px - qx, py - qy);
        bool inBox = px >= left && px <= right && py >= upper && py <= lower;
        // Along the straight edges d is 0 and coverage is full, so only the corners get a partial
        // ramp, and points outside the inset box get none.
        return inBox ? std::clamp(r - d + 0.5f, 0.0f, 1.0f) : 0.0f;
    };
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
        {
            float px = static_cast<float>(i) + 0.5f, py = static_cast<float>(j) + 0.5f;
            Blend(i, j, border, inside(px, py, 0.0f));
            // The gradient uses h - 1 steps so the last row is exactly bottom, and max keeps a
            // one-row box from dividing by zero.
            uint32_t fill =
                Mix(top, bottom, static_cast<float>(j - y) / static_cast<float>(std::max(1, h - 1)));
            Blend(i, j, fill, inside(px, py, 3.0f));
        }
}

// Fills, without antialiasing, the pixels whose centres lie inside the triangle. Each edge
// function is divided by the signed area, so the test holds for either winding. A degenerate
// triangle with zero area draws nothing.
void Canvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color)
{
    int minX = static_cast<int>(std::floor(std::min({x0, x1, x2}))),
        maxX = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    int minY = static_cast<int>(std::floor(std::min({y0, y1, y2}))),
        maxY = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    auto edge = [](float ax, float ay, float bx, float by, float px, float py)
    { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    float area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0.0f)
        return;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x)
        {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float a = edge(x0, y0, x1, y1, px, py) / area, b = edge(x1, y1, x2, y2, px, py) / area,
                  c = edge(x2, y2, x0, y0, px, py) / area;
            if (a >= 0 && b >= 0 && c >= 0)
                Blend(x, y, color);
        }
}

// For each column, the sine gives the top edge of the fill, and x * 2π / wavelength makes
// wavelength the period in pixels. Everything from that edge to the bottom of the canvas is
// filled. A top of 10.25 gives row 10 coverage 0.75, and row 11 gets 1.75, which Blend caps at 1.
void Canvas::Wave(int y, int amplitude, float phase, float wavelength, uint32_t color)
{
    for (int x = 0; x < Width(); ++x)
    {
        float top =
            static_cast<float>(y) +
            static_cast<float>(amplitude) * std::sin(phase + static_cast<float>(x) * 6.2831853f / wavelength);
        for (int j = static_cast<int>(top); j < Height(); ++j)
            Blend(x, j, color, static_cast<float>(j) + 1.0f - top);
    }
}

namespace
{
// The DejaVu Sans face (bold when asked) at the pixel size; null when the font cannot be found.
FT_Face OpenTextFace(int pixelSize, bool bold)
{
    // The two font paths are looked up once, on the first call. A new face is opened on every
    // call, and the caller must release it with FT_Done_Face.
    static const std::string regular = FindFontFile("DejaVu Sans"),
                             boldFile = FindFontFile("DejaVu Sans:bold");
    const std::string& file = bold ? boldFile : regular;
    FT_Face face = nullptr;
    if (file.empty() || !Library() || FT_New_Face(Library(), file.c_str(), 0, &face) != 0)
        return nullptr;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    return face;
}

// Sums horizontal advances in whole pixels, shifting FreeType's 26.6 fixed-point value right by 6.
// Each byte is loaded as its own character code, and a byte that fails to load adds nothing.
int AdvanceWidth(FT_Face face, const std::string& text)
{
    int width = 0;
    for (unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>(face->glyph->advance.x >> 6);
    return width;
}
} // namespace

// Opens a face only to measure the text and closes it again. Returns 0 when the font cannot be
// found.
int TextWidth(const std::string& text, int pixelSize, bool bold)
{
    FT_Face face = OpenTextFace(pixelSize, bold);
    if (face == nullptr)
        return 0;
    const int width = AdvanceWidth(face, text);
    FT_Done_Face(face);
    return width;
}

// Draws each glyph's grey bitmap as coverage, with its top-left at penX + bitmap_left and baseline
// - bitmap_top. Centring starts the pen half the measured advance to the left, so a 40-pixel
// string centred at x 18 starts at -2. Returns false when no face can be opened.
bool Canvas::Text(const std::string& text, int x, int baseline, int pixelSize, uint32_t color, bool bold,
                  bool centre)
{
    FT_Face face = OpenTextFace(pixelSize, bold);
    if (face == nullptr)
        return false;
    int penX = centre ? x - AdvanceWidth(face, text) / 2 : x;
    for (unsigned char c : text)
    {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
            {
                float coverage =
                    static_cast<float>(bm.buffer[row * static_cast<unsigned>(bm.pitch) + col]) / 255.0f;
                Blend(penX + face->glyph->bitmap_left + static_cast<int>(col),
                      baseline - face->glyph->bitmap_top + static_cast<int>(row), color, coverage);
            }
        penX += static_cast<int>(face->glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    return true;
}

// Draws a colour emoji scaled to size by size with nearest-neighbour sampling from the face's
// first fixed-size strike. Returns false when the font file is not the expected one, or when the
// face, strike, glyph or BGRA bitmap is unavailable, letting the caller fall back. The file name
// is checked because fontconfig returns its nearest match even when the requested family is
// absent.
bool Canvas::Emoji(char32_t code, int x, int y, int size)
{
    static const std::string file = FindFontFile("Noto Color Emoji");
    if (file.find("NotoColorEmoji") == std::string::npos || !Library())
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.c_str(), 0, &face) != 0)
        return false;
    bool drawn = false;
    if (face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0 &&
        FT_Load_Char(face, code, FT_LOAD_COLOR | FT_LOAD_RENDER) == 0 &&
        face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA)
    {
        const FT_Bitmap& bm = face->glyph->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i)
            {
                // A 136-pixel strike drawn at 26 pixels samples column 13 * 136 / 26 = 68 for
                // output column 13.
                int sx = i * w / size, sy = j * h / size;
                const uint8_t* p = bm.buffer + sy * bm.pitch + sx * 4; // premultiplied BGRA
                int a = p[3];
                if (a == 0)
                    continue;
                // The strike stores premultiplied colour, so each channel is divided by alpha to
                // get the straight colour Blend expects. Texels with zero alpha were skipped
                // above, so this never divides by zero.
                Blend(x + i, y + j, Argb(a, p[2] * 255 / a, p[1] * 255 / a, p[0] * 255 / a));
            }
        drawn = true;
    }
    FT_Done_Face(face);
    return drawn;
}

// Turns the alpha channel into an opaque grey image, in which alpha a becomes r = g = b = a with
// full alpha.
ImageData AlphaAsGrey(const ImageData& image)
{
    ImageData grey(image.mWidth, image.mHeight);
    for (size_t i = 0; i < image.mBits.size(); ++i)
    {
        uint32_t a = image.mBits[i] >> 24;
        grey.mBits[i] = 0xFF000000u | a << 16 | a << 8 | a;
    }
    return grey;
}

// Builds a 36x36 icon: a plate disc of radius 17 at the centre, then the emoji drawn 26 pixels
// wide at 5,5. When the emoji cannot be drawn, the letter is drawn instead, in bold 20-pixel text
// centred at x 18 on baseline 26.
Canvas Icon(char32_t emoji, const char* letter, uint32_t plate)
{
    Canvas c(36, 36);
    c.Disc(18, 18, 17, plate);
    if (!c.Emoji(emoji, 5, 5, 26))
        c.Text(letter, 18, 26, 20, Argb(255, 40, 50, 80), true, true);
    return c;
}

// Moves each pixel's colour toward color by amount and keeps its own alpha. Both inputs are made
// opaque before Mix so the alpha channels are not mixed, and the original alpha is then restored.
ImageData Tinted(const ImageData& image, uint32_t color, float amount)
{
    ImageData out = image;
    for (uint32_t& pixel : out.mBits)
        pixel = (pixel & 0xFF000000u) | (Mix(pixel | 0xFF000000u, color | 0xFF000000u, amount) & 0x00FFFFFFu);
    return out;
}

// Flattens the image onto an opaque background by blending every pixel over it. Because the
// destination alpha is always 1, each result pixel has alpha 255.
ImageData Opaque(const ImageData& image, uint32_t background)
{
    Canvas canvas(image.mWidth, image.mHeight, background | 0xFF000000u);
    for (int y = 0; y < image.mHeight; ++y)
        for (int x = 0; x < image.mWidth; ++x)
            canvas.Blend(x, y, image.mBits[static_cast<size_t>(y) * image.mWidth + x]);
    return canvas.Data();
}
} // namespace contentbuilder
