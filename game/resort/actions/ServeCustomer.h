#pragma once
// Walks the merchant to a customer's spot and serves the customer: hands over the item it wishes
// when the merchant carries one, or starts the station's service and waits until it is over.
#include "game/resort/actions/Action.h"

class Merchant;

class ServeCustomer : public Action
{
  public:
    ServeCustomer(Merchant& merchant, StationSpot* spot, int x, int y);
    // The station forgets an action that ends before its service does.
    ~ServeCustomer() override;

    void ServiceDone() override { stage = kFinished; }
    bool Execute(float time) override;

  private:
    enum Stage
    {
        kNotStarted = 0,
        kServing = 1,
        kFinished = 2
    };
    Merchant& merchant;
    int stage = kNotStarted;
};
