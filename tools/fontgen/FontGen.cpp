// fontgen: makes an image font from a TrueType font.
//
//   fontgen FONT_FILE PIXEL_SIZE OUT_DIR NAME [OUTLINE_PIXELS]
//
// writes OUT_DIR/NAME.txt (the descriptor), OUT_DIR/NAME.png (the fill layer: white glyphs whose
// alpha is the coverage, tinted by the drawing colour) and OUT_DIR/NAME_outline.png (the outline
// layer: black rings drawn under the fill). The characters are printable ASCII and Latin-1 letters;
// kerning pairs come from the font's kerning table.
#include "graphics/ImageCodecs.h"
#include "graphics/ImageData.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// One character's rendered bitmap. width and height are in pixels, and left and top are the
// bitmap's offsets from the pen position and the baseline. coverage holds width * height bytes row
// by row, and Pack sets pageX and pageY.
struct Glyph
{
    unsigned code = 0;
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> coverage;
    int pageX = 0, pageY = 0;
};

// glyphs holds one entry per loaded character in the order of codes, blank ones included, so index
// i matches advances[i] in WriteLayer.
struct Layer
{
    std::vector<Glyph> glyphs;
    int pageWidth = 0, pageHeight = 0;
};

// Both pages are 512 pixels wide; only their height depends on the glyphs.
constexpr int kPageWidth = 512;

