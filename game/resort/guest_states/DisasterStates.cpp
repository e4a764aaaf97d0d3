/*
 * The scare and the paralysis each wait for one of several end signals and funnel them through a
 * Resume guarded by a flag. The scare then queues kIdle and takes its hearts in Leave. The
 * paralysis instead turns its kind into kParalyzed and waits to be freed. The freeing state ends
 * on a frame count or on its effect's end, runs the station's service effect and queues kIdle.
 */
#include "game/resort/guest_states/DisasterStates.h"

#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

void ScaredState::Enter(const StateRequest& request)
{
    // The frame count, the hearts to take and the chase flag are stored now, because only Update
    // and Leave use them later.
    framesLeft = request.ScareFrames();
    heartsTaken = request.hearts;
    chasedAway = request.ChasesAway();
    // Without a figure of its own the scare lasts its frames only.
    customer.PlayAnimation(request.animation, true);
    customer.hearts->StoppedLook();
    customer.RefreshBubble();
}

void ScaredState::Resume()
{
    // A frame count, a resume-activity event and the figure's end can all fire; only the first one
    // queues kIdle.
    if (resumed)
        return;
    resumed = true;
    customer.QueueState(MakeRequest(RequestCode::kIdle));
}

void ScaredState::Update()
{
    // -1 frames: the scare lasts as long as its figure.
    if (framesLeft > 0 && --framesLeft == 0)
        Resume();
}

void ScaredState::AnimationEvent(const std::wstring& message)
{
    if (message == L"resume-activity")
        Resume();
}

void ScaredState::AnimationDone(int widgetId)
{
    if (customer.GetFigure() != nullptr && customer.GetFigure()->id == widgetId)
        Resume();
}

void ScaredState::Leave(const StateRequest&)
{
    customer.hearts->Restart();
    customer.hearts->ResetCountdown();
    // The loss is shown once per heart taken: twice for 2 hearts, never for 0 or fewer.
    for (int i = 0; i < heartsTaken; ++i)
        customer.ShowLoseAllHearts();
    // The check runs after the hearts are taken, so a scare that takes the last heart sends a
    // chased guest to kComplete.
    if (chasedAway && customer.IsOutOfHearts())
        customer.QueueState(MakeRequest(RequestCode::kComplete));
}

void ParalyzeState::Enter(const StateRequest& request)
{
    // WaitFrame runs this many times per update: three times for 3, never for 0.
    updatesPerFrame = request.UpdatesPerFrame();
    zombie = request.zombie;
    const bool hasFigure = customer.PlayAnimation(request.animation, true);
    // The figure is shifted by the spot's paralysis offset; without a spot it stays where it
    // started.
    if (AnimationWidget* figure = customer.GetFigure(); figure != nullptr && customer.GetSpot() != nullptr)
        figure->Move(figure->x + static_cast<float>(customer.GetSpot()->def.paralyzeX),
                     figure->y + static_cast<float>(customer.GetSpot()->def.paralyzeY));
    customer.hearts->StoppedLook();
    customer.ClearBubbles();
    // Without a figure to wait for the guest is frozen at once.
    if (!hasFigure)
        Resume();
}

void ParalyzeState::Resume()
{
    if (resumed)
        return;
    resumed = true;
    // From here on the state's kind is kParalyzed and WaitsForThePlayer turns true.
    kind = StateKind::kParalyzed;
    customer.ShowNamedBubble(L"talk_bubble_paralyzed");
}

void ParalyzeState::Update()
{
    for (int i = 0; i < updatesPerFrame; ++i)
        customer.WaitFrame(kind);
    // A zombie paralysis does not wait to be freed: on the first update after the freeze it queues
    // kIdle once. Queued directly, the request does not go through Accepts, which admits only
    // kServiceParalyzed.
    if (resumed && zombie && !zombieQueued)
    {
        zombieQueued = true;
        customer.QueueState(MakeRequest(RequestCode::kIdle));
    }
}

void ParalyzeState::AnimationEvent(const std::wstring& message)
{
    if (message == L"resume-activity")
        Resume();
}

void ParalyzeState::AnimationDone(int widgetId)
{
    if (customer.GetFigure() != nullptr && customer.GetFigure()->id == widgetId)
        Resume();
}

void ParalyzeState::MouseDown(int x, int y, int clickCount)
{
    if (PlayResort* level = GetCurrentPlayResort())
        level->ClickDisasterAt(static_cast<float>(x), static_cast<float>(y));
    if (StationSpot* spot = customer.GetSpot())
        spot->MouseDownClickCount(x, y, clickCount);
}

void ParalyzeState::Leave(const StateRequest& next)
{
    // Only the zombie's own kIdle turns the guest into a zombie; a freeing request leaves it as it
    // is.
    if (zombie && next.code == RequestCode::kIdle)
        customer.BecomeZombie();
}

void ServiceParalizeState::Enter(const StateRequest& request)
{
    PlayNamedSound(L"free_customer");
    // Freed: the meter runs again and the guest looks as its patience is.
    customer.hearts->Restart();
    customer.ChooseIdleAnimation();
    // The frame count and the effect's id both end the freeing, whichever comes first, and Finish
    // acts only once.
    framesLeft = request.ServiceFrames();
    effectId = request.ServiceEventId();
}

void ServiceParalizeState::Finish()
{
    if (done)
        return;
    done = true;
    if (StationSpot* spot = customer.GetSpot())
        spot->station.ServiceEffect();
    customer.QueueState(MakeRequest(RequestCode::kIdle));
}

void ServiceParalizeState::Update()
{
    // A negative count waits for the freeing effect instead.
    if (framesLeft > 0 && --framesLeft == 0)
        Finish();
}

void ServiceParalizeState::AnimationDone(int widgetId)
{
    if (widgetId == effectId)
        Finish();
}

void ServiceParalizeState::Leave(const StateRequest&)
{
    // The countdown starts over as the guest goes back to waiting.
    customer.hearts->ResetCountdown();
}
