#pragma once
// The look a switch shows while it has something to start: its active script at its spot
// "spot", made when it is wanted and removed as soon as there is nothing to start.
#include <string>

class AnimationWidget;
class Station;

class SwitchActiveLook
{
  public:
    enum Placement
    {
        kAmongOwnPictures, // a picture of the switch itself
        kOverTheLevel      // over everything in the level
    };

    SwitchActiveLook(Station& owner, Placement placement) : owner(owner), placement(placement) {}

    // Shows the look while `wanted` (an empty script shows nothing), removes it otherwise.
    void Refresh(bool wanted, const std::wstring& script);
    void Remove();

  private:
    Station& owner;
    Placement placement;
    AnimationWidget* look = nullptr;
};
