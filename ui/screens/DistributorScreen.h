#pragma once
// A still splash picture ("splash", "splash2") fitted to the window with its proportions kept and
// centred, bars in the default colour around it. It shows for 400 ticks; a left click after the
// first 100 closes it sooner.
#include "graphics/Geometry.h"
#include "ui/screens/StartupScreen.h"

#include <string>

class DistributorScreen : public StartupScreen
{
  public:
    // The picture is the named image `imageName`; see HasImage.
    explicit DistributorScreen(const std::string& imageName);

    // False when the picture is missing (or empty): such a screen is skipped.
    bool HasImage() const { return image != nullptr; }

    void Draw(Graphics* g) override;

    static constexpr int kShowTicks = 400;
    static constexpr int kClickAfterTicks = 100;

    Image* image = nullptr;
    // Where the picture is drawn, in window coordinates.
    Rect destination;
};
