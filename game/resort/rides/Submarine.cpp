/*
 * The submarine keeps three kinds of spots: the queued station's line places, the seats made after
 * them, and a hatch made from the "interactive-spot" command. Guests go from line to hatch
 * (MoveFrontToHatch) to seat (SeatGuestOnHatch, on a merchant click), and the line stays blocked
 * while the hatch holds someone. The merchant's switch action calls CloseLid and StartSubmersion
 * through the two functors. The dive then moves on through the messages of the overlay script,
 * which StationEvent handles. lidClosed is the state the other methods test, and each passenger's
 * dive record is checked every Update until the submarine surfaces.
 */
#include "game/resort/rides/Submarine.h"

#include "framework/core/AnimationList.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/HeartMeter.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/GuestRide.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

// The functors bind the two switch callbacks to this submarine so that SwitchAction can call them
// later.
Submarine::Submarine(const StationDef& def)
    : QueuedStation(def), closeLid(*this, &Submarine::CloseLid),
      startSubmersion(*this, &Submarine::StartSubmersion)
{
    // The submarine's own script tells the station where the dive is.
    if (overlay != nullptr)
        Attach(overlay);
}

Animator::Outcome Submarine::HandleCustomCommand(const ConditionalElement& command)
{
    // Missing attributes give empty names and zero offsets; any other command word goes to the
    // queued station.
    if (command.word == L"interactive-spot")
        hatchName = GetAttributeOr(L"name", L"");
    else if (command.word == L"submersion-animations")
    {
        stationAnimation = GetAttributeOr(L"station", L"");
        customerAnimation = GetAttributeOr(L"customer", L"");
        lidAnimation = GetAttributeOr(L"lid", L"");
    }
    else if (command.word == L"station-ready")
    {
        readyAnimation = GetAttributeOr(L"lift-ready-animation", L"");
        readyX = GetAttributeIntOr(L"offset-x", 0);
        readyY = GetAttributeIntOr(L"offset-y", 0);
    }
    else
        return QueuedStation::HandleCustomCommand(command);
    return Outcome::Unhandled;
}

void Submarine::CreateSpots()
{
    // The own upgrade's window names are set first and the taken-over ones are appended after, so
    // this assignment must come before TakeOverOtherSubmarines.
    if (upgrade != nullptr)
        windowNames = upgrade->upgradeSpots;
    if (def.name == L"submarine_2")
        TakeOverOtherSubmarines();
    // With no earlier spots, a line of 3 and 4 more spots made, the seats are spots[3] through
    // spots[6].
    const std::size_t lineEnd = spots.size();
    QueuedStation::CreateSpots();
    // The spots after the line's places are the seats.
    for (std::size_t i = lineEnd + line.size(); i < spots.size(); ++i)
        seats.push_back(spots[i]);
    if (!hatchName.empty())
    {
        // The hatch is made after the seats are collected, so it is never counted as a seat. It
        // stays hidden and closed until a guest steps onto it.
        hatch = new StationSpot(*this, GetSpotDef(def, hatchName));
        AddSpot(hatch);
        hatch->SetVisible(false);
        hatch->SetDisabled(true);
    }
    // A cleared submarine hides every spot, the new hatch included, and skips the window looks.
    if (cleared)
        return HideSpots();
    if (overlay == nullptr)
        return;
    // Seat looks are numbered from 1: with 3 seats, "submarine_window_bronze_spot_1" through "_3"
    // play where they exist.
    for (std::size_t i = 1; i <= seats.size(); ++i)
        if (const std::wstring look = L"submarine_window_bronze_spot_" + std::to_wstring(i);
            HasAnimation(look))
            overlay->StartAnimation(look);
    for (const std::wstring& name : windowNames)
        if (const std::wstring look = L"submarine_window_silver_" + name; HasAnimation(look))
            overlay->StartAnimation(look);
}

void Submarine::TakeOverOtherSubmarines()
{
    const PlayResort* level = GetCurrentPlayResort();
    if (level == nullptr)
        return;
    for (Station* station : level->FindStationsByType(L"submarine"))
    {
        auto* other = dynamic_cast<Submarine*>(station);
        // The exact-name test in CreateSpots differs from this substring test: any submarine whose
        // name merely contains "submarine_2" is left alone.
        if (other == nullptr || other == this || other->def.name.find(L"submarine_2") != std::wstring::npos)
            continue;
        if (other->upgrade != nullptr)
            windowNames.insert(windowNames.end(), other->upgrade->upgradeSpots.begin(),
                               other->upgrade->upgradeSpots.end());
        // The window names are copied before Clear, which hides the other submarine's spots.
        other->Clear();
    }
}

