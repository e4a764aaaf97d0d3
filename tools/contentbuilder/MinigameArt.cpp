/*
 * Draws every minigame picture on a fresh Canvas and hands the finished image, with its path under
 * "images/minigames/", to the caller's save callback. A table of item looks feeds one helper that
 * paints a round plate with a glyph. A second helper paints the sky-and-ground backdrops.
 * MinigameArt saves the backdrops, the goal bar, the reel window, the catch mark and the card
 * back, then each item at 80 pixels, then a chosen few again at 56 pixels as goal pictures.
 */
#include "tools/contentbuilder/MinigameArt.h"

#include "tools/contentbuilder/Canvas.h"

#include <cmath>

namespace contentbuilder
{
namespace
{
const uint32_t kWhite = Argb(255, 255, 255, 255), kInk = Argb(255, 40, 50, 80);

// One item: a coloured plate (so that two shells of different colour differ at a glance), the
// emoji glyph on it, or a drawn shape with a letter where the emoji font is missing.
struct ItemLook
{
    const char* name;
    char32_t emoji;
    uint32_t plate;
    const char* letter;
};

// Three entries share one emoji code point, so only the plate colour and the fallback letter tell
// them apart; two entries share the letter "X".
const ItemLook kItems[] = {
    {"shell_pink", U'\U0001F41A', Argb(255, 250, 150, 190), "P"},
    {"shell_blue", U'\U0001F41A', Argb(255, 110, 170, 250), "B"},
    {"seaweed", U'\U0001F33F', Argb(255, 150, 210, 150), "W"},
    {"clock_plus", U'\U000023F0', Argb(255, 255, 240, 140), "+"},
    {"crab_bomb", U'\U0001F980', Argb(255, 120, 60, 60), "X"},
    {"starfish", U'\U00002B50', Argb(255, 250, 190, 120), "S"},
    {"sand_dollar", U'\U0001F36A', Argb(255, 235, 220, 180), "D"},
    {"conch", U'\U0001F41A', Argb(255, 240, 200, 150), "C"},
    {"pearl", U'\U0001F9AA', Argb(255, 200, 220, 240), "O"},
    {"snowflake", U'\U00002744', Argb(255, 170, 220, 255), "*"},
    {"mitten", U'\U0001F9E4', Argb(255, 230, 120, 120), "M"},
    {"icicle_bomb", U'\U0001F4A3', Argb(255, 90, 90, 120), "X"},
};

// The plate radius is half minus 1, so the disc stays inside the square. The glyph box is three
// quarters of the size and centred: for size 80 it is 60 pixels at offset 10.
Canvas Item(const ItemLook& look, int size)
{
    Canvas c(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    c.Disc(half, half, half - 1.0f, look.plate);
    c.Ring(half, half, half - 2.0f, 3.0f, Argb(200, 255, 255, 255));
    const int glyph = size * 3 / 4;
    // Emoji reports whether it drew anything; only on false does the fallback letter go at
    // (size/2, size*2/3), which for 80 is (40, 53) at height 40.
    if (!c.Emoji(look.emoji, (size - glyph) / 2, (size - glyph) / 2, glyph))
        c.Text(look.letter, size / 2, size * 2 / 3, size / 2, kInk, true, true);
    return c;
}

// The canvas is always 1024 x 768. groundLine splits it into sky rows and ground rows: 690 gives
// 690 sky rows and 78 ground rows. The ground fades to 20% toward black at its bottom edge.
Canvas Backdrop(uint32_t top, uint32_t bottom, uint32_t ground, int groundLine)
{
    Canvas c(1024, 768);
    c.VerticalGradient(0, 0, 1024, groundLine, top, bottom);
    c.VerticalGradient(0, groundLine, 1024, 768 - groundLine, ground, Mix(ground, Argb(255, 0, 0, 0), 0.2f));
    // Five translucent white waves; the first argument steps 140, 250, 360, 470, 580, all below
    // 620, the smallest groundLine used here.
    for (int i = 0; i < 5; ++i)
        c.Wave(140 + i * 110, 5, static_cast<float>(i), 200.0f, Argb(50, 255, 255, 255));
    return c;
}
} // namespace

void MinigameArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    const std::string dir = "images/minigames/";
    save(dir + "catch_backdrop.jpg",
         Backdrop(Argb(255, 60, 160, 220), Argb(255, 20, 90, 170), Argb(255, 240, 214, 150), 690).Data());
    save(dir + "match_backdrop.jpg",
         Backdrop(Argb(255, 40, 130, 120), Argb(255, 20, 80, 90), Argb(255, 30, 70, 80), 740).Data());
    save(dir + "slots_backdrop.jpg",
         Backdrop(Argb(255, 90, 120, 200), Argb(255, 200, 220, 250), Argb(255, 245, 250, 255), 620).Data());

    // The bar at the top that holds the goals and the clock.
    Canvas bar(1024, 100);
    bar.RoundBox(4, 2, 1016, 94, 20, Argb(220, 255, 250, 235), Argb(220, 240, 220, 180),
                 Argb(255, 150, 110, 60));
    bar.Disc(960, 48, 40, Argb(255, 60, 120, 190));
    bar.Ring(960, 48, 40, 4, kWhite);
    save(dir + "minigame_background.png", bar.Data());

    // The reel window: a frame around two cells; the pay line (the lower cell) is marked.
    Canvas top(120, 234);
    // Only the border is blended: 6 pixels at the left and right, 4 at the top and bottom. The
    // inside stays as the canvas starts, so the reels show through.
    for (int y = 0; y < 234; ++y)
        for (int x = 0; x < 120; ++x)
            if (x < 6 || x >= 114 || y < 4 || y >= 228)
                top.Blend(x, y, Argb(255, 130, 90, 40));
    // Both red marks span x 6 to 114, exactly the inner edges of the frame.
    top.FillRect(6, 108, 108, 3, Argb(255, 230, 60, 50));
    top.FillRect(6, 189, 108, 3, Argb(255, 230, 60, 50));
    save(dir + "minigame_3_top.png", top.Data());

    Canvas hit(80, 80);
    hit.Ring(40, 40, 34, 6, Argb(255, 60, 200, 80));
    save(dir + "minigame_hit.png", hit.Data());

    Canvas back(80, 80);
    back.RoundBox(1, 1, 78, 78, 12, Argb(255, 60, 110, 200), Argb(255, 30, 60, 140), kWhite);
    back.Text("?", 40, 56, 44, kWhite, true, true);
    save(dir + "match_card_back.png", back.Data());

    for (const ItemLook& look : kItems)
        save(dir + "items/" + look.name + ".png", Item(look, 80).Data());
    // Each goal is found by comparing names. A goal missing from kItems is skipped without a
    // message, and a name listed twice would be saved twice to the same path.
    for (const char* goal : {"shell_pink", "shell_blue", "starfish", "sand_dollar", "snowflake"})
        for (const ItemLook& look : kItems)
            if (std::string(look.name) == goal)
                save(dir + "goals/" + look.name + ".png", Item(look, 56).Data());
}
} // namespace contentbuilder
