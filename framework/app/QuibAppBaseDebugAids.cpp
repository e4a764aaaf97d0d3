// Developer aids over the live images: copies of an image, the frames-per-second and mouse-position
// overlay, and the HTML dump of every live image.
#include "framework/app/QuibAppBase.h"

#include "framework/app/ImageMemory.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/StringHelpers.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageData.h"
#include "graphics/SysFont.h"
#include "platform/files/Folders.h"
#include "platform/system/Clock.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <ctime>
#include <vector>

Image* QuibAppBase::CopyImage(Image* image)
{
    if (image == nullptr)
        return nullptr;
    Image* copy = new Image();
    if (const uint32_t* bits = image->GetBits())
    {
        // The pixels are copied as they are stored: premultiplied stays premultiplied.
        copy->SetBits(bits, image->mWidth, image->mHeight, false);
        copy->mPremultiply = image->mPremultiply;
    }
    else
        copy->SetSize(image->mWidth, image->mHeight);
    copy->CopyCelCounts(*image);
    return copy;
}

// The overlay.

void QuibAppBase::PrepareOverlay()
{
    // PrepareOverlay does nothing while the overlay is off or no device exists. The font and the
    // image are created on the first frame that gets this far and are kept for later frames.
    if (!mOverlayShown || mD3D == nullptr)
        return;
    if (!mOverlayFont)
        mOverlayFont = std::make_unique<SysFont>("Tahoma", 8);
    if (!mOverlayImage)
    {
        mOverlayImage = std::make_unique<Image>();
        // The image is 50 pixels wide and 4 pixels taller than the font, which leaves the 2-pixel
        // margin that DrawString uses at the top.
        mOverlayImage->SetSize(50, mOverlayFont->GetHeight() + 4);
    }
    const uint32_t now = platform::GetTickCount();
    // Every call counts one frame toward the rate.
    ++mOverlayFrames;
    // The rate is recomputed at most once a second, or at once after a reset; a reset shows 0. For
    // example, 119 frames over 2000 ms gives 119 * 1000 / 2000 + 0.5 = 60. Unsigned subtraction
    // keeps elapsed right across a tick-counter wrap.
    if (mOverlayReset || now - mOverlayStart >= 1000)
    {
        const uint32_t elapsed = now - mOverlayStart;
        mOverlayRate = mOverlayReset || elapsed == 0 ? 0 : int32_t(mOverlayFrames * 1000.0 / elapsed + 0.5);
        mOverlayFrames = 0;
        mOverlayStart = now;
        mOverlayReset = false;
    }
    // Kind 0 shows the rate; any other kind shows the last mouse position the widget manager
    // recorded.
    const std::wstring text = mOverlayKind == 0 ? FormatWideString(L"FPS: %d", mOverlayRate)
                                                : FormatWideString(L"%d,%d", mWidgetManager->lastMouseX,
                                                                   mWidgetManager->lastMouseY);
    Graphics g(mOverlayImage.get());
    // The whole image is refilled every call, so text from the previous frame does not remain
    // under the new text.
    g.SetDrawMode(DRAWMODE_NONE);
    g.SetColor(Color(0, 0, 0, 160));
    g.FillRect(0, 0, mOverlayImage->mWidth, mOverlayImage->mHeight);
    g.SetDrawMode(DRAWMODE_NORMAL);
    g.SetFont(mOverlayFont.get());
    g.SetColor(Color(255, 255, 255, 255));
    // The baseline sits at the ascent plus 2, which puts the top of the glyphs 2 pixels down.
    g.DrawString(text, 2, 2 + mOverlayFont->GetAscent());
}

void QuibAppBase::DrawOverlay()
{
    // DrawOverlay only copies what PrepareOverlay last drew. Until PrepareOverlay has created the
    // image, nothing is drawn.
    if (!mOverlayShown || !mOverlayImage || mD3D == nullptr)
        return;
    Image* screen = mD3D->GetScreenImage();
    if (screen == nullptr)
        return;
    Graphics g(screen);
    // The overlay is placed 10 pixels in from the bottom-right corner. For example, an 800x600
    // window with a 50x18 overlay puts it at (740, 572).
    g.DrawImage(mOverlayImage.get(), mWindow.width - mOverlayImage->mWidth - 10,
                mWindow.height - mOverlayImage->mHeight - 10);
}

// The image dump.