void Submarine::Clear()
{
    cleared = true;
    if (overlay != nullptr && HasAnimation(L"Clear_Submarine"))
        overlay->StartAnimation(L"Clear_Submarine");
    HideSpots();
}

void Submarine::HideSpots()
{
    // A submarine whose spots are made after it was cleared hides them as they come.
    for (StationSpot* spot : spots)
    {
        spot->SetDisabled(true);
        spot->SetVisible(false);
    }
    // Dropping the pointer stops all hatch handling; the hatch spot itself stays among the spots,
    // hidden and closed.
    hatch = nullptr;
}

bool Submarine::IsSeat(const StationSpot* spot) const
{
    return std::find(seats.begin(), seats.end(), spot) != seats.end();
}

bool Submarine::IsWindowSeat(const StationSpot* spot) const
{
    return IsSeat(spot) &&
           std::find(windowNames.begin(), windowNames.end(), spot->def.name) != windowNames.end();
}

int Submarine::SeatValue(const StationSpot* seat) const
{
    if (def.upgrades.empty())
        return 0;
    // With upgrade values 50 and 80, a window seat is worth 80 and any other seat 50; with only
    // 50, every seat is worth 50.
    const std::size_t record = IsWindowSeat(seat) && def.upgrades.size() > 1 ? 1 : 0;
    return def.upgrades[record].value;
}

StationSpot* Submarine::ServingPlace() const
{
    // The queue type decides which place serves next: the current spot when dequeuing, else the
    // front spot.
    return queueType == kDequeue ? currentSpot : frontSpot;
}

void Submarine::OnCustomerPlaced(Customer* customer, StationSpot* spot)
{
    if (spot == hatch)
    {
        Station::OnCustomerPlaced(customer, spot);
        // On the hatch the guest stays aboard (a press on it is a press on the hatch) and waits
        // for the merchant to seat it; it shows its next wish only after the dive.
        customer->QueueState(MakeRequest(RequestCode::kAboard));
        hatch->SetDisabled(false);
        return;
    }
    if (IsSeat(spot))
    {
        Station::OnCustomerPlaced(customer, spot);
        customer->QueueState(MakeRequest(RequestCode::kAboard));
        if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && SeatValue(spot) > 0)
            level->ShowCashBubble(SeatValue(spot), static_cast<int>(spot->LevelX()) + spot->def.moneyX,
                                  static_cast<int>(spot->LevelY()) + spot->def.moneyY, 0);
    }
    else
        QueuedStation::OnCustomerPlaced(customer, spot);
    // The sign is made once, at the script's offsets, with zOrder 1000, and never while the lid is
    // closed.
    if (readySign == nullptr && !readyAnimation.empty() && !lidClosed)
    {
        readySign =
            new AnimationWidget(readyAnimation, static_cast<float>(readyX), static_cast<float>(readyY), true);
        readySign->zOrder = 1000;
        AddWidget(readySign);
    }
    // Every drop tries to bring the next guest onto a free hatch.
    if (!lidClosed && hatch != nullptr && !hatch->HasCustomer())
        MoveFrontToHatch();
}

void Submarine::OnCustomerRemoved(Customer* customer, StationSpot* spot)
{
    // Calls without a customer are ignored.
    if (customer == nullptr)
        return;
    if (spot != hatch)
    {
        // A guest that leaves a seat or the line (its day over) opens the line, which still waits
        // while another guest stands on the hatch.
        QueuedStation::OnCustomerRemoved(customer, spot);
        return BlockLineWhileHatchTaken();
    }
    Station::OnCustomerRemoved(customer, spot);
    // The hatch guest left, seated or gone. While the lid is open, the next guest steps on at
    // once.
    if (!lidClosed)
        MoveFrontToHatch();
    // The hatch hides and the seats reopen only when no one came to take its place.
    if (!hatch->HasCustomer())
    {
        hatch->SetVisible(false);
        hatch->SetDisabled(true);
        // Under water the seats stay closed until the hatch opens.
        if (!lidClosed)
            for (StationSpot* seat : seats)
                seat->SetDisabled(false);
    }
}

void Submarine::MoveFrontToHatch()
{
    // Without a hatch, the line's blocked state is left as it is.
    if (hatch == nullptr)
        return;
    if (!hatch->HasCustomer())
        if (StationSpot* place = ServingPlace(); place != nullptr && place->HasCustomer())
            place->GetCustomer()->MoveToSpot(hatch);
    // A guest moved onto the hatch blocks the line and shows the hatch; with no one to move, the
    // line opens.
    if (hatch->HasCustomer())
    {
        SetLineBlocked(true);
        hatch->SetDisabled(false);
        hatch->SetVisible(true);
    }
    else
        SetLineBlocked(false);
}

