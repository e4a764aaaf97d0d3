/*
 * Draws the resort pictures and saves each through the caller's callback under "images/resort/".
 * These are the guest figures in several poses and tints, the hearts, the speech bubbles, the
 * station blocks, the HUD bar and sun, and the station extras. Small helpers each build a new
 * Canvas and return it by value, and the callers save its Data(). ResortArt draws the beach
 * pictures from a local guest table, then calls ExtraStationArt last, so both write into the same
 * folder through the same callback. Every shape is painted in call order, so later shapes cover
 * earlier ones.
 */
#include "tools/contentbuilder/ResortArt.h"

#include "tools/contentbuilder/Canvas.h"

namespace contentbuilder
{
namespace
{
const uint32_t kWhite = Argb(255, 255, 255, 255), kInk = Argb(255, 40, 50, 80),
               kSkin = Argb(255, 240, 200, 160);

// name becomes the file prefix for every pose of that figure; the three colours are the only
// things that differ between figures.
struct PersonLook
{
    const char* name;
    uint32_t shirt, legs, hair;
};

// A figure of 80 x 100 pixels standing with its feet at the bottom middle.
Canvas Standing(const PersonLook& look)
{
    // The legs go first, so the shirt box (y 36 to 76) covers their tops at y 70. The arms and
    // head follow so they sit over the shirt.
    Canvas c(80, 100);
    c.Line(34, 70, 32, 96, 8, look.legs);
    c.Line(46, 70, 48, 96, 8, look.legs);
    c.RoundBox(24, 36, 32, 40, 8, look.shirt, Mix(look.shirt, Argb(255, 0, 0, 0), 0.25f), kInk);
    c.Line(26, 42, 16, 66, 7, kSkin);
    c.Line(54, 42, 64, 66, 7, kSkin);
    c.Disc(40, 24, 14, kSkin);
    // The head spans y 10 to 38; a hair ellipse centred at y 13 with half-height 7 covers its
    // crown from y 6.
    c.Ellipse(40, 13, 15, 7, look.hair);
    c.Disc(35, 24, 2, kInk);
    c.Disc(45, 24, 2, kInk);
    c.Line(36, 31, 44, 31, 2, kInk);
    return c;
}

// The same figure lying on its back, head to the left.
Canvas Lying(const PersonLook& look)
{
    // It uses the same 80 x 100 canvas as Standing, so the two poses line up when one replaces the
    // other. The body lies across y 71 to 94 and the head is at the far left.
    Canvas c(80, 100);
    c.Line(46, 80, 74, 82, 8, look.legs);
    c.Line(46, 86, 74, 90, 8, look.legs);
    c.RoundBox(18, 72, 32, 22, 8, look.shirt, Mix(look.shirt, Argb(255, 0, 0, 0), 0.25f), kInk);
    c.Disc(12, 82, 11, kSkin);
    c.Ellipse(4, 82, 5, 11, look.hair);
    c.Line(10, 78, 10, 86, 2, kInk);
    return c;
}

// The outline shapes are painted first, then the same shapes shrunk, leaving a rim: the circles
// lose 1.5 pixels of radius and the triangle tip rises by 2. The lobes at x 5.5 and 14.5 with
// radius 5 span 0.5 to 19.5 of the 20-pixel width.
Canvas Heart(uint32_t fill, uint32_t border)
{
    Canvas c(20, 18);
    c.Disc(5.5f, 6, 5, border);
    c.Disc(14.5f, 6, 5, border);
    c.Triangle(0.5f, 7, 19.5f, 7, 10, 17.5f, border);
    c.Disc(5.5f, 6, 3.5f, fill);
    c.Disc(14.5f, 6, 3.5f, fill);
    c.Triangle(2.5f, 7, 17.5f, 7, 10, 15.5f, fill);
    return c;
}

// A bar of the HUD's score meter, rounded at both ends.
Canvas Bar(int w, int h, uint32_t top, uint32_t bottom)
{
    Canvas c(w, h);
    // A corner radius of h/2 makes each end a half circle: for h 14 the radius is 7. The border is
    // the bottom colour mixed 40% toward black.
    c.RoundBox(0, 0, w, h, h / 2, top, bottom, Mix(bottom, Argb(255, 0, 0, 0), 0.4f));
    return c;
}

// A station picture: a rounded block with its sign.
Canvas Building(int w, int h, uint32_t colour, const char* sign)
{
    Canvas c(w, h);
    // The block is inset 2 pixels on each side, and its border is the colour mixed 30% toward
    // black. The sign's anchor sits 6 pixels below the middle.
    c.RoundBox(2, 2, w - 4, h - 4, 10, colour, Mix(colour, Argb(255, 0, 0, 0), 0.3f), kInk);
    c.Text(sign, w / 2, h / 2 + 6, 16, kWhite, true, true);
    return c;
}
// Winter Peak's vendor, and the pictures of the line, the rooms, the vendor's stand and the heart
// cloud.
void ExtraStationArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    const std::string dir = "images/resort/";
    // The vendor is drawn with the same standing-figure helper as the guests, with its own
    // colours.
    save(dir + "olaf.png",
         Standing({"olaf", Argb(255, 150, 90, 50), Argb(255, 70, 60, 50), Argb(255, 240, 240, 240)}).Data());

