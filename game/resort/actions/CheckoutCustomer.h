#pragma once
// Walks the merchant to the register and checks out the guests waiting to pay, one after the
// other, until no one waits; at an empty register it waits for the first.
#include "game/resort/actions/Action.h"

class Customer;
class Merchant;
class Register;

class CheckoutCustomer : public Action
{
  public:
    CheckoutCustomer(Merchant& merchant, int x, int y, Register* cashRegister, StationSpot* spot);

    void ServiceDone() override { stage = kFinished; }
    bool Execute(float time) override;
    // Whether the guest is the one the merchant is checking out now.
    bool IsCheckingOut(const Customer& guest) const { return stage == kCheckingOut && paying == &guest; }

  private:
    enum Stage
    {
        kReady = 0,
        kCheckingOut = 1,
        kFinished = 2
    };
    Register* cashRegister;
    // The guest last asked to pay; only compared, never followed.
    const Customer* paying = nullptr;
    int stage = kReady;
};
