#pragma once
// One goal of a minigame as its goal row shows it: the item's picture ("dialog_" + the item name)
// and, while some are still wanted, how many, written in the font "small".
#include "ui/script/AnimationWidget.h"

#include <string>

class MinigameGoalItem : public AnimationWidget
{
  public:
    MinigameGoalItem(const std::wstring& item, int count);

    // One more of the item was caught: the count drops and the matching script plays
    // ("minigame_item_complete" once none is wanted, else "minigame_item_matched").
    void CountMatched();
    void Draw(Graphics* g) override;

    std::wstring itemName;
    int countWanted;
    // Where the count is written, relative to the picture.
    int textX = 0, textY = 0;
};
