// contentbuilder SOURCE OUT: builds the loose tree of the demo content in OUT. The data files of
// SOURCE/properties are copied; every picture is drawn here and written in the format its entry
// exercises (PNG, JPEG, GIF, TGA, and JPEG with a separate alpha image). Sounds, music and image
// fonts are made by their own tools, and the archive by pakwriter (see CMakeLists.txt).
#include "graphics/ImageCodecs.h"
#include "tools/contentbuilder/Canvas.h"
#include "tools/contentbuilder/ImageWriters.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace contentbuilder;
namespace fs = std::filesystem;

namespace
{
fs::path gOut;
bool gFailed = false;

void Save(const std::string& name, const ImageData& image)
{
    fs::path path = gOut / name;
    fs::create_directories(path.parent_path());
    std::string ext = path.extension().string(), error;
    bool ok = false;
    if (ext == ".png")
        ok = WritePngImage(path.string(), image, &error);
    else if (ext == ".jpg")
        ok = WriteJpegImage(path.string(), image, &error);
    else if (ext == ".gif")
        ok = WriteBytes(path.string(), EncodeGif(image));
    else if (ext == ".tga")
        ok = WriteBytes(path.string(), EncodeTga(image));
    if (!ok)
    {
        std::fprintf(stderr, "contentbuilder: cannot write %s %s\n", path.c_str(), error.c_str());
        gFailed = true;
    }
}

const uint32_t kSkyTop = Argb(255, 70, 150, 230), kSkyLow = Argb(255, 255, 214, 150);
const uint32_t kSea = Argb(255, 30, 120, 190), kSeaDeep = Argb(255, 15, 70, 140);
const uint32_t kSand = Argb(255, 240, 214, 150), kWhite = Argb(255, 255, 255, 255);

void Sea(Canvas& c, int horizon)
{
    c.VerticalGradient(0, 0, c.Width(), horizon, kSkyTop, kSkyLow);
    c.VerticalGradient(0, horizon, c.Width(), c.Height() - horizon, kSea, kSeaDeep);
    for (int i = 0; i < 4; ++i)
        c.Wave(horizon + 40 + i * 60, 6, static_cast<float>(i), 180.0f, Argb(60, 255, 255, 255));
}

void Logo()
{
    Canvas c(512, 256);
    c.Disc(256, 100, 70, Argb(255, 255, 196, 40));
    c.Ring(256, 100, 86, 6, Argb(255, 255, 140, 30));
    for (int i = 0; i < 12; ++i)
    {
        float a = static_cast<float>(i) * 0.5235988f;
        c.Triangle(256 + 96 * std::cos(a - 0.08f), 100 + 96 * std::sin(a - 0.08f),
                   256 + 96 * std::cos(a + 0.08f), 100 + 96 * std::sin(a + 0.08f), 256 + 118 * std::cos(a),
                   100 + 118 * std::sin(a), Argb(255, 255, 170, 40));
    }
    c.Text("TARVEL", 256, 118, 44, Argb(255, 120, 40, 10), true, true);
    c.Text("presents", 256, 246, 26, kWhite, false, true);
    Save("images/intro/logo.png", c.Data());
}

void Splashes()
{
    Canvas day(1024, 768);
    Sea(day, 430);
    day.Disc(860, 300, 70, Argb(255, 255, 230, 120));
    day.Triangle(160, 600, 420, 600, 290, 380, kWhite); // a sail
    day.FillRect(170, 600, 240, 30, Argb(255, 120, 70, 40));
    day.Text("Vessa's Sunny Harbor", 512, 140, 64, Argb(255, 255, 255, 255), true, true);
    day.Text("a demo of the harbor", 512, 200, 28, Argb(255, 40, 60, 110), false, true);
    Save("images/intro/splash.jpg", day.Data());

    Canvas night(1024, 768);
    night.VerticalGradient(0, 0, 1024, 430, Argb(255, 10, 20, 60), Argb(255, 60, 50, 120));
    night.VerticalGradient(0, 430, 1024, 338, Argb(255, 20, 40, 90), Argb(255, 5, 10, 40));
    night.Disc(220, 160, 60, Argb(255, 240, 240, 210));
    night.Disc(245, 145, 55, Argb(255, 10, 20, 60));
    for (int i = 0; i < 40; ++i)
        night.Disc(static_cast<float>((i * 157) % 1024), static_cast<float>((i * 71) % 380), 2, kWhite);
    night.FillRect(620, 380, 40, 60, Argb(255, 230, 200, 120)); // a lighthouse
    night.Triangle(610, 380, 670, 380, 640, 330, Argb(255, 200, 40, 40));
    night.Text("A Tarvel Game", 512, 600, 56, Argb(255, 255, 220, 120), true, true);
    Save("images/intro/splash2.gif", night.Data());
}

void Cursors()
{
    Canvas pointer(32, 32);
    pointer.Triangle(1, 1, 1, 26, 19, 19, Argb(255, 0, 0, 0));
    pointer.Triangle(3, 5, 3, 21, 14, 17, kWhite);
    Save("images/cursors/pointer.png", pointer.Data());

    Canvas hand(32, 32);
    hand.RoundBox(4, 12, 22, 18, 6, kWhite, Argb(255, 230, 230, 230), Argb(255, 0, 0, 0));
    hand.RoundBox(7, 1, 6, 16, 3, kWhite, kWhite, Argb(255, 0, 0, 0));
    Save("images/cursors/hand.tga", hand.Data());

    Canvas dragging(32, 32);
    dragging.RoundBox(4, 8, 24, 20, 7, kWhite, Argb(255, 220, 220, 220), Argb(255, 0, 0, 0));
    Save("images/cursors/dragging.tga", dragging.Data());

    Canvas text(32, 32);
    text.FillRect(15, 4, 3, 24, Argb(255, 0, 0, 0));
    text.FillRect(10, 3, 13, 3, Argb(255, 0, 0, 0));
    text.FillRect(10, 26, 13, 3, Argb(255, 0, 0, 0));
    Save("images/cursors/text.gif", text.Data());

    Canvas no(32, 32);
    no.Ring(16, 16, 13, 4, Argb(255, 210, 30, 30));
    for (int i = 0; i < 18; ++i)
        no.Disc(8.0f + static_cast<float>(i), 8.0f + static_cast<float>(i), 2, Argb(255, 210, 30, 30));
    Save("images/cursors/no.png", no.Data());
}

void TitleArt()
{
    // The title buttons' up, over and down states, one image each.
    const char* const states[3] = {"up", "over", "down"};
    const uint32_t tops[3] = {Argb(255, 80, 170, 240), Argb(255, 120, 200, 255), Argb(255, 40, 110, 190)};
    const uint32_t bottoms[3] = {Argb(255, 20, 90, 180), Argb(255, 50, 130, 220), Argb(255, 20, 70, 140)};
    for (int i = 0; i < 3; ++i)
    {
        Canvas button(200, 72);
        button.RoundBox(2, 2, 196, 68, 18, tops[i], bottoms[i], Argb(255, 255, 240, 200));
        Save(std::string("images/ui/button_") + states[i] + ".png", button.Data());
    }

    Canvas background(1024, 768);
    Sea(background, 380);
    background.Wave(600, 14, 0.5f, 400.0f, kSand);
    background.Disc(150, 700, 50, Argb(255, 220, 120, 90));
    Save("images/title/background.jpg", background.Data());

    Canvas sun(160, 160);
    sun.Disc(80, 80, 56, Argb(255, 255, 220, 60));
    sun.Ring(80, 80, 74, 8, Argb(160, 255, 200, 60));
    Save("images/title/sun.jpg", Opaque(sun.Data(), Argb(255, 255, 200, 60)));
    Save("images/title/_sun.png", AlphaAsGrey(sun.Data()));

    Canvas waves(512, 32);
    for (int i = 0; i < 4; ++i)
    {
        Canvas cel(128, 32);
        cel.Wave(14, 6, static_cast<float>(i) * 1.5707963f, 128.0f, Argb(200, 240, 250, 255));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                waves.Data().mBits[static_cast<size_t>(y) * 512 + i * 128 + x] =
                    cel.Data().mBits[y * 128 + x];
    }
    Save("images/title/waves.gif", waves.Data());

    Canvas palm(64, 96);
    palm.Triangle(28, 95, 36, 95, 34, 30, Argb(255, 130, 80, 40));
    for (int i = 0; i < 5; ++i)
    {
        float a = -2.8f + static_cast<float>(i) * 0.6f;
        palm.Triangle(32, 30, 32 + 30 * std::cos(a - 0.2f), 30 + 30 * std::sin(a - 0.2f),
                      32 + 30 * std::cos(a + 0.2f), 30 + 30 * std::sin(a + 0.2f), Argb(255, 40, 150, 60));
    }
    Save("images/title/palm.tga", palm.Data());

    Canvas shell(72, 72);
    if (!shell.Emoji(U'\U0001F41A', 0, 0, 72))
    {
        shell.Disc(36, 36, 30, Argb(255, 250, 190, 170));
        shell.Ring(36, 36, 22, 3, Argb(255, 200, 120, 110));
    }
    Save("images/title/shell.png", shell.Data());

    Canvas summer(256, 256);
    summer.VerticalGradient(0, 0, 256, 256, kSand, Argb(255, 220, 180, 110));
    summer.Text("summer", 128, 140, 32, Argb(255, 120, 70, 20), true, true);
    Save("images/levels/summer/ground.png", summer.Data());
    Canvas winter(256, 256);
    winter.VerticalGradient(0, 0, 256, 256, Argb(255, 235, 245, 255), Argb(255, 180, 200, 230));
    winter.Text("winter", 128, 140, 32, Argb(255, 40, 70, 120), true, true);
    Save("images/levels/winter/ground.jpg", winter.Data());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: contentbuilder <content-source> <out-folder>\n");
        return 2;
    }
    fs::path source = argv[1];
    gOut = argv[2];
    std::error_code ec;
    fs::create_directories(gOut / "properties", ec);
    fs::copy(source / "properties", gOut / "properties",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec)
    {
        std::fprintf(stderr, "contentbuilder: cannot copy %s: %s\n", (source / "properties").c_str(),
                     ec.message().c_str());
        return 1;
    }
    Logo();
    Splashes();
    Cursors();
    TitleArt();
    return gFailed ? 1 : 0;
}
