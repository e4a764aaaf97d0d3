/*
 * Keeps an aboard guest standing at its spot with no bubbles, and passes presses on it to the
 * level's disasters and to the spot.
 */
#include "game/resort/guest_states/AboardState.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/StationSpot.h"

void AboardState::Enter(const StateRequest&)
{
    customer.StandAtSpot();
    customer.ChooseIdleAnimation();
    customer.ClearBubbles();
}

void AboardState::Update()
{
    WaitingState::Update();
    // Bubbles are cleared again every frame, so none stays shown after the waiting update.
    customer.ClearBubbles();
}

void AboardState::MouseDown(int x, int y, int clickCount)
{
    // A press goes first to any disaster at that point, then to the spot as a click with its
    // count.
    if (PlayResort* level = GetCurrentPlayResort())
        level->ClickDisasterAt(static_cast<float>(x), static_cast<float>(y));
    if (StationSpot* spot = customer.GetSpot())
        spot->MouseDownClickCount(x, y, clickCount);
}
