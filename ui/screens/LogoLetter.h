#pragma once
// One capital of the studio logo. Dropped from above the window, it falls faster and faster,
// overshoots its resting height and springs back up until it settles there. The ball landing on
// it swaps in its tilted picture and pushes it down a little, carrying the ball along.
#include "ui/widgets/DynamicWidget.h"

#include <string>

class LogoLetter : public PassiveWidget
{
  public:
    // The letter shows the named image `imageName` (looked up again while the loading thread has
    // not provided it yet); its tilted picture is the image named `imageName` + "_Tilt".
    LogoLetter(float x, float y, const std::wstring& imageName);

    // Starts the fall toward the middle of the window, with the "whoosh" sound.
    void Drop();
    // The ball landed on the letter: the tilted picture (kept as is when missing), moved by
    // (dx, dy) with the landing velocity, and the rider carried at its present distance.
    void Tilt(Widget* rider, Image* tiltImage, int dx, int dy, double velocity);

    void UpdateF(float fraction) override;

    std::wstring imageName;
    double velocityY = 0.0;
    double targetY = 0.0;
    double springFactor = 0.0;
    bool falling = false;
    // Set when the letter comes to rest with nothing on it; the screen clears it.
    bool landed = false;
    Widget* rider = nullptr;
    double riderOffset = 0.0;

  private:
    void ShowImage(Image* picture);
};
