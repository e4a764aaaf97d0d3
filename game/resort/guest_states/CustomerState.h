#pragma once
// What a customer does at a moment: its current state. Input, animation events and the frame's
// update go to the state; the state changes only through requests (StateRequest) that the state
// itself, a station, an action or the level offer to the customer. A state that does not accept a
// request drops it.
#include "game/resort/people/Customer.h"

#include <memory>

class Customer::IState
{
  public:
    IState(Customer& customer, StateKind kind) : customer(customer), kind(kind) {}
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    // Queues the request when the state accepts its code, else drops it.
    virtual void OfferRequest(std::unique_ptr<StateRequest> request)
    {
        if (Accepts(request->code))
            customer.QueueState(std::move(request));
    }
    virtual bool Accepts(RequestCode code) const
    {
        (void)code;
        return false;
    }
    // Points are in the level's coordinates.
    virtual void MouseDown(int, int, int) {}
    virtual void MouseDrag(int, int) {}
    virtual void MouseUp(int, int, int) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void Update() {}
    // An event signalled by the guest's figure script.
    virtual void AnimationEvent(const std::wstring& message) { (void)message; }
    // An event signalled by another animation the guest shows (a ride).
    virtual void WidgetEvent(int widgetId, const std::wstring& message)
    {
        (void)widgetId;
        (void)message;
    }
    // An animation the guest listens to (its figure, a ride) ended: it left the tree.
    virtual void AnimationDone(int widgetId) { (void)widgetId; }
    virtual void Enter(const StateRequest&) {}
    // Whether the guest stays in this state until the player (or a station the player works) moves
    // it on: waiting at a spot, aboard a ride at rest, frozen by a disaster. Any other state ends
    // on its own (a service, a ride under way, a drop) or is the guest's leaving.
    virtual bool WaitsForThePlayer() const { return false; }
    // Called on the old state before it is replaced by `next`.
    virtual void Leave(const StateRequest& next) { (void)next; }

    Customer& customer;
    StateKind kind;
};

// The state a request code makes, or null for a code that makes none (the request is then
// dropped and the current state stays).
std::unique_ptr<Customer::IState> MakeCustomerState(RequestCode code, Customer& customer);
