// contentbuilder SOURCE OUT: builds the loose tree of the demo content in OUT. The data files of
// SOURCE/properties are copied; every picture is drawn here and written in the format its entry
// exercises (PNG, JPEG, GIF, TGA, and JPEG with a separate alpha image). Sounds, music and image
// fonts are made by their own tools, and the archive by pakwriter (see CMakeLists.txt).
#include "graphics/ImageCodecs.h"
#include "tools/contentbuilder/Canvas.h"
#include "tools/contentbuilder/DisasterArt.h"
#include "tools/contentbuilder/ExtrasArt.h"
#include "tools/contentbuilder/ImageWriters.h"
#include "tools/contentbuilder/MinigameArt.h"
#include "tools/contentbuilder/ResortArt.h"
#include "tools/contentbuilder/RideArt.h"
#include "tools/contentbuilder/ScreenArt.h"
#include "tools/contentbuilder/ShopArt.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The studio logo: the capitals T, A, R, V, E as rounded strokes in a gold gradient, the tilted
// pictures of the two letters the ball lands on, the ball with its two squash cels, its trail, the
// trademark sign and the "created by" caption.
struct Stroke
{
    float x0, y0, x1, y1;
};
constexpr int kLetterHeight = 104;
constexpr float kStrokeWidth = 20.0f;
const uint32_t kGoldTop = Argb(255, 255, 236, 150), kGoldBottom = Argb(255, 240, 140, 30);
const uint32_t kBallColor = Argb(255, 230, 70, 40);

std::vector<Stroke> LetterStrokes(char letter)
{
    switch (letter)
    {
    case 'T':
        return {{10, 10, 70, 10}, {40, 10, 40, 94}};
    case 'A':
        return {{10, 94, 40, 10}, {40, 10, 70, 94}, {24, 62, 56, 62}};
    case 'R':
    {
        std::vector<Stroke> r = {{10, 10, 10, 94}, {10, 10, 46, 10}, {10, 52, 46, 52}, {40, 52, 68, 94}};
        for (int i = 0; i < 12; ++i) // the bowl: a half circle right of the stem
        {
            const float a0 = -1.5707963f + 3.1415927f * static_cast<float>(i) / 12.0f,
                        a1 = -1.5707963f + 3.1415927f * static_cast<float>(i + 1) / 12.0f;
            r.push_back({46 + 21 * std::cos(a0), 31 + 21 * std::sin(a0), 46 + 21 * std::cos(a1),
                         31 + 21 * std::sin(a1)});
        }
        return r;
    }
    case 'V':
        return {{10, 10, 40, 94}, {40, 94, 70, 10}};
    default: // 'E'
        return {{10, 10, 10, 94}, {10, 10, 66, 10}, {10, 52, 56, 52}, {10, 94, 66, 94}};
    }
}

// The letter's strokes, coloured top to bottom with the gold gradient. A tilted picture is drawn
// (dx, dy) away from the letter: its strokes are moved back by as much, pressed down by dy toward
// the ground line and leant to the right by `lean` pixels per pixel of height.
Canvas Letter(char letter, int width, float lean, int dx, int dy)
{
    const int height = kLetterHeight - dy;
    const float press = static_cast<float>(height) / kLetterHeight;
    Canvas shape(width, height);
    auto place = [&](float x, float y, float& ox, float& oy)
    {
        const float above = kLetterHeight - y; // the height above the ground line
        ox = x + lean * above - static_cast<float>(dx);
        oy = static_cast<float>(height) - above * press;
    };
    for (const Stroke& stroke : LetterStrokes(letter))
    {
        float x0, y0, x1, y1;
        place(stroke.x0, stroke.y0, x0, y0);
        place(stroke.x1, stroke.y1, x1, y1);
        shape.Line(x0, y0, x1, y1, kStrokeWidth, kWhite);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t& p = shape.Data().mBits[static_cast<size_t>(y) * width + x];
            const uint32_t tint =
                Mix(kGoldTop, kGoldBottom, static_cast<float>(y) / static_cast<float>(height));
            p = (p & 0xFF000000u) | (tint & 0x00FFFFFFu);
        }
    return shape;
}

// A stretch of the ball's flight, y = apexY + k (x - apexX)^2, from x0 to x1 (trail coordinates).
struct Hop
{
    float x0, x1, apexX, apexY, k;
};

