/*
 * Draws the resort's disaster and attraction pictures and passes each finished ImageData to `save`
 * under images/resort/, in a fixed order. Lever builds the two switch boxes, and Glyph builds the
 * lone emoji, falling back to a plain disc when Emoji fails. Text results are ignored, so a
 * picture is still saved without its caption when the font is missing.
 */
#include "tools/contentbuilder/DisasterArt.h"

#include "tools/contentbuilder/Canvas.h"

namespace contentbuilder
{
namespace
{
const uint32_t kInk = Argb(255, 40, 50, 80), kWhite = Argb(255, 255, 255, 255);

// A box on a post with a lever: the light switch and the boat's switch.
Canvas Lever(uint32_t colour, const char* sign)
{
    Canvas c(50, 70);
    c.FillRect(22, 40, 6, 30, Argb(255, 110, 90, 70));
    // The box fades from the colour to that colour mixed 30% toward black and spans y 4 to 44, so
    // the sign's baseline at 38 sits just inside it, centred on x 25 like the lever.
    c.RoundBox(4, 4, 42, 40, 6, colour, Mix(colour, Argb(255, 0, 0, 0), 0.3f), kInk);
    c.Line(25, 24, 38, 10, 5, kInk);
    c.Text(sign, 25, 38, 12, kWhite, true, true);
    return c;
}

// An emoji on its own (a drawn stand-in where the emoji font is absent).
Canvas Glyph(char32_t emoji, int size, uint32_t fallback)
{
    Canvas c(size, size);
    // For size 72 the fallback disc is centred at 36 with radius 28.8, leaving a margin inside the
    // square.
    if (!c.Emoji(emoji, 0, 0, size))
        c.Disc(size / 2.0f, size / 2.0f, size / 2.5f, fallback);
    return c;
}
} // namespace

void DisasterArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    const std::string dir = "images/resort/";
    save(dir + "seagull.png", Glyph(U'\U0001F426', 72, Argb(255, 240, 240, 240)).Data());
    save(dir + "lights_0.png", Lever(Argb(255, 250, 210, 70), "ON").Data());
    save(dir + "lights_thumb.png", Glyph(U'\U0001F447', 36, Argb(255, 250, 200, 60)).Data());
    save(dir + "bubble_paralyzed.png", Icon(U'\U0001F9CA', "Z", Argb(255, 200, 235, 255)).Data());

    // The dance floor: coloured tiles in a checker.
    Canvas floor(260, 50);
    const uint32_t tiles[] = {Argb(255, 240, 90, 160), Argb(255, 90, 120, 240), Argb(255, 250, 210, 70),
                              Argb(255, 80, 200, 140)};
    // Colour index (row + col) % 4 shifts by one per row, so no two touching tiles match; 10
    // columns of 26 and 2 rows of 25 fill 260 x 50 exactly.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 10; ++col)
            floor.FillRect(col * 26, row * 25, 26, 25, tiles[(row + col) % 4]);
    save(dir + "dancefloor_0.png", floor.Data());
    Canvas desk(80, 70);
    desk.RoundBox(2, 20, 76, 48, 8, Argb(255, 60, 60, 80), Argb(255, 30, 30, 45), kInk);
    desk.Disc(22, 36, 11, Argb(255, 20, 20, 20));
    desk.Disc(58, 36, 11, Argb(255, 20, 20, 20));
    desk.Text("DJ", 40, 62, 14, kWhite, true, true);
    save(dir + "dj_0.png", desk.Data());
    save(dir + "dance_notes.png", Glyph(U'\U0001F3B5', 36, Argb(255, 250, 120, 200)).Data());
    save(dir + "dance_sparkle.png", Glyph(U'\u2728', 36, Argb(255, 250, 230, 90)).Data());
    save(dir + "bubble_dance.png", Icon(U'\U0001F483', "D", Argb(255, 250, 200, 230)).Data());
    save(dir + "bubble_boat.png", Icon(U'\u26F5', "B", Argb(255, 190, 230, 250)).Data());

    // The pier over the water, and the boat's hull.
    Canvas pier(284, 118);
    pier.VerticalGradient(0, 30, 284, 88, Argb(255, 70, 160, 220), Argb(255, 30, 90, 170));
    // The two boards end at x 100 and start at x 184, leaving an 84-pixel gap of open water.
    pier.FillRect(0, 20, 100, 14, Argb(255, 150, 110, 70));
    pier.FillRect(184, 20, 100, 14, Argb(255, 150, 110, 70));
    save(dir + "boat_0.png", pier.Data());
    Canvas hull(150, 50);
    // Both triangles share the edge from (0, 10) to (130, 48) and together fill the hull outline
    // (0, 10), (150, 10), (130, 48), (20, 48).
    hull.Triangle(0, 10, 150, 10, 130, 48, Argb(255, 200, 70, 60));
    hull.Triangle(0, 10, 20, 48, 130, 48, Argb(255, 200, 70, 60));
    hull.FillRect(0, 6, 150, 8, kWhite);
    save(dir + "boat_hull.png", hull.Data());
    save(dir + "boat_switch_0.png", Lever(Argb(255, 90, 170, 220), "GO").Data());
}
} // namespace contentbuilder
