#pragma once
// The studio logo: the capitals T, A, R, V, E drop into place one after another; once the first
// has landed a ball flies in from the lower left, bounces on the second and the fourth letter
// (tilting each) and comes to rest beside the last one, revealing its trail as it goes, and the
// trademark sign shows beside the resting ball. The screen closes after 500 ticks or on any left
// click.
#include "ui/screens/StartupScreen.h"

#include <vector>

class LogoBall;
class LogoLetter;

class LogoScreen : public StartupScreen
{
  public:
    LogoScreen();

    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;

    static constexpr int kShowTicks = 500;

    std::vector<LogoLetter*> letters;
    LogoBall* ball = nullptr;

  private:
    // The named images, looked up again while the loading thread has not provided them yet.
    Image* FindImage(Image*& slot, const wchar_t* name);
    void TiltLetter(LogoLetter* letter, int dx, int dy);

    Image* createdBy = nullptr;
    Image* trail = nullptr;
    Image* trademark = nullptr;
};
