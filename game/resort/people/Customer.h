#pragma once
// A guest of the resort. It arrives at the entrance with a list of wishes (the spawn entry's
// steps: the type of spot it wants next and what it wants there), stands on station spots and
// shows its patience as a row of hearts. What it does at any moment is its current state's
// business; states change only through requests, at most one applied per frame.
#include "game/data/GameData.h"
#include "game/resort/guest_states/StateKind.h"
#include "game/resort/guest_states/StateRequest.h"
#include "game/resort/people/HeartMeter.h"
#include "ui/script/AnimationWidget.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CustomerDragView;
class RoomSpot;
class StationSpot;

class Customer : public AnimationWidget, public HeartMeterOwner
{
  public:
    class IState;

    // A guest of the kind `def` that visits `steps` in order (the steps must outlive it).
    Customer(const CustomerDef& def, const std::wstring& name, const std::vector<SpawnStep>& steps);
    ~Customer() override;

    // --- states ---
    // Appends a request; the customer applies one per frame.
    void QueueState(std::unique_ptr<StateRequest> request);
    // Hands a request to the current state, which queues it when it accepts it.
    void OfferRequest(std::unique_ptr<StateRequest> request);
    void DropRequests() { requests.clear(); }
    bool HasPendingRequest() const { return !requests.empty(); }
    StateKind GetStateCode() const;
    // Whether the current state would take a request of that code.
    bool Accepts(RequestCode code) const;
    // Queues the first waiting state with the guest's patience and applies it at once.
    void StartIdle();

    // --- spots ---
    // Puts a new guest on its entry spot: the wish becomes the first step, from the current one
    // on, that names the spot's type.
    void PlaceAtNextStepOf(StationSpot* newSpot);
    // Leaves the spot it stands on (if any), stands at the new spot and occupies it.
    void MoveToSpot(StationSpot* newSpot);
    StationSpot* GetSpot() const { return spot; }
    // The room the guest keeps as its own until it leaves the resort, or null.
    RoomSpot* GetRoom() const { return room; }
    // Makes the room the guest's own; a room it had before is free again.
    void TakeRoom(RoomSpot* newRoom);
    // The guest leaves the resort: its room is free again.
    void FreeRoom();
    // Stands at the spot's place (in the level's coordinates) and at its depth.
    void StandAtSpot();
    // Takes a z-order in the level (the level's children are sorted again when it changed).
    void SetDepth(int depth);

    // --- wishes ---
    const SpawnStep* CurrentStep() const;
    int StepIndex() const { return stepIndex; }
    bool WantsRoom() const;
    bool WantsRegister() const;
    bool WantsService() const;
    bool WantsItem() const;
    bool WantsStation() const;
    // 2 for a "gold" wish, 1 for "silver", else 0.
    int GetMedal() const;
    // Goes on to the next wish that can be met (see the customer's rules); never past the last.
    void AdvanceWish();
    // One frame of a guest waiting at its spot (every waiting state's update): the station's delay
    // runs out first, then the patience; a room wish that no free room can meet is given up; and
    // unless the guest is frozen (`kind` paralyzed) its figure shows how short its patience is:
    // "upset" as the hearts enter their warning, "upset_idle" below two hearts (or with a stopped
    // meter), its calm look again once the warning is over.
    void WaitFrame(StateKind kind);
    // An event of the guest's animations while it waits: the end of its upset reaction
    // ("resume-activity" from the reaction figure) or of a celebration ("done-celebrating" from
    // any other) brings back its look for its patience.
    void OnWaitingEvent(int widgetId, const std::wstring& message);
    int GetHeartCount() const { return hearts->HeartCount(); }
    bool IsOutOfHearts() const { return GetHeartCount() == 0; }
    bool IsDragged() const
    {
        return GetStateCode() == StateKind::kDragged || GetStateCode() == StateKind::kDraggedOverSpot;
    }
    // Once the day is over a guest that gave up no longer waits to be taken to its way out: with
    // no heart left, in any state that waits for the player (at a spot, on a lift seat, aboard a
    // ride at rest or in its line, frozen by a disaster), it leaves from where it stands (and counts
    // as lost); its spot is left as on any leaving, so the station frees it. A state that ends on
    // its own brings the guest back to one that waits first.
    void LeaveIfGivenUp();

