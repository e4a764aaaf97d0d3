/*
 * Runs one guest: a queue of state requests that become states one per frame, a heart meter for
 * its patience, the spawn steps that are its wishes, and the figure, bubble, hover and drag
 * widgets that show it. QueueState requests wait for Update, which applies the front one;
 * OfferRequest instead hands a request straight to the current state. The current step drives the
 * wish queries and the bubble, and AdvanceWish moves it on and reports each move to the level
 * being played. Mouse and animation events go to the current state, the mouse in the guest's
 * parent space.
 */
#include "game/resort/people/Customer.h"

#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/resort/guest_states/CustomerState.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/CustomerDragView.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <utility>

// The heart meter becomes a child widget here; the image offsets, read once from named integer
// constants, are given to every figure MakeFigure builds.
Customer::Customer(const CustomerDef& def, const std::wstring& name, const std::vector<SpawnStep>& steps)
    : AnimationWidget(L"", 0, 0, false), def(def), name(name),
      hearts(new HeartMeter(*this, def.patienceStart, def.patienceMax, def.patienceTime)), steps(steps),
      imageOffsetX(GetIntegerConstant(L"image-x-offset")), imageOffsetY(GetIntegerConstant(L"image-y-offset"))
{
    mouseVisible = 1;
    zOrder = 100000;
    AddWidget(hearts);
    // A guest arriving in the dark sees it at once.
    if (Resort* resort = GetCurrentResort())
        for (Station* lights : resort->FindStationsByType(L"blackout_switch"))
            if (lights->IsReady())
                blackout = true;
}

Customer::~Customer() = default;

StateKind Customer::GetStateCode() const
{
    return state != nullptr ? state->kind : StateKind::kNoState;
}

bool Customer::Accepts(RequestCode code) const
{
    return state != nullptr && state->Accepts(code);
}

void Customer::QueueState(std::unique_ptr<StateRequest> request)
{
    // Queued requests are applied in order, one per Update.
    requests.push_back(std::move(request));
}

void Customer::OfferRequest(std::unique_ptr<StateRequest> request)
{
    // Without a state the request is dropped.
    if (state != nullptr)
        state->OfferRequest(std::move(request));
}

void Customer::ApplyRequest()
{
    // The queue must not be empty; the request is taken off it even when its code makes no state.
    std::unique_ptr<StateRequest> request = std::move(requests.front());
    requests.pop_front();
    std::unique_ptr<IState> next = MakeCustomerState(request->code, *this);
    // A code that makes no state leaves the current one as it is: it is not left.
    if (next == nullptr)
        return;
    // The old state leaves with the request that replaces it, and the new state enters with that
    // same request.
    if (state != nullptr)
        state->Leave(*request);
    state = std::move(next);
    state->Enter(*request);
}

void Customer::StartIdle()
{
    // With an empty queue an idle request carrying the definition's patience is queued, so
    // ApplyRequest always finds one.
    if (requests.empty())
    {
        auto request = MakeRequest(RequestCode::kIdle);
        request->SetPatience(def.patienceTime, def.patienceStart, def.patienceMax);
        QueueState(std::move(request));
    }
    // The front request becomes the state at once, as its own state.
    ApplyRequest();
}

void Customer::Update()
{
    // Order per frame: base animation, at most one queued request, the state's update, then the
    // heart check, so a state applied this frame also updates this frame.
    AnimationWidget::Update();
    if (!requests.empty())
        ApplyRequest(); // at most one per frame
    if (state != nullptr)
        state->Update();
    // The guest who has lost every heart shows it, once, however it lost them.
    if (GetHeartCount() == 0 && !lostAllShown)
    {
        // The flag is set even when no such animation exists, so the check runs only once.
        lostAllShown = true;
        if (HasAnimation(def.loseAllHeartsAnimation))
            AddWidget(new AnimationWidget(def.loseAllHeartsAnimation, 0, 0, true));
    }
}

