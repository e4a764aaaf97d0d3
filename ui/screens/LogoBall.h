#pragma once
// The ball of the studio logo. It flies in from the lower left, lands on the second letter,
// hops onto the fourth and then down beside the last one, where it stays. At each landing it
// squashes for three frame times (moving on at half speed), raises its bounced flag for the
// screen and plays "bounce" (the third time "land").
#include "ui/widgets/DynamicWidget.h"

class LogoBall : public PassiveWidget
{
  public:
    // Starts below the window's lower left, flying up and right. The picture is the image "Ball":
    // three cels side by side (round, squashed, flattened).
    LogoBall();

    void Update() override;
    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;

    static constexpr int kLandings = 3;

    double velocityX = 4.41;
    double velocityY = -9.6;
    int bounceCount = 0;
    // Raised at each landing; the screen clears it.
    bool bounced = false;
    // Ticks into the squash, -1 while flying.
    int squashCounter = -1;
    int squashFrameTime = 0;
    // The heights of the three landings.
    int floors[kLandings] = {};

  private:
    void ShowImage(Image* picture);
};
