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
// The submarine at its jetty: a yellow hull with round windows and the hatch on top.
Canvas Submarine()
{
    Canvas c(220, 110);
    c.Ellipse(110, 70, 105, 36, kInk);
    c.Ellipse(110, 70, 101, 32, Argb(255, 250, 210, 60));
    c.RoundBox(85, 18, 50, 30, 6, Argb(255, 250, 210, 60), Argb(255, 200, 160, 40), kInk);
    for (int i = 0; i < 3; ++i)
        c.Disc(60 + 50 * i, 70, 11, Argb(255, 120, 190, 240));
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
    save(dir + "submarine_0.png", Submarine().Data());
}
} // namespace contentbuilder