void Customer::StandAtSpot()
{
    if (spot == nullptr)
        return;
    // The guest takes the spot's level position; the hearts are moved within the guest, and the
    // depth comes from the spot.
    Move(spot->LevelX(), spot->LevelY());
    // The hearts stand at the spot's heart point (a guest lying down has them lower).
    hearts->Move(static_cast<float>(spot->def.heartX), static_cast<float>(spot->def.heartY));
    SetDepth(spot->def.depth);
}

void Customer::SetDepth(int depth)
{
    // An unchanged depth returns early, so the level does not sort again.
    if (zOrder == depth)
        return;
    zOrder = depth;
    // Only a guest that is a direct child of the level being played makes the level sort its
    // widgets.
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && parent == level)
        level->SortWidgets();
}

void Customer::MoveToSpot(StationSpot* newSpot)
{
    // The old spot is left first; the new one is occupied only after the guest stands on it, and
    // null just leaves.
    if (spot != nullptr)
        spot->Leave();
    spot = newSpot;
    if (spot == nullptr)
        return;
    StandAtSpot();
    spot->Occupy(this);
}

// newSpot must not be null: its type and station are read.
void Customer::PlaceAtNextStepOf(StationSpot* newSpot)
{
    // The first step from the current one on that names the spot's type; none found keeps the
    // current step.
    for (std::size_t i = stepIndex; i < steps.size(); ++i)
        if (steps[i].name == newSpot->def.type)
        {
            stepIndex = i;
            break;
        }
    MoveToSpot(newSpot);
    // The upgrade's customer time holds the bubble back; TickPatience counts it down.
    if (newSpot->station.upgrade != nullptr)
        bubbleDelay = newSpot->station.upgrade->customerTime;
    // A state is applied at once through StartIdle rather than on the next Update.
    StartIdle();
}

void Customer::TakeRoom(RoomSpot* newRoom)
{
    // Taking the same room again keeps it; a different room frees the old one first.
    if (room != nullptr && room != newRoom)
        room->Free();
    room = newRoom;
}

void Customer::FreeRoom()
{
    if (room != nullptr)
        room->Free();
    room = nullptr;
}

const SpawnStep* Customer::CurrentStep() const
{
    // Null past the last step.
    return stepIndex < steps.size() ? &steps[stepIndex] : nullptr;
}

namespace
{
// 2 for a "gold" wish, 1 for "silver", else 0.
int MedalOf(const std::wstring& wish)
{
    // Gold is checked first, so a wish naming both counts as gold.
    if (wish.find(L"gold") != std::wstring::npos)
        return 2;
    return wish.find(L"silver") != std::wstring::npos ? 1 : 0;
}

bool StepHas(const SpawnStep* step, std::wstring SpawnStep::*field, const wchar_t* word)
{
    // A substring match, so for instance "room" matches any name that contains it.
    return step != nullptr && (step->*field).find(word) != std::wstring::npos;
}
} // namespace

// Room and register wishes are found in the step's name, service, item and station wishes in its
// type; each query is false past the last step.
bool Customer::WantsRoom() const
{
    return StepHas(CurrentStep(), &SpawnStep::name, L"room");
}

bool Customer::WantsRegister() const
{
    return StepHas(CurrentStep(), &SpawnStep::name, L"register");
}

bool Customer::WantsService() const
{
    return StepHas(CurrentStep(), &SpawnStep::type, L"service");
}

bool Customer::WantsItem() const
{
    return StepHas(CurrentStep(), &SpawnStep::type, L"item");
}

bool Customer::WantsStation() const
{
    return StepHas(CurrentStep(), &SpawnStep::type, L"station");
}

int Customer::GetMedal() const
{
    const SpawnStep* step = CurrentStep();
    return step != nullptr ? MedalOf(step->name) : 0;
}

