#pragma once
// A bitmap font made from a font descriptor: it selects the layers that apply to its point size
// and tags, rescales their glyph pages when its size differs from theirs, and measures and draws
// strings layer by layer with kerning and drawing order.
#include "graphics/Font.h"
#include "graphics/FontData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Image;

// A layer prepared for one font: the page it draws from (the layer's own or a rescaled copy) and
// each glyph's rectangle in that page.
struct ActiveFontLayer
{
    const FontLayer* mBaseFontLayer = nullptr;
    Image* mScaledImage = nullptr;
    std::shared_ptr<Image> mOwnedImage; // the rescaled page, shared by duplicated fonts
    std::map<wchar_t, Rect> mScaledCharImageRects;
    double mRatio = 1.0;
};

// A glyph's place in a drawn string.
struct GlyphRect
{
    wchar_t mChar = 0;
    Rect mRect;
};

class ImageFont : public Font
{
  public:
    ImageFont(const std::string& descriptorFile, bool batch = false, double scale = 1.0);
    // A font from descriptor text held in memory (`name` resolves image names and heads errors).
    static std::unique_ptr<ImageFont> FromText(const std::string& name, const std::string& text,
                                               bool batch = false, double scale = 1.0);
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    int32_t GetAscent() override;
    int32_t GetAscentPadding() override;
    int32_t GetDescent() override;
    int32_t GetHeight() override;
    int32_t GetLineSpacingOffset() override;
    int32_t GetLineSpacing() override;
    int32_t StringWidth(const std::wstring& text) override;
    int32_t CharWidth(wchar_t c) override;
    int32_t CharWidthKern(wchar_t c, wchar_t previous) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                    const FRect& clip) override;
    Font* Duplicate() override;

    virtual void GenerateActiveLayers();
    virtual void DrawStringEx(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                              const FRect& clip, std::vector<GlyphRect>* rects, int32_t* width);
    virtual void SetPointSize(int32_t size);
    virtual int32_t GetPointSize() const { return mPointSize; }
    virtual void SetScale(double scale);
    virtual int32_t GetDefaultPointSize() const;
    virtual void AddTag(const std::wstring& tag);
    virtual void RemoveTag(const std::wstring& tag);
    virtual bool HasTag(const std::wstring& tag) const;
    virtual std::wstring GetDefine(const std::wstring& name);
    virtual void Prepare();

    bool IsLoaded() const { return mFontData && mFontData->mLoaded; }
    bool IsPrepared() const { return mActiveListValid; }
    const std::shared_ptr<FontData>& GetFontData() const { return mFontData; }
    const std::vector<ActiveFontLayer>& GetActiveLayers() const { return mActiveLayerList; }

    // The most glyph records one draw makes; later glyphs are not drawn.
    static constexpr int32_t kMaxGlyphRecords = 4096;

  private:
    struct FromTextTag
    {
    };
    ImageFont(FromTextTag, bool batch, double scale);
    void FinishLoad();
    wchar_t MapChar(wchar_t c) const;

    std::shared_ptr<FontData> mFontData;
    int32_t mPointSize = 0;
    std::vector<std::wstring> mTagVector;
    bool mActiveListValid = false;
    std::vector<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
};
