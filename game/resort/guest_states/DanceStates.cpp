/*
 * Runs a guest's dance. Enter starts the figure and shows the cash. Any of three ends funnels into
 * Finish: a figure event, the figure leaving, or no figure at all. Finish queues kIdle once,
 * guarded by the finished flag, and Leave sets the delay before the next wish.
 */
#include "game/resort/guest_states/DanceStates.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/DanceFloor.h"
#include "game/resort/stations/StationSpot.h"

void DanceFloorState::Enter(const StateRequest& request)
{
    const bool hasFigure = customer.PlayAnimation(request.animation, true);
    // The cash bubble sits at the spot's money offset, so it needs both a spot and a running
    // level; without either, no bubble shows.
    if (StationSpot* spot = customer.GetSpot())
        if (PlayResort* level = GetCurrentPlayResort())
            level->ShowCashBubble(request.cash, static_cast<int>(spot->LevelX()) + spot->def.moneyX,
                                  static_cast<int>(spot->LevelY()) + spot->def.moneyY, 0);
    // A dance without a figure of its own is over at once.
    if (!hasFigure)
        Finish(true);
}

void DanceFloorState::Finish(bool chooseIdle)
{
    if (finished)
        return;
    finished = true;
    // After a figure event the figure is kept. When the figure has ended or never started, an idle
    // animation is chosen first.
    if (chooseIdle)
        customer.ChooseIdleAnimation();
    customer.QueueState(MakeRequest(RequestCode::kIdle));
}

void DanceFloorState::AnimationEvent(const std::wstring&)
{
    Finish(false);
}

void DanceFloorState::AnimationDone(int widgetId)
{
    // Only the end of the guest's own figure counts; other animations it listens to are ignored.
    if (customer.GetFigure() != nullptr && customer.GetFigure()->id == widgetId)
        Finish(true);
}

void DanceFloorState::Leave(const StateRequest&)
{
    StationSpot* spot = customer.GetSpot();
    // The wait applies only when the spot belongs to a dance floor; the wish advances in every
    // case.
    if (auto* floor = spot != nullptr ? dynamic_cast<DanceFloor*>(&spot->station) : nullptr)
        customer.bubbleDelay = floor->GetWaitTime(spot);
    customer.AdvanceWish();
}