// Room step: some customer spot on the level has the step's name as its type and no guest. Service
// step: the station at the guest's spot has at least the wished medal's level, so "gold" needs
// level 2. Item step, or a type exactly "station": always. Anything else: never.
bool Customer::StepCanBeMet(const SpawnStep& step) const
{
    if (step.name.find(L"room") != std::wstring::npos)
    {
        const PlayResort* level = GetCurrentPlayResort();
        return level != nullptr && std::any_of(level->customerSpots.begin(), level->customerSpots.end(),
                                               [&](const StationSpot* s)
                                               { return s->def.type == step.name && !s->HasCustomer(); });
    }
    if (step.type.find(L"service") != std::wstring::npos)
    {
        return spot != nullptr && spot->station.GetLevel() >= MedalOf(step.name);
    }
    return step.type.find(L"item") != std::wstring::npos || step.type == L"station";
}

// At the last step nothing moves. Out of hearts, the guest jumps to the last step, the way out;
// for example with 5 steps at index 1 it goes to 4, or back to 3 when step 4 wants a room the
// guest does not hold.
void Customer::AdvanceWish()
{
    if (stepIndex + 1 < steps.size())
    {
        if (IsOutOfHearts())
        {
            stepIndex = steps.size() - 1; // the way out
            // A way out through a room needs a room of its own: without one the guest stays at
            // the wish before it.
            if (WantsRoom() && room == nullptr)
            {
                --stepIndex;
                if (PlayResort* level = GetCurrentPlayResort())
                    level->OnNextCustomerStep(*this);
                return;
            }
        }
        else
        {
            const bool atEntrance = spot != nullptr && spot->def.type == L"spawn";
            // The last step is taken without a check; every step before it is skipped until one
            // can be met.
            for (++stepIndex; stepIndex + 1 < steps.size(); ++stepIndex)
            {
                const SpawnStep& step = steps[stepIndex];
                // From the entrance only steps of type "station" are tried.
                if (atEntrance && step.type != L"station")
                    continue;
                if (StepCanBeMet(step))
                    break;
            }
        }
    }
    // The level hears of every call, also when the step stayed the same.
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnNextCustomerStep(*this);
}

bool Customer::PlayAnimation(const std::wstring& action, bool idleWhenMissing)
{
    return PlayFigure(action, idleWhenMissing, false);
}

bool Customer::PlayAnimationOnce(const std::wstring& action)
{
    return PlayFigure(action, true, true);
}

bool Customer::PlayFigure(const std::wstring& action, bool idleWhenMissing, bool once)
{
    // The action is kept so RestoreLook and WaitFrame can tell which figure shows.
    figureAction = action;
    reactionId = -1; // a reaction is over once another figure shows
    // A zombie always uses "zombie", and a guest off any spot "stand"; a standing guest's "happy"
    // looks for "<name>_stand_happy", and then the shared "customer_stand_happy" script.
    std::wstring position = spot != nullptr ? spot->CustomerPosition() : std::wstring();
    if (zombie)
        position = L"zombie";
    if (position.empty())
        position = L"stand";
    const std::wstring specific =
        FormatWideString(L"%s_%s_%s", name.c_str(), position.c_str(), action.c_str());
    // A guest without a picture of its own for the action shows its idle picture, when asked.
    std::wstring pictureName = specific;
    // The still falls back to "<name>_<position>_idle" only when idleWhenMissing is set; it may
    // stay null.
    Image* still = FindNamedImage(pictureName);
    if (still == nullptr && idleWhenMissing)
    {
        pictureName = FormatWideString(L"%s_%s_idle", name.c_str(), position.c_str());
        still = FindNamedImage(pictureName);
    }
    // The guest's own script when one exists under the specific name, else the shared customer
    // script for the position and action.
    const std::wstring script = HasAnimation(specific)
                                    ? specific
                                    : FormatWideString(L"customer_%s_%s", position.c_str(), action.c_str());
    // Without a script the figure is only the still picture, which stays.
    const bool exists = HasAnimation(script);
    ShowFigure(script, pictureName, still, spot != nullptr && spot->def.flip, position, once && exists);
    // Reports whether a script was found, not whether a picture was.
    return exists;
}

