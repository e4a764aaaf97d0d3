/*
 * Builds rooms while the script runs and removes the cover of the station this building stands
 * over, retrying each frame until that station exists. A RoomSpot stays occupied from Occupy until
 * Free, through Leave, so HasCustomer reports the owner even while it is away. Each change plays
 * the matching animation on the room's own widget.
 */
#include "game/resort/stations/Room.h"

#include "framework/core/StringHelpers.h"
#include "game/resort/level/Resort.h"
#include "game/resort/people/Customer.h"

Animator::Outcome Room::HandleCustomCommand(const ConditionalElement& command)
{
    // The prefix is read when each room is made, so a metadata command must come before the room
    // commands it should apply to.
    if (command.word == L"metadata")
        roomAnimation = GetAttributeOr(L"room-animation", L"");
    else if (command.word == L"room")
    {
        auto* room = new RoomSpot(*this, GetSpotDef(def, GetAttributeOr(L"name", L"")), roomAnimation,
                                  GetAttributeOr(L"type", L""));
        spots.push_back(room);
        customerSpots.push_back(room);
        AddWidget(room);
    }
    return Outcome::Unhandled;
}

void Room::CreateSpots()
{
    RemoveObscuredCover();
}

void Room::Update()
{
    Station::Update();
    if (!coverChecked)
        RemoveObscuredCover();
}

void Room::RemoveObscuredCover()
{
    const Resort* resort = GetCurrentResort();
    Station* obscured =
        def.obscures.empty() || resort == nullptr ? nullptr : resort->FindStationByName(def.obscures);
    // Marked checked once the obscured station is found, or when none is named. A station not
    // found yet leaves it unchecked, so Update tries again.
    coverChecked = def.obscures.empty() || obscured != nullptr;
    if (obscured == nullptr || obscured->cover == nullptr)
        return;
    // Nulled after removal so a later pass finds no cover to remove.
    obscured->cover->RemoveSelf();
    obscured->cover = nullptr;
}

RoomSpot::RoomSpot(Station& station, const SpotDef& def, const std::wstring& prefix, const std::wstring& type)
    : StationSpot(station, def), prefix(prefix),
      animation(new AnimationWidget(prefix + L"_init", 0, 0, false))
{
    // The init animation gets the room type, its position as decimal text and its depth as script
    // variables.
    animation->SetVariable(L"type", type);
    animation->SetVariable(L"x", FormatWideString(L"%f", static_cast<double>(x)));
    animation->SetVariable(L"y", FormatWideString(L"%f", static_cast<double>(y)));
    animation->SetVariableInt(L"depth", def.depth);
    if (Resort* resort = GetCurrentResort())
        resort->Attach(animation);
    AddWidget(animation);
}

void RoomSpot::Play(const wchar_t* suffix)
{
    animation->StartAnimation(prefix + suffix);
}

void RoomSpot::Occupy(Customer* customer)
{
    occupantName = customer != nullptr ? customer->name : std::wstring();
    occupied = true;
    Play(L"_occupy");
    StationSpot::Occupy(customer);
}

void RoomSpot::Leave()
{
    Play(L"_unhighlight");
    // occupied stays set: only Free gives the room back.
    StationSpot::Leave();
}

void RoomSpot::AttachCustomer(Customer*)
{
    Play(L"_highlight");
}

void RoomSpot::DetachCustomer()
{
    Play(L"_unhighlight");
}

void RoomSpot::Free()
{
    occupied = false;
    occupantName.clear();
    Play(L"_unoccupy");
}
