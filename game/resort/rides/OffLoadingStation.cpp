/*
 * Runs a ride as a five-state cycle that moves on when its script sends events and when Update
 * makes its checks each frame. Two point sets, loading and unloading, hold the guests; current
 * selects the set the ride stands at, and SwitchPoints moves the guests between the sets. The
 * merchant's switch action calls flipSwitchCall and then startStationCall. Rides of one type find
 * each other through the resort: unlinked rides take turns at the unloading dock, and linked rides
 * leave and return together.
 */
#include "game/resort/rides/OffLoadingStation.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/OffloadingStationSwitch.h"

#include <algorithm>

namespace
{
// Indexed by RideState: entry i is the attribute read for state i in both animation lists.
const wchar_t* const kStateNames[5] = {L"loading", L"move_from_loading", L"move_to_unloading", L"unload",
                                       L"move_from_unloading"};
} // namespace

OffloadingStationCollisionSpot::OffloadingStationCollisionSpot(OffLoadingStation& ride, const SpotDef& def)
    : StationSpot(ride, def), ride(ride)
{
}

// Scans the loading points in order and skips itself, since it is appended to that set. It enables
// and shows the first free point so the dropped guest can go there.
StationSpot* OffloadingStationCollisionSpot::SpotToUse()
{
    for (StationSpot* point : ride.LoadingPoints())
        if (point != this && !point->HasCustomer())
        {
            point->SetDisabled(false);
            point->mouseVisible = 1;
            return point;
        }
    return nullptr; // the ride is full
}

// The two functors bind this ride's callbacks for the merchant's switch action.
OffLoadingStation::OffLoadingStation(const StationDef& def)
    : Station(def), flipSwitch(*this, &OffLoadingStation::flipSwitchCall),
      startStation(*this, &OffLoadingStation::startStationCall)
{
    // The ride's own script tells the station where it is.
    if (overlay != nullptr)
        Attach(overlay);
}

Animator::Outcome OffLoadingStation::HandleCustomCommand(const ConditionalElement& command)
{
    const std::wstring& word = command.word;
    if (word == L"loading-points" || word == L"unloading-points")
    {
        // Index 0 holds the loading names and index 1 the unloading names; names are appended, so
        // a repeated command adds more points.
        std::vector<std::wstring>& names = pointNames[word == L"loading-points" ? 0 : 1];
        for (const std::wstring& key : NumberedAttributeKeys(L"spot"))
            names.push_back(GetAttribute(key));
    }
    else if (word == L"station-animations" || word == L"customer-animations")
    {
        auto& names = word == L"station-animations" ? stationAnimations : customerAnimations;
        // A missing attribute leaves an empty name, and Advance then plays no animation for that
        // state.
        for (int i = 0; i < 5; ++i)
            names[static_cast<std::size_t>(i)] = GetAttributeOr(kStateNames[i], L"");
    }
    else if (word == L"switch-animation")
    {
        flipAnimation = GetAttributeOr(L"name", L"");
        openAnimation = GetAttributeOr(L"open", L"");
        closeAnimation = GetAttributeOr(L"close", L"");
    }
    else if (word == L"start-state")
    {
        const std::wstring start = GetAttributeOr(L"state", L"");
        // Any other value keeps the ride loading; "waiting" starts it on its way to the unloading
        // dock.
        if (start == L"unloading")
            state = kUnloading;
        else if (start == L"waiting")
            state = kMovingToUnloading;
        if (overlay != nullptr && HasAttribute(L"move-to-animation"))
            overlay->StartAnimation(GetAttribute(L"move-to-animation"));
    }
    else if (word == L"follow-other-station")
    {
        follow = GetAttributeBoolOr(L"follow", false);
        // Lead defaults to the opposite of follow, so a command that names neither attribute makes
        // the ride lead, and so linked.
        lead = GetAttributeBoolOr(L"lead", !follow);
    }
    else if (word == L"station-collision")
        collisionName = GetAttributeOr(L"name", L"");
    // Every word is reported unhandled, including the ones read here.
    return Outcome::Unhandled;
}

