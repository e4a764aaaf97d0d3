#pragma once
// The screen of a level in play: it holds the level (`PlayResort`) as its only child, which stands
// still while the screen counts as paused (under a dialog), shows the screens the level opens (the level
// complete screen, the outro after the game's last level, the pause menu), and answers the level's typed
// codes:
//   wkdtubex  the level's expert goal added to its cash, then the level ends
//   jostelwu  10000 taken from its cash, then the level ends
//   hyvnarci  the level ends at once
//   qzmplorf  1000 added to its cash; the level goes on
// The level's cash never goes below 0 (nor past the largest amount).
#include "game/resort/level/LevelScreens.h"
#include "ui/menus/Menu.h"

class PlayResort;

class PlayLevelMenu : public Menu, public LevelScreens
{
  public:
    // The current player's current level; the player has not been to the shop for it.
    PlayLevelMenu();
    ~PlayLevelMenu() override;

    // The level's screens are this screen's while it is in the widget manager.
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void KeyChar(int ch) override;

    // Over the finished level, which stays in view until the player leaves it.
    void ShowLevelCompleteMenu(const LevelOutcome& outcome) override;
    // Every screen closes first, the level's included.
    void ShowOutroMenu() override;
    void ShowPauseMenu(const std::wstring& kind, int resortIndex) override;

    PlayResort* resort;

  private:
    void AddLevelCash(long long amount);
};
