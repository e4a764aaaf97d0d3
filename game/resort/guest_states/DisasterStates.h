#pragma once
// What a disaster does to a waiting guest: a scare (RequestCode::kScare) that plays its figure and takes
// hearts when it ends, and a paralysis (RequestCode::kParalyze) that freezes the guest until the merchant
// frees it (RequestCode::kServiceParalyzed) or, for a zombie paralysis, leaves it a zombie without hearts.
#include "game/resort/guest_states/CustomerState.h"

class ScaredState : public Customer::IState
{
  public:
    explicit ScaredState(Customer& customer) : IState(customer, StateKind::kScared) {}

    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationEvent(const std::wstring& message) override;
    void AnimationDone(int widgetId) override;
    // Takes the scare's hearts; a guest chased away with none left leaves from where it stands.
    void Leave(const StateRequest& next) override;

  private:
    void Resume();

    int framesLeft = 0;
    int heartsTaken = 0;
    bool chasedAway = false;
    bool resumed = false;
};

class ParalyzeState : public Customer::IState
{
  public:
    explicit ParalyzeState(Customer& customer) : IState(customer, StateKind::kParalyzing) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kServiceParalyzed; }
    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationEvent(const std::wstring& message) override;
    void AnimationDone(int widgetId) override;
    // A press is a click on the spot: the merchant comes to free the guest.
    void MouseDown(int x, int y, int clickCount) override;
    void Leave(const StateRequest& next) override;
    // Frozen, the guest waits for the merchant to free it.
    bool WaitsForThePlayer() const override { return resumed; }

  private:
    void Resume();

    int updatesPerFrame = 1;
    bool zombie = false;
    bool resumed = false;
    bool zombieQueued = false;
};

// The merchant frees a paralyzed guest (RequestCode::kServiceParalyzed): its freeing effect plays (or 100
// frames pass), then the station's service effects and the guest waits again.
class ServiceParalizeState : public Customer::IState
{
  public:
    explicit ServiceParalizeState(Customer& customer) : IState(customer, StateKind::kBeingServed) {}

    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationDone(int widgetId) override;
    void Leave(const StateRequest& next) override;

  private:
    void Finish();

    int framesLeft = 0;
    int effectId = -1;
    bool done = false;
};
