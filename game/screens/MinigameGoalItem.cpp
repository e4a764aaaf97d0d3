/*
 * Draws one goal: its picture and, while countWanted is above zero, the remaining count at (textX,
 * textY); CountMatched lowers the count and picks the script to play.
 */
#include "game/screens/MinigameGoalItem.h"

#include "framework/core/StringHelpers.h"
#include "game/screens/MinigameItemLook.h"
#include "graphics/Graphics.h"
#include "ui/script/NamedTables.h"

MinigameGoalItem::MinigameGoalItem(const std::wstring& item, int count)
    : AnimationWidget(L"", 0, 0, false), itemName(item), countWanted(count)
{
    if (Image* picture = FindNamedImage(L"dialog_" + item))
        SetImage(picture);
}

void MinigameGoalItem::CountMatched()
{
    --countWanted;
    // Going from 1 to 0 plays the complete script, and from then on Draw writes no number.
    PlayItemScript(*this, countWanted < 1 ? L"minigame_item_complete" : L"minigame_item_matched");
}

void MinigameGoalItem::Draw(Graphics* g)
{
    AnimationWidget::Draw(g);
    if (countWanted < 1)
        return;
    Font* font = FindNamedFont(L"small");
    // If the font is missing, the picture is drawn without a count.
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->WriteString(FormatWideString(L"%d", countWanted), textX, textY, -1, -1);
}
