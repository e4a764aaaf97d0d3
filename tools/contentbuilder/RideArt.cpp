#include "tools/contentbuilder/RideArt.h"

#include "tools/contentbuilder/Canvas.h"

namespace contentbuilder
{
namespace
{
const uint32_t kInk = Argb(255, 40, 50, 80), kWhite = Argb(255, 255, 255, 255),
               kSteel = Argb(255, 110, 120, 140);

// The lift: a mountain with its cable from the boarding place (bottom left) to the top.
Canvas SkiLift()
{
    Canvas c(300, 460);
    c.Triangle(60, 460, 300, 460, 240, 30, Argb(255, 225, 235, 250));
    c.Triangle(205, 130, 275, 130, 240, 30, kWhite);
    c.Line(40, 440, 200, 60, 3, kInk);   // the cable
    c.Line(40, 440, 40, 360, 8, kSteel); // the pylons
    c.Line(200, 60, 200, 20, 8, kSteel);
    c.RoundBox(0, 400, 130, 56, 8, Argb(255, 150, 110, 80), Argb(255, 110, 80, 60), kInk);
    c.Text("Lift", 65, 436, 18, kWhite, true, true);
    return c;
}

// One chair hanging from the cable.
Canvas Chair()
{
    Canvas c(40, 50);
    c.Line(20, 0, 20, 30, 3, kInk);
    c.RoundBox(4, 28, 32, 10, 3, Argb(255, 220, 60, 60), Argb(255, 160, 40, 40), kInk);
    return c;
}

Canvas Switch(uint32_t lever)
{
    Canvas c(60, 70);
    c.RoundBox(6, 20, 48, 48, 6, Argb(255, 200, 200, 210), Argb(255, 150, 150, 165), kInk);
    c.Line(30, 44, 46, 6, 6, lever);
    c.Disc(46, 6, 6, lever);
    return c;
}

Canvas ReadySign()
{
    Canvas c(40, 40);
    c.Disc(20, 20, 18, kInk);
    c.Disc(20, 20, 14, Argb(255, 80, 230, 90));
    c.Text("GO", 20, 26, 14, kInk, true, true);
    return c;
}

// The bottom of the run: a flag and a strip of packed snow.
Canvas SkiEnd()
{
    Canvas c(220, 80);
    c.Ellipse(110, 60, 108, 18, Argb(255, 200, 215, 240));
    c.Line(20, 70, 20, 6, 4, kInk);
    c.Triangle(22, 6, 60, 16, 22, 26, Argb(255, 240, 90, 60));
    c.Text("Ski end", 130, 66, 16, kInk, true, true);
    return c;
}

Canvas Surfboard()
{
    Canvas c(120, 40);
    c.Ellipse(60, 20, 58, 14, kInk);
    c.Ellipse(60, 20, 55, 11, Argb(255, 250, 200, 60));
    c.Line(8, 20, 112, 20, 3, Argb(255, 230, 80, 60));
    return c;
}
// A submarine: a hull of the colour with round windows, the hatch tower on top with its open
// hatch.
Canvas Submarine(uint32_t hull, uint32_t shade)
{
    Canvas c(200, 100);
    c.Ellipse(100, 66, 98, 32, kInk);
    c.Ellipse(100, 66, 94, 28, hull);
    c.Line(20, 52, 180, 52, 3, shade); // the deck
    c.RoundBox(78, 6, 44, 40, 6, hull, shade, kInk);
    c.Ellipse(100, 8, 18, 6, kInk); // the open hatch
    for (int i = 0; i < 3; ++i)
    {
        c.Disc(50 + 50 * i, 72, 11, kInk);
        c.Disc(50 + 50 * i, 72, 8, Argb(255, 120, 190, 240));
    }
    return c;
}

// The hatch's lid, shut.
Canvas SubmarineLid()
{
    Canvas c(44, 16);
    c.Ellipse(22, 8, 21, 7, kInk);
    c.Ellipse(22, 7, 18, 5, Argb(255, 200, 160, 40));
    return c;
}

// The basin the submarine floats in; it hides the hull once it is under.
Canvas SubmarineWater()
{
    Canvas c(260, 120);
    c.RoundBox(0, 0, 260, 120, 30, Argb(255, 70, 150, 220), Argb(255, 30, 80, 160), kInk);
    for (int i = 0; i < 4; ++i)
        c.Line(30 + 55 * i, 18 + 8 * (i % 2), 60 + 55 * i, 18 + 8 * (i % 2), 3, Argb(255, 170, 215, 250));
    return c;
}

// Air rising from the submarine under water.
Canvas SubmarineBubbles()
{
    Canvas c(40, 60);
    const float bubbles[][3] = {{12, 50, 7}, {28, 34, 5}, {14, 20, 4}, {26, 8, 3}};
    for (const auto& b : bubbles)
        c.Ring(b[0], b[1], b[2], 2, kWhite);
    return c;
}
} // namespace

void RideArt(const std::function<void(const std::string&, const ImageData&)>& save)
{
    const std::string dir = "images/resort/";
    save(dir + "skilift_0.png", SkiLift().Data());
    save(dir + "skilift_chair.png", Chair().Data());
    save(dir + "skilift_switch_0.png", Switch(Argb(255, 220, 60, 60)).Data());
    save(dir + "skilift_switch_on.png", Switch(Argb(255, 80, 200, 90)).Data());
    save(dir + "skilift_ready.png", ReadySign().Data());
    save(dir + "ski_end_0.png", SkiEnd().Data());
    save(dir + "summers_surfboard_lvl0.png", Surfboard().Data());
    save(dir + "submarine_0.png", Submarine(Argb(255, 250, 210, 60), Argb(255, 200, 160, 40)).Data());
    save(dir + "submarine_2_0.png", Submarine(Argb(255, 150, 170, 200), Argb(255, 90, 110, 150)).Data());
    save(dir + "submarine_lid.png", SubmarineLid().Data());
    save(dir + "submarine_water.png", SubmarineWater().Data());
    save(dir + "submarine_bubbles.png", SubmarineBubbles().Data());
}
} // namespace contentbuilder