AnimationWidget* Customer::MakeDangleFigure(const std::wstring& script)
{
    // The figure's picture variable still names the dangle picture when the still falls back to
    // the standing idle one.
    const std::wstring dangle = zombie ? std::wstring(L"zombie_dangle") : name + L"_dangle";
    Image* still = FindNamedImage(dangle);
    if (still == nullptr)
        still = FindNamedImage(name + L"_stand_idle");
    // Unlike ShowFigure, this returns the figure without adding it as a child or making it the
    // current figure.
    return MakeFigure(script, dangle, still, false, L"dangle");
}

AnimationWidget* Customer::MakeFigure(const std::wstring& script, const std::wstring& pictureName,
                                      Image* still, bool flipped, const std::wstring& position, bool once)
{
    // once makes the figure end, after which AnimationComplete forgets it.
    auto* made = new AnimationWidget(script, imageOffsetX, imageOffsetY, once);
    auto* holder = new DynamicWidget(0, 0, still, 1.0f);
    if (flipped)
        holder->Flip(false);
    // The still sits in a child named "c", which GetFigurePicture looks up again; the variables
    // tell the script the picture, guest, position and flip.
    made->AddNamedWidget(L"c", holder);
    made->SetVariable(L"customer", pictureName);
    made->SetVariable(L"customer-name", name);
    made->SetVariable(L"customer-position", position);
    made->SetVariableInt(L"flipped", flipped ? 1 : 0);
    made->AddWidget(holder);
    Attach(made);
    return made;
}

DynamicWidget* Customer::GetFigurePicture() const
{
    if (figure == nullptr)
        return nullptr;
    const auto part = figure->namedWidgets.find(L"c");
    // Null when the figure has no "c" part or that part is not a DynamicWidget.
    return part == figure->namedWidgets.end() ? nullptr : dynamic_cast<DynamicWidget*>(part->second);
}

void Customer::ShowFigure(const std::wstring& script, const std::wstring& pictureName, Image* still,
                          bool flipped, const std::wstring& position, bool once)
{
    // The old figure's end is no news for the state: it is forgotten before it goes.
    if (AnimationWidget* old = std::exchange(figure, nullptr))
        old->RemoveSelf();
    // Kept so the script of the figure on show stays known.
    figureScript = script;
    figure = MakeFigure(script, pictureName, still, flipped, position, once);
    AddWidget(figure);
}

void Customer::OnHeartLost(bool upset)
{
    // Only an upset loss while idle reacts; the figure's id is kept so WaitFrame leaves the upset
    // look alone and OnWaitingEvent can see the reaction end.
    if (!upset || GetStateCode() != StateKind::kIdle)
        return;
    PlayAnimation(L"upset", true);
    reactionId = figure->id;
}

bool Customer::PlayLeavingAnimation()
{
    // Fewer than two hearts: "upset_idle_done"; otherwise "done".
    return PlayAnimation(GetHeartCount() < 2 ? L"upset_idle_done" : L"done");
}

void Customer::AnimationMessage(int widgetId, const std::wstring& message)
{
    if (state == nullptr)
        return;
    // Messages from the current figure reach the state as animation events, all others with their
    // widget id.
    if (figure != nullptr && figure->id == widgetId)
        state->AnimationEvent(message);
    else
        state->WidgetEvent(widgetId, message);
}

void Customer::AnimationComplete(int widgetId)
{
    AnimationWidget::AnimationComplete(widgetId);
    // A figure played once has left: the guest shows none until its state chooses the next.
    const bool figureEnded = figure != nullptr && figure->id == widgetId;
    if (figureEnded)
        figure = nullptr;
    // Once RemovedFromManager has set leaving, completions no longer reach the state.
    if (state == nullptr || leaving)
        return;
    // The state may show a new figure here, and the check below then leaves that figure alone.
    state->AnimationDone(widgetId);
    // A waiting guest's hop for a heart won is over: its look for its patience again.
    if (figureEnded && figure == nullptr && state->WaitsForThePlayer())
        ChooseIdleAnimation();
}

