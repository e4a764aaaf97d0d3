#pragma once
// A small painter for the generated demo art: fills, gradients, discs, rings, rounded boxes and
// text in DejaVu (FreeType, found through fontconfig), and colour emoji glyphs where the Noto
// Color Emoji font is installed. Pixels are straight-alpha ARGB in an ImageData.
#include "graphics/ImageData.h"

#include <cstdint>
#include <string>

namespace contentbuilder
{
uint32_t Argb(int a, int r, int g, int b);
uint32_t Mix(uint32_t from, uint32_t to, float t);

class Canvas
{
  public:
    Canvas(int width, int height, uint32_t fill = 0);
    ImageData& Data() { return mImage; }
    int Width() const { return mImage.mWidth; }
    int Height() const { return mImage.mHeight; }

    // Source-over of one straight-alpha colour with an extra coverage 0..1.
    void Blend(int x, int y, uint32_t color, float coverage = 1.0f);
    void FillRect(int x, int y, int w, int h, uint32_t color);
    void VerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
    void Disc(float cx, float cy, float radius, uint32_t color);
    void Ellipse(float cx, float cy, float radiusX, float radiusY, uint32_t color);
    // A stroke of the given width from (x0, y0) to (x1, y1) with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, uint32_t color);
    void Ring(float cx, float cy, float radius, float thickness, uint32_t color);
    void RoundBox(int x, int y, int w, int h, int radius, uint32_t top, uint32_t bottom, uint32_t border);
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color);
    void Wave(int y, int amplitude, float phase, float wavelength, uint32_t color);
    // Text in DejaVu Sans (bold when asked) at the pixel size; centred on cx when centre is set.
    // False when the font cannot be found (the picture is kept without the text).
    bool Text(const std::string& text, int x, int baseline, int pixelSize, uint32_t color, bool bold,
              bool centre);
    // One colour emoji (UTF-32 code point) scaled into the box; false when the emoji font is absent.
    bool Emoji(char32_t code, int x, int y, int size);

  private:
    ImageData mImage;
};

// The advance width of the text in DejaVu Sans (bold when asked) at the pixel size; 0 when the
// font cannot be found.
int TextWidth(const std::string& text, int pixelSize, bool bold);
// A round plate of 36 x 36 pixels with an emoji on it (the letter where the emoji font is absent).
Canvas Icon(char32_t emoji, const char* letter, uint32_t plate);
// A copy with every pixel's colour moved toward `color` by `amount` (0..1), alpha kept.
ImageData Tinted(const ImageData& image, uint32_t color, float amount);
// A copy that keeps only the alpha channel as a grey opaque picture (the separate alpha image).
ImageData AlphaAsGrey(const ImageData& image);
// A copy with every pixel opaque (what a JPEG keeps).
ImageData Opaque(const ImageData& image, uint32_t background);
} // namespace contentbuilder
