#pragma once
// Walks the merchant to the register and checks out the guests waiting to pay, one after the
// other, until no one waits; at an empty register it waits for the first.
#include "game/resort/actions/Action.h"

class Merchant;
class Register;

class CheckoutCustomer : public Action
{
  public:
    CheckoutCustomer(Merchant& merchant, int x, int y, Register* cashRegister, StationSpot* spot);

    void ServiceDone() override { stage = kFinished; }
    bool Execute(float time) override;

  private:
    enum Stage
    {
        kReady = 0,
        kCheckingOut = 1,
        kFinished = 2
    };
    Register* cashRegister;
    int stage = kReady;
};