bool Customer::PatienceIsShort() const
{
    // Short when the meter warns or is stopped, or its countdown is below the
    // "heart-meter-warning" constant.
    return hearts->IsWarning() || hearts->IsStopped() ||
           hearts->Countdown() < GetIntegerConstant(L"heart-meter-warning");
}

void Customer::ChooseIdleAnimation()
{
    // Short patience: "upset" while two or more hearts remain on a running meter, else
    // "upset_idle"; otherwise "continual_scared" in the dark, else "idle".
    if (PatienceIsShort())
        PlayAnimation(GetHeartCount() >= 2 && !hearts->IsStopped() ? L"upset" : L"upset_idle", true);
    else
        PlayAnimation(blackout ? L"continual_scared" : L"idle", true);
}

void Customer::GainHeart(int kind)
{
    hearts->GainHeart(kind);
    // Counts the guest's own blue hearts, which ClearBluePreview keeps.
    if (kind == HeartMeter::kBlue)
        ++ownBlueHearts;
    if (dragView != nullptr)
        dragView->CopyHearts();
    // Frozen, the guest still calls for the merchant; else its wish shows how calm it is now. A
    // guest waiting at its spot hops for joy.
    if (GetStateCode() == StateKind::kParalyzed)
        ShowNamedBubble(L"talk_bubble_paralyzed");
    else if (bubble != nullptr)
        RefreshBubble();
    if (GetStateCode() == StateKind::kIdle)
        PlayAnimationOnce(L"happy");
    // Normal hearts use the red-heart animation, any other kind the blue one.
    const std::wstring& script =
        kind == HeartMeter::kNormal ? def.gainRedHeartAnimation : def.gainBlueHeartAnimation;
    if (HasAnimation(script))
        AddWidget(new AnimationWidget(script, 0, 0, true));
}

CustomerDragView* Customer::MakeDragView()
{
    // A second call returns the existing view.
    if (dragView != nullptr)
        return dragView;
    // Blue hearts beyond the guest's own are repainted normal before dragging starts.
    ClearBluePreview(*hearts);
    dragView = new CustomerDragView(*this);
    AddWidget(dragView);
    if (figure != nullptr)
        figure->StartAnimation(L"customer_fade");
    // Hidden while dragged; RestoreLook shows the hearts again.
    hearts->visible = 0;
    if (bubble != nullptr)
        bubble->StartAnimation(L"talk_bubble_drag");
    MarkDirty();
    return dragView;
}

// Only removes the view; RestoreLook brings back hearts, figure and bubble.
void Customer::DestroyDragView()
{
    if (dragView != nullptr)
        dragView->RemoveSelf();
    dragView = nullptr;
}

void Customer::RestoreLook()
{
    hearts->visible = 1;
    // Replays the last action, which replaces the figure faded by MakeDragView.
    PlayAnimation(figureAction);
    RefreshBubble();
    MarkDirty();
}

void Customer::ClearBluePreview(HeartMeter& meter) const
{
    // Repaints blue hearts normal from the first until only the guest's own blue count is left or
    // none can be repainted; own 1 with 3 blue makes two repaints.
    while (meter.BlueCount() > ownBlueHearts && meter.PaintFirstBlueNormal())
    {
    }
}

void Customer::PreviewBlue(HeartMeter& meter, int count)
{
    // Paints up to count normal hearts blue from the last, stopping early when no normal heart is
    // left.
    for (int i = 0; i < count && meter.PaintLastNormalBlue(); ++i)
    {
    }
}

bool Customer::IsUnderPointer()
{
    if (manager == nullptr)
        return false;
    float lx = 0, ly = 0;
    const Widget* hit = manager->GetWidgetAt(static_cast<float>(manager->lastMouseX),
                                             static_cast<float>(manager->lastMouseY), &lx, &ly);
    // True when the widget under the last mouse position is the guest or any widget inside it;
    // false outside a manager.
    for (const WidgetContainer* node = hit; node != nullptr; node = node->parent)
        if (node == this)
            return true;
    return false;
}

