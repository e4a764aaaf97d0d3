#pragma once
// The horizontal bar of the level's heads-up display: it follows a fraction from 0 to 1 that
// someone else owns, easing the shown value toward it every frame (falling twice as fast as it
// rises), and draws its fill image cut to that fraction with the image's right end kept as a cap.
#include "ui/widgets/DynamicWidget.h"

class Meter : public PassiveWidget
{
  public:
    // How far the shown fraction moves per update tick.
    static constexpr double kRiseRate = 0.008;
    static constexpr double kFallRate = 0.016;

    // `watched` must outlive the meter. Without a frame image the meter takes the fill image's
    // cell size.
    Meter(int leftCap, int rightCap, int x, int y, Image* frameImage, Image* fillImage,
          const double* watched);

    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;

    double Shown() const { return shown; }
    // A new fill image: the old one stays drawn behind it as the frame, and the bar starts empty.
    void ChangeFillImage(Image* image);
    // The widths of the bar's two drawn parts at the current fraction.
    struct Parts
    {
        int left;
        int right;
    };
    Parts PartWidths() const;

  private:
    Image* fillImage;
    Image* frameImage;
    double shown;
    const double* watched;
    int leftCap;
    int rightCap;
};
