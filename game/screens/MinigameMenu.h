#pragma once
// The screen of an expansion's minigame: its script "minigame_background" builds the game with
// "add-minigame", shows the clock ("get-timer" publishes it under the variable named by "name")
// and lays the goal row out with "add-goals" ("center-x", "dx", "y", "count-x", "count-y"). When
// the game is over (or skipped with "skip") the tutorial counts as seen and the shop follows with
// the expansion choice; "restart" plays the same game again. A skip once the game is over (won
// or lost, its end still playing) does nothing: the result stands. "options" and "pause" open their
// dialogs over it; the game stands still while any dialog is over the screen.
#include "game/screens/MinigameOwner.h"
#include "ui/menus/Menu.h"

class MinigameMenu : public Menu, public MinigameOwner
{
  public:
    explicit MinigameMenu(int expansionIndex);

    // The script starts once the screen is shown, so that a game that ends at once leaves a screen
    // that is there.
    void AddedToManager(WidgetManager* manager) override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    // The way out runs once: a second end, skip or replay is ignored.
    void Finish(bool won) override;
    void Replay() override;

    int expansionIndex;

  protected:
    WidgetContainer& GoalRow() override { return *this; }

  private:
    // The minigame name of the expansion; empty when the current resort offers no such expansion.
    std::wstring MinigameName() const;
    bool mStarted = false;
    bool mLeft = false;
};