void Customer::ShowHover()
{
    // One hover at a time, and only at a spot; its script gets the spot's level position.
    if (hover != nullptr || spot == nullptr)
        return;
    hover = new AnimationWidget(L"customer_hover", 0, 0, false);
    hover->SetVariableInt(L"x", static_cast<int>(spot->LevelX()));
    hover->SetVariableInt(L"y", static_cast<int>(spot->LevelY()));
    hover->SetVariableInt(L"depth", -1);
    hover->zOrder = -1;
    AddWidget(hover);
}

void Customer::HideHover()
{
    if (hover != nullptr)
        hover->RemoveSelf();
    hover = nullptr;
}

void Customer::ClearBubbles()
{
    if (bubble != nullptr)
        bubble->RemoveSelf();
    bubble = nullptr;
}

void Customer::ShowBubble(const std::wstring& script, const std::wstring& image, bool angry)
{
    ClearBubbles();
    // An empty script only clears the bubble.
    if (script.empty())
        return;
    // Placed at the spot's bubble point, or at the named bubble offsets off any spot.
    const int bx = spot != nullptr ? spot->def.bubbleX : GetIntegerConstant(L"bubble-x-offset");
    const int by = spot != nullptr ? spot->def.bubbleY : GetIntegerConstant(L"bubble-y-offset");
    bubble = new AnimationWidget(script, bx, by, false);
    // frame and angry are both 1 for an angry guest.
    bubble->SetVariableInt(L"frame", angry ? 1 : 0);
    bubble->SetVariableInt(L"angry", angry ? 1 : 0);
    if (!image.empty())
        bubble->SetVariable(L"image", image);
    AddWidget(bubble);
    // While the guest is held its wish at the spot shows that it is on the way.
    if (dragView != nullptr)
        bubble->StartAnimation(L"talk_bubble_drag");
}

void Customer::RefreshBubble()
{
    // Nothing while the station's bubble delay runs; past the last step the bubble is removed.
    if (bubbleDelay >= 1)
        return;
    const SpawnStep* step = CurrentStep();
    if (step == nullptr)
        return ClearBubbles();
    // Calm only with two hearts or more on a running meter, not scared, and in the light.
    const bool angry = hearts->IsWarning() || GetHeartCount() < 2 || hearts->IsStopped() ||
                       GetStateCode() == StateKind::kScared || blackout;
    if (step->type == L"service")
    {
        // The station's bubble for the wished grade; none when the station has no such level.
        const StationDef* station = spot != nullptr ? &spot->station.def : nullptr;
        // The medal indexes the station's upgrades, so a gold wish needs at least 3 upgrades for a
        // picture.
        const std::size_t medal = static_cast<std::size_t>(GetMedal());
        const std::wstring image = station != nullptr && medal < station->upgrades.size()
                                       ? station->upgrades[medal].bubble
                                       : std::wstring();
        return ShowBubble(L"talk_bubble", image, angry);
    }
    // A register wish at a register station asks for the cash-out picture.
    if (WantsRegister() && spot != nullptr && spot->station.def.type == L"register")
        return ShowBubble(L"talk_bubble", L"service_bubble_cashout", angry);
    // Any other wish uses the step's name as the bubble script.
    ShowBubble(step->name, std::wstring(), angry);
}