void OffLoadingStation::CreateSpots()
{
    for (int set = 0; set < 2; ++set)
        for (const std::wstring& name : pointNames[static_cast<std::size_t>(set)])
        {
            auto* point = new StationSpot(*this, GetSpotDef(def, name));
            pointSets[static_cast<std::size_t>(set)].push_back(point);
            AddSpot(point);
        }
    // With a collision spot, the real loading points start disabled and hidden from the mouse;
    // guests reach them only through the collision spot, whose SpotToUse enables one point at a
    // time.
    if (!collisionName.empty())
    {
        collisionSpot = new OffloadingStationCollisionSpot(*this, GetSpotDef(def, collisionName));
        for (StationSpot* point : pointSets[0])
        {
            point->SetDisabled(true);
            point->mouseVisible = 0;
        }
        // It is appended after the real points, so SwitchPoints skips it explicitly when it works
        // by index.
        pointSets[0].push_back(collisionSpot);
        AddSpot(collisionSpot);
    }
    // Only the set the ride stands at takes guests.
    for (StationSpot* point : pointSets[1])
        point->SetDisabled(true);
}

std::unique_ptr<Action> OffLoadingStation::MakeClickAction(StationSpot* spot, int x, int y)
{
    if (state != kUnloading)
        return nullptr;
    return Station::MakeClickAction(spot, x, y);
}

int OffLoadingStation::RideTime() const
{
    return upgrade != nullptr ? upgrade->customerTime : 0;
}

void OffLoadingStation::OnCustomerPlaced(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerPlaced(customer, spot);
    // A drop on the collision spot is passed on to a real point, so only that later placement
    // queues a request. States other than loading and unloading queue nothing.
    if (spot == collisionSpot || customer == nullptr)
        return;
    if (state == kLoading)
    {
        auto request = MakeRequest(RequestCode::kAboard);
        request->SetRideFrames(RideTime());
        customer->QueueState(std::move(request));
    }
    else if (state == kUnloading)
        customer->QueueState(MakeRequest(RequestCode::kIdle));
}

bool OffLoadingStation::HasPassengers() const
{
    const std::vector<StationSpot*>& points = pointSets[current];
    return std::any_of(points.begin(), points.end(), [](const StationSpot* p) { return p->HasCustomer(); });
}

bool OffLoadingStation::HasAnyCustomer() const
{
    return std::any_of(spots.begin(), spots.end(), [](const StationSpot* p) { return p->HasCustomer(); });
}

std::vector<OffLoadingStation*> OffLoadingStation::Others() const
{
    // Matches by def.type and leaves this ride out; the list is empty without a current resort.
    std::vector<OffLoadingStation*> rides;
    if (const Resort* resort = GetCurrentResort())
        for (Station* station : resort->FindStationsByType(def.type))
            if (auto* ride = dynamic_cast<OffLoadingStation*>(station); ride != nullptr && ride != this)
                rides.push_back(ride);
    return rides;
}

bool OffLoadingStation::AnyOtherIn(int a, int b) const
{
    // b defaults to -1, which no state equals, so a single state can be tested.
    const std::vector<OffLoadingStation*> rides = Others();
    return std::any_of(rides.begin(), rides.end(),
                       [&](const OffLoadingStation* r) { return r->state == a || r->state == b; });
}

