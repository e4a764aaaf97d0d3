#pragma once
// The merchant's work at a switch: walk there, flip it, and wait for what the switch sets off.
// A switch station hands the action two callbacks bound to its own operations: the first runs
// when the merchant reaches the switch, the second after the first is over. A callback (or the
// station's animation events) moves the action on with SwitchActionStage4 / SwitchActionStage6;
// a stage a callback leaves unchanged waits for them.
#include "game/resort/actions/Action.h"

// A callback a switch station hands to a switch action.
class SwitchFunc
{
  public:
    virtual ~SwitchFunc() = default;
    virtual void Call() = 0;
};

// Binds one member operation of one object as a callback.
template <typename T> class SwitchFunctor : public SwitchFunc
{
  public:
    SwitchFunctor(T& object, void (T::*operation)()) : object(object), operation(operation) {}
    void Call() override { (object.*operation)(); }

  private:
    T& object;
    void (T::*operation)();
};

class SwitchAction : public Action
{
  public:
    // Either callback may be null (that stage is skipped).
    SwitchAction(Person& person, StationSpot* spot, int x, int y, SwitchFunc* secondFunc,
                 SwitchFunc* firstFunc);

    // Stages 0-6, one step a frame; true in stage 6.
    bool Execute(float time) override;
    void SetStage(int s) { stage = s; }

  private:
    int stage = 0;
    SwitchFunc* secondFunc;
    SwitchFunc* firstFunc;
};

// Moves a person's current action on when it is a switch action (else nothing).
void SwitchActionStage4(Action* action);
void SwitchActionStage6(Action* action);
