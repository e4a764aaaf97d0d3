/*
 * Moves an action through its states once per frame: the first update builds the path, walking
 * spends the frame's time across the motions, and execution repeats until Execute reports it has
 * finished.
 */
#include "game/resort/actions/Action.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Person.h"

Action::Action(Person& person, StationSpot* spot, int x, int y)
    : person(person), spot(spot), x(x), y(y), state(x == -1 && y == -1 ? kExecuting : kNoPath)
{
}

void Action::Interrupt()
{
    interrupted = true;
    OnInterrupt();
}

void Action::Abandon()
{
    Interrupt();
    if (state == kWalking)
        StopWalk();
}

void Action::Update(float time)
{
    switch (state)
    {
    case kNoPath:
        // Without a walk graph the path stays empty, so the next update goes straight to
        // executing.
        if (WalkGraph* graph = GetWalkGraph())
            motions = graph->FindPath(person, x, y);
        state = kWalking;
        break;
    case kWalking:
        if (interrupted)
            StopWalk();
        else
            Walk(time);
        break;
    case kExecuting:
        if (Execute(time))
        {
            state = kDone;
            // The person is stopped once the action's own work is over.
            person.StopWalking();
        }
        break;
    default:
        break;
    }
}

void Action::StopWalk()
{
    // The next path starts on the line the person stands on.
    if (!motions.empty() && !motions.front()->IsDone())
        person.lastWalkVertical = motions.front()->IsVertical();
    motions.clear();
    person.StopWalking();
    state = kDone;
}

void Action::Walk(float time)
{
    float remaining = time;
    for (;;)
    {
        // Motions that are already finished are dropped before time is spent on them.
        while (!motions.empty() && motions.front()->IsDone())
            motions.pop_front();
        if (motions.empty())
        {
            state = kExecuting; // Execute first runs on the next frame
            if (PlayResort* level = GetCurrentPlayResort())
                level->OnActionStarted(spot);
            return;
        }
        if (remaining == 0.0f)
            return;
        // The time Advance leaves over goes to the next motion, so one frame can cover several
        // short motions.
        remaining = motions.front()->Advance(remaining);
    }
}
