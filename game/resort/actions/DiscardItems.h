#pragma once
// Walks the merchant to the trash, opens it, waits while the lid is open, and throws away what
// the merchant carries (each item costs its money).
#include "game/resort/actions/Action.h"

class Merchant;
class Trash;

class DiscardItems : public Action
{
  public:
    DiscardItems(Merchant& merchant, int x, int y, Trash& trash, StationSpot* spot);
    bool Execute(float time) override;

  private:
    Merchant& merchant;
    Trash& trash;
    int counter = -1;
};
