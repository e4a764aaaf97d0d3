#pragma once
// The parsed form of a font descriptor: glyph pages (images), glyph rectangles, metrics, offsets,
// kerning and drawing order, organised in named layers. FontData runs the descriptor's commands
// and is then only read; the image fonts made from one descriptor share it.
#include "framework/core/DescriptorParser.h"
#include "graphics/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FontData;
class Image;

// One glyph of a layer.
struct CharData
{
    Rect mImageRect;
    int32_t mOffsetX = 0, mOffsetY = 0;
    std::map<wchar_t, int32_t> mKerningOffsets; // adjustment before the following character
    int32_t mWidth = 0;                         // the advance
    int32_t mOrder = 0;                         // drawing order
};

class FontLayer
{
  public:
    explicit FontLayer(FontData* owner) : mFontData(owner) {}

    // The glyph of `c`, made when absent.
    CharData& GetCharData(wchar_t c) { return mCharData[c]; }
    // The glyph of `c`, or null.
    const CharData* FindCharData(wchar_t c) const
    {
        const auto it = mCharData.find(c);
        return it == mCharData.end() ? nullptr : &it->second;
    }

    FontData* mFontData;
    std::vector<std::wstring> mRequiredTags;
    std::vector<std::wstring> mExcludedTags;
    std::map<wchar_t, CharData> mCharData;
    Image* mImage = nullptr;
    int32_t mDrawMode = -1; // -1: the caller's
    int32_t mOffsetX = 0, mOffsetY = 0;
    int32_t mSpacing = 0;
    int32_t mMinPointSize = -1, mMaxPointSize = -1;
    int32_t mPointSize = 0; // the size the glyphs were made at; 0: any
    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mUnused = 0;
    int32_t mHeight = 0;
    int32_t mLineSpacingOffset = 0;
    int32_t mBaseOrder = 0;
};

class FontData : public DescParser
{
  public:
    // Loads the picture of a glyph page; the returned image stays valid while the font data lives.
    // `name` is the path as resolved against the descriptor's folder.
    using ImageProvider = Image* (*)(const std::string& name, bool batched);
    // Receives the text of a descriptor error (the application shows it as a fatal error).
    using ErrorHandler = void (*)(const std::string& text);

    // A descriptor defines at most this many layers, and its layer copies hold at most this many
    // glyph and kerning records together ("Too Many Layers"): every layer may copy another's
    // glyphs, so without both bounds a small file could take all memory.
    static constexpr size_t kMaxLayers = 256;
    static constexpr size_t kMaxCopiedRecords = size_t(1) << 18;

    FontData();
    ~FontData() override;

    // Reads the descriptor once; false (with the error text) when it failed.
    bool Load(const std::string& fileName);
    bool LoadText(const std::string& name, const std::string& text);
    bool HandleCommand(const ListDataElement& params) override;

    // The layer of that name (without regard to case), or null with the error "Undefined Layer".
    FontLayer* GetLayer(const std::wstring& name);
    // Builds the error text (header, message and the line being read) and hands it on.
    bool Error(const std::wstring& message);
    const std::string& GetErrorReport() const { return mErrorText; }

    // The image loader and error receiver of every font; the defaults load through the image
    // loader (the font data keeping the images) and only keep the text.
    static void SetImageProvider(ImageProvider provider);
    static void SetErrorHandler(ErrorHandler handler);

    bool mLoaded = false;
    bool mBatch = false;
    int32_t mDefaultPointSize = 0;
    wchar_t mCharMap[256];
    std::map<std::wstring, FontLayer> mFontLayerMap;
    std::string mFontDescriptorFile;
    std::string mErrorHeader;

  private:
    bool BeginLoad(const std::string& fileName);
    bool FinishLoad(bool ok);
    Image* LoadLayerImage(const std::string& path);

    bool GetName(const DataElement* e, std::wstring& out);
    bool GetInt(const DataElement* e, int32_t& out);
    bool GetString(const DataElement* e, std::wstring& out);
    bool GetList(const DataElement* e, ListDataElement& out);
    bool GetStrings(const DataElement* e, std::vector<std::wstring>& out);
    bool GetInts(const DataElement* e, std::vector<int32_t>& out);
    // A layer named by the parameter; null after reporting the error.
    FontLayer* LayerParam(const DataElement* e);

    bool mAttempted = false;
    bool mErrorReported = false;
    size_t mCopiedRecords = 0; // glyph and kerning records made by "CreateLayerFrom"
    std::string mErrorText;
    std::vector<std::unique_ptr<Image>> mOwnedImages;
};