void OffLoadingStation::Advance()
{
    // An unlinked ride waits on its way while another one unloads at the dock.
    if (state == kMovingToUnloading && !IsLinked() && AnyOtherIn(kUnloading))
        return;
    // Wraps around: from 4 (moving from unloading), (4 + 1) % 5 gives 0 (loading).
    state = (state + 1) % 5;
    const std::wstring& look = stationAnimations[static_cast<std::size_t>(state)];
    if (overlay != nullptr && !look.empty())
        overlay->StartAnimation(look);
    const std::wstring& figure = customerAnimations[static_cast<std::size_t>(state)];
    // Each guest on the current set gets its own one-shot animation at its position, lent the
    // guest's figure and hearts by name.
    for (StationSpot* point : pointSets[current])
    {
        Customer* customer = point->GetCustomer();
        if (customer == nullptr)
            continue;
        if (!figure.empty())
        {
            auto* ride = new AnimationWidget(figure, static_cast<int>(customer->x),
                                             static_cast<int>(customer->y), true);
            ride->AddNamedWidget(L"customer", customer->GetFigure());
            ride->AddNamedWidget(L"heart", customer->hearts);
            ride->SetVariable(L"customer-name", customer->name);
            AddWidget(ride);
        }
        if (state == kMovingFromLoading)
            customer->QueueState(MakeRequest(RequestCode::kPause)); // carried by the ride
    }
    // Once the ride has left the dock, its points take no more guests.
    if (state == kMovingFromLoading)
        for (StationSpot* point : pointSets[current])
            point->SetDisabled(true);
}

void OffLoadingStation::SwitchPoints(int set)
{
    const int from = current;
    current = set;
    if (collisionSpot != nullptr)
    {
        collisionSpot->SetDisabled(set != 0);
        if (set == 0)
            collisionSpot->mouseVisible = 1;
    }
    // Real points of the new set are enabled only for loading without a collision spot; the old
    // set keeps its current state.
    for (StationSpot* point : pointSets[static_cast<std::size_t>(set)])
        if (point != collisionSpot)
            point->SetDisabled(set != 0 || collisionSpot != nullptr);
    if (set == 0 && collisionSpot == nullptr)
        for (StationSpot* point : pointSets[0])
            point->mouseVisible = 1;
    // Each guest takes the point of its place in the new set; where that set is smaller, or the
    // point is taken, the first free one; with none free it stays where it is.
    std::vector<StationSpot*> target;
    for (StationSpot* point : pointSets[static_cast<std::size_t>(set)])
        if (point != collisionSpot)
            target.push_back(point);
    // index counts the real points of the old set, so a guest's place is its position there,
    // whether or not the point is occupied.
    std::size_t index = 0;
    for (StationSpot* point : pointSets[static_cast<std::size_t>(from)])
    {
        if (point == collisionSpot)
            continue;
        Customer* customer = point->GetCustomer();
        const std::size_t place = index++;
        if (customer == nullptr)
            continue;
        // For example, a guest at old place 2 when the new set has two points is past the end, so
        // it takes target[0] if that is free, and target[1] otherwise.
        StationSpot* next = place < target.size() && !target[place]->HasCustomer() ? target[place] : nullptr;
        for (std::size_t i = 0; next == nullptr && i < target.size(); ++i)
            if (!target[i]->HasCustomer())
                next = target[i];
        if (next != nullptr)
            customer->MoveToSpot(next);
    }
}

void OffLoadingStation::PlayOnSwitches(const std::wstring& name) const
{
    // Sent to every switch of the resort, whichever ride that switch serves; an empty name plays
    // nothing.
    if (name.empty())
        return;
    if (const Resort* resort = GetCurrentResort())
        for (Station* station : resort->FindStationsByType(L"OffloadingStation_switch"))
            if (auto* lever = dynamic_cast<OffloadingStationSwitch*>(station))
                lever->PlaySwitchAnimation(name);
}

void OffLoadingStation::startStationCall()
{
    // Only a loading ride starts, but the merchant's action is handed on in every state.
    if (state == kLoading)
        Advance();
    if (Merchant* merchant = GetCurrentMerchant())
        SwitchActionStage6(merchant->GetCurrentAction());
}