namespace
{
// The pixels of an image as straight (not premultiplied) colours; empty when it keeps none.
ImageData StraightPixels(Image& image)
{
    const uint32_t* bits = image.GetBits();
    // An empty ImageData is the signal DumpImageList checks through mBits.empty() to skip writing
    // files.
    if (bits == nullptr || image.mWidth <= 0 || image.mHeight <= 0)
        return ImageData();
    ImageData data(image.mWidth, image.mHeight);
    // Multiplying in size_t keeps large images from overflowing int.
    const size_t count = size_t(image.mWidth) * size_t(image.mHeight);
    for (size_t i = 0; i < count; ++i)
    {
        data.mBits[i] = image.IsPremultiplied() ? UnpremultiplyPixel(bits[i]) : bits[i];
    }
    return data;
}

// A copy reduced to fit 64 x 64 (nearest pixel), over white.
ImageData Thumbnail(const ImageData& full)
{
    const int32_t side = 64;
    // Scale is capped at 1, so small images are never enlarged. For example, 256x128 gives 0.25
    // and a 64x32 thumbnail; 1000x10 gives 64x0, which the max() raises to 64x1.
    const double scale = std::min(1.0, double(side) / double(std::max(full.mWidth, full.mHeight)));
    const int32_t w = std::max(1, int32_t(full.mWidth * scale)),
                  h = std::max(1, int32_t(full.mHeight * scale));
    ImageData thumb(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            // This is nearest-pixel sampling: row y*H/h and column x*W/w. Since y<h and x<w, the
            // index stays inside the source. For example, W=256 and w=64 maps x=63 to 252.
            const uint32_t p = full.mBits[size_t(y * full.mHeight / h) * full.mWidth + x * full.mWidth / w];
            const uint32_t a = p >> 24;
            // Each channel is blended over white with rounding: alpha 0 gives 255, and alpha 255
            // keeps the channel as it is.
            auto over = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            thumb.mBits[size_t(y) * w + x] =
                0xFF000000u | (over((p >> 16) & 0xFF) << 16) | (over((p >> 8) & 0xFF) << 8) | over(p & 0xFF);
        }
    return thumb;
}

// A zero byte count gives an empty cell, so storage an image does not use shows blank.
std::string Cell(uint64_t bytes, const std::string& label)
{
    return bytes == 0 ? "<TD>&nbsp;</TD>" : "<TD>" + label + "<BR>" + GroupedCount(bytes) + "</TD>";
}
} // namespace

void QuibAppBase::DumpImageList()
{
    const std::string folder = GetAppDataDir() + "_dump";
    // Any previous dump is removed, so the folder holds only this run's files.
    DeleteDirectoryTree(folder);
    platform::CreatePrivateFolder(folder);
    platform::Sleep(100);

    struct Entry
    {
        Image* image;
        ImageMemory memory;
    };
    // The lock is held while mImages is walked and the page is built, because the collected Image
    // pointers are used throughout. The mutex is recursive, so a caller that already holds
    // mAppLock does not deadlock.
    std::lock_guard<std::recursive_mutex> lock(mAppLock);
    std::vector<Entry> entries;
    ImageMemory totals;
    for (Image* image : mImages)
    {
        const ImageMemory memory = MemoryOf(*image);
        entries.push_back({image, memory});
        totals.pixelBytes += memory.pixelBytes;
        totals.surfaceBytes += memory.surfaceBytes;
        totals.textureBytes += memory.textureBytes;
    }
    // Images are sorted largest first. stable_sort keeps images with equal totals in mImages
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.memory.Total() > b.memory.Total(); });

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &local);
    std::string html =
        std::string("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>") + when + "</B></FONT><BR>\n";
    html += "Total Image Allocation: " + GroupedCount(totals.Total()) + " bytes<BR>\n";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>\n";
    for (size_t i = 0; i < entries.size(); ++i)
    {
        Image& image = *entries[i].image;
        const ImageMemory& memory = entries[i].memory;
        // File names follow the sorted position: for example, i = 7 gives img0007.png and
        // thumb0007.jpg, so img0000 is the largest image.
        const std::string full = FormatString("img%04d.png", int(i)),
                          thumb = FormatString("thumb%04d.jpg", int(i));
        const ImageData pixels = StraightPixels(image);
        // Images without pixels still get a table row, but no files are written for them.
        if (!pixels.mBits.empty())
        {
            WritePngImage(folder + "/" + full, pixels);
            WriteJpegImage(folder + "/" + thumb, Thumbnail(pixels));
        }
        // The page always shows the thumbnail at 64x64, whatever size Thumbnail actually produced.
        html += "<TR><TD><A HREF=" + full + "><IMG SRC=" + thumb + " WIDTH=64 HEIGHT=64></A></TD>";
        html += "<TD ALIGN=RIGHT>" +
                FormatString("%d x %d<BR>%s bytes", image.mWidth, image.mHeight,
                             GroupedCount(memory.Total()).c_str()) +
                "</TD>";
        html += Cell(memory.pixelBytes, "mBits");
        html += Cell(memory.surfaceBytes, "DDSurface");
        // The texture label is A4R4G4B4 for that format and A8R8G8B8 for every other format.
        html += Cell(memory.textureBytes,
                     std::string("Texture<BR>") +
                         (image.mFormat == platform::FMT_A4R4G4B4 ? "A4R4G4B4" : "A8R8G8B8"));
        html += "<TD>" + (image.mName.empty() ? std::string("&nbsp;") : image.mName) + "</TD></TR>\n";
    }
    // The totals row has six cells, lining up with the image, size/total, mBits, DDSurface,
    // Texture and name columns of each image row.
    html += "<TR><TD>Totals</TD><TD ALIGN=RIGHT>" + GroupedCount(totals.Total()) + "</TD><TD>" +
            GroupedCount(totals.pixelBytes) + "</TD><TD>" + GroupedCount(totals.surfaceBytes) + "</TD><TD>" +
            GroupedCount(totals.textureBytes) + "</TD><TD>&nbsp;</TD></TR>\n";
    html += "</TABLE></CENTER></BODY></HTML>\n";
    // If the file cannot be opened, the page is not written; image files already written stay in
    // the folder.
    if (FILE* file = std::fopen((folder + "/imagelist.html").c_str(), "wb"))
    {
        std::fwrite(html.data(), 1, html.size(), file);
        std::fclose(file);
    }
}
