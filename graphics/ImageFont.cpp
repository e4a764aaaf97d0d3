/*
 * Implements a bitmap font over shared descriptor data. GenerateActiveLayers picks the layers
 * whose point-size range and tags match, works out each layer's scale ratio, builds a resampled
 * glyph page when that ratio isn't 1, and takes the font's metrics from the chosen layers.
 * SetPointSize, SetScale, AddTag and RemoveTag only mark that list stale, and Prepare rebuilds it
 * before measuring or drawing. DrawStringEx lays glyphs out into a file-wide record pool under a
 * recursive lock, chains them into five order buckets, draws the buckets in order and then
 * restores the caller's graphics state.
 */
#include "graphics/ImageFont.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
// The glyph records of one draw, in a fixed pool, linked into five order buckets.
struct GlyphRecord
{
    Image* image;
    int32_t x, y;
    Rect src;
    int32_t drawMode;
    Color color;
    // Index of the next record in the same bucket, or -1 at the end of the chain.
    int32_t next;
};
constexpr int32_t kBuckets = 5;

// Guards gRecords, which every ImageFont draw shares; because it is recursive, a thread that
// already holds it can lock it again.
std::recursive_mutex& TextLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Filled from index 0 on each draw, so a record is meaningful only during the draw that wrote it.
GlyphRecord gRecords[ImageFont::kMaxGlyphRecords];

// Truncates toward zero, so 12.7 gives 12 and -1.5 gives -1; NaN and anything outside the int32_t
// range give 0, since the negated test is also true for NaN.
int32_t Trunc(double v)
{
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return static_cast<int32_t>(v);
}

// A layer point size of 0 means the layer fits any size, so only the scale applies; otherwise a
// 24-point font on a 16-point layer at scale 1 gets 1.5.
double LayerRatio(const FontLayer& layer, int32_t pointSize, double scale)
{
    return layer.mPointSize == 0 ? scale : pointSize * scale / layer.mPointSize;
}

// Resamples one rectangle of `src` (w x h pixels, row length `stride`) to dw x dh by area averaging.
void Resample(const uint32_t* src, int32_t stride, const Rect& r, uint32_t* dst, int32_t dstStride,
              int32_t dw, int32_t dh)
{
    // Each destination pixel covers an sx by sy box of source pixels, and every source pixel adds
    // its channels weighted by the area it shares with the box; with a 20-wide rectangle drawn 10
    // wide, sx is 2 and destination column 3 averages source columns 6 and 7. Alpha and colour
    // channels are averaged alike.
    const double sx = static_cast<double>(r.width) / dw, sy = static_cast<double>(r.height) / dh;
    for (int32_t y = 0; y < dh; ++y)
    {
        const double y0 = y * sy, y1 = std::min<double>((y + 1) * sy, r.height);
        for (int32_t x = 0; x < dw; ++x)
        {
            const double x0 = x * sx, x1 = std::min<double>((x + 1) * sx, r.width);
            double acc[4] = {0, 0, 0, 0};
            double total = 0;
            // Starting at the truncated edge takes in a partly covered first row; the bound keeps
            // reads inside the rectangle.
            for (int32_t yy = static_cast<int32_t>(y0); yy < r.height && yy < y1; ++yy)
            {
                const double wy = std::min<double>(yy + 1, y1) - std::max<double>(yy, y0);
                for (int32_t xx = static_cast<int32_t>(x0); xx < r.width && xx < x1; ++xx)
                {
                    const double wgt = wy * (std::min<double>(xx + 1, x1) - std::max<double>(xx, x0));
                    const uint32_t p = src[static_cast<size_t>(r.y + yy) * stride + r.x + xx];
                    for (int c = 0; c < 4; ++c)
                        acc[c] += wgt * ((p >> (c * 8)) & 255);
                    total += wgt;
                }
            }
            uint32_t out = 0;
            if (total > 0)
                for (int c = 0; c < 4; ++c)
                    out |= static_cast<uint32_t>(std::lround(std::min(255.0, acc[c] / total))) << (c * 8);
            dst[static_cast<size_t>(y) * dstStride + x] = out;
        }
    }
}
} // namespace

// The tag constructor creates the FontData first, so Load has an object to fill; FinishLoad then
// applies the descriptor's default point size.
ImageFont::ImageFont(const std::string& descriptorFile, bool batch, double scale)
    : ImageFont(FromTextTag{}, batch, scale)
{
    mFontData->Load(descriptorFile);
    FinishLoad();
}

ImageFont::ImageFont(FromTextTag, bool batch, double scale)
    : mFontData(std::make_shared<FontData>()), mScale(scale)
{
    mBatch = batch ? 1 : 0;
    mFontData->mBatch = batch;
}

