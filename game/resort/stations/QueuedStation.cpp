/*
 * Builds the line from the script's place names and keeps it moving. A removal always calls
 * AdvanceLine, and so does a drop on the front place or any drop on a "stack" line. AdvanceLine
 * packs guests toward where the line is served, gives that guest its front-of-line request and
 * leaves the others waiting with an in-line one. The busy flag is raised for all of AdvanceLine,
 * so the placements and removals it causes return at once instead of advancing again. frontSpot is
 * always place 0, while currentIndex and currentSpot matter only for "stack" and "dequeue".
 */
#include "game/resort/stations/QueuedStation.h"

#include "game/resort/actions/Action.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

QueuedStation::QueuedStation(const StationDef& def) : Station(def) {}

Animator::Outcome QueuedStation::HandleCustomCommand(const ConditionalElement& command)
{
    // Names are only collected here, and CreateSpots builds the spots from them. An unknown
    // queue-type leaves the type as it was, and every command returns Unhandled.
    if (command.word == L"active-spot")
        activeSpotNames.push_back(GetAttributeOr(L"name", L""));
    else if (command.word == L"collision-spot")
        collisionSpotNames.push_back(GetAttributeOr(L"name", L""));
    else if (command.word == L"queue-type")
    {
        const std::wstring type = GetAttributeOr(L"type", L"");
        if (type == L"stack")
            queueType = kStack;
        else if (type == L"queue")
            queueType = kQueue;
        else if (type == L"dequeue")
            queueType = kDequeue;
    }
    return Outcome::Unhandled;
}

void QueuedStation::CreateSpots()
{
    for (const std::wstring& name : collisionSpotNames)
    {
        // Line places come first and in script order, so line[0] is the front. Each one is also a
        // station spot, a customer spot and a widget child.
        auto* place = new QueuedStationCollisionSpot(*this, GetSpotDef(def, name));
        line.push_back(place);
        spots.push_back(place);
        // The places are where guests are dropped: they are among the level's customer spots.
        customerSpots.push_back(place);
        AddWidget(place);
    }
    for (const std::wstring& name : activeSpotNames)
    {
        // Served spots are customer spots but not part of line, so IndexInLine gives -1 for them
        // and a drop on one never advances the line.
        auto* spot = new StationSpot(*this, GetSpotDef(def, name));
        spots.push_back(spot);
        customerSpots.push_back(spot);
        AddWidget(spot);
    }
    // With the names cleared, a second CreateSpots call builds nothing more.
    collisionSpotNames.clear();
    activeSpotNames.clear();
    // With no places, frontSpot and currentSpot stay null. AdvanceLine returns at once on an empty
    // line, so they are not used.
    if (line.empty())
        return;
    frontSpot = line.front();
    // A "dequeue" starts serving at its last place and the others at place 0; for five places
    // currentIndex is 4 or 0.
    currentIndex = queueType == kDequeue ? static_cast<int>(line.size()) - 1 : 0;
    currentSpot = line[static_cast<std::size_t>(currentIndex)];
}

std::unique_ptr<Action> QueuedStation::MakeClickAction(StationSpot*, int, int)
{
    return nullptr;
}

int QueuedStation::IndexInLine(const StationSpot* spot) const
{
    const auto found = std::find(line.begin(), line.end(), spot);
    return found == line.end() ? -1 : static_cast<int>(found - line.begin());
}

StationSpot* QueuedStation::FindFreeSpot() const
{
    // Out-of-range indices count as taken, which lets the dequeue walk below step past both ends.
    const auto isFree = [this](int i) {
        return i >= 0 && i < static_cast<int>(line.size()) &&
               !line[static_cast<std::size_t>(i)]->HasCustomer();
    };
    if (queueType != kDequeue)
    {
        for (int i = 0; i < static_cast<int>(line.size()); ++i)
            if (isFree(i))
                return line[static_cast<std::size_t>(i)];
        return nullptr;
    }
    // Tries middle+k and middle-k for k from middle down to 0, skipping middle-k when k equals
    // middle, so place 0 is never offered. For six places middle is 3: index 6 is out of range,
    // then 1, 5, 2, 4 and finally 3, which is tried twice at k 0.
    const int middle = static_cast<int>(line.size()) / 2;
    for (int k = middle; k >= 0; --k)
    {
        if (k != middle && isFree(middle - k))
            return line[static_cast<std::size_t>(middle - k)];
        if (isFree(middle + k))
            return line[static_cast<std::size_t>(middle + k)];
    }
    return nullptr;
}

void QueuedStation::SetLineBlocked(bool blocked)
{
    // On collision places SetDisabled only sets the blocked flag, which IsPointVisible reads.
    for (StationSpot* place : line)
        place->SetDisabled(blocked);
}

