/*
 * A merchant action that checks out guests at a register. Each run prefers the register's paying
 * spot over its own, offers the guest standing there a register-service request and starts the
 * register's checkout. It keeps running after one guest, so the next is served without a click. It
 * ends only when no spot is found, or when a finished checkout meets an empty register.
 */
#include "game/resort/CheckoutCustomer.h"

#include "game/resort/Customer.h"
#include "game/resort/Merchant.h"
#include "game/resort/Register.h"
#include "game/resort/StationSpot.h"

CheckoutCustomer::CheckoutCustomer(Merchant& merchant, int x, int y, Register* cashRegister,
                                   StationSpot* spot)
    : Action(merchant, spot, x, y), cashRegister(cashRegister)
{
}

bool CheckoutCustomer::Execute(float)
{
    // The register's spot with a paying guest wins over the action's own spot.
    StationSpot* target = spot;
    if (cashRegister != nullptr)
        if (StationSpot* paying = cashRegister->FindRegisterCustomerSpot())
            target = paying;
    if (target == nullptr)
        return true;
    Customer* customer = target->GetCustomer();
    if (customer == nullptr)
        return stage == kFinished; // waits at an empty register until someone comes
    if (stage == kFinished)
        stage = kReady; // the next guest is checked out without a new click
    // A checkout starts only when the action is ready and the guest is in the at-register state;
    // anything else waits for a later frame.
    if (stage != kReady || customer->GetStateCode() != StateKind::kAtRegister)
        return false;
    auto request = MakeRequest(RequestCode::kRegisterService);
    request->primary = 200;
    customer->OfferRequest(std::move(request));
    if (cashRegister != nullptr)
        cashRegister->RunCheckoutCommand();
    stage = kCheckingOut;
    return false;
}