void Submarine::SeatGuestOnHatch()
{
    Customer* guest = hatch != nullptr ? hatch->GetCustomer() : nullptr;
    // With every seat taken, the guest stays on the hatch.
    if (guest == nullptr || lidClosed)
        return;
    for (StationSpot* seat : seats)
        if (!seat->HasCustomer())
            return guest->MoveToSpot(seat);
}

void Submarine::PutInLine(Customer* customer)
{
    if (customer == nullptr)
        return;
    // Guests in the line wait aboard, as guests on seats do.
    QueueInLine(customer, RequestCode::kAboard);
    BlockLineWhileHatchTaken();
}

void Submarine::PutAtFront(Customer* customer)
{
    if (customer != nullptr)
        customer->QueueState(MakeRequest(RequestCode::kAboard));
    BlockLineWhileHatchTaken();
}

void Submarine::BlockLineWhileHatchTaken()
{
    if (hatch != nullptr && hatch->HasCustomer())
        SetLineBlocked(true);
}

std::unique_ptr<Action> Submarine::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    // A click is handled in this order: a guest on the hatch, then the ready sign, then a plain
    // walk. The guest is seated as soon as the action is made, before the merchant arrives.
    if (hatch != nullptr && hatch->HasCustomer())
    {
        // The merchant walks to the hatch and the guest takes its seat.
        SeatGuestOnHatch();
        return std::make_unique<Walk>(*merchant, hatch, x, y);
    }
    if (readySign != nullptr)
        return MakeSwitchAction(spot, x, y);
    return std::make_unique<Walk>(*merchant, spot, x, y);
}

std::unique_ptr<Action> Submarine::MakeSwitchAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    // The action gets both callbacks; when each one runs is up to SwitchAction.
    return std::make_unique<SwitchAction>(*merchant, spot, x, y, &startSubmersion, &closeLid);
}

void Submarine::RemoveReadySign()
{
    if (readySign != nullptr)
        readySign->RemoveSelf();
    readySign = nullptr;
}

void Submarine::CloseLid()
{
    // When the lid is already closed, a second call only moves the merchant's switch action to
    // stage 6.
    if (lidClosed)
    {
        if (Merchant* merchant = GetCurrentMerchant())
            SwitchActionStage6(merchant->GetCurrentAction());
        return;
    }
    lidClosed = true;
    RemoveReadySign();
    // The lever is found by its name, and its flip plays only if it has an overlay.
    if (PlayResort* level = GetCurrentPlayResort())
        if (Station* lever = level->FindStationByName(L"submarine_switch");
            lever != nullptr && lever->overlay != nullptr)
            lever->overlay->StartAnimation(L"submarine_switch_flip");
    // Without a lid script the submarine dives at once.
    if (overlay != nullptr && HasAnimation(lidAnimation))
        overlay->StartAnimation(lidAnimation);
    else
        StartSubmersion();
}

void Submarine::StartSubmersion()
{
    // The line stays blocked for the whole dive; MoveFrontToHatch opens it again after
    // "hatch-open".
    SetLineBlocked(true);
    const bool dives = overlay != nullptr && HasAnimation(stationAnimation);
    if (dives)
    {
        overlay->StartAnimation(stationAnimation);
        // The overlay is named "submarine" in its own widget table for the dive script.
        overlay->namedWidgets[L"submarine"] = overlay;
    }
    for (StationSpot* seat : seats)
    {
        if (Customer* guest = seat->GetCustomer())
        {
            // Each passenger is paused and its heart countdown restarts; empty seats are closed as
            // well.
            StartPassengerDive(seat, *guest);
            guest->QueueState(MakeRequest(RequestCode::kPause));
            guest->hearts->ResetCountdown();
        }
        seat->SetDisabled(true);
    }
    if (Merchant* merchant = GetCurrentMerchant())
        SwitchActionStage6(merchant->GetCurrentAction());
    // Without a dive script the submarine is back at once.
    if (!dives)
    {
        StationEvent(L"submarine-surfaced");
        StationEvent(L"hatch-open");
    }
}

void Submarine::AnimationMessage(int widgetId, const std::wstring& message)
{
    // Only messages from the overlay's script become station events.
    if (overlay != nullptr && widgetId == overlay->id)
        StationEvent(message);
}

