#pragma once
// One step of a person's work queue, made by a station when the player clicks one of its spots.
// An action first walks its person to a point of the walk graph along straight motions, then runs
// its own Execute once a frame until that reports it is finished. States only move forward:
// 0 no path yet, 1 walking, 2 executing, 3 done.
#include "game/resort/level/WalkGraph.h"

class Person;
class StationSpot;

class Action
{
  public:
    enum State
    {
        kNoPath = 0,
        kWalking = 1,
        kExecuting = 2,
        kDone = 3
    };

    // (x, y) is the walk target, a point of the walk graph; (-1, -1) means the action does not
    // walk. `spot` is the clicked spot the action works at (may be null).
    Action(Person& person, StationSpot* spot, int x, int y);
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The station tells the action that the service it started is over.
    virtual void ServiceDone() {}
    // One frame of the action's own work; true when finished.
    virtual bool Execute(float time) = 0;

    // One frame: build the path, walk, or execute.
    void Update(float time);
    // Stops a walk at the next update; an executing action is not affected.
    void Interrupt();
    // Interrupts and, while walking, stops the person where it stands at once.
    void Abandon();

    int GetState() const { return state; }
    Person& GetPerson() const { return person; }
    StationSpot* GetSpot() const { return spot; }

  protected:
    virtual void OnInterrupt() {}

    Person& person;
    StationSpot* spot;
    int x;
    int y;

  private:
    void Walk(float time);
    void StopWalk();

    bool interrupted = false;
    int state;
    MotionList motions;
};

// Walks to the spot and is done.
class Walk : public Action
{
  public:
    using Action::Action;
    bool Execute(float) override { return true; }
};