void Customer::WaitFrame(StateKind kind)
{
    // Patience runs every waiting frame, before any look changes.
    TickPatience();
    if (disabled || !visible)
        HideHover();
    // A room wish no free room can meet is given up, unless it is the last wish or the guest is
    // bound for its way out anyway.
    if (WantsRoom() && room == nullptr && stepIndex + 1 < steps.size() && !IsOutOfHearts() &&
        !StepCanBeMet(steps[stepIndex]))
    {
        AdvanceWish();
        RefreshBubble();
    }
    // Paralysed guests keep their figure.
    if (kind == StateKind::kParalyzed || kind == StateKind::kParalyzing)
        return;
    // The figure follows the patience: "upset" as the warning starts, back to calm when it is over
    // (unless a reaction still plays), "upset_idle" when the hearts are down to one.
    const bool upset = figureAction == L"upset", upsetIdle = figureAction == L"upset_idle";
    if (!upset && !upsetIdle && PatienceIsShort())
    {
        PlayAnimation(L"upset", true);
        RefreshBubble();
        return;
    }
    // A reaction still playing (reactionId set) keeps the upset figure until OnWaitingEvent ends
    // it.
    if ((upset || upsetIdle) && reactionId == -1 && !PatienceIsShort())
    {
        ChooseIdleAnimation();
        RefreshBubble();
        return;
    }
    // Falls to "upset_idle" when hearts drop below two or the meter stops, also out of "upset".
    if (!upsetIdle && (GetHeartCount() < 2 || hearts->IsStopped()))
    {
        PlayAnimation(L"upset_idle", true);
        RefreshBubble();
    }
}

void Customer::OnWaitingEvent(int widgetId, const std::wstring& message)
{
    // The reaction figure ends with "resume-activity"; "done-celebrating" from any other widget
    // also brings back the idle look.
    const bool reactionOver = widgetId == reactionId && message == L"resume-activity";
    const bool celebrationOver = widgetId != reactionId && message == L"done-celebrating";
    if (!reactionOver && !celebrationOver)
        return;
    reactionId = -1;
    ChooseIdleAnimation();
    RefreshBubble();
}

void Customer::TickPatience()
{
    // A delay of 3 gives three frames without patience loss, and the bubble appears on the third.
    if (bubbleDelay > 0)
    {
        // The wish shows once the station's delay is over.
        if (--bubbleDelay == 0)
            RefreshBubble();
    }
    else
    {
        // In the dark patience runs out twice as fast.
        hearts->OnHeartTimer();
        if (blackout)
            hearts->OnHeartTimer();
    }
}

void Customer::OnNoHeartsLeft()
{
    // Marks that patience, not a finished wish, sent the guest on.
    gaveUp = true;
    AdvanceWish();
    // A shown bubble asks for the way out now, no longer for the old wish.
    if (bubble != nullptr)
        RefreshBubble();
    const SpawnStep* step = CurrentStep();
    // When the way out names the type of the spot the guest stands at, completion is queued at
    // once.
    if (spot != nullptr && step != nullptr && step->name == spot->def.type)
        QueueState(MakeRequest(RequestCode::kComplete));
}

void Customer::LeaveIfGivenUp()
{
    // Queued only while no request is pending, so repeated calls add one completion.
    if (IsOutOfHearts() && state != nullptr && state->WaitsForThePlayer() && !HasPendingRequest())
        QueueState(MakeRequest(RequestCode::kComplete));
}

bool Customer::IsPointVisible(float px, float py)
{
    // A dragged guest is hit everywhere; otherwise only inside the spot's cX/cY rectangle of
    // cWidth by cHeight, right and bottom edges excluded.
    if (IsDragged())
        return true;
    if (spot == nullptr)
        return false;
    const SpotDef& d = spot->def;
    return px >= static_cast<float>(d.cX) && px < static_cast<float>(d.cX + d.cWidth) &&
           py >= static_cast<float>(d.cY) && py < static_cast<float>(d.cY + d.cHeight);
}

void Customer::MouseDownClickCount(int mx, int my, int clickCount)
{
    AnimationWidget::MouseDownClickCount(mx, my, clickCount);
    // The state gets the point offset by the guest's position.
    if (state != nullptr)
        state->MouseDown(mx + static_cast<int>(x), my + static_cast<int>(y), clickCount);
}

void Customer::MouseDrag(int mx, int my)
{
    AnimationWidget::MouseDrag(mx, my);
    if (state != nullptr)
        state->MouseDrag(mx + static_cast<int>(x), my + static_cast<int>(y));
}

void Customer::MouseUpClickCount(int mx, int my, int clickCount)
{
    AnimationWidget::MouseUpClickCount(mx, my, clickCount);
    if (state != nullptr)
        state->MouseUp(mx + static_cast<int>(x), my + static_cast<int>(y), clickCount);
}