void LogoArt()
{
    for (char letter : std::string("TARVE"))
        Save(std::string("images/intro/") + letter + ".png", Letter(letter, 80, 0.0f, 0, 0).Data());
    // The screen draws the tilted A moved by (-4, +5) and the tilted V by (-6, +17).
    Save("images/intro/A_Tilt.png", Letter('A', 100, 0.12f, -4, 5).Data());
    Save("images/intro/V_Tilt.png", Letter('V', 100, 0.2f, -6, 17).Data());

    // Three cels of 180 x 100, the ball resting on the cel's bottom edge: round, squashed, flat.
    Canvas ball(540, 100);
    const float radii[3][2] = {{30, 30}, {35, 24}, {41, 18}};
    for (int cel = 0; cel < 3; ++cel)
    {
        const float cx = 90.0f + 180.0f * static_cast<float>(cel), rx = radii[cel][0], ry = radii[cel][1];
        ball.Ellipse(cx, 99.0f - ry, rx, ry, kBallColor);
        ball.Ellipse(cx - rx * 0.3f, 99.0f - ry * 1.4f, rx * 0.35f, ry * 0.3f, Argb(200, 255, 190, 150));
    }
    Save("images/intro/ball.png", ball.Data());

    // The trail follows the ball's centre: three flights and the two rides on the tilting letters
    // between them, in the coordinates of the picture (its corner sits 229 pixels left of and 73
    // above the window's centre).
    Canvas trail(490, 170);
    const Hop hops[3] = {{0, 82, 2.4f, 26.4f, 0.002571f},
                         {122, 266, 196.5f, 8.9f, 0.006564f},
                         {298, 472, 363.2f, 2.3f, 0.012754f}};
    const float rides[2][4] = {{82, 41.7f, 122, 44.6f}, {266, 41.4f, 298, 57.0f}};
    const uint32_t trailColor = Argb(255, 250, 160, 50);
    auto height = [](const Hop& h, float x) { return h.apexY + h.k * (x - h.apexX) * (x - h.apexX); };
    for (const Hop& hop : hops)
        for (float x = hop.x0; x < hop.x1; x += 1.0f)
            trail.Line(x, height(hop, x), x + 1.0f, height(hop, x + 1.0f), 8.0f, trailColor);
    for (const auto& ride : rides)
        trail.Line(ride[0], ride[1], ride[2], ride[3], 8.0f, trailColor);
    Save("images/intro/trail.png", trail.Data());

    Canvas trademark(40, 60);
    trademark.Text("TM", 2, 16, 15, kGoldTop, true, false);
    Save("images/intro/tm.png", trademark.Data());

    Canvas createdBy(240, 36);
    createdBy.Text("created by", 120, 26, 24, Argb(255, 200, 200, 200), false, true);
    Save("images/intro/createdby.png", createdBy.Data());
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

    // The second splash is wider (16:10) than the 4:3 window: it shows with bars above and below.
    Canvas night(1024, 640);
    night.VerticalGradient(0, 0, 1024, 360, Argb(255, 10, 20, 60), Argb(255, 60, 50, 120));
    night.VerticalGradient(0, 360, 1024, 280, Argb(255, 20, 40, 90), Argb(255, 5, 10, 40));
    night.Disc(220, 130, 60, Argb(255, 240, 240, 210));
    night.Disc(245, 115, 55, Argb(255, 10, 20, 60));
    for (int i = 0; i < 40; ++i)
        night.Disc(static_cast<float>((i * 157) % 1024), static_cast<float>((i * 71) % 320), 2, kWhite);
    night.FillRect(620, 300, 40, 60, Argb(255, 230, 200, 120)); // a lighthouse
    night.Triangle(610, 300, 670, 300, 640, 250, Argb(255, 200, 40, 40));
    night.Text("A Tarvel Game", 512, 520, 56, Argb(255, 255, 220, 120), true, true);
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

// The pixel size of a button's caption: half the button's height, smaller where the caption would
// otherwise reach into the box's rounded ends (half the corner radius on each side).
int CaptionSize(const std::string& caption, int width, int height, int radius)
{
    constexpr int kSmallestCaption = 10;
    int size = height / 2;
    while (size > kSmallestCaption && TextWidth(caption, size, true) > width - radius)
        --size;
    return size;
}

// One picture per button state ("up", "over", "down", "disabled"): a rounded box in the state's
// shade of the colour, with an optional caption centred in it; the disabled state is grey.
void ButtonSet(const std::string& folder, int width, int height, int radius, uint32_t top, uint32_t bottom,
               const std::string& caption)
{
    const char* const states[4] = {"up", "over", "down", "disabled"};
    const uint32_t lighter = Argb(255, 255, 255, 255), darker = Argb(255, 0, 0, 40);
    const int captionSize = caption.empty() ? 0 : CaptionSize(caption, width, height, radius);
    for (int i = 0; i < 4; ++i)
    {
        Canvas button(width, height);
        uint32_t t = top, b = bottom;
        if (i == 1)
            t = Mix(top, lighter, 0.3f), b = Mix(bottom, lighter, 0.3f);
        else if (i == 2)
            t = Mix(bottom, darker, 0.2f), b = Mix(top, darker, 0.2f);
        else if (i == 3)
            t = Argb(255, 170, 170, 170), b = Argb(255, 120, 120, 120);
        button.RoundBox(2, 2, width - 4, height - 4, radius, t, b, Argb(255, 255, 240, 200));
        if (!caption.empty())
            button.Text(caption, width / 2 + (i == 2 ? 1 : 0),
                        height / 2 + captionSize / 3 + (i == 2 ? 1 : 0), captionSize, kWhite, true, true);
        Save(folder + "/" + states[i] + ".png", button.Data());
    }
}

void Cloud(const std::string& name, float scale)
{
    Canvas cloud(static_cast<int>(180 * scale), static_cast<int>(100 * scale));
    const struct
    {
        float x, y, radius;
    } puffs[3] = {{50, 62, 34}, {90, 45, 42}, {132, 60, 36}};
    for (const auto& puff : puffs)
        cloud.Disc(puff.x * scale, puff.y * scale, puff.radius * scale, kWhite);
    cloud.FillRect(static_cast<int>(50 * scale), static_cast<int>(62 * scale), static_cast<int>(82 * scale),
                   static_cast<int>(34 * scale), kWhite);
    Save("images/title/" + name + ".png", cloud.Data());
}

// The menus: the game's button style, the title's play button and clouds, the name entry and the
// player selection's rows, and the dialog box.
void MenuArt()
{
    ButtonSet("images/ui/button", 260, 60, 18, Argb(255, 80, 170, 240), Argb(255, 20, 90, 180), "");
    ButtonSet("images/title/playgame", 240, 84, 26, Argb(255, 255, 190, 70), Argb(255, 230, 110, 30), "Play");
    ButtonSet("images/menus/enternameok", 90, 56, 14, Argb(255, 90, 190, 90), Argb(255, 30, 120, 50), "OK");
    ButtonSet("images/menus/profileok", 40, 46, 12, Argb(255, 90, 190, 90), Argb(255, 30, 120, 50), "");
    ButtonSet("images/menus/profile", 320, 50, 14, Argb(255, 250, 240, 210), Argb(255, 225, 205, 160), "");
    Cloud("cloud_big", 1.0f);
    Cloud("cloud_small", 0.66f);

    Canvas entry(460, 96);
    entry.RoundBox(0, 0, 460, 96, 20, Argb(240, 40, 100, 170), Argb(240, 20, 60, 120),
                   Argb(255, 255, 240, 200));
    // The field is light: the "tutorial" font is dark.
    entry.RoundBox(10, 40, 240, 38, 8, Argb(255, 252, 248, 236), Argb(255, 236, 228, 210),
                   Argb(255, 120, 90, 40));
    Save("images/menus/entername.png", entry.Data());

    Canvas dialog(600, 320);
    dialog.RoundBox(0, 0, 600, 320, 28, Argb(245, 40, 100, 170), Argb(245, 15, 50, 110),
                    Argb(255, 255, 240, 200));
    Save("images/menus/dialog.png", dialog.Data());
}

// The expansion choice: one button per expansion, named after its station, and Winter Peak's
// background (Summers Bay's choice stands on the title's beach): snowy peaks under an evening sky
// dark enough for the light captions, and a snowfield below.
void ExpansionArt()
{
    ButtonSet("images/expansions/cocktailbar", 300, 100, 28, Argb(255, 250, 130, 170),
              Argb(255, 190, 50, 110), "Cocktails");
    ButtonSet("images/expansions/snackbar", 300, 100, 28, Argb(255, 255, 200, 90), Argb(255, 220, 120, 30),
              "Snacks");
    ButtonSet("images/expansions/sauna", 300, 100, 28, Argb(255, 170, 210, 250), Argb(255, 70, 120, 200),
              "Sauna");
    ButtonSet("images/expansions/submarine_2", 300, 100, 28, Argb(255, 150, 200, 240), Argb(255, 40, 90, 170),
              "Submarine");

    constexpr int kSnowLine = 570;
    Canvas winter(1024, 768);
    winter.VerticalGradient(0, 0, 1024, kSnowLine, Argb(255, 25, 45, 100), Argb(255, 110, 140, 200));
    const struct
    {
        float left, right, peakX, peakY;
        uint32_t rock;
    } peaks[] = {{-120, 380, 130, 250, Argb(255, 90, 105, 150)},
                 {260, 760, 520, 210, Argb(255, 75, 90, 140)},
                 {640, 1160, 900, 270, Argb(255, 90, 105, 150)}};
    for (const auto& peak : peaks)
    {
        const float base = static_cast<float>(kSnowLine) + 10.0f;
        winter.Triangle(peak.left, base, peak.right, base, peak.peakX, peak.peakY, peak.rock);
        // The snow cap: the top third of the same slopes.
        const float capY = peak.peakY + (base - peak.peakY) / 3.0f;
        const float capLeft = peak.peakX + (peak.left - peak.peakX) / 3.0f,
                    capRight = peak.peakX + (peak.right - peak.peakX) / 3.0f;
        winter.Triangle(capLeft, capY, capRight, capY, peak.peakX, peak.peakY, Argb(255, 240, 245, 255));
    }
    winter.VerticalGradient(0, kSnowLine, 1024, 768 - kSnowLine, Argb(255, 235, 242, 252),
                            Argb(255, 200, 215, 238));
    winter.Wave(kSnowLine + 80, 10, 0.7f, 420.0f, Argb(120, 255, 255, 255));
    for (int i = 0; i < 70; ++i)
        winter.Disc(static_cast<float>((i * 233) % 1024), static_cast<float>(20 + (i * 151) % 700), 2.5f,
                    Argb(170, 255, 255, 255));
    Save("images/expansions/winter_background.jpg", winter.Data());
}

void TitleArt()
{
    Canvas background(1024, 768);
    Sea(background, 380);
    background.Wave(600, 14, 0.5f, 400.0f, kSand);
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

    // The summers beach seen from above: the sea along the top, sand below, and the boardwalk on
    // the left where new guests wait in line.
    Canvas summer(1024, 768);
    summer.VerticalGradient(0, 0, 1024, 768, kSeaDeep, kSea);
    for (int i = 0; i < 3; ++i)
        summer.Wave(20 + i * 26, 4, static_cast<float>(i), 150.0f, Argb(40, 255, 255, 255));
    summer.Wave(96, 10, 0.0f, 260.0f, Argb(200, 255, 255, 255));
    summer.Wave(104, 10, 0.0f, 260.0f, kSand);
    summer.Wave(430, 0, 0.0f, 1.0f, Argb(40, 200, 150, 90));
    summer.FillRect(18, 150, 84, 618, Argb(255, 170, 120, 75));
    for (int y = 150; y < 768; y += 22)
        summer.FillRect(18, y, 84, 3, Argb(255, 130, 85, 50));
    for (int i = 0; i < 40; ++i)
        summer.Disc(static_cast<float>(130 + (i * 233) % 880), static_cast<float>(150 + (i * 151) % 600),
                    2.0f, Argb(90, 160, 120, 70));
    Save("images/levels/summers/ground.png", summer.Data());
    // The winter slope: snow under a pale sky, with the trodden path where new guests wait.
    Canvas winter(1024, 768);
    winter.VerticalGradient(0, 0, 1024, 768, Argb(255, 235, 245, 255), Argb(255, 190, 210, 235));
    winter.FillRect(18, 150, 84, 618, Argb(255, 205, 215, 230));
    for (int i = 0; i < 60; ++i)
        winter.Disc(static_cast<float>(130 + (i * 233) % 880), static_cast<float>(40 + (i * 151) % 700), 2.5f,
                    Argb(140, 255, 255, 255));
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
    LogoArt();
    Splashes();
    Cursors();
    TitleArt();
    MenuArt();
    ExpansionArt();
    MinigameArt(&Save);
    ResortArt(&Save);
    RideArt(&Save);
    DisasterArt(&Save);
    ScreenArt(&Save);
    ExtrasArt(&Save);
    ShopArt(&Save);
    return gFailed ? 1 : 0;
}
