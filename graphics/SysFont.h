#pragma once
// A font of the system: the face name resolves through fontconfig (a face the machine lacks falls
// back to a metric-compatible face or DejaVu), glyphs are rasterised by FreeType, antialiased,
// and drawn through the destination image in the context's draw mode, clip and colour.
#include "graphics/Font.h"

#include <cstdint>
#include <memory>
#include <string>

class SysFont : public Font
{
  public:
    // `pointSize` points at `dpi` dots per inch (the pixel size rounds as integer
    // multiply-then-divide does).
    SysFont(const std::string& face, int32_t pointSize, bool bold = false, bool italic = false,
            bool underline = false, int32_t dpi = 96);
    SysFont(const SysFont& other);
    ~SysFont() override;

    int32_t StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                    const FRect& clip) override;
    Font* Duplicate() override;

    // The pixel height of a size in points at a resolution, rounded to the nearest.
    static int32_t PixelHeight(int32_t pointSize, int32_t dpi);
    // The font file fontconfig matched (empty when none was found).
    const std::string& GetFontFile() const;
    bool IsValid() const;

    std::string mFace;
    uint8_t mShadow = 0;
    uint8_t mBold = 0;
    uint8_t mItalic = 0;
    uint8_t mUnderline = 0;

    struct Face;

  private:
    std::shared_ptr<Face> mFaceData;
};
