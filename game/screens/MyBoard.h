#pragma once
// The game's play-screen root: it stays in the widget manager from the moment the title screen is
// left, opens the main menu, the map or the intro, and counts the play time in the current
// profile's record.
#include "ui/widgets/Board.h"

class MyBoard : public Board
{
  public:
    // The main menu without its opening animation.
    void ShowMainMenu() override;
    // The intro on a profile's first play (which marks the intro as seen), the map after it.
    void Play() override;
    // The main menu with its opening animation.
    void Start() override;
    // The current profile's play-time record; null while no profile is current.
    PlayTime* GetPlayTime() override;
};
