#pragma once
// What a minigame needs of the screen that hosts it: the goal row (its goal items, counted down
// as items are caught, and the names still wanted) and the way out (Finish, Replay). The screen
// derives from it, builds the minigame with MakeMinigame and adds the minigame as its child.
#include <string>
#include <vector>

class Minigame;
class MinigameGoalItem;
class WidgetContainer;

class MinigameOwner
{
  public:
    virtual ~MinigameOwner() = default;

    // A goal item for `count` of the item is built and added to the goal row.
    void AddGoalItem(const std::wstring& item, int count);
    // The first goal of that name still wanted takes one off its count; false when there is
    // none. When afterwards no goal is wanted (or there are no goals) the minigame's AllGoalsMet
    // runs.
    bool CompleteGoal(const std::wstring& name);
    // The names of the goals still wanted, in goal order.
    std::vector<std::wstring> OpenGoalNames() const;
    // Lays the goal row out centred on centreX, `dx` apart, at height y; the counts are written
    // at (countX, countY) from each picture.
    void PlaceGoals(int centreX, int dx, int y, int countX, int countY);

    // The minigame is over (won or not) or was skipped.
    virtual void Finish(bool won) = 0;
    // The same minigame again from the start.
    virtual void Replay() = 0;

    Minigame* minigame = nullptr;
    std::vector<MinigameGoalItem*> goals;

  protected:
    // The widget the goal items are added to.
    virtual WidgetContainer& GoalRow() = 0;
};