void OffLoadingStation::flipSwitchCall()
{
    Merchant* merchant = GetCurrentMerchant();
    // Outside loading, the switch only hands on the merchant's action and plays no looks.
    if (state != kLoading)
    {
        if (merchant != nullptr)
            SwitchActionStage6(merchant->GetCurrentAction());
        return;
    }
    if (overlay != nullptr && !flipAnimation.empty())
        overlay->StartAnimation(flipAnimation);
    PlayOnSwitches(openAnimation);
    // A linked ride disables every spot of the other rides of its type, so none of them takes
    // guests while this one starts.
    if (IsLinked())
        for (OffLoadingStation* other : Others())
            for (StationSpot* point : other->spots)
                point->SetDisabled(true);
}

void OffLoadingStation::AnimationMessage(int widgetId, const std::wstring& message)
{
    if (overlay != nullptr && widgetId == overlay->id)
        StationEvent(message);
}

void OffLoadingStation::StationEvent(const std::wstring& event)
{
    if (event == L"switch-complete")
    {
        if (Merchant* merchant = GetCurrentMerchant())
            SwitchActionStage4(merchant->GetCurrentAction());
    }
    else if (event == L"at-load")
    {
        // Normally this moves from 4 to 0; the loading set becomes current and the switches play
        // their closing look.
        Advance();
        SwitchPoints(0);
        PlayOnSwitches(closeAnimation);
    }
    else if (event == L"at-unload")
    {
        // current is still the loading set at this point, so the guests get their requests on the
        // loading points, and SwitchPoints then moves them to the unloading points.
        Advance();
        // The guests step off: the ride's time first, then (from their unloading points) the
        // wait for their next wish.
        for (StationSpot* point : pointSets[current])
            if (Customer* customer = point->GetCustomer())
            {
                auto request = MakeRequest(RequestCode::kAboard);
                request->SetRideFrames(RideTime());
                customer->QueueState(std::move(request));
            }
        SwitchPoints(1);
    }
    else if (event == L"waiting-to-move-to-unload")
    {
        // An unlinked ride that finds another ride unloading, or heading there, waits.
        // waitingForDock stays set until Update clears it, so later signals do not advance the
        // ride.
        if (state == kMovingFromLoading && !IsLinked() && AnyOtherIn(kUnloading, kMovingToUnloading))
            waitingForDock = true;
        if (!waitingForDock)
            Advance();
    }
}

void OffLoadingStation::Update()
{
    Station::Update();
    PlayResort* level = GetCurrentPlayResort();
    if (level == nullptr)
        return;
    // Reported to the level on every frame the ride spends in either dock state.
    if (state == kLoading)
        level->OnOffloadingLoaded(def.type);
    else if (state == kUnloading)
        level->OnOffloadingUnloaded(def.type);
    // Happens once, on the first Update: the set matching the start state becomes current, where
    // unloading gives set 1 and every other state gives set 0.
    if (firstFrame)
    {
        firstFrame = false;
        SwitchPoints(state == kUnloading ? 1 : 0);
    }
    const std::vector<OffLoadingStation*> others = Others();
    // An unlinked ride leaves the unloading dock once its current set is empty, but not while
    // another ride is loading.
    if (!IsLinked())
    {
        // A waiting ride resumes when another ride is leaving the unloading dock or is back at
        // loading.
        if (state == kMovingFromLoading && waitingForDock && AnyOtherIn(kMovingFromUnloading, kLoading))
        {
            waitingForDock = false;
            Advance();
        }
        else if (state == kUnloading && !HasPassengers() && !AnyOtherIn(kLoading))
            Advance();
        return;
    }
    // Linked rides leave the loading dock together and leave the unloading dock once every one
    // of them is empty.
    if (state == kLoading && AnyOtherIn(kMovingFromLoading, kMovingFromUnloading))
        Advance();
    else if (state == kUnloading && !HasAnyCustomer() &&
             std::none_of(others.begin(), others.end(),
                          [](const OffLoadingStation* r) { return r->HasAnyCustomer(); }))
        Advance();
}
