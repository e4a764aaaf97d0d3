#pragma once
// The dialog that presents an unlocked expansion (script "unlocked_expansion_menu", picture
// "hud_store_expansion"). Its variables: "image", the expansion's picture with the medal of the
// minigame ("<image>Silver" when it was won, else "<image>Bronze"); "station", the text key
// "<name>NameUpgrade" or "<name>NameNonUpgrade"; "upgrade", 1 or 0. Picture and text are keyed by
// the expansion's own image and name, so every expansion presents itself, not its kind.
#include "ui/menus/DialogMenu.h"

struct ExpansionData;

class UnlockedExpansionMenu : public DialogMenu
{
  public:
    UnlockedExpansionMenu(const ExpansionData& expansion, bool upgrade);
};