// Copies a rendered bitmap glyph.
Glyph FromBitmap(unsigned code, const FT_Bitmap& bitmap, int left, int top)
{
    Glyph g;
    g.code = code;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.left = left;
    g.top = top;
    // Copies row by row using the bitmap's pitch, so any padding at the end of each FreeType row
    // is dropped.
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[static_cast<size_t>(y) * g.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return g;
}

// Places the glyphs in rows of a page one pixel apart.
void Pack(Layer& layer)
{
    // Starts one pixel in, so every glyph keeps a one-pixel gap to the page edge and to its
    // neighbours.
    int x = 1, y = 1, rowHeight = 0;
    for (Glyph& g : layer.glyphs)
    {
        // Glyphs without pixels, such as the space, get no place on the page.
        if (g.width == 0)
            continue;
        // When the glyph and its gap would pass the right edge, starts a new row below the tallest
        // glyph of the current one.
        if (x + g.width + 1 > kPageWidth)
        {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        g.pageX = x;
        g.pageY = y;
        // A 20-pixel glyph placed at x = 1 moves the next one to x = 22.
        x += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
    }
    layer.pageWidth = kPageWidth;
    // The page height ends one pixel below the last row.
    layer.pageHeight = y + rowHeight + 1;
}

bool WritePage(const Layer& layer, uint32_t rgb, const std::string& path)
{
    ImageData page(layer.pageWidth, layer.pageHeight);
    for (const Glyph& g : layer.glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                // Coverage goes into alpha and rgb into the colour bits: coverage 128 on the fill
                // page gives 0x80FFFFFF, and no coverage gives 0.
                const uint32_t a = g.coverage[static_cast<size_t>(y) * g.width + x];
                page.mBits[static_cast<size_t>(g.pageY + y) * page.mWidth + g.pageX + x] =
                    a == 0 ? 0 : (a << 24) | rgb;
            }
    std::string error;
    if (!WritePngImage(path, page, &error))
    {
        std::fprintf(stderr, "fontgen: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// A character as a quoted descriptor string.
std::string Quote(unsigned code)
{
    // The descriptor is written in single bytes (Latin-1), which the reader takes without a mark.
    const std::string c(1, static_cast<char>(code));
    // An apostrophe is quoted with double quotes; every other character gets single quotes.
    return code == '\'' ? "\"" + c + "\"" : "'" + c + "'";
}

std::string Pair(unsigned a, unsigned b)
{
    const std::string qa = Quote(a), qb = Quote(b);
    // Strips the quotes from both characters and joins them: A and V give 'AV', and an apostrophe
    // and s give "'s".
    const std::string inner = qa.substr(1, qa.size() - 2) + qb.substr(1, qb.size() - 2);
    return inner.find('\'') != std::string::npos ? "\"" + inner + "\"" : "'" + inner + "'";
}

// A word added to a blank-separated list. Appended piece by piece: GCC 12 warns falsely
// (-Wrestrict) on " " + std::string&&.
void AppendWord(std::string& list, const std::string& word)
{
    // Each word is preceded by a blank, so a list begins with one and closes as " )".
    list += ' ';
    list += word;
}

void WriteLayer(std::string& out, const char* name, const Layer& layer, const std::string& image, int ascent,
                int size, int baseOrder, const std::vector<int>& advances, const std::string& kernChars,
                const std::string& kernValues)
{
    std::string chars, rects, offsets, widths, allChars;
    for (size_t i = 0; i < layer.glyphs.size(); ++i)
    {
        // Every glyph's character and advance go into the width lists, but only glyphs with pixels
        // go into the offsets and the image map.
        const Glyph& g = layer.glyphs[i];
        AppendWord(allChars, Quote(g.code));
        AppendWord(widths, std::to_string(advances[i]));
        if (g.width == 0)
            continue;
        AppendWord(chars, Quote(g.code));
        rects += " (" + std::to_string(g.pageX) + " " + std::to_string(g.pageY) + " " +
                 std::to_string(g.width) + " " + std::to_string(g.height) + ")";
        // The vertical offset is measured down from the ascent: ascent 32 and top 24 give 8.
        offsets += " (" + std::to_string(g.left) + " " + std::to_string(ascent - g.top) + ")";
    }
    const std::string n = name;
    out += "CreateLayer " + n + ";\n";
    out += "LayerSetImage " + n + " '" + image + "';\n";
    out += "LayerSetPointSize " + n + " " + std::to_string(size) + ";\n";
    out += "LayerSetAscent " + n + " " + std::to_string(ascent) + ";\n";
    // The fill layer has base order 0 and the outline -1, matching an outline drawn under the
    // fill.
    out += "LayerSetBaseOrder " + n + " " + std::to_string(baseOrder) + ";\n";
    out += "LayerSetCharWidths " + n + " (" + allChars + " ) (" + widths + " );\n";
    out += "LayerSetCharOffsets " + n + " (" + chars + " ) (" + offsets + " );\n";
    out += "LayerSetImageMap " + n + " (" + chars + " ) (" + rects + " );\n";
    // Both layers get the same kerning lists, and the command is left out when no pair was found.
    if (!kernChars.empty())
        out += "LayerSetKerningPairs " + n + " (" + kernChars + " ) (" + kernValues + " );\n";
}
} // namespace

int main(int argc, char** argv)
{
    // Takes four or five arguments after the program name.
    if (argc < 5 || argc > 6)
    {
        std::fprintf(stderr, "usage: fontgen FONT_FILE PIXEL_SIZE OUT_DIR NAME [OUTLINE_PIXELS]\n");
        return 2;
    }
    const std::string fontFile = argv[1];
    const int size = std::atoi(argv[2]);
    const std::string outDir = argv[3];
    const std::string name = argv[4];
    // The outline defaults to 2 pixels. atoi reads a non-number as 0, which the check below
    // rejects for the size but accepts as an outline.
    const int outline = argc == 6 ? std::atoi(argv[5]) : 2;
    if (size < 4 || size > 256 || outline < 0 || outline > 16)
    {
        std::fprintf(stderr, "fontgen: size must be 4-256 pixels, outline 0-16\n");
        return 2;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
    {
        std::fprintf(stderr, "fontgen: cannot open %s\n", fontFile.c_str());
        return 1;
    }
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library, &stroker);
    // FreeType's stroker radius is in 1/64 pixel, so outline * 64 is outline pixels; caps and
    // joins are round.
    FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

    std::vector<unsigned> codes;
    // Covers printable ASCII from the space to the tilde, without the backslash.
    for (unsigned c = 32; c < 127; ++c)
        if (c != '\\') // the descriptor reader keeps backslashes in quotes
            codes.push_back(c);
    // Covers Latin-1 from 0xC0 to 0xFF, skipping 0xD7 and 0xF7, for 156 characters in all.
    for (unsigned c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7)
            codes.push_back(c);

    Layer fill, ring;
    std::vector<int> advances;
    for (unsigned code : codes)
    {
        // A character that does not load is left out of both layers and of advances, which keeps
        // their indices aligned.
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
            continue;
        // The advance is in 1/64 pixel and is rounded to the nearest pixel: 600 gives (600 + 32)
        // >> 6 = 9.
        advances.push_back(static_cast<int>((face->glyph->advance.x + 32) >> 6));
        FT_Glyph glyph = nullptr;
        FT_Get_Glyph(face->glyph, &glyph);
        FT_Glyph stroked = nullptr;
        FT_Glyph_Copy(glyph, &stroked);
        // Replaces the copy with its outer border only, which is what the ring layer holds.
        FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1);
        for (auto [g, layer] : {std::pair{&glyph, &fill}, std::pair{&stroked, &ring}})
        {
            // With destroy set, the conversion replaces *g with the bitmap glyph that the cast
            // below reads.
            if (FT_Glyph_To_Bitmap(g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0)
            {
                auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(*g);
                layer->glyphs.push_back(FromBitmap(code, bitmap->bitmap, bitmap->left, bitmap->top));
            }
            else
            {
                // A glyph that cannot be rendered is kept as an empty entry, so both layers stay
                // index-aligned with advances.
                Glyph blank;
                blank.code = code;
                layer->glyphs.push_back(blank);
            }
            // Frees the glyph whether or not it was converted.
            FT_Done_Glyph(*g);
        }
    }
    Pack(fill);
    Pack(ring);

    std::string kernChars, kernValues;
    // Tries every ordered pair of the 156 characters, 24,336 lookups.
    if (FT_HAS_KERNING(face))
        for (unsigned a : codes)
            for (unsigned b : codes)
            {
                FT_Vector k{};
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b),
                                   FT_KERNING_DEFAULT, &k) != 0)
                    continue;
                // Rounds 1/64 pixels to the nearest whole pixel, with halves going away from zero:
                // -96 gives -2 and 40 gives 1.
                const int value = static_cast<int>((k.x + (k.x >= 0 ? 32 : -32)) / 64);
                // Drops pairs that include the space (code 32) and pairs that round to zero.
                if (value != 0 && a > 32 && b > 32)
                {
                    AppendWord(kernChars, Pair(a, b));
                    AppendWord(kernValues, std::to_string(value));
                }
            }

    // Rounds the ascender up to whole pixels and adds the outline, so the ring around the tallest
    // glyph still fits: an ascender of 1900 with outline 2 gives 30 + 2 = 32.
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6) + outline;
    std::string text = "# Made by fontgen from " + fontFile + " at " + std::to_string(size) + " pixels.\n";
    text += "SetDefaultPointSize " + std::to_string(size) + ";\n";
    WriteLayer(text, "Main", fill, name + ".png", ascent, size, 0, advances, kernChars, kernValues);
    WriteLayer(text, "Outline", ring, name + "_outline.png", ascent, size, -1, advances, kernChars,
               kernValues);

    // The descriptor is written only after both pages succeed.
    bool ok = WritePage(fill, 0xFFFFFF, outDir + "/" + name + ".png") &&
              WritePage(ring, 0x000000, outDir + "/" + name + "_outline.png");
    if (ok)
    {
        FILE* f = std::fopen((outDir + "/" + name + ".txt").c_str(), "wb");
        // Fails when the file does not open or the write comes up short; a failing close below
        // also fails.
        ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f != nullptr)
            ok = std::fclose(f) == 0 && ok;
        if (!ok)
            std::fprintf(stderr, "fontgen: cannot write %s/%s.txt\n", outDir.c_str(), name.c_str());
    }
    // Frees the stroker before the face and the library it came from.
    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