void QueuedStation::QueueInLine(Customer* customer, RequestCode code)
{
    auto request = MakeRequest(code);
    // Without a built upgrade the line value is 0.
    request->SetLineValue(upgrade != nullptr ? upgrade->value : 0);
    // Queued, not offered: the guest is still leaving the drag when it is placed.
    customer->QueueState(std::move(request));
}

void QueuedStation::PutInLine(Customer* customer)
{
    if (customer != nullptr)
        QueueInLine(customer, RequestCode::kInLine);
}

void QueuedStation::PutAtFront(Customer* customer)
{
    if (customer != nullptr)
        customer->QueueState(MakeRequest(RequestCode::kFrontOfLine));
}

void QueuedStation::OnCustomerPlaced(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerPlaced(customer, spot);
    // busy is set while AdvanceLine moves guests, so the placements it causes do nothing here
    // beyond the base cursor update.
    if (busy || customer == nullptr)
        return;
    const int index = IndexInLine(spot);
    // A drop next to the current place makes it current. On a five-place "dequeue" at currentIndex
    // 4, a guest landing on place 3 makes place 3 current; places further away change nothing.
    if (index >= 0 && (index == currentIndex - 1 || index == currentIndex + 1))
    {
        currentIndex = index;
        currentSpot = spot;
    }
    PutInLine(customer);
    // Once every place is taken, the whole line is blocked until OnCustomerRemoved unblocks it.
    if (FindFreeSpot() == nullptr)
        SetLineBlocked(true);
    // The line moves on when its front place is taken; a "stack" serves the guest who came last,
    // so every new guest moves it on.
    if (spot == frontSpot || (queueType == kStack && index >= 0))
        AdvanceLine();
}

void QueuedStation::OnCustomerRemoved(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerRemoved(customer, spot);
    if (busy)
        return;
    // Any removal frees a place, so the line is unblocked before it moves up.
    SetLineBlocked(false);
    AdvanceLine();
}

void QueuedStation::AdvanceLine()
{
    if (line.empty())
        return;
    busy = true;
    if (queueType == kQueue)
    {
        // Guests move toward place 0, and whoever then stands there gets the front request.
        PackCustomersForward(line);
        if (frontSpot->HasCustomer())
            PutAtFront(frontSpot->GetCustomer());
    }
    else if (queueType == kStack)
    {
        // The guest who came last is served first.
        currentIndex = 0;
        // The highest occupied index wins: with guests on places 0 and 2, place 2 is served, and
        // an empty line keeps place 0.
        for (int i = 0; i < static_cast<int>(line.size()); ++i)
            if (line[static_cast<std::size_t>(i)]->HasCustomer())
                currentIndex = i;
        currentSpot = line[static_cast<std::size_t>(currentIndex)];
        for (StationSpot* place : line)
        {
            // Every place is first clamped to the line position; the served place is clamped to
            // the front position after the loop, so that one ends at the front position.
            place->ClampPositionIndex(LinePositionIndex());
            // The guest served before waits again.
            if (place != currentSpot && place->HasCustomer())
                PutInLine(place->GetCustomer());
        }
        if (currentSpot->HasCustomer())
            PutAtFront(currentSpot->GetCustomer());
        currentSpot->ClampPositionIndex(FrontPositionIndex());
    }
    else
    {
        // Served from both ends: the first half moves up to the first place, the second half
        // down to the last.
        const std::size_t middle = line.size() / 2;
        PackCustomersForward(
            std::vector<StationSpot*>(line.begin(), line.begin() + static_cast<long>(middle)));
        PackCustomersForward(
            std::vector<StationSpot*>(line.rbegin(), line.rend() - static_cast<long>(middle)));
        if (frontSpot->HasCustomer())
            PutAtFront(frontSpot->GetCustomer());
        // Both ends can hold a served guest. The check keeps a one-place line, where both pointers
        // are line[0], from getting the front request twice.
        if (currentSpot != frontSpot && currentSpot->HasCustomer())
            PutAtFront(currentSpot->GetCustomer());
    }
    busy = false;
    // A guest stands where the line is served: a tutorial step waiting for it goes on.
    StationSpot* served = queueType == kStack ? currentSpot : frontSpot;
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && served->HasCustomer())
        level->OnActionQueued(served);
}

QueuedStationCollisionSpot::QueuedStationCollisionSpot(QueuedStation& station, const SpotDef& def)
    : StationSpot(station, def), queue(station)
{
    mouseVisible = 0;
}

bool QueuedStationCollisionSpot::IsPointVisible(float px, float py)
{
    // A blocked place fails the hit test before the spot's own test is asked.
    return !blocked && StationSpot::IsPointVisible(px, py);
}
