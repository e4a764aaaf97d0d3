/*
 * Steps a switch action through its stages one frame at a time, and lets free functions move it on
 * from outside.
 */
#include "game/resort/actions/SwitchAction.h"

SwitchAction::SwitchAction(Person& person, StationSpot* spot, int x, int y, SwitchFunc* secondFunc,
                           SwitchFunc* firstFunc)
    : Action(person, spot, x, y), secondFunc(secondFunc), firstFunc(firstFunc)
{
}

bool SwitchAction::Execute(float)
{
    switch (stage)
    {
    // Stages 0 and 1 only let two frames pass before the first callback runs.
    case 0:
    case 1:
        ++stage;
        return false;
    case 2:
        if (firstFunc == nullptr)
            stage = 4;
        else
        {
            firstFunc->Call();
            // The callback may already have moved the stage itself, for example to 4 or 6; only
            // when it did not does the action wait in stage 3.
            if (stage == 2)
                stage = 3;
        }
        return false;
    case 4:
        if (secondFunc == nullptr)
            stage = 6;
        else
        {
            secondFunc->Call();
            // As in stage 2, a stage already moved by the callback is kept; otherwise the action
            // waits in stage 5.
            if (stage == 4)
                stage = 5;
        }
        return false;
    case 6:
        return true;
    default: // 3 and 5 wait for the station; above 6 never ends
        return false;
    }
}

void SwitchActionStage4(Action* action)
{
    // The cast leaves the call without effect when the person's current action is of another kind.
    if (auto* flip = dynamic_cast<SwitchAction*>(action))
        flip->SetStage(4);
}

void SwitchActionStage6(Action* action)
{
    if (auto* flip = dynamic_cast<SwitchAction*>(action))
        flip->SetStage(6);
}
