#pragma once
// A guest being served at its spot (RequestCode::kServiceSpot): it plays the service's figure once. The
// service lasts the request's frames; without frames it lasts its figure (until the figure's script ends or
// signals "done-celebrating"); a request that names an animation to wait for (the station's service
// effect, by widget id) lasts until that animation's first event or its end, and then the frames
// after the event. When it is over the figure stands as it ended, the station's service effects
// play, the guest pays the service money and gains the service's hearts, and goes on to its next
// wish. A kIdle request that arrives meanwhile is held until the service is over.
#include "game/resort/guest_states/CustomerState.h"

class ServiceState : public Customer::IState
{
  public:
    explicit ServiceState(Customer& customer) : IState(customer, StateKind::kBeingServed) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kIdle; }
    // A kIdle request waits here until the service is over (a later one takes its place).
    void OfferRequest(std::unique_ptr<StateRequest> request) override;
    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationEvent(const std::wstring& message) override;
    void WidgetEvent(int widgetId, const std::wstring& message) override;
    void AnimationDone(int widgetId) override;
    void Leave(const StateRequest& next) override;

  private:
    void EventCame();
    void Finish();

    std::unique_ptr<StateRequest> held;
    std::wstring animation;
    // The service figure, -1 when the guest has no script for it.
    int figureId = -1;
    // The animation whose first event ends the service, 0 for none.
    int eventId = 0;
    bool eventCame = false;
    int framesAfterEvent = 0;
    int framesLeft = 0;
    int heartKind = 1;
    int hearts = 0;
    int cash = 0;
    bool done = false;
};

// A guest receiving an item (RequestCode::kItem): it pays the item's money and gains its hearts at once, then
// shows its joy ("happy", once) and the item's activity, and goes on to its next wish when the
// activity signals "finished-step" ("done-celebrating" from the joy goes straight to the
// activity). Without those scripts the hand-over is over after one frame.
class ItemState : public Customer::IState
{
  public:
    explicit ItemState(Customer& customer) : IState(customer, StateKind::kReceivingItem) {}

    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationEvent(const std::wstring& message) override;
    void AnimationDone(int widgetId) override;
    void Leave(const StateRequest& next) override;

  private:
    enum class Stage
    {
        kJoy,
        kActivity,
        kOver
    };
    void PlayActivity();
    void Done();

    std::wstring activity;
    Stage stage = Stage::kJoy;
    // The figure of the stage, -1 when the guest has no script for it.
    int figureId = -1;
};
