#pragma once
// A request to change a customer's state: its code names the state to make, the numbers and
// texts carry what that state needs. Three numbers mean different things per code; they are
// reached only through the names below, each beside the codes it belongs to, so a maker and the
// state it makes read the same name.
#include "game/resort/guest_states/RequestCode.h"

#include <memory>
#include <string>

class StationSpot;

struct StateRequest
{
    RequestCode code = RequestCode::kIdle;
    int heartKind = 1;
    StationSpot* spot = nullptr; // kDragOverSpot: the spot the customer hovers over
    int rectX = 0;
    int rectY = 0;
    int rectW = 0;
    int rectH = 0;
    std::wstring itemName;
    int hearts = 0;
    int cash = 0;
    std::wstring animation;
    std::wstring secondAnimation;
    int mouseX = 0; // kDrag: where the drag started
    int mouseY = 0;
    bool flip = false;
    bool zombie = false;

    // kIdle, the customer's first request: the patience of its definition.
    void SetPatience(int time, int start, int max)
    {
        primary = time;
        secondary = start;
        tertiary = max;
    }

    // kItem: the hearts the item gives (of the kind in `hearts`).
    int HeartsGained() const { return primary; }
    void SetHeartsGained(int count) { primary = count; }

    // kServiceSpot, kServiceParalyzed: the service ends at the figure event with this id and the
    // frames after it; with no event (id 0) it lasts the service frames (below 1: as long as
    // its figure runs).
    int ServiceEventId() const { return primary; }
    void SetServiceEventId(int id) { primary = id; }
    int FramesAfterServiceEvent() const { return secondary; }
    int ServiceFrames() const { return tertiary; }
    void SetServiceFrames(int frames) { tertiary = frames; }

    // kScare: how long the fright lasts, and whether the guest leaves once its hearts are gone.
    int ScareFrames() const { return primary; }
    void SetScareFrames(int frames) { primary = frames; }
    bool ChasesAway() const { return secondary != 0; }
    void SetChasesAway(bool away) { secondary = away ? 1 : 0; }

    // kParalyze: the updates of the waiting state run per frame while paralysed.
    int UpdatesPerFrame() const { return primary; }
    void SetUpdatesPerFrame(int updates) { primary = updates; }

    // kSurf: the board's grade, 1 for a surfboard station at its first upgrade.
    int BoardGrade() const { return primary; }
    void SetBoardGrade(int grade) { primary = grade; }

    // kRegisterService: the register's mark on a checkout (the guest's own, or one out of
    // patience); the checkout state ends on its figure.
    void MarkCheckout() { primary = kCheckoutMark; }

    // kInLine, kFrontOfLine, kAboard in a submarine's line: the line's upgrade value.
    void SetLineValue(int value) { primary = value; }
    // kAboard on a boat or coaster: the frames of the ride.
    void SetRideFrames(int frames) { primary = frames; }
    // kDanceFloor: the frames of the dance.
    void SetDanceFrames(int frames) { primary = frames; }

  private:
    static constexpr int kCheckoutMark = 200;
    int primary = 0;
    int secondary = 0;
    int tertiary = 0;
};

// A request with its code and everything else at its start value.
inline std::unique_ptr<StateRequest> MakeRequest(RequestCode code)
{
    auto request = std::make_unique<StateRequest>();
    request->code = code;
    return request;
}
