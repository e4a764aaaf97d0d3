#pragma once
// The bottom of the ski run: guests handed over by the lift come down one by one, "delay" frames
// apart, onto the first free spot, where they play the arrival animation
// ("customer-arrive-animation") and then wait with their next wish. With every spot taken the
// next guest waits until one frees.
#include "game/resort/stations/Station.h"

#include <deque>
#include <string>

class SkiEnd : public Station
{
  public:
    explicit SkiEnd(const StationDef& def) : Station(def) {}

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // Takes a guest off its spot and lines it up to come down; a guest already lined up or
    // already down here is not taken twice.
    void AddArrival(Customer* customer);
    void OnCustomerPlaced(Customer* customer, StationSpot* spot) override;
    // A spot freed: the next guest may come down at once.
    void OnCustomerRemoved(Customer* customer, StationSpot* spot) override;
    void Update() override;

    const std::deque<Customer*>& Arrivals() const { return arrivals; }

    std::wstring arriveAnimation;
    int delay = 0;

  private:
    std::deque<Customer*> arrivals;
    // Frames until the next guest comes down; -1 while no one is coming.
    int countdown = -1;
};
