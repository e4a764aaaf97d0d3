#pragma once
// The trash can: a click sends the merchant there to throw away whatever it carries. Its script
// sets how long the lid stays open ("discard-time", in frames).
#include "game/resort/stations/Station.h"

class Trash : public Station
{
  public:
    using Station::Station;

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    // Opens the lid; the frames the throwing takes (-1 before the script has set them).
    int Open();
    void Close();

  private:
    int discardTime = -1;
};
