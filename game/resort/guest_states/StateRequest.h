#pragma once
// A request to change a customer's state: its code names the state to make, the numbers and
// texts carry what that state needs (see each state).
#include "game/resort/guest_states/RequestCode.h"

#include <memory>
#include <string>

class StationSpot;

struct StateRequest
{
    RequestCode code = RequestCode::kIdle;
    int primary = 0;
    int secondary = 0;
    int tertiary = 0;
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
};

// A request with its code and everything else at its start value.
inline std::unique_ptr<StateRequest> MakeRequest(RequestCode code)
{
    auto request = std::make_unique<StateRequest>();
    request->code = code;
    return request;
}