std::unique_ptr<ImageFont> ImageFont::FromText(const std::string& name, const std::string& text, bool batch,
                                               double scale)
{
    std::unique_ptr<ImageFont> font(new ImageFont(FromTextTag{}, batch, scale));
    font->mFontData->LoadText(name, text);
    font->FinishLoad();
    return font;
}

void ImageFont::FinishLoad()
{
    mPointSize = mFontData->mDefaultPointSize;
    GenerateActiveLayers();
    mActiveListValid = true;
}

// A copy shares the FontData and the prepared layers, including their rescaled pages, so
// duplicating never rescales; the layer pointers stay valid because the FontData they point into
// is shared.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mActiveLayerList(other.mActiveLayerList), mScale(other.mScale)
{
}

ImageFont::~ImageFont() = default;

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

// Only code units below 256 go through the descriptor's map; all others are used unchanged.
wchar_t ImageFont::MapChar(wchar_t c) const
{
    const auto u = static_cast<uint32_t>(c);
    return u < 256 ? mFontData->mCharMap[u] : c;
}

// Rebuilds the layer list only after a change marked it stale; the metric getters below call it so
// that Font's metric fields are current.
void ImageFont::Prepare()
{
    if (!mActiveListValid)
    {
        GenerateActiveLayers();
        mActiveListValid = true;
    }
}

int32_t ImageFont::GetAscent()
{
    Prepare();
    return Font::GetAscent();
}
int32_t ImageFont::GetAscentPadding()
{
    Prepare();
    return Font::GetAscentPadding();
}
int32_t ImageFont::GetDescent()
{
    Prepare();
    return Font::GetDescent();
}
int32_t ImageFont::GetHeight()
{
    Prepare();
    return Font::GetHeight();
}
int32_t ImageFont::GetLineSpacingOffset()
{
    Prepare();
    return Font::GetLineSpacingOffset();
}
int32_t ImageFont::GetLineSpacing()
{
    Prepare();
    return Font::GetLineSpacing();
}