    save(dir + "hottub_0.png", Building(130, 70, Argb(255, 90, 170, 210), "Hot tub").Data());
    Canvas rope(260, 16);
    // The posts sit at x 4, 86, 168 and 250, and the last one ends at 256, inside 260. The rope
    // runs from 7 to 253, the middles of the first and last posts.
    for (int post = 0; post < 4; ++post)
        rope.FillRect(4 + post * 82, 0, 6, 16, Argb(255, 120, 80, 40));
    rope.Line(7, 5, 253, 5, 3, Argb(255, 200, 40, 40));
    save(dir + "tubline_0.png", rope.Data());
    save(dir + "sauna_0.png", Building(220, 50, Argb(255, 160, 110, 60), "Sauna").Data());
    save(dir + "chocolate_0.png", Building(160, 60, Argb(255, 120, 70, 40), "Hot chocolate").Data());
    save(dir + "woodpile_cover.png", Building(90, 50, Argb(255, 110, 90, 70), "Wood").Data());
    // A cabin door: free (open), lit while a guest is held over it, and closed once taken.
    Canvas door(60, 90);
    door.RoundBox(2, 2, 56, 86, 6, Argb(255, 190, 140, 80), Argb(255, 150, 100, 50), kInk);
    door.Disc(48, 48, 4, kInk);
    save(dir + "cabin_door.png", door.Data());
    Canvas glow(80, 110);
    // Every colour has an alpha below 255, so the glow stays see-through over whatever it is drawn
    // on.
    glow.RoundBox(2, 2, 76, 106, 12, Argb(120, 255, 240, 120), Argb(120, 255, 200, 60),
                  Argb(200, 255, 220, 80));
    save(dir + "cabin_glow.png", glow.Data());
    save(dir + "cabin_taken.png", Icon(U'\U0001F511', "K", Argb(255, 250, 220, 120)).Data());
    Canvas cup(30, 30);
    cup.RoundBox(4, 8, 20, 20, 4, Argb(255, 250, 250, 250), Argb(255, 220, 220, 220), kInk);
    cup.Ellipse(14, 10, 9, 3, Argb(255, 110, 60, 30));
    cup.Ring(26, 17, 4, 2, kInk);
    save(dir + "chocolate_cup.png", cup.Data());
    Canvas pot(70, 40);
    pot.RoundBox(2, 6, 66, 32, 8, Argb(255, 80, 80, 90), Argb(255, 50, 50, 60), kInk);
    save(dir + "chocolate_pot.png", pot.Data());
    Canvas steam(40, 40);
    steam.Disc(14, 26, 8, Argb(160, 255, 255, 255));
    steam.Disc(24, 14, 10, Argb(140, 255, 255, 255));
    save(dir + "steam.png", steam.Data());
    save(dir + "bubble_hottub.png", Icon(U'\U0001F6C1', "H", Argb(255, 180, 230, 250)).Data());
    save(dir + "bubble_sauna.png", Icon(U'\U0001F9D6', "S", Argb(255, 240, 200, 160)).Data());
    save(dir + "bubble_chocolate.png", Icon(U'\u2615', "C", Argb(255, 230, 200, 170)).Data());

    Canvas cloud(160, 70);
    cloud.Disc(40, 40, 26, Argb(235, 255, 255, 255));
    cloud.Disc(80, 30, 30, Argb(235, 255, 255, 255));
    cloud.Disc(120, 40, 26, Argb(235, 255, 255, 255));
    // The rectangle fills the gap between the lower halves of the three discs, giving the cloud a
    // flat bottom at y 66.
    cloud.FillRect(40, 40, 80, 26, Argb(235, 255, 255, 255));
    save(dir + "heartcloud_0.png", cloud.Data());
    save(dir + "heart_puff.png", Heart(Argb(255, 250, 90, 130), Argb(255, 140, 20, 60)).Data());
    save(dir + "heart_puff_blue.png", Heart(Argb(255, 90, 150, 250), Argb(255, 20, 40, 140)).Data());
}
} // namespace

void ResortArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    const std::string dir = "images/resort/";
    const PersonLook guests[] = {
        {"tourist", Argb(255, 70, 140, 230), Argb(255, 230, 210, 150), Argb(255, 120, 80, 40)},
        {"surfer", Argb(255, 250, 140, 40), Argb(255, 40, 110, 160), Argb(255, 250, 220, 90)},
        {"grandma", Argb(255, 170, 100, 190), Argb(255, 120, 70, 140), Argb(255, 220, 220, 225)},
        {"skier", Argb(255, 220, 50, 60), Argb(255, 50, 60, 90), Argb(255, 240, 240, 250)},
        {"snowboarder", Argb(255, 60, 180, 120), Argb(255, 90, 70, 140), Argb(255, 250, 160, 40)},
    };
    // Each guest yields six files. The pay pose reuses the standing picture, and one zombie image
    // is saved twice, so the normal and upset paths hold the same pixels.
    for (const PersonLook& guest : guests)
    {
        const std::string name = guest.name;
        save(dir + name + "_stand_idle.png", Standing(guest).Data());
        save(dir + name + "_pay_idle.png", Standing(guest).Data()); // waiting at the register
        save(dir + name + "_lie_idle.png", Lying(guest).Data());
        // Frozen by a disaster, and turned into a zombie.
        save(dir + name + "_stand_paralyzed.png",
             Tinted(Standing(guest).Data(), Argb(255, 120, 200, 255), 0.55f));
        // A zombie has no hearts left: it looks the same when upset.
        const ImageData zombie = Tinted(Standing(guest).Data(), Argb(255, 90, 190, 70), 0.5f);
        save(dir + name + "_zombie_idle.png", zombie);
        save(dir + name + "_zombie_upset_idle.png", zombie);
    }
    save(dir + "vessa.png",
         Standing({"vessa", Argb(255, 240, 90, 120), Argb(255, 240, 90, 120), Argb(255, 90, 50, 30)}).Data());

    Canvas ring(80, 40);
    ring.Ellipse(40, 20, 38, 18, Argb(140, 255, 250, 150));
    ring.Ellipse(40, 20, 30, 12, Argb(0, 0, 0, 0));
    save(dir + "hover_ring.png", ring.Data());

    save(dir + "heart_red.png", Heart(Argb(255, 230, 40, 60), Argb(255, 120, 10, 20)).Data());
    save(dir + "heart_blue.png", Heart(Argb(255, 60, 130, 240), Argb(255, 20, 40, 120)).Data());
    save(dir + "heart_gold.png", Heart(Argb(255, 250, 200, 40), Argb(255, 140, 100, 10)).Data());
    save(dir + "heart_empty.png", Heart(Argb(120, 255, 255, 255), Argb(200, 90, 90, 90)).Data());

    // The tail and circle are first painted in ink, then painted again 2 pixels smaller in white,
    // so a dark outline is left around the bubble.
    Canvas bubble(56, 52);
    bubble.Triangle(14, 36, 28, 36, 12, 51, kInk);
    bubble.Disc(28, 22, 22, kInk);
    bubble.Disc(28, 22, 20, kWhite);
    bubble.Triangle(16, 36, 26, 36, 14, 48, kWhite);
    save(dir + "bubble.png", bubble.Data());
    save(dir + "bubble_lemonade.png", Icon(U'\U0001F34B', "L", Argb(255, 255, 245, 170)).Data());
    save(dir + "bubble_loungers.png", Icon(U'\U0001F3D6', "S", Argb(255, 250, 220, 160)).Data());
    save(dir + "bubble_surfboards.png", Icon(U'\U0001F3C4', "W", Argb(255, 170, 220, 250)).Data());
    save(dir + "bubble_towel.png", Icon(U'\U0001F9FA', "T", Argb(255, 230, 200, 240)).Data());
    // What the merchant carries from the shack.
    Canvas towel(30, 24);
    towel.RoundBox(1, 1, 28, 22, 4, Argb(255, 250, 120, 150), Argb(255, 220, 80, 120), kInk);
    towel.FillRect(3, 8, 24, 3, kWhite);
    towel.FillRect(3, 14, 24, 3, kWhite);
    save(dir + "towel.png", towel.Data());
    save(dir + "service_bubble_cashout.png", Icon(U'\U0001F4B5', "$", Argb(255, 190, 240, 170)).Data());

    save(dir + "lemonade_0.png", Building(110, 80, Argb(255, 240, 210, 60), "Lemonade").Data());
    save(dir + "loungers_0.png", Building(200, 40, Argb(255, 90, 180, 220), "Sun loungers").Data());
    save(dir + "shack_0.png", Building(110, 80, Argb(255, 170, 120, 70), "Shack").Data());
    save(dir + "register_0.png", Building(80, 60, Argb(255, 90, 160, 90), "$").Data());
    save(dir + "bin_0.png", Building(50, 50, Argb(255, 120, 120, 130), "Bin").Data());

    // The HUD: the score meter's bar toward the goal, then toward the expert goal; the day's sun.
    save(dir + "hud_score_bar.png", Bar(244, 14, Argb(255, 120, 230, 110), Argb(255, 40, 160, 60)).Data());
    save(dir + "hud_score_bar_expert.png",
         Bar(244, 14, Argb(255, 255, 230, 110), Argb(255, 230, 150, 20)).Data());
    Canvas sun(18, 18);
    // A smaller, lighter disc over the orange one leaves a 1.5-pixel darker rim.
    sun.Disc(9, 9, 8, Argb(255, 240, 150, 30));
    sun.Disc(9, 9, 6.5f, Argb(255, 255, 215, 70));
    save(dir + "hud_sun.png", sun.Data());
    // This runs last with the same callback, so its files land in the same "images/resort/"
    // folder.
    ExtraStationArt(save);
}
} // namespace contentbuilder
