/*
 * Tests Color packing to ARGB words and mixed-flag modulation, plus Rect intersection and FRect
 * containment. Each table case pairs a colour with the exact word ToARGB must give.
 */
#include "graphics/Color.h"
#include "graphics/Geometry.h"

#include <gtest/gtest.h>

TEST(ColorTest, PackingTable)
{
    struct Case
    {
        Color color;
        uint32_t packed;
    };
    const Case cases[] = {
        {Color(0x00FF0000u), 0xFFFF0000u},          // packed alpha 0 reads as opaque red
        {Color(10, 20, 30, 0), 0u},                 // unflagged and transparent packs to 0
        {Color(255, 255, 255, 128), 0x80808080u},   // premultiplied on packing
        {Color(255, 255, 255, 128, 1), 0x80FFFFFFu} // flagged: stored as is
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.ToARGB(), c.packed);
}

TEST(ColorTest, ModulateMixedFlagsPremultipliesBoth)
{
    const Color straight(255, 0, 0, 128);
    const Color flagged(255, 255, 255, 255, 1);
    // Per the expected value, the straight red is premultiplied (255 at alpha 128 gives 128), and
    // the result carries the flag.
    const Color m = straight.Modulate(flagged);
    EXPECT_EQ(m, Color(128, 0, 0, 128, 1));
}

TEST(GeometryTest, IntersectionNeverGrowsAndEmptiesWhenApart)
{
    EXPECT_EQ((Rect{0, 0, 10, 10}.Intersection(Rect{5, 5, 10, 10})), (Rect{5, 5, 5, 5}));
    // Rects that do not overlap intersect to the default Rect{}, never to a negative size.
    EXPECT_EQ((Rect{0, 0, 10, 10}.Intersection(Rect{20, 0, 5, 5})), Rect{});
    EXPECT_TRUE((FRect{0, 0, 2, 2}.Contains(0, 0)));
    // The right edge x = 2 lies outside a width-2 rect; the corner (0, 0) lies inside.
    EXPECT_FALSE((FRect{0, 0, 2, 2}.Contains(2, 1)));
}
