#pragma once
// A guest held by the mouse (DraggingState) and a guest held over a free spot of the kind it
// wants (DraggingAttachedState). While held, a copy of the guest with its hearts hangs from the
// pointer (CustomerDragView) and the guest waits faded at its spot. Released over such a spot it
// moves there and goes on to its next wish; released anywhere else it goes back where it stood,
// hearts and all.
#include "game/resort/guest_states/CustomerState.h"

#include <cstddef>
#include <deque>

class DraggingState : public Customer::IState
{
  public:
    explicit DraggingState(Customer& customer);

    void Enter(const StateRequest& request) override;
    // The guest swings the way it is carried: the dangle figure follows how far it moved over
    // the last "drag-memory" frames.
    void Update() override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int clickCount) override;
    void Leave(const StateRequest& next) override;

  private:
    // Follows the pointer, hanging from it by the hand offsets.
    void Hang(int x, int y);
    // The level's cursor once the guest is let go.
    int CursorAfterDrop() const;

    int handOffsetX;
    int handOffsetY;
    int dangleSmall;
    int dangleBig;
    std::size_t memory;
    // The drop area of a spot grows by this scale once the guest hovers over it (above 1 only).
    float collisionScale;
    std::deque<float> history;
};

class DraggingAttachedState : public Customer::IState
{
  public:
    explicit DraggingAttachedState(Customer& customer) : IState(customer, StateKind::kDraggedOverSpot) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kRegister; }
    void Enter(const StateRequest& request) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int clickCount) override;
    void Update() override;
    void Leave(const StateRequest& next) override;

  private:
    // The spot the guest would take (the register may move it up its line meanwhile).
    StationSpot* Target() const;

    // The area over which the guest stays attached, in the level's coordinates.
    int rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    bool taken = false;
};
