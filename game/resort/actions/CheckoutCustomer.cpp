#include "game/resort/actions/CheckoutCustomer.h"

#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Register.h"
#include "game/resort/stations/StationSpot.h"

CheckoutCustomer::CheckoutCustomer(Merchant& merchant, int x, int y, Register* cashRegister,
                                   StationSpot* spot)
    : Action(merchant, spot, x, y), cashRegister(cashRegister)
{
}

bool CheckoutCustomer::Execute(float)
{
    StationSpot* target = spot;
    if (cashRegister != nullptr)
        if (StationSpot* paying = cashRegister->FindRegisterCustomerSpot())
            target = paying;
    if (target == nullptr)
        return true;
    Customer* customer = target->GetCustomer();
    // Nobody in the line: the merchant goes on with her work instead of waiting for a guest that
    // may never come (a level ends only once she is idle).
    if (customer == nullptr)
        return true;
    if (stage == kFinished)
        stage = kReady; // the next guest is checked out without a new click
    if (stage != kReady || customer->GetStateCode() != StateKind::kAtRegister)
        return false;
    auto request = MakeRequest(RequestCode::kRegisterService);
    request->MarkCheckout();
    customer->OfferRequest(std::move(request));
    paying = customer;
    if (cashRegister != nullptr)
        cashRegister->RunCheckoutCommand();
    stage = kCheckingOut;
    return false;
}
