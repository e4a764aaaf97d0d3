/*
 * Draws three 1024 x 768 scenes (Bay, Sunset, Peak), saves each as a JPEG wallpaper and, through
 * Thumbnail, as a framed 256 x 192 PNG, then draws the card shown for a locked wallpaper. Files
 * are named wallpaper1 to wallpaper3 in that order. Each scene is painted back to front, so later
 * shapes cover earlier ones.
 */
#include "tools/contentbuilder/ExtrasArt.h"

#include "tools/contentbuilder/Canvas.h"

namespace contentbuilder
{
namespace
{
constexpr int kThumbWidth = 256, kThumbHeight = 192;
const uint32_t kWhite = Argb(255, 255, 255, 255);

// A sunny bay: sky, sea with foam, a beach, a palm and the sun.
Canvas Bay()
{
    Canvas c(1024, 768);
    c.VerticalGradient(0, 0, 1024, 400, Argb(255, 60, 150, 235), Argb(255, 190, 225, 250));
    c.VerticalGradient(0, 400, 1024, 368, Argb(255, 30, 130, 200), Argb(255, 10, 70, 140));
    for (int i = 0; i < 5; ++i)
        c.Wave(440 + i * 50, 7, static_cast<float>(i), 160.0f, Argb(70, 255, 255, 255));
    // The sand wave goes down before the rectangle below it, so its crests give the beach an
    // uneven edge above y 650.
    c.Wave(640, 18, 0.3f, 500.0f, Argb(255, 240, 214, 150));
    c.FillRect(0, 650, 1024, 118, Argb(255, 240, 214, 150));
    c.Disc(820, 150, 80, Argb(255, 255, 225, 90));
    c.Triangle(150, 690, 170, 690, 175, 430, Argb(255, 130, 80, 40));
    // Fronds are centred at x 115, 145, 175, 205 and 235 around the trunk's tip at 175,
    // alternating between y 430 and 440.
    for (int i = 0; i < 5; ++i)
        c.Ellipse(175.0f - 60.0f + static_cast<float>(i) * 30.0f, 430.0f + static_cast<float>(i % 2) * 10.0f,
                  60, 14, Argb(255, 40, 150, 60));
    c.Text("Summers Bay", 512, 110, 60, kWhite, true, true);
    return c;
}

// Sunset over the harbor: an orange sky, the low sun, a sail.
Canvas Sunset()
{
    Canvas c(1024, 768);
    c.VerticalGradient(0, 0, 1024, 430, Argb(255, 90, 40, 120), Argb(255, 255, 150, 70));
    c.VerticalGradient(0, 430, 1024, 338, Argb(255, 200, 90, 70), Argb(255, 40, 20, 70));
    c.Disc(512, 430, 110, Argb(255, 255, 200, 90));
    // The wash comes after the sun, which straddles the horizon at 430, so the sun's lower half is
    // dimmed along with the sea.
    c.FillRect(0, 430, 1024, 338, Argb(110, 60, 20, 70));
    for (int i = 0; i < 6; ++i)
        c.Wave(460 + i * 45, 5, static_cast<float>(i) * 0.7f, 120.0f, Argb(90, 255, 190, 120));
    c.Triangle(700, 560, 860, 560, 780, 330, Argb(255, 250, 235, 210));
    c.FillRect(690, 560, 180, 24, Argb(255, 70, 40, 30));
    c.Text("Harbor Sunset", 512, 110, 60, kWhite, true, true);
    return c;
}

// Winter Peak: snowy mountains under a clear sky, a lift line and snowflakes.
Canvas Peak()
{
    Canvas c(1024, 768);
    c.VerticalGradient(0, 0, 1024, 768, Argb(255, 120, 170, 230), Argb(255, 235, 245, 255));
    c.Triangle(-100, 768, 380, 220, 860, 768, Argb(255, 150, 170, 200));
    // Each snow cap is a small triangle sharing its mountain's apex, here (380, 220).
    c.Triangle(380, 220, 300, 312, 460, 312, kWhite);
    c.Triangle(350, 768, 760, 300, 1170, 768, Argb(255, 120, 140, 180));
    c.Triangle(760, 300, 690, 380, 830, 380, kWhite);
    c.FillRect(0, 640, 1024, 128, Argb(255, 245, 250, 255));
    c.Line(100, 600, 900, 330, 3, Argb(255, 60, 60, 70));
    for (int i = 0; i < 40; ++i)
        c.Disc(static_cast<float>((i * 211) % 1024), static_cast<float>((i * 97) % 600), 3, kWhite);
    c.Text("Winter Peak", 512, 110, 60, Argb(255, 40, 70, 120), true, true);
    return c;
}

// The picture scaled down to the thumbnail size (each thumbnail pixel the mean of its box).
ImageData Thumbnail(const ImageData& image)
{
    Canvas thumb(kThumbWidth, kThumbHeight);
    // For a 1024 x 768 picture this gives 4 x 4, so each thumbnail pixel averages 16 source
    // pixels; any columns past bx * 256 or rows past by * 192 are never sampled.
    const int bx = image.mWidth / kThumbWidth, by = image.mHeight / kThumbHeight;
    for (int y = 0; y < kThumbHeight; ++y)
        for (int x = 0; x < kThumbWidth; ++x)
        {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int v = 0; v < by; ++v)
                for (int u = 0; u < bx; ++u)
                {
                    const uint32_t p =
                        image.mBits[static_cast<size_t>(y * by + v) * image.mWidth + x * bx + u];
                    // All four bytes, alpha included, are summed separately; 16 samples of at most
                    // 255 fit easily in 32 bits.
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (p >> (8 * k)) & 0xFF;
                }
            uint32_t mean = 0;
            for (int k = 0; k < 4; ++k)
                mean |= (sum[k] / static_cast<uint32_t>(bx * by)) << (8 * k);
            thumb.Data().mBits[static_cast<size_t>(y) * kThumbWidth + x] = mean;
        }
    // The 3-pixel frame is painted over the averaged edge pixels.
    const uint32_t frame = Argb(255, 255, 240, 200);
    thumb.FillRect(0, 0, kThumbWidth, 3, frame);
    thumb.FillRect(0, kThumbHeight - 3, kThumbWidth, 3, frame);
    thumb.FillRect(0, 0, 3, kThumbHeight, frame);
    thumb.FillRect(kThumbWidth - 3, 0, 3, kThumbHeight, frame);
    return thumb.Data();
}
} // namespace

void ExtrasArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    Canvas wallpapers[3] = {Bay(), Sunset(), Peak()};
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "wallpaper" + std::to_string(i + 1);
        save("images/extras/" + name + ".jpg", wallpapers[i].Data());
        save("images/extras/" + name + "_thumb.png", Thumbnail(wallpapers[i].Data()));
    }
    Canvas locked(kThumbWidth, kThumbHeight);
    locked.RoundBox(0, 0, kThumbWidth, kThumbHeight, 12, Argb(230, 70, 80, 110), Argb(230, 40, 45, 70),
                    Argb(255, 150, 150, 170));
    locked.Text("?", kThumbWidth / 2, 125, 90, Argb(255, 200, 200, 220), true, true);
    save("images/extras/wallpaper_locked.png", locked.Data());
}
} // namespace contentbuilder
