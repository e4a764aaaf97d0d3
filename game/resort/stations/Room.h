#pragma once
// A building of rooms: a guest dragged to a free room keeps it as its own until it leaves the
// resort, even while it is away at other stations. The rooms are made by the station's script
// ("room" with the spot's "name" and a "type" for its looks); each shows a small animation of its
// own, named by the "room-animation" prefix of the "metadata" command plus "_init", "_highlight",
// "_unhighlight", "_occupy" and "_unoccupy".
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <string>

class Room : public Station
{
  public:
    using Station::Station;

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The rooms come from the script. Built over the station it obscures, it removes that
    // station's cover.
    void CreateSpots() override;
    // The station it obscures may be built after it: its cover goes once it is there.
    void Update() override;

    std::wstring roomAnimation;

  private:
    void RemoveObscuredCover();

    bool coverChecked = false;
};

class RoomSpot : public StationSpot
{
  public:
    RoomSpot(Station& station, const SpotDef& def, const std::wstring& prefix, const std::wstring& type);

    void Occupy(Customer* customer) override;
    void Leave() override;
    // Only looks: a guest held over the room, or its owner being carried, lights it up.
    void AttachCustomer(Customer* customer) override;
    void DetachCustomer() override;
    bool HasCustomer() const override { return occupied; }
    // The owner leaves the resort: the room is free again.
    void Free();

    bool IsOccupied() const { return occupied; }
    const std::wstring& OccupantName() const { return occupantName; }
    AnimationWidget* GetAnimation() const { return animation; }

    const std::wstring prefix;

  private:
    void Play(const wchar_t* suffix);

    AnimationWidget* animation;
    std::wstring occupantName;
    bool occupied = false;
};