    // --- looks ---
    // Shows the guest doing `action` at its spot: the figure "<name>_<position>_<action>" when
    // there is such a script, else "customer_<position>_<action>", with the still picture of the
    // first name (with "idle" instead when that picture is missing and `idleWhenMissing`). True
    // when the figure's script exists (only then can it send events).
    bool PlayAnimation(const std::wstring& action, bool idleWhenMissing = false);
    // The same figure played once: it leaves when its script ends, and the state hears of that
    // (`AnimationDone` with the figure's id). Shows the guest's idle picture when it has none for
    // the action.
    bool PlayAnimationOnce(const std::wstring& action);
    // A figure playing `script` over the guest's hanging picture "<name>_dangle" (its standing
    // picture when the demo has none), for the copy that hangs from the pointer.
    AnimationWidget* MakeDangleFigure(const std::wstring& script);
    // Adds a heart of that kind (HeartMeter kinds) and shows the guest's gain figure for it (the
    // red one for a normal heart, the blue one for any other), removed when done. A blue heart
    // won is the guest's own: a station's preview never paints it red. The shown wish is drawn
    // again for the new patience (a frozen guest's call for the merchant stays), and a guest
    // waiting at its spot hops for joy ("happy", once) before its calm look comes back.
    void GainHeart(int kind);
    // The highlight under the guest while the pointer is over it ("customer_hover").
    void ShowHover();
    void HideHover();
    bool HasHover() const { return hover != nullptr; }
    // The script of the figure shown now.
    const std::wstring& FigureScript() const { return figureScript; }
    // The leaving figure: "upset_idle_done" with fewer than two hearts, else "done". True when its
    // script exists.
    bool PlayLeavingAnimation();
    // Events the figure's script signals go to the current state, as do the events and ends of
    // the guest's other animations (rides).
    void AnimationMessage(int widgetId, const std::wstring& message) override;
    void AnimationComplete(int widgetId) override;
    // "idle" ("continual_scared" in the dark), or while patience is short "upset", and
    // "upset_idle" below two hearts or with a stopped meter.
    void ChooseIdleAnimation();
    // Fewer than two hearts, a stopped meter, or the main heart's countdown below the warning.
    bool PatienceIsShort() const;
    AnimationWidget* GetFigure() const { return figure; }
    // The still picture the figure shows (its part "c"), or null.
    DynamicWidget* GetFigurePicture() const;
    // Shows the current wish over the guest (once the station's delay is over): a service wish
    // as the station's bubble picture, any other wish as the script named by the wish; angry
    // while patience is short.
    void RefreshBubble();
    // Shows a bubble script of its own (no wish picture).
    void ShowNamedBubble(const std::wstring& script) { ShowBubble(script, std::wstring(), true); }
    void ClearBubbles();
    AnimationWidget* GetBubble() const { return bubble; }

    // --- while held ---
    // Makes the copy that hangs from the pointer; the guest at its spot fades ("customer_fade"),
    // hides its hearts and shows its wish as "talk_bubble_drag". A station's blue-heart preview
    // goes back to red first.
    CustomerDragView* MakeDragView();
    CustomerDragView* GetDragView() const { return dragView; }
    void DestroyDragView();
    // The guest's own look again: its figure, hearts and wish.
    void RestoreLook();
    // A station's preview of blue hearts: painted back to red down to the guest's own blue
    // hearts, or `count` red hearts painted blue.
    void ClearBluePreview(HeartMeter& meter) const;
    static void PreviewBlue(HeartMeter& meter, int count);
    // Whether the pointer is over the guest now.
    bool IsUnderPointer();

