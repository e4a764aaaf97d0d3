#pragma once
// The root widget of the game's play area: the size of the game window, with a pause overlay, a
// play-time counter kept in a record the game supplies, and the operations the game's board fills.
#include "ui/widgets/PlayTime.h"
#include "ui/widgets/Widget.h"

#include <cstdint>

class Board : public Widget
{
  public:
    Board();

    // Opens the game's main menu.
    virtual void ShowMainMenu() = 0;
    // Starts play.
    virtual void Play() = 0;
    // Called when the board joins the widget manager; by default opens the main menu.
    virtual void Start();
    // The record to count play time in, or null.
    virtual PlayTime* GetPlayTime();

    void SetPaused(bool on);

    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void Update() override;
    void Draw(Graphics* g) override;

    uint8_t paused = 0;
};
