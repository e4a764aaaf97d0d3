#pragma once
// The checkout. Guests dropped on its hit spot wait in its line, which is kept packed toward the
// front; the merchant checks them out one by one and they pay their bill and tip into the level.
// Its script builds the spots: "hit-spot", "register-spot", "customer-spot" (the line, in order),
// and names the checkout command ("metadata" "checkout") and the checkout animations.
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class Register;

// The effect a checkout shows over the merchant, by what the guest pays with.
enum class CheckoutLook
{
    kWithoutHearts,  // "checkout-without-hearts": no heart left, nothing paid
    kWithHearts,     // "checkout-with-hearts"
    kWithGoldHearts, // "checkout-with-gold-hearts": indestructible hearts
};
constexpr std::size_t kCheckoutLookCount = 3;

// The register's drop area: a guest dropped on it lands on the first free place of the line.
class RegisterHitSpot : public StationSpot
{
  public:
    RegisterHitSpot(Register& owner, const SpotDef& def);
    // The first free line spot, or null while the line is full.
    StationSpot* SpotToUse() override;

  private:
    Register& owner;
};

class Register : public Station
{
  public:
    explicit Register(const StationDef& def);

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The spots come from the station's script.
    void CreateSpots() override {}
    void OnCustomerPlaced(Customer* customer, StationSpot* spot) override;
    void OnCustomerRemoved(Customer* customer, StationSpot* spot) override;
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;

    void RunCheckoutCommand();
    StationSpot* FindFirstFreeLineSpot() const;
    StationSpot* FindRegisterCustomerSpot() const;
    // Moves the customer to the first free line spot; false (and the customer stays) when the
    // line is full.
    bool PlaceInLine(Customer* customer);

    StationSpot* GetHitSpot() const { return hitSpot; }
    const std::vector<StationSpot*>& Line() const { return line; }
    const std::wstring& CheckoutAnimation(CheckoutLook look) const
    {
        return animations[static_cast<std::size_t>(look)];
    }

  private:
    // Adds the spot (a child, listed among the station's spots).
    StationSpot* AddSpot(StationSpot* spot);
    static const SpotDef& SpotNamedBy(const StationDef& def, const ConditionalElement& command);
    // Guests move up to the front, and so does a guest held over the line during a drag.
    void PackLine();
    // The hit spot takes drops only while the last line spot is free.
    void RefreshHitSpot();

    StationSpot* hitSpot = nullptr;
    StationSpot* registerSpot = nullptr;
    std::vector<StationSpot*> line;
    std::wstring checkoutCommand;
    std::array<std::wstring, kCheckoutLookCount> animations; // by CheckoutLook
    bool busy = false;
};