    // --- disasters ---
    // Frozen by a disaster playing `activity` until the merchant frees it (not at a ski end).
    void Paralyze(const std::wstring& activity);
    // Frozen, and a zombie with no hearts once the paralysis is over (not at a ski end).
    void ParalyzeZombie(const std::wstring& activity);
    // Scared for `frames` frames (-1: until the scare's figure ends), playing `activity`; the
    // scare takes a heart when it ends.
    void Scare(int frames, const std::wstring& activity);
    // A scare that takes every heart; the guest then leaves from where it stands.
    void ChaseAway(int frames, const std::wstring& activity);
    // The lights go out (a non-zero darkness) or come back: the hearts warn and run twice as fast.
    void SetBlackout(int darkness);
    bool InBlackout() const { return blackout; }
    bool IsZombie() const { return zombie; }
    // Paralysis is over for a zombie: it stands in its zombie place with no hearts and leaves.
    void BecomeZombie();
    // Takes one heart without the upset reaction; the lose-all-hearts figure with the last one.
    void ShowLoseAllHearts();

    // --- HeartMeterOwner ---
    // A heart taken from outside the countdown upsets a waiting guest (its reaction figure).
    void OnHeartLost(bool upset) override;
    // The guest gives up: its wish becomes the way out, and where it already stands at that
    // kind of spot it leaves from there.
    void OnNoHeartsLeft() override;

    // --- widget slots ---
    void Update() override;
    bool IsPointVisible(float px, float py) override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    void MouseDrag(int mx, int my) override;
    void MouseUpClickCount(int mx, int my, int clickCount) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void RemovedFromManager(WidgetManager* m) override;

    const CustomerDef& def;
    const std::wstring name;
    HeartMeter* hearts;
    // Frames before the guest shows its wish again and its patience runs.
    int bubbleDelay = 0;
    bool gaveUp = false;
    // Set once the guest has been shown at its first spot (its first wish is then chosen).
    bool shown = false;
    // The guest's blue hearts that are not a station's preview.
    int ownBlueHearts = 0;
    // The guest's lose-all-hearts figure has been shown.
    bool lostAllShown = false;

  private:
    void ApplyRequest();
    void TickPatience();
    bool PlayFigure(const std::wstring& action, bool idleWhenMissing, bool once);
    // Whether the wish step can be met now (rooms free, the station good enough, ...).
    bool StepCanBeMet(const SpawnStep& step) const;

    const std::vector<SpawnStep>& steps;
    // Set while the guest leaves the tree: the ends of its animations are not news to its state.
    bool leaving = false;
    std::size_t stepIndex = 0;
    std::deque<std::unique_ptr<StateRequest>> requests;
    std::unique_ptr<IState> state;
    StationSpot* spot = nullptr;
    RoomSpot* room = nullptr;
    bool blackout = false;
    bool zombie = false;
    void ShowBubble(const std::wstring& script, const std::wstring& image, bool angry);

    // A figure: `script` over the still picture `still` (bound as "c"); its events come here.
    AnimationWidget* MakeFigure(const std::wstring& script, const std::wstring& pictureName, Image* still,
                                bool flipped, const std::wstring& position, bool once = false);
    // Replaces the figure.
    void ShowFigure(const std::wstring& script, const std::wstring& pictureName, Image* still, bool flipped,
                    const std::wstring& position, bool once);

    AnimationWidget* figure = nullptr;
    AnimationWidget* hover = nullptr;
    CustomerDragView* dragView = nullptr;
    std::wstring figureScript;
    // What the standing figure shows ("idle", "upset", ...), for RestoreLook.
    std::wstring figureAction = L"idle";
    // The id of the upset reaction figure a lost heart started, -1 when none plays.
    int reactionId = -1;
    AnimationWidget* bubble = nullptr;
    int imageOffsetX;
    int imageOffsetY;
};
