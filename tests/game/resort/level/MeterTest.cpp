/*
 * Checks how the Meter widget moves its shown value toward the double it watches, one UpdateF step
 * per frame, and how it splits a bar's width into a left and a right part. FramesToReach counts
 * those frames.
 */
#include "game/resort/level/Meter.h"

#include "graphics/Image.h"

#include <gtest/gtest.h>

namespace
{
// Stops after 1000 steps, so a meter that never settles returns 1000 instead of hanging the test.
int FramesToReach(Meter& meter, double target)
{
    int frames = 0;
    while (meter.Shown() != target && frames < 1000)
    {
        meter.UpdateF(1.0f);
        ++frames;
    }
    return frames;
}

TEST(Meter, FallsTwiceAsFastAsItRises)
{
    Image fill;
    fill.mWidth = 100;
    fill.mHeight = 10;
    double watched = 0.0;
    Meter meter(10, 20, 0, 0, nullptr, &fill, &watched);
    EXPECT_EQ(meter.width, 100);
    EXPECT_EQ(meter.height, 10);
    watched = 1.0;
    const int rise = FramesToReach(meter, 1.0);
    watched = 0.0;
    const int fall = FramesToReach(meter, 0.0);
    // Falling takes about half the frames that rising does.
    EXPECT_EQ(rise, 125);
    EXPECT_EQ(fall, 63);
    EXPECT_EQ(FramesToReach(meter, 0.0), 0); // an unchanged value changes nothing
}

TEST(Meter, ShortBarsShrinkBothCapsInProportion)
{
    Image fill;
    fill.mWidth = 100;
    fill.mHeight = 10;
    struct Case
    {
        double value;
        int left, right;
    };
    // In every case left plus right equals value times the 100-pixel width: 0.3 gives 10 and 20,
    // and 0.15 gives 5 and 10, half of each.
    for (const Case& c :
         {Case{1.0, 80, 20}, Case{0.5, 30, 20}, Case{0.3, 10, 20}, Case{0.15, 5, 10}, Case{0.01, 0, 1}})
    {
        double watched = c.value;
        Meter meter(10, 20, 0, 0, nullptr, &fill, &watched);
        EXPECT_EQ(meter.PartWidths().left, c.left) << c.value;
        EXPECT_EQ(meter.PartWidths().right, c.right) << c.value;
    }
}
} // namespace
