/*
 * Keeps the goal items in the order they were added; CompleteGoal counts down the first open goal
 * of a name and, once none stays open, calls AllGoalsMet on the minigame. PlaceGoals lays the
 * items out in that same order.
 */
#include "game/screens/MinigameOwner.h"

#include "game/screens/Minigame.h"
#include "game/screens/MinigameGoalItem.h"

void MinigameOwner::AddGoalItem(const std::wstring& item, int count)
{
    auto* goal = new MinigameGoalItem(item, count);
    GoalRow().AddWidget(goal);
    goals.push_back(goal);
}

bool MinigameOwner::CompleteGoal(const std::wstring& name)
{
    MinigameGoalItem* found = nullptr;
    // Goals already at zero are skipped, so with two goals of the same name the second one is
    // counted next.
    for (MinigameGoalItem* goal : goals)
        if (goal->countWanted > 0 && goal->itemName == name)
        {
            found = goal;
            break;
        }
    if (found == nullptr)
        return false;
    found->CountMatched();
    // The method returns early while any goal stays open; AllGoalsMet is reached only when none
    // does.
    for (MinigameGoalItem* goal : goals)
        if (goal->countWanted > 0)
            return true;
    // With no minigame attached, finishing the goals only updates the row.
    if (minigame != nullptr)
        minigame->AllGoalsMet();
    return true;
}

std::vector<std::wstring> MinigameOwner::OpenGoalNames() const
{
    std::vector<std::wstring> names;
    for (const MinigameGoalItem* goal : goals)
        if (goal->countWanted > 0)
            names.push_back(goal->itemName);
    return names;
}

void MinigameOwner::PlaceGoals(int centreX, int dx, int y, int countX, int countY)
{
    const int count = static_cast<int>(goals.size());
    for (int i = 0; i < count; ++i)
    {
        MinigameGoalItem* goal = goals[i];
        // With 3 goals, centreX 400 and dx 100, the items go to x = 250, 350 and 450.
        goal->MoveTo(static_cast<float>(centreX - (count * dx) / 2 + i * dx), static_cast<float>(y),
                     DynamicWidget::kKeep, 0, 0, 0, false, 0);
        goal->textX = countX;
        goal->textY = countY;
    }
}
