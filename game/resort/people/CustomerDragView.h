#pragma once
// The copy of a guest that hangs from the pointer while the player carries it: its swinging
// figure and its row of hearts. The guest itself stays at its spot, faded, until it is dropped
// somewhere or goes back. Over a free spot the copy shows itself at that spot, and its hearts
// preview the blue hearts the spot's station gives.
#include "game/resort/people/HeartMeter.h"
#include "ui/widgets/DynamicWidget.h"

#include <string>

class AnimationWidget;
class Customer;
class StationSpot;

class CustomerDragView : public DynamicWidget, private HeartMeterOwner
{
  public:
    explicit CustomerDragView(Customer& customer);

    // The swinging figure `script` over the guest's hanging picture "<name>_dangle" (its standing
    // picture when there is none).
    void PlayDangle(const std::wstring& script);
    const std::wstring& FigureScript() const { return figureScript; }
    // Shows the copy at a point of the level.
    void PlaceAt(float levelX, float levelY);
    float LevelX() const;
    float LevelY() const;
    HeartMeter& Hearts() { return *hearts; }
    // Shows the guest's hearts again (after the guest's row changed while held).
    void CopyHearts();

    // The free spot the guest is held over, or null.
    StationSpot* spot = nullptr;

  private:
    // The copy's hearts never count down.
    void OnHeartLost(bool) override {}
    void OnNoHeartsLeft() override {}

    Customer& customer;
    AnimationWidget* figure = nullptr;
    HeartMeter* hearts = nullptr;
    std::wstring figureScript;
};
