#pragma once
// What a guest is doing, as others ask it (`Customer::GetStateCode`). A kind is not a request
// code: the state that RequestCode::kComplete makes is of kind kCompleted (18), and the one that
// RequestCode::kAboard makes is of kind kNoInput (12).
enum class StateKind
{
    kIdle = 0,
    kDragged = 1,
    kDancing = 2,
    kDraggedOverSpot = 3,
    kAtRegister = 5,
    kPaying = 6,
    kBeingServed = 7,
    kReceivingItem = 8,
    kScared = 9,
    kParalyzed = 10,
    kParalyzing = 11,
    // Sitting in a ride or waiting in a queue line: the guest takes no input and shows no wish;
    // nothing needs to tell the two apart.
    kNoInput = 12,
    kRidingLift = 14,
    kArrivingDownhill = 15,
    kWaitingForLift = 16,
    kCompleted = 18,
    kPaused = 19,
    kSurfing = 20,
    kNoState = 23, // a guest without a state
};
