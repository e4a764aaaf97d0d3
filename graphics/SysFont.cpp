#include "graphics/SysFont.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/system/AddressSanitizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#if defined(SUNNY_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace
{
// FreeType's library object is not thread-safe for face creation; one lock guards it and every face.
std::mutex& FreeTypeLock()
{
    static std::mutex lock;
    return lock;
}

FT_Library FreeTypeLibrary()
{
    static FT_Library library = []
    {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return static_cast<FT_Library>(nullptr);
        return lib;
    }();
    return library;
}

// The file and face index fontconfig matches for a family, weight and slant.
bool MatchFont(const std::string& family, bool bold, bool italic, std::string& file, int& index)
{
    static std::mutex fcLock;
    std::lock_guard<std::mutex> guard(fcLock);
    // fontconfig's configuration is read once and kept for the process; its reader loses a few
    // bytes that are none of ours, so the leak checker does not look at that one call.
    static const bool initialised = []
    {
#if defined(SUNNY_ADDRESS_SANITIZER)
        __lsan_disable();
#endif
        const bool ok = FcInit() != FcFalse;
#if defined(SUNNY_ADDRESS_SANITIZER)
        __lsan_enable();
#endif
        return ok;
    }();
    if (!initialised)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    if (match != nullptr)
    {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
        {
            file = reinterpret_cast<const char*>(path);
            index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = true;
        }
        FcPatternDestroy(match);
    }
    return found;
}

int32_t Round26(FT_Pos v)
{
    return static_cast<int32_t>((v + 32) >> 6);
}
} // namespace

// The FreeType face and the glyph images, shared by copies of a font.
struct SysFont::Face
{
    struct Glyph
    {
        std::unique_ptr<Image> image; // white, alpha from the coverage; none for a blank glyph
        int32_t left = 0, top = 0;
        int32_t advance = 0;
    };

    ~Face()
    {
        std::lock_guard<std::mutex> guard(FreeTypeLock());
        if (face != nullptr)
            FT_Done_Face(face);
    }

    // The glyph of `c`, rasterised on first use; call with the lock held.
    const Glyph& GetGlyph(wchar_t c)
    {
        auto it = glyphs.find(c);
        if (it != glyphs.end())
            return it->second;
        Glyph& glyph = glyphs[c];
        if (face == nullptr ||
            FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            return glyph;
        const FT_GlyphSlot slot = face->glyph;
        glyph.advance = Round26(slot->advance.x);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return glyph;
        const int32_t w = static_cast<int32_t>(bitmap.width), h = static_cast<int32_t>(bitmap.rows);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y)
        {
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int32_t x = 0; x < w; ++x)
            {
                const uint32_t a = row[x];
                pixels[static_cast<size_t>(y) * w + x] =
                    (a << 24) | (a << 16) | (a << 8) | a; // premultiplied white
            }
        }
        glyph.image = std::make_unique<Image>();
        glyph.image->SetBits(pixels.data(), w, h, false);
        glyph.image->mPremultiply = 1;
        return glyph;
    }

    FT_Face face = nullptr;
    std::string file;
    std::map<wchar_t, Glyph> glyphs;
    // The underline: its top in pixels below the baseline, and its thickness.
    int32_t underlineTop = 1, underlineThickness = 1;
};

int32_t SysFont::PixelHeight(int32_t pointSize, int32_t dpi)
{
    const int64_t product = int64_t{pointSize} * dpi;
    const int64_t half = 36;
    return static_cast<int32_t>(product >= 0 ? (product + half) / 72 : -((-product + half) / 72));
}