void Customer::MouseEnter()
{
    AnimationWidget::MouseEnter();
    if (state != nullptr)
        state->MouseEnter();
}

void Customer::MouseLeave()
{
    AnimationWidget::MouseLeave();
    if (state != nullptr)
        state->MouseLeave();
}

void Customer::RemovedFromManager(WidgetManager* m)
{
    // Set before the base removal, so completions arriving during removal skip the state.
    leaving = true;
    if (spot != nullptr)
    {
        spot->Leave();
        spot = nullptr;
    }
    AnimationWidget::RemovedFromManager(m);
}

namespace
{
// A paralysed guest's patience runs down at twice its pace.
constexpr int kParalysedUpdatesPerFrame = 2;

bool AtSkiEnd(const StationSpot* spot)
{
    return spot != nullptr && spot->station.def.type == L"ski_end";
}
} // namespace

void Customer::Paralyze(const std::wstring& activity)
{
    // A guest at a ski end is never paralysed; the zombie version below keeps the same rule.
    if (AtSkiEnd(spot))
        return;
    auto request = MakeRequest(RequestCode::kParalyze);
    request->SetUpdatesPerFrame(kParalysedUpdatesPerFrame);
    request->animation = activity;
    // Offered to the current state rather than queued.
    OfferRequest(std::move(request));
}

void Customer::ParalyzeZombie(const std::wstring& activity)
{
    if (AtSkiEnd(spot))
        return;
    auto request = MakeRequest(RequestCode::kParalyze);
    request->SetUpdatesPerFrame(kParalysedUpdatesPerFrame);
    request->animation = activity;
    request->zombie = true;
    OfferRequest(std::move(request));
}

void Customer::Scare(int frames, const std::wstring& activity)
{
    auto request = MakeRequest(RequestCode::kScare);
    request->SetScareFrames(frames);
    // A scare costs one heart; ChaseAway asks for every heart the guest holds.
    request->hearts = 1;
    request->animation = activity;
    OfferRequest(std::move(request));
}

void Customer::ChaseAway(int frames, const std::wstring& activity)
{
    auto request = MakeRequest(RequestCode::kScare);
    request->SetScareFrames(frames);
    request->hearts = GetHeartCount();
    request->SetChasesAway(true);
    request->animation = activity;
    OfferRequest(std::move(request));
}

void Customer::SetBlackout(int darkness)
{
    // Any nonzero darkness counts; the meter warns for as long as it lasts.
    blackout = darkness != 0;
    hearts->SetForceWarning(blackout);
    if (bubble != nullptr)
        RefreshBubble();
    const StateKind kind = GetStateCode();
    // The look changes only while idle or at the register.
    if (kind != StateKind::kIdle && kind != StateKind::kAtRegister)
        return;
    // A zombie is not scared by the dark.
    if (blackout && !zombie)
        PlayAnimation(L"continual_scared", true);
    else
    {
        // When the light returns the countdown starts over.
        hearts->ResetCountdown();
        ChooseIdleAnimation();
    }
}

void Customer::BecomeZombie()
{
    zombie = true;
    // Each heart once: indestructible hearts stay.
    for (int left = GetHeartCount(); left > 0; --left)
        ShowLoseAllHearts();
    // Without its hearts the guest moves on towards the way out.
    AdvanceWish();
}

void Customer::ShowLoseAllHearts()
{
    if (GetHeartCount() == 0)
        return;
    // One heart per call; when it was the last, the lost-all animation plays at the meter's depth,
    // and Update then shows nothing more.
    hearts->LoseHeart(false);
    if (GetHeartCount() == 0 && !lostAllShown && HasAnimation(def.loseAllHeartsAnimation))
    {
        lostAllShown = true;
        auto* gone = new AnimationWidget(def.loseAllHeartsAnimation, 0, 0, true);
        gone->zOrder = hearts->zOrder;
        AddWidget(gone);
    }
}
