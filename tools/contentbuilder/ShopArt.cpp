/*
 * Draws the shop's pictures on Canvas objects and hands each to save as an ImageData under
 * images/shop/. Each item bought in the shop goes through ItemStrip, which copies one drawn look
 * into four cells: it washes cells 2 and 3 out with Grey, and it brightens cells 1 and 3 and gives
 * them a gold rim. Icon and Medal try an emoji first and draw the letter only when Emoji returns
 * false. Frames puts the two looks of each upgrade-dialog row side by side. The dialog panels,
 * medals, vendor and smoke are saved as single images.
 */
#include "tools/contentbuilder/ShopArt.h"

#include "tools/contentbuilder/Canvas.h"

#include <algorithm>
#include <vector>

namespace contentbuilder
{
namespace
{
const uint32_t kWhite = Argb(255, 255, 255, 255), kInk = Argb(255, 40, 50, 80),
               kGold = Argb(255, 255, 210, 60);

// Takes the luminance with weights of 3, 6 and 1 tenths, then moves it halfway toward 128 so the
// grey is pale and flat, keeping alpha. Pure red 255, 0, 0 gives l = 76 and v = 102.
uint32_t Grey(uint32_t p)
{
    const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    const int l = (r * 3 + g * 6 + b) / 10;
    const int v = (l + 128) / 2; // washed out
    return Argb(a, v, v, v);
}

// Adds 50 to red and green and 30 to blue, each capped at 255, so a channel of 230 becomes 255 and
// near-white stays white; alpha is kept.
uint32_t Brighter(uint32_t p)
{
    const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return Argb(a, std::min(255, r + 50), std::min(255, g + 50), std::min(255, b + 30));
}

// The four looks of a shop item side by side: normal, highlighted (brighter, with a gold rim),
// too expensive (grey), too expensive and highlighted.
ImageData ItemStrip(Canvas look)
{
    // source refers to the by-value parameter, so it stays valid for the whole function.
    const ImageData& source = look.Data();
    const int w = source.mWidth, h = source.mHeight;
    Canvas strip(w * 4, h);
    for (int cell = 0; cell < 4; ++cell)
    {
        // The cells go normal, lit, grey, then grey and lit. Cell 3 is greyed first and brightened
        // after, so greying never undoes the highlight.
        const bool grey = cell >= 2, lit = cell % 2 == 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint32_t p = source.mBits[static_cast<size_t>(y) * w + x];
                if (grey)
                    p = Grey(p);
                if (lit)
                    p = Brighter(p);
                // Strip rows are 4 * w wide: for w = 110, pixel x = 5 of cell 2 on row y lands at
                // y * 440 + 225.
                strip.Data().mBits[static_cast<size_t>(y) * w * 4 + cell * w + x] = p;
            }
        // The gold rim covers only the top and bottom three rows of a lit cell, not its sides. It
        // is drawn through Blend after the pixels are copied.
        if (lit)
            for (int x = 0; x < w; ++x)
                for (int t = 0; t < 3; ++t)
                {
                    strip.Blend(cell * w + x, t, kGold);
                    strip.Blend(cell * w + x, h - 1 - t, kGold);
                }
    }
    return strip.Data();
}

Canvas Building(int w, int h, uint32_t colour, const char* sign, bool star)
{
    Canvas c(w, h);
    // The box is inset 3 pixels on each side with a corner of 10, and its lower colour is the fill
    // mixed with black at 0.3.
    c.RoundBox(3, 3, w - 6, h - 6, 10, colour, Mix(colour, Argb(255, 0, 0, 0), 0.3f), kInk);
    c.Text(sign, w / 2, h / 2 + 6, 15, kWhite, true, true);
    // The gold plus at the top right marks the upgraded station; every call in this file passes
    // true.
    if (star)
        c.Text("+", w - 14, 22, 20, kGold, true, true);
    return c;
}

Canvas Icon(char32_t emoji, const char* letter, uint32_t plate, int size)
{
    Canvas c(size, size);
    // The ink disc sits one pixel in from the edge and the plate disc is two pixels smaller, which
    // leaves a 2-pixel dark ring.
    c.Disc(size / 2.0f, size / 2.0f, size / 2.0f - 1, kInk);
    c.Disc(size / 2.0f, size / 2.0f, size / 2.0f - 3, plate);
    // The emoji takes three quarters of the side and is centred: for size 64 it is 48 pixels
    // placed at 8, 8.
    const int inner = size * 3 / 4;
    if (!c.Emoji(emoji, (size - inner) / 2, (size - inner) / 2, inner))
        c.Text(letter, size / 2, size / 2 + size / 6, size / 2, kInk, true, true);
    return c;
}

// Frames side by side.
ImageData Frames(std::vector<Canvas> frames)
{
    // Every frame is taken to be as large as the first; two 48-pixel icons give a 96 by 48 strip.
    const int w = frames.front().Width(), h = frames.front().Height();
    Canvas strip(w * static_cast<int>(frames.size()), h);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const ImageData& f = frames[i].Data();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                strip.Data().mBits[static_cast<size_t>(y) * strip.Width() + i * w + x] =
                    f.mBits[static_cast<size_t>(y) * w + x];
    }
    return strip.Data();
}