SysFont::SysFont(const std::string& face, int32_t pointSize, bool bold, bool italic, bool underline,
                 int32_t dpi)
    : mFace(face), mBold(bold), mItalic(italic), mUnderline(underline), mFaceData(std::make_shared<Face>())
{
    std::string file;
    int index = 0;
    if (!MatchFont(face, bold, italic, file, index) && !MatchFont("DejaVu Sans", bold, italic, file, index))
        return;
    const int32_t pixels = std::abs(PixelHeight(pointSize, dpi));
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    FT_Library library = FreeTypeLibrary();
    FT_Face ftFace = nullptr;
    if (library == nullptr || FT_New_Face(library, file.c_str(), index, &ftFace) != 0)
        return;
    if (FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(std::max(1, pixels))) != 0)
    {
        FT_Done_Face(ftFace);
        return;
    }
    mFaceData->face = ftFace;
    mFaceData->file = file;
    const FT_Size_Metrics& metrics = ftFace->size->metrics;
    mAscent = Round26(metrics.ascender);
    mHeight = mAscent + Round26(-metrics.descender);
    // The face gives the underline's centre (negative: below the baseline) and thickness in font
    // units; a face without them gets a one-pixel line just under the baseline.
    const int32_t thickness = std::max(1, Round26(FT_MulFix(ftFace->underline_thickness, metrics.y_scale)));
    const int32_t centre = -Round26(FT_MulFix(ftFace->underline_position, metrics.y_scale));
    mFaceData->underlineThickness = thickness;
    mFaceData->underlineTop = std::max(1, centre - thickness / 2);
}

SysFont::SysFont(const SysFont& other)
    : Font(other), mFace(other.mFace), mShadow(other.mShadow), mBold(other.mBold), mItalic(other.mItalic),
      mUnderline(other.mUnderline), mFaceData(other.mFaceData)
{
}

SysFont::~SysFont() = default;

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

const std::string& SysFont::GetFontFile() const
{
    return mFaceData->file;
}

bool SysFont::IsValid() const
{
    return mFaceData->face != nullptr;
}

int32_t SysFont::StringWidth(const std::wstring& text)
{
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    int32_t width = 0;
    for (wchar_t c : text)
        width += mFaceData->GetGlyph(c).advance;
    return width;
}

void SysFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                         const FRect& clip)
{
    if (g == nullptr || text.empty())
        return;
    auto* dest = dynamic_cast<Image*>(g->GetDestImage());
    if (dest == nullptr || mFaceData->face == nullptr)
        return;
    const Color drawColor = color.Modulate(mColor);
    const int32_t left = static_cast<int32_t>(g->mTransX + static_cast<float>(x));
    const int32_t top =
        static_cast<int32_t>(g->mTransY + static_cast<float>(y) - static_cast<float>(mAscent) + 1.0f);
    const int32_t baseline = top + mAscent;
    DrawSettings settings = g->mSettings;
    // The glyphs are looked up under the FreeType lock and drawn outside it (drawing takes the
    // device lock).
    struct Placed
    {
        Image* image;
        int32_t x, y;
    };
    std::vector<Placed> placed;
    int32_t pen = left;
    // Glyphs are placed up to the clip's right edge only: a glyph reaches back less than an em
    // before its pen position, so past that nothing more of a long text can show.
    const float placedUpTo = clip.x + clip.width + static_cast<float>(mHeight);
    {
        std::lock_guard<std::mutex> guard(FreeTypeLock());
        for (wchar_t c : text)
        {
            if (static_cast<float>(pen) > placedUpTo)
                break;
            const Face::Glyph& glyph = mFaceData->GetGlyph(c);
            if (glyph.image)
                placed.push_back({glyph.image.get(), pen + glyph.left, baseline - glyph.top});
            pen += glyph.advance;
        }
    }
    // The underline runs under the whole advance of the string, cut to the clip.
    const Rect underline{left, baseline + mFaceData->underlineTop, pen - left, mFaceData->underlineThickness};
    const Rect clipRect{static_cast<int32_t>(clip.x), static_cast<int32_t>(clip.y),
                        static_cast<int32_t>(clip.width), static_cast<int32_t>(clip.height)};
    auto drawPass = [&](int32_t dx, int32_t dy, const Color& passColor)
    {
        for (const Placed& p : placed)
        {
            const FRect src{0, 0, static_cast<float>(p.image->mWidth), static_cast<float>(p.image->mHeight)};
            dest->DrawImageRect(p.image, static_cast<float>(p.x + dx), static_cast<float>(p.y + dy), src,
                                &clip, passColor, &settings);
        }
        if (mUnderline)
        {
            const Rect line =
                Rect{underline.x + dx, underline.y + dy, underline.width, underline.height}.Intersection(
                    clipRect);
            if (line.width > 0 && line.height > 0)
                dest->FillRect(line, passColor, &settings);
        }
    };
    if (mShadow)
        drawPass(1, 1, gDefaultDrawColor);
    drawPass(0, 0, drawColor);
}
