#include "tools/contentbuilder/ScreenArt.h"

#include "tools/contentbuilder/Canvas.h"

namespace contentbuilder
{
namespace
{
using Save = std::function<void(const std::string&, const ImageData&)>;

const uint32_t kWhite = Argb(255, 255, 255, 255), kCream = Argb(255, 255, 240, 200);
const uint32_t kGold = Argb(255, 255, 200, 60);

// A button in four states (up, over, down, disabled): a rounded box in the colours, with a
// caption; the disabled state is grey.
void StateButtons(const Save& save, const std::string& folder, int w, int h, uint32_t top, uint32_t bottom,
                  const std::string& caption, int textSize)
{
    const char* const states[4] = {"up", "over", "down", "disabled"};
    for (int i = 0; i < 4; ++i)
    {
        uint32_t t = top, b = bottom;
        if (i == 1)
            t = Mix(top, kWhite, 0.3f), b = Mix(bottom, kWhite, 0.3f);
        else if (i == 2)
            t = bottom, b = top;
        else if (i == 3)
            t = Argb(255, 170, 170, 170), b = Argb(255, 120, 120, 120);
        Canvas button(w, h);
        button.RoundBox(2, 2, w - 4, h - 4, h / 4, t, b, kCream);
        button.Text(caption, w / 2, h / 2 + textSize / 3, textSize, kWhite, true, true);
        save(folder + "/" + states[i] + ".png", button.Data());
    }
}

void MapArt(const Save& save)
{
    // An island map: sea, a sandy island with a green heart and a snowy peak to the south.
    Canvas background(1024, 768);
    background.VerticalGradient(0, 0, 1024, 768, Argb(255, 40, 140, 200), Argb(255, 20, 80, 150));
    for (int i = 0; i < 8; ++i)
        background.Wave(90 + i * 85, 5, static_cast<float>(i), 160.0f, Argb(50, 255, 255, 255));
    background.Ellipse(520, 400, 470, 300, Argb(255, 240, 214, 150));
    background.Ellipse(560, 380, 380, 220, Argb(255, 120, 190, 110));
    background.Triangle(120, 620, 260, 400, 400, 620, Argb(255, 235, 245, 255));
    save("images/map/background.png", background.Data());

    Canvas highlight(200, 200);
    for (int r = 96; r > 0; r -= 4)
        highlight.Disc(100, 100, static_cast<float>(r), Argb(14, 255, 240, 140));
    save("images/map/highlight.png", highlight.Data());

    // One row per resort, in the order of the game data.
    Canvas header(320, 120);
    const char* const names[2] = {"Summers Bay", "Winter Peak"};
    for (int row = 0; row < 2; ++row)
    {
        header.RoundBox(4, row * 60 + 4, 312, 52, 18, Argb(240, 255, 190, 70), Argb(240, 230, 110, 30),
                        kCream);
        header.Text(names[row], 160, row * 60 + 40, 26, kWhite, true, true);
    }
    save("images/map/header.png", header.Data());

    Canvas star(48, 48);
    star.Triangle(24, 2, 38, 44, 10, 44, kGold);
    star.Triangle(2, 18, 46, 18, 24, 34, kGold);
    star.Triangle(10, 44, 24, 30, 14, 24, kGold);
    save("images/map/expert.png", star.Data());

    StateButtons(save, "images/map/resort1", 180, 110, Argb(255, 255, 200, 90), Argb(255, 240, 140, 40),
                 "Summers", 26);
    StateButtons(save, "images/map/resort2", 180, 110, Argb(255, 170, 210, 255), Argb(255, 90, 140, 220),
                 "Winter", 26);
    StateButtons(save, "images/map/level", 100, 100, Argb(255, 80, 170, 240), Argb(255, 20, 90, 180), "", 1);
    Canvas selected(100, 100);
    selected.RoundBox(2, 2, 96, 96, 25, Argb(255, 255, 220, 90), Argb(255, 240, 160, 40), kWhite);
    selected.Ring(50, 50, 30, 6, kWhite);
    save("images/map/level/selected.png", selected.Data());
}

void OptionsArt(const Save& save)
{
    Canvas track(240, 24);
    track.RoundBox(0, 6, 240, 12, 6, Argb(255, 20, 50, 90), Argb(255, 40, 80, 130), kCream);
    save("images/options/slider.png", track.Data());
    Canvas thumb(24, 32);
    thumb.RoundBox(0, 0, 24, 32, 8, Argb(255, 255, 220, 100), Argb(255, 240, 160, 40), kWhite);
    save("images/options/slider_thumb.png", thumb.Data());

    const struct
    {
        const char* name;
        bool checked, hover;
    } boxes[4] = {{"checkbox", false, false},
                  {"checkbox_hover", false, true},
                  {"checkbox_checked", true, false},
                  {"checkbox_checked_hover", true, true}};
    // The options dialog stacks its two check boxes one slider track height and two pixels
    // apart: a box as high as the track leaves a gap between them.
    const int side = track.Height();
    for (const auto& box : boxes)
    {
        Canvas c(side, side);
        const uint32_t fill = box.hover ? Argb(255, 60, 110, 170) : Argb(255, 20, 50, 90);
        c.RoundBox(1, 1, side - 2, side - 2, 5, fill, fill, kCream);
        if (box.checked)
        {
            // A tick from the left middle down to the bottom third and up to the top right.
            const float s = static_cast<float>(side);
            c.Line(s * 0.25f, s * 0.5f, s * 0.42f, s * 0.7f, 3, kGold);
            c.Line(s * 0.42f, s * 0.7f, s * 0.75f, s * 0.25f, 3, kGold);
        }
        save(std::string("images/options/") + box.name + ".png", c.Data());
    }
}
} // namespace

void ScreenArt(const Save& save)
{
    MapArt(save);
    OptionsArt(save);
}
} // namespace contentbuilder
