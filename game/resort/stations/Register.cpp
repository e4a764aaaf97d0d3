/*
 * Builds its spots from script commands as they arrive and keeps its line packed. A drop on the
 * hit spot is passed on to the first free line place. A guest arriving on a line place gets its
 * bill or an idle request. Each arrival or departure repacks the line and decides whether the hit
 * spot takes drops. A click checks out the guest on the first line place. The busy flag covers
 * PackLine, so the moves it makes stop in OnCustomerPlaced and OnCustomerRemoved right after the
 * base step.
 */
#include "game/resort/stations/Register.h"

#include "game/data/MoneySum.h"
#include "game/resort/actions/CheckoutCustomer.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/CustomerDragView.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

RegisterHitSpot::RegisterHitSpot(Register& owner, const SpotDef& def) : StationSpot(owner, def), owner(owner)
{
    mouseVisible = 0;
}

StationSpot* RegisterHitSpot::SpotToUse()
{
    return owner.FindFirstFreeLineSpot();
}

Register::Register(const StationDef& def) : Station(def) {}

const SpotDef& Register::SpotNamedBy(const StationDef& def, const ConditionalElement& command)
{
    // A command without a name attribute asks GetSpotDef for the empty name.
    const auto name = command.attributes.find(L"name");
    return GetSpotDef(def, name != command.attributes.end() ? name->second : L"");
}

StationSpot* Register::AddSpot(StationSpot* spot)
{
    spots.push_back(spot);
    AddWidget(spot);
    return spot;
}

Animator::Outcome Register::HandleCustomCommand(const ConditionalElement& command)
{
    // Every command returns Unhandled. Only the first hit-spot and the first register-spot build a
    // spot, and repeats are ignored. Each customer-spot adds one line place in script order, so
    // line.front() is the place checked out.
    if (command.word == L"metadata")
        checkoutCommand = GetAttributeOr(L"checkout", L"");
    else if (command.word == L"hit-spot" && hitSpot == nullptr)
    {
        // The drop target: guests dropped on it go into the line.
        hitSpot = AddSpot(new RegisterHitSpot(*this, SpotNamedBy(def, command)));
        // Only the hit spot is a customer spot; line places and the register spot go into spots
        // alone.
        customerSpots.push_back(hitSpot);
    }
    else if (command.word == L"register-spot" && registerSpot == nullptr)
        registerSpot = AddSpot(new StationSpot(*this, SpotNamedBy(def, command)));
    else if (command.word == L"customer-spot")
        line.push_back(AddSpot(new StationSpot(*this, SpotNamedBy(def, command))));
    else if (command.word == L"animations")
    {
        // Stored in CheckoutLook order, so CheckoutAnimation indexes the array directly; a missing
        // attribute gives an empty name.
        animations = {GetAttributeOr(L"checkout-without-hearts", L""),
                      GetAttributeOr(L"checkout-with-hearts", L""),
                      GetAttributeOr(L"checkout-with-gold-hearts", L"")};
    }
    return Outcome::Unhandled;
}

std::unique_ptr<Action> Register::MakeClickAction(StationSpot*, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    // The clicked spot is ignored: the checkout is always for the first line place, and an empty
    // line gives no action.
    if (merchant == nullptr || line.empty())
        return nullptr;
    return std::make_unique<CheckoutCustomer>(*merchant, x, y, this, line.front());
}

void Register::RunCheckoutCommand()
{
    // Nothing runs without a checkout command, or without the overlay that the base constructor
    // makes only for a built, unobscured station with an upgrade animation.
    if (!checkoutCommand.empty() && overlay != nullptr)
        overlay->StartAnimation(checkoutCommand);
}

StationSpot* Register::FindFirstFreeLineSpot() const
{
    const auto free =
        std::find_if(line.begin(), line.end(), [](const StationSpot* s) { return !s->HasCustomer(); });
    return free == line.end() ? nullptr : *free;
}

StationSpot* Register::FindRegisterCustomerSpot() const
{
    // Not always the front guest: this is the first guest in line order that wants the register.
    const auto found = std::find_if(line.begin(), line.end(),
                                    [](const StationSpot* s)
                                    { return s->HasCustomer() && s->GetCustomer()->WantsRegister(); });
    return found == line.end() ? nullptr : *found;
}

bool Register::PlaceInLine(Customer* customer)
{
    StationSpot* free = FindFirstFreeLineSpot();
    if (free == nullptr)
        return false;
    customer->MoveToSpot(free);
    return true;
}

void Register::RefreshHitSpot()
{
    if (hitSpot != nullptr && !line.empty())
        hitSpot->SetDisabled(line.back()->HasCustomer());
}

void Register::OnCustomerPlaced(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerPlaced(customer, spot);
    // For the hit spot itself, the bill, the repack and the hit-spot refresh below are skipped.
    if (spot == hitSpot)
    {
        // A full line takes no one: the guest goes back where it came from.
        if (!PlaceInLine(customer))
            customer->QueueState(MakeRequest(RequestCode::kIdle));
        return;
    }
    if (busy)
        return; // a guest moving up the line keeps its state
    if (customer->WantsRegister())
    {
        auto request = MakeRequest(RequestCode::kRegister);
        // The bill: the register's money and the rent of the room where the guest stays.
        request->cash = upgrade != nullptr ? upgrade->money : 0;
        if (const RoomSpot* room = customer->GetRoom(); room != nullptr && room->station.upgrade != nullptr)
            request->cash = AddMoney(request->cash, room->station.upgrade->moneyResident);
        customer->OfferRequest(std::move(request));
    }
    else
        customer->OfferRequest(MakeRequest(RequestCode::kIdle));
    // The guest is in the register's line: a tutorial step waiting for it goes on.
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnActionQueued(spot);
    PackLine();
    RefreshHitSpot();
}

void Register::OnCustomerRemoved(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerRemoved(customer, spot);
    if (busy || spot == hitSpot)
        return;
    // The hit spot is held disabled during the repack. RefreshHitSpot then enables it again unless
    // the last line place is still taken.
    if (hitSpot != nullptr)
        hitSpot->SetDisabled(true);
    PackLine();
    RefreshHitSpot();
}

void Register::PackLine()
{
    busy = true;
    // Occupied places move up first; then guests held over the line move into the gaps that are
    // left.
    PackCustomersForward(line);
    // A guest held over a later place (it would land there) is held over the first free one, and
    // its held copy shows itself there.
    const auto taken = [](const StationSpot* s) { return s->HasCustomer() || s->HasAttachedCustomer(); };
    // gap is the first place with neither a guest nor a held one.
    std::size_t gap = 0;
    while (gap < line.size() && taken(line[gap]))
        ++gap;
    // With four places, a guest on place 0 and one held over place 3, gap is 1. The held guest
    // moves to place 1, and gap then steps to 2.
    for (std::size_t i = gap + 1; i < line.size(); ++i)
    {
        Customer* held = line[i]->GetAttachedCustomer();
        if (held == nullptr)
            continue;
        line[i]->DetachCustomer();
        line[gap]->AttachCustomer(held);
        if (CustomerDragView* view = held->GetDragView())
        {
            view->spot = line[gap];
            // The drag view goes to the place's level position, truncated to whole pixels.
            view->PlaceAt(static_cast<float>(static_cast<int>(line[gap]->LevelX())),
                          static_cast<float>(static_cast<int>(line[gap]->LevelY())));
        }
        // gap never passes i, and place i was just emptied, so gap stays a valid target for the
        // next held guest.
        while (gap < i && taken(line[gap]))
            ++gap;
    }
    busy = false;
}