void ImageFont::SetPointSize(int32_t size)
{
    mPointSize = size;
    mActiveListValid = false;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int32_t ImageFont::GetDefaultPointSize() const
{
    return mFontData->mDefaultPointSize;
}

// Tags are stored uppercased and only once; HasTag compares exactly, so it finds a tag only when
// asked in upper case.
void ImageFont::AddTag(const std::wstring& tag)
{
    const std::wstring upper = WStringToUpper(tag);
    if (!HasTag(upper))
    {
        mTagVector.push_back(upper);
        mActiveListValid = false;
    }
}

void ImageFont::RemoveTag(const std::wstring& tag)
{
    const auto it = std::find(mTagVector.begin(), mTagVector.end(), WStringToUpper(tag));
    if (it != mTagVector.end())
    {
        mTagVector.erase(it);
        mActiveListValid = false;
    }
}

bool ImageFont::HasTag(const std::wstring& tag) const
{
    return std::find(mTagVector.begin(), mTagVector.end(), tag) != mTagVector.end();
}

std::wstring ImageFont::GetDefine(const std::wstring& name)
{
    return DescParser::DataElementToString(mFontData->GetDefine(name));
}

void ImageFont::GenerateActiveLayers()
{
    // Without loaded data, the previous list and metrics are left as they are.
    if (!mFontData->mLoaded)
        return;
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (const auto& [name, layer] : mFontData->mFontLayerMap)
    {
        // A maximum of -1 means there is no upper limit; the minimum always applies.
        if (mPointSize < layer.mMinPointSize ||
            (layer.mMaxPointSize != -1 && mPointSize > layer.mMaxPointSize))
            continue;
        const bool hasRequired = std::all_of(layer.mRequiredTags.begin(), layer.mRequiredTags.end(),
                                             [this](const std::wstring& t) { return HasTag(t); });
        const bool hasExcluded = std::any_of(layer.mExcludedTags.begin(), layer.mExcludedTags.end(),
                                             [this](const std::wstring& t) { return HasTag(t); });
        if (!hasRequired || hasExcluded)
            continue;

        ActiveFontLayer active;
        active.mBaseFontLayer = &layer;
        // At scale 1, a 24-point font uses a 24-point or size-0 layer's own page and rectangles,
        // while a 16-point layer gets ratio 1.5 and a rebuilt page.
        const bool unscaled = mScale == 1.0 && (layer.mPointSize == 0 || layer.mPointSize == mPointSize);
        const double ratio = unscaled ? 1.0 : LayerRatio(layer, mPointSize, mScale);
        active.mRatio = ratio;
        if (unscaled)
        {
            active.mScaledImage = layer.mImage;
            for (const auto& [c, glyph] : layer.mCharData)
                active.mScaledCharImageRects[c] = glyph.mImageRect;
        }
        else if (layer.mImage != nullptr)
        {
            // A new page with every glyph scaled, placed left to right.
            int32_t x = 0, height = 0;
            for (const auto& [c, glyph] : layer.mCharData)
            {
                if (glyph.mImageRect.width <= 0 || glyph.mImageRect.height <= 0)
                    continue;
                // Scaled glyphs sit side by side in one row, so the page is as wide as their
                // widths summed and as tall as the tallest glyph; a 10x12 glyph at 1.5 becomes
                // 15x18.
                const Rect r{x, 0, std::max(0, Trunc(glyph.mImageRect.width * ratio)),
                             std::max(0, Trunc(glyph.mImageRect.height * ratio))};
                active.mScaledCharImageRects[c] = r;
                x += r.width;
                height = std::max(height, r.height);
            }
            // The page's pixels, whether it keeps one pixel copy or its cels one by one.
            layer.mImage->GetBits();
            std::vector<uint32_t> scratch;
            const uint32_t* bits = layer.mImage->GetPixelBlock(scratch);
            // With no visible glyph or no pixels, the layer gets no page: it still counts for
            // metrics and advances but draws nothing.
            if (x > 0 && height > 0 && bits != nullptr)
            {
                std::vector<uint32_t> page(static_cast<size_t>(x) * height, 0);
                // Each glyph is resampled from its original rectangle into its own column, using
                // the page width as the row stride.
                for (const auto& [c, r] : active.mScaledCharImageRects)
                    if (r.width > 0 && r.height > 0)
                        Resample(bits, layer.mImage->mWidth, layer.mCharData.at(c).mImageRect,
                                 page.data() + r.x, x, r.width, r.height);
                auto image = std::make_shared<Image>();
                image->SetBits(page.data(), x, height, false);
                image->mPremultiply = layer.mImage->mPremultiply;
                image->mFlags = layer.mImage->mFlags & kImageFlagExactTexture;
                active.mOwnedImage = image;
                active.mScaledImage = image.get();
            }
        }
        // Ascent and height take the largest value over the layers, padding the smallest and line
        // offset the largest; the first layer seeds the last two so their starting 0 doesn't
        // count, e.g. paddings 3 and 5 give 3.
        const int32_t ascent = Trunc(layer.mAscent * ratio);
        const int32_t height = Trunc(layer.mHeight * ratio);
        const int32_t padding = Trunc(layer.mAscentPadding * ratio);
        const int32_t lineOffset = Trunc(layer.mLineSpacingOffset * ratio);
        mAscent = std::max(mAscent, ascent);
        mHeight = std::max(mHeight, height);
        mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
        mLineSpacingOffset = first ? lineOffset : std::max(mLineSpacingOffset, lineOffset);
        first = false;
        mActiveLayerList.push_back(std::move(active));
    }
}

int32_t ImageFont::CharWidth(wchar_t c)
{
    return CharWidthKern(c, 0);
}

// The result is the widest advance among the active layers that hold the glyph, or 0 when none
// does; spacing and the previous glyph's kerning toward c are added only when there is a previous
// character. Width 10, spacing 1 and kern -2 at ratio 1.5 give 15 + Trunc(-1.5) = 14.
int32_t ImageFont::CharWidthKern(wchar_t c, wchar_t previous)
{
    Prepare();
    c = MapChar(c);
    if (previous != 0)
        previous = MapChar(previous);
    int32_t best = 0;
    bool any = false;
    for (const ActiveFontLayer& active : mActiveLayerList)
    {
        const FontLayer& layer = *active.mBaseFontLayer;
        const CharData* glyph = layer.FindCharData(c);
        if (glyph == nullptr)
            continue;
        int32_t advance = Trunc(glyph->mWidth * active.mRatio);
        if (previous != 0)
        {
            int32_t kern = 0;
            if (const CharData* before = layer.FindCharData(previous))
            {
                const auto it = before->mKerningOffsets.find(c);
                if (it != before->mKerningOffsets.end())
                    kern = it->second;
            }
            advance += Trunc((static_cast<double>(layer.mSpacing) + kern) * active.mRatio);
        }
        best = any ? std::max(best, advance) : advance;
        any = true;
    }
    return best;
}

// The first character is measured with no predecessor, so spacing and kerning are added only
// between characters.
int32_t ImageFont::StringWidth(const std::wstring& text)
{
    int32_t width = 0;
    wchar_t previous = 0;
    for (wchar_t c : text)
    {
        width += CharWidthKern(c, previous);
        previous = c;
    }
    return width;
}

void ImageFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                           const FRect& clip)
{
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                             const FRect&, std::vector<GlyphRect>* rects, int32_t* width)
{
    // Held for the whole draw, because layout and drawing both use the shared record pool.
    std::lock_guard<std::recursive_mutex> guard(TextLock());
    int32_t head[kBuckets], tail[kBuckets];
    std::fill(std::begin(head), std::end(head), -1);
    std::fill(std::begin(tail), std::end(tail), -1);
    if (rects != nullptr)
        rects->clear();
    // Without loaded data or a context, nothing is drawn, any rects are cleared and the width is
    // 0.
    if (!mFontData->mLoaded || g == nullptr)
    {
        if (width != nullptr)
            *width = 0;
        return;
    }
    Prepare();
    const Color drawColor = color.Modulate(mColor);

    int32_t count = 0;
    int32_t pen = x;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = MapChar(text[i]);
        const wchar_t next = i + 1 < text.size() ? MapChar(text[i + 1]) : 0;
        int32_t nextPen = pen;
        bool any = false;
        for (const ActiveFontLayer& active : mActiveLayerList)
        {
            const FontLayer& layer = *active.mBaseFontLayer;
            const CharData* glyph = layer.FindCharData(c);
            if (glyph == nullptr)
                continue;
            const double ratio = active.mRatio;
            int32_t gx, gy;
            // At ratio 1 the offsets are added as integers; otherwise they are scaled together and
            // truncated once. An ascent of 20 with a glyph offset of 4 at ratio 1.5 puts the glyph
            // at y - Trunc(16 * 1.5) = y - 24.
            if (ratio == 1.0)
            {
                gx = pen + layer.mOffsetX + glyph->mOffsetX;
                gy = y + layer.mOffsetY - layer.mAscent + glyph->mOffsetY;
            }
            else
            {
                gx = pen + Trunc((static_cast<double>(layer.mOffsetX) + glyph->mOffsetX) * ratio);
                gy = y -
                     Trunc((static_cast<double>(layer.mAscent) - layer.mOffsetY - glyph->mOffsetY) * ratio);
            }
            const auto rectIt = active.mScaledCharImageRects.find(c);
            if (rectIt != active.mScaledCharImageRects.end() && rectIt->second.width > 0 &&
                rectIt->second.height > 0 && active.mScaledImage != nullptr && count < kMaxGlyphRecords)
            {
                GlyphRecord& record = gRecords[count];
                record =
                    GlyphRecord{active.mScaledImage, gx, gy, rectIt->second, layer.mDrawMode, drawColor, -1};
                // Orders -2 to 2 land in buckets 0 to 4, and other orders are clamped to the
                // nearest end. Lower buckets are drawn first, so higher orders end up on top, and
                // appending at the tail keeps string order within a bucket.
                const int32_t bucket = std::clamp(layer.mBaseOrder + glyph->mOrder + 2, 0, kBuckets - 1);
                if (tail[bucket] < 0)
                    head[bucket] = count;
                else
                    gRecords[tail[bucket]].next = count;
                tail[bucket] = count;
                ++count;
                if (rects != nullptr)
                    rects->push_back(GlyphRect{c, Rect{gx, gy, rectIt->second.width, rectIt->second.height}});
            }
            // The pen moves by the largest advance among the layers holding this character;
            // spacing and kerning are added only when another character follows.
            int32_t advance = pen + Trunc(glyph->mWidth * ratio);
            if (next != 0)
            {
                const auto kern = glyph->mKerningOffsets.find(next);
                advance += Trunc((static_cast<double>(layer.mSpacing) +
                                  (kern != glyph->mKerningOffsets.end() ? kern->second : 0)) *
                                 ratio);
            }
            nextPen = any ? std::max(nextPen, advance) : advance;
            any = true;
        }
        pen = nextPen;
    }
    if (width != nullptr)
        *width = pen - x;

    // Saved before the settings below change, and restored after the last bucket is drawn.
    GraphicsState saved;
    saved.CopyState(*g);
    g->SetColorizeImages(true);
    // The colour given already carries the context's multiplier.
    g->SetColorMultiplier(Color(), false);
    if (mBatch)
        g->SetBatching(true, 0);
    for (int32_t bucket = 0; bucket < kBuckets; ++bucket)
    {
        for (int32_t r = head[bucket]; r >= 0; r = gRecords[r].next)
        {
            const GlyphRecord& record = gRecords[r];
            // A layer draw mode of -1 means the caller's own mode.
            g->SetDrawMode(record.drawMode == -1 ? saved.mSettings.drawMode : record.drawMode);
            g->SetColor(record.color);
            g->DrawImageRect(record.image, record.x, record.y, record.src);
        }
        if (mBatch)
            g->SetBatching(true, 1);
    }
    g->SetState(saved);
}
