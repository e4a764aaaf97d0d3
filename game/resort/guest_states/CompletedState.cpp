/*
 * Finish is reached either by the countdown or by the first figure event. The left flag makes sure
 * the guest frees its room and removes itself only once.
 */
#include "game/resort/guest_states/CompletedState.h"

void CompletedState::Enter(const StateRequest&)
{
    customer.ClearBubbles();
    customer.PlayLeavingAnimation();
}

void CompletedState::Update()
{
    // Counting down from 200, Finish runs on the 200th update. After Finish has set the count to
    // 0, this test never passes again.
    if (framesLeft > 0 && --framesLeft == 0)
        Finish();
}

void CompletedState::AnimationEvent(const std::wstring&)
{
    Finish();
}

void CompletedState::Finish()
{
    // Removed once: the count stops at 0.
    framesLeft = 0;
    if (left)
        return;
    left = true;
    customer.MoveToSpot(nullptr);
    customer.FreeRoom();
    customer.RemoveSelf();
}