Canvas Medal(char32_t emoji, const char* letter, uint32_t metal)
{
    Canvas c(128, 128);
    // Three discs from outside in: the metal mixed with black at 0.35, the metal itself, and a
    // cream face of radius 44 that holds the emoji.
    c.Disc(64, 64, 62, Mix(metal, Argb(255, 0, 0, 0), 0.35f));
    c.Disc(64, 64, 56, metal);
    c.Disc(64, 64, 44, Argb(255, 250, 246, 230));
    // A 60-pixel emoji placed at 34 is centred on 64 (34 + 30). The letter is drawn only when
    // Emoji returns false.
    if (!c.Emoji(emoji, 34, 34, 60))
        c.Text(letter, 64, 80, 44, kInk, true, true);
    return c;
}
} // namespace

void ShopArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    const std::string dir = "images/shop/";
    // The upgraded stations, drawn where the station stands.
    save(dir + "lemonade_1.png", ItemStrip(Building(110, 80, Argb(255, 250, 225, 70), "Lemonade", true)));
    // The loungers are a low, wide 200 by 40 picture, so their four-cell strip is 800 by 40.
    save(dir + "loungers_1.png", ItemStrip(Building(200, 40, Argb(255, 70, 200, 240), "Deluxe", true)));
    save(dir + "snackbar_1.png", ItemStrip(Building(110, 80, Argb(255, 245, 140, 70), "Snacks", true)));
    save(dir + "cocktailbar_1.png", ItemStrip(Building(110, 80, Argb(255, 215, 95, 180), "Cocktails", true)));
    Canvas cloud(120, 70);
    cloud.Disc(40, 42, 26, Argb(255, 250, 250, 255));
    cloud.Disc(70, 32, 30, Argb(255, 250, 250, 255));
    cloud.Disc(96, 44, 22, Argb(255, 250, 250, 255));
    // The rectangle fills the gap under the three discs so the cloud gets a flat bottom.
    cloud.FillRect(30, 44, 70, 22, Argb(255, 250, 250, 255));
    // Draws two hearts, each made of two red discs and a triangle pointing down from y = 42 to y =
    // 56.
    for (const float hx : {48.0f, 76.0f})
    {
        const uint32_t red = Argb(255, 230, 40, 60);
        cloud.Disc(hx - 5, 40, 6, red);
        cloud.Disc(hx + 5, 40, 6, red);
        cloud.Triangle(hx - 11, 42, hx + 11, 42, hx, 56, red);
    }
    save(dir + "heartcloud_1.png", ItemStrip(cloud));

    // The heroine's and the vendor's upgrades.
    struct PersonItem
    {
        const char* name;
        char32_t emoji;
        const char* letter;
        uint32_t plate;
    };
    // Each entry gives one 64-pixel icon, which ItemStrip turns into a 256 by 64 strip; the letter
    // stands in when the emoji cannot be drawn.
    const PersonItem persons[] = {
        {"shop_sandals", U'\U0001FA74', "S", Argb(255, 250, 220, 170)},
        {"shop_rollers", U'\U0001F6FC', "R", Argb(255, 200, 230, 250)},
        {"shop_tray", U'\U0001F37D', "T", Argb(255, 230, 230, 240)},
        {"shop_flower", U'\U0001F33A', "F", Argb(255, 250, 200, 220)},
        {"shop_icecream", U'\U0001F366', "I", Argb(255, 250, 240, 210)},
        {"shop_balloon", U'\U0001F388', "B", Argb(255, 250, 210, 210)},
        {"shop_skates", U'\u26F8', "K", Argb(255, 210, 230, 250)},
        {"shop_thermos", U'\u2615', "H", Argb(255, 240, 220, 200)},
        {"shop_scarf", U'\U0001F9E3', "C", Argb(255, 250, 210, 210)},
        {"shop_chestnuts", U'\U0001F330', "N", Argb(255, 240, 220, 190)},
        {"shop_mittens", U'\U0001F9E4', "M", Argb(255, 220, 220, 250)},
    };
    for (const PersonItem& item : persons)
        save(dir + item.name + ".png", ItemStrip(Icon(item.emoji, item.letter, item.plate, 64)));
    // A single 96-pixel icon on a green plate, not a four-cell strip.
    save(dir + "shop_rollers_ok.png", Icon(U'\U0001F6FC', "R", Argb(255, 190, 250, 190), 96).Data());

    // The rows of the upgrade dialog: two looks each.
    save(dir + "buy_pop_speed.png", Frames({Icon(U'\U0001F45F', "S", Argb(255, 250, 240, 200), 48),
                                            Icon(U'\U0001F4A8', "F", Argb(255, 220, 240, 250), 48)}));
    // Each buy-pop row is two 48-pixel icons saved as one 96 by 48 image.
    save(dir + "buy_pop_lemonade.png", Frames({Icon(U'\U0001F34B', "L", Argb(255, 255, 245, 170), 48),
                                               Icon(U'\u23F1', "T", Argb(255, 250, 230, 200), 48)}));

    // The panels are slightly transparent (alpha 245) with an opaque light border.
    Canvas description(600, 420);
    description.RoundBox(0, 0, 600, 420, 28, Argb(245, 30, 110, 120), Argb(245, 15, 60, 90),
                         Argb(255, 255, 230, 160));
    save(dir + "hud_store_description.png", description.Data());
    Canvas expansion(600, 360);
    expansion.RoundBox(0, 0, 600, 360, 28, Argb(245, 40, 130, 150), Argb(245, 15, 70, 100),
                       Argb(255, 255, 240, 200));
    save(dir + "hud_store_expansion.png", expansion.Data());

    struct Expansion
    {
        const char* name;
        char32_t emoji;
        const char* letter;
    };
    // Each expansion gives two medals, named by appending Silver or Bronze straight onto the name
    // with no separator.
    for (const Expansion& e : {Expansion{"expansion_cocktailbar", U'\U0001F379', "C"},
                               Expansion{"expansion_snackbar", U'\U0001F32D', "S"},
                               Expansion{"expansion_sauna", U'\U0001F9D6', "S"},
                               Expansion{"expansion_submarine_2", U'\U0001F30A', "D"}})
    {
        save(dir + e.name + "Silver.png", Medal(e.emoji, e.letter, Argb(255, 200, 205, 215)).Data());
        save(dir + e.name + "Bronze.png", Medal(e.emoji, e.letter, Argb(255, 200, 130, 70)).Data());
    }

    // The vendor at his stall, and the puff of smoke that unlocks an expansion.
    Canvas olaf(80, 100);
    // Draws the legs first, then the body, belt, head, hat and face, so each later part covers the
    // earlier ones.
    olaf.Line(34, 70, 32, 96, 8, Argb(255, 60, 70, 90));
    olaf.Line(46, 70, 48, 96, 8, Argb(255, 60, 70, 90));
    olaf.RoundBox(22, 36, 36, 40, 8, Argb(255, 250, 250, 250), Argb(255, 210, 210, 220), kInk);
    olaf.FillRect(24, 56, 32, 4, Argb(255, 230, 60, 60));
    olaf.Disc(40, 24, 14, Argb(255, 240, 200, 160));
    olaf.RoundBox(26, 2, 28, 14, 4, kWhite, Argb(255, 230, 230, 230), kInk);
    olaf.Disc(35, 24, 2, kInk);
    olaf.Disc(45, 24, 2, kInk);
    olaf.Line(34, 31, 46, 31, 2, kInk);
    save(dir + "shop_olaf.png", olaf.Data());
    Canvas smoke(140, 110);
    // Three overlapping translucent discs with alpha from 200 to 210.
    smoke.Disc(40, 64, 34, Argb(200, 235, 235, 240));
    smoke.Disc(76, 44, 40, Argb(210, 245, 245, 250));
    smoke.Disc(104, 70, 30, Argb(200, 225, 225, 235));
    save(dir + "expansion_smoke.png", smoke.Data());
}
} // namespace contentbuilder