void Submarine::StationEvent(const std::wstring& event)
{
    if (event == L"hatch-open")
    {
        // The passengers step out with their next wish; the submarine takes guests again.
        lidClosed = false;
        for (StationSpot* seat : seats)
        {
            seat->SetDisabled(false);
            if (Customer* guest = seat->GetCustomer())
            {
                guest->QueueState(MakeRequest(RequestCode::kIdle));
                guest->hearts->ResetCountdown();
            }
        }
        MoveFrontToHatch();
    }
    else if (event == L"hatch-closed")
    {
        // This is how a lid script leads to the dive: its "hatch-closed" message starts the
        // submersion.
        RemoveReadySign();
        StartSubmersion();
    }
    else if (event == L"submarine-surfaced")
    {
        for (const PassengerDive& dive : dives)
            EndPassengerDive(dive);
        // The records are cleared after each is ended, so a second surfacing finds none.
        dives.clear();
    }
}

void Submarine::StartPassengerDive(StationSpot* seat, Customer& guest)
{
    // The figure's position is recorded so that it can be put back after the dive.
    PassengerDive dive{seat, &guest, guest.GetFigure(), 0, 0, nullptr};
    if (dive.figure != nullptr)
    {
        dive.figureX = dive.figure->x;
        dive.figureY = dive.figure->y;
    }
    // The guest's picture and its heart row are out of sight at once.
    if (DynamicWidget* picture = guest.GetFigurePicture())
        picture->opacity = 0.0f;
    guest.hearts->SetVisible(false);
    if (HasAnimation(customerAnimation))
    {
        dive.script = new AnimationWidget(customerAnimation, 0, 0, true);
        // Lent by name only: the script never removes the guest's figure.
        if (dive.figure != nullptr)
            dive.script->namedWidgets[L"customer"] = dive.figure;
        AddWidget(dive.script);
    }
    dives.push_back(dive);
}

void Submarine::EndPassengerDive(const PassengerDive& dive)
{
    if (dive.script != nullptr)
    {
        // The lent name is cleared before the script is removed, so the figure is no longer tied
        // to it.
        dive.script->namedWidgets.clear();
        dive.script->RemoveSelf();
    }
    // Only a passenger still in its seat with the figure it dived with is put back.
    if (dive.seat->GetCustomer() != dive.guest)
        return;
    dive.guest->hearts->SetVisible(true);
    if (dive.figure == nullptr || dive.guest->GetFigure() != dive.figure)
        return;
    // The figure is put back at the recorded position, and only then made visible.
    RestLentWidget(*dive.figure, dive.figureX, dive.figureY);
    if (DynamicWidget* picture = dive.guest->GetFigurePicture())
        picture->opacity = 1.0f;
}

void Submarine::Update()
{
    QueuedStation::Update();
    // Its last guest gone (a guest leaves once its day is over), the submarine has no one to
    // take down: the sign that it is ready goes.
    if (readySign != nullptr &&
        std::none_of(spots.begin(), spots.end(), [](const StationSpot* s) { return s->HasCustomer(); }))
        RemoveReadySign();
    // A passenger taken from its seat, or whose figure changed, while under (a disaster may do
    // either) ends its dive at once: its script must not hold a figure that is gone.
    std::erase_if(dives,
                  [this](const PassengerDive& dive)
                  {
                      // A record ends when its seat holds another guest or its guest has a
                      // different figure; ended records are dropped in the same pass.
                      const bool gone =
                          dive.seat->GetCustomer() != dive.guest || dive.guest->GetFigure() != dive.figure;
                      if (gone)
                          EndPassengerDive(dive);
                      return gone;
                  });
}

void Submarine::AnimationComplete(int widgetId)
{
    QueuedStation::AnimationComplete(widgetId);
    if (readySign != nullptr && widgetId == readySign->id)
        readySign = nullptr;
    // A finished dive script is forgotten, so EndPassengerDive does not remove it again.
    for (PassengerDive& dive : dives)
        if (dive.script != nullptr && dive.script->id == widgetId)
            dive.script = nullptr;
}

std::unique_ptr<Action> SubmarineSwitch::MakeClickAction(StationSpot* spot, int x, int y)
{
    // The first submarine found with a ready sign takes the click.
    if (const Resort* resort = GetCurrentResort())
        for (Station* station : resort->FindStationsByType(L"submarine"))
            if (auto* submarine = dynamic_cast<Submarine*>(station);
                submarine != nullptr && submarine->HasReadySign())
                return submarine->MakeSwitchAction(spot, x, y);
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    return std::make_unique<Walk>(*merchant, spot, x, y);
}
