#include "game/resort/CompletedState.h"

void CompletedState::Update()
{
    // Removed once: the count stops at 0.
    if (framesLeft <= 0 || --framesLeft > 0)
        return;
    customer.MoveToSpot(nullptr);
    customer.RemoveSelf();
}
