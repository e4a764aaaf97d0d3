#pragma once
// A guest being served at its spot (code 20): the service lasts its frames, then the station's
// service effects play, the guest pays the service money and gains the service's hearts, and goes
// on to its next wish. A code 0 request that arrives meanwhile is held until the service is over.
#include "game/resort/CustomerState.h"

class ServiceState : public Customer::IState
{
  public:
    explicit ServiceState(Customer& customer) : IState(customer, Customer::kBeingServed) {}

    bool Accepts(int code) const override { return code == 0; }
    // A code 0 request waits here until the service is over (a later one takes its place).
    void OfferRequest(std::unique_ptr<StateRequest> request) override;
    void Enter(const StateRequest& request) override;
    void Update() override;
    void Leave(const StateRequest& next) override;

  private:
    void Finish();

    std::unique_ptr<StateRequest> held;
    int framesLeft = 0;
    int heartKind = 1;
    int hearts = 0;
    int cash = 0;
    bool done = false;
};

// A guest receiving an item from the merchant (code 6): it pays the item's money, gains its heart
// and goes on to its next wish.
class ItemState : public Customer::IState
{
  public:
    explicit ItemState(Customer& customer) : IState(customer, Customer::kReceivingItem) {}

    void Enter(const StateRequest& request) override;
    void Update() override;
    void Leave(const StateRequest& next) override;
};
