#pragma once
// The first screen after the start-up logos: the title background with three clouds taking turns
// at being the big one while the data loads, then the "PlayGame" button. Play goes to the name
// entry when no player is current, else on to the main menu.
#include "ui/screens/TitleScreen.h"

class ButtonWidget;
class Image;

class MyTitleScreen : public TitleScreen
{
  public:
    MyTitleScreen();

    // Loading has finished: the button appears.
    void Ready();
    void Update() override;
    void Draw(Graphics* g) override;
    void ButtonDepress(int id) override;

    Image* cloudBig = nullptr;
    Image* cloudSmall = nullptr;
    ButtonWidget* playButton = nullptr;
    bool buttonAdded = false;
    int counter = 0;
    int bigCloud = 0;
};
