#pragma once
// An animation a guest rides in (the ski lift, a surfboard): a one-shot child of the guest whose
// script moves the guest's figure ("customer") and heart row ("hearts"). The two are lent to the
// script by name, not handed over: the ride never removes them, and when it is over they go
// back to where they stood, shown at full opacity. The guest tells the state riding it of the
// ride's events and of its end (`IState::WidgetEvent`, `IState::AnimationDone`).
#include <string>

class AnimationWidget;
class Customer;
class DynamicWidget;

// A widget lent to a script back at rest: its effects stopped, at (x, y), shown at full opacity.
void RestLentWidget(DynamicWidget& widget, float x, float y);

class GuestRide
{
  public:
    // Starts the ride's script on the guest; null (and nothing shown) for an empty name.
    AnimationWidget* Start(Customer& customer, const std::wstring& script);
    // The figure and the hearts back in place; the ride, when still running, is stopped.
    void Finish(Customer& customer);
    bool Is(int widgetId) const { return ride != nullptr && rideId == widgetId; }
    void Forget() { ride = nullptr; }

  private:
    AnimationWidget* ride = nullptr;
    int rideId = -1;
    float figureX = 0, figureY = 0;
    float heartsX = 0, heartsY = 0;
};
