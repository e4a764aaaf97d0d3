/*
 * Fills the expansion dialog's script variables from the expansion's image and name and from the
 * won flag, then starts its script.
 */
#include "game/screens/UnlockedExpansionMenu.h"

#include "game/data/GameData.h"
#include "ui/script/NamedTables.h"

UnlockedExpansionMenu::UnlockedExpansionMenu(const ExpansionData& expansion, bool upgrade)
    : DialogMenu(nullptr)
{
    SetCentredBackground(FindNamedImage(L"hud_store_expansion"));
    SetVariable(L"image", expansion.image + (upgrade ? L"Silver" : L"Bronze"));
    SetVariable(L"station", expansion.name + L"Name" + (upgrade ? L"Upgrade" : L"NonUpgrade"));
    SetVariableInt(L"upgrade", upgrade ? 1 : 0);
    StartAnimation(L"unlocked_expansion_menu");
}
