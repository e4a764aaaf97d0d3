#include "game/resort/guest_states/RegisterStates.h"

#include "framework/core/AnimationList.h"
#include "game/resort/actions/CheckoutCustomer.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Register.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"

void RegisterState::Enter(const StateRequest& request)
{
    cash = request.cash;
    customer.StandAtSpot();
    customer.ChooseIdleAnimation();
    customer.RefreshBubble();
}

void RegisterState::Update()
{
    WaitingState::Update();
    if (customer.IsOutOfHearts() && !customer.HasPendingRequest())
    {
        auto request = MakeRequest(RequestCode::kRegisterService);
        request->MarkCheckout();
        customer.QueueState(std::move(request));
    }
}

void RegisterState::MouseDown(int x, int y, int clickCount)
{
    if (StationSpot* spot = customer.GetSpot())
        spot->MouseDownClickCount(x, y, clickCount);
}

void RegisterState::Leave(const StateRequest&)
{
    const int hearts = customer.GetHeartCount();
    PlayResort* level = GetCurrentPlayResort();
    const StationSpot* spot = customer.GetSpot();
    if (hearts == 0 || level == nullptr || spot == nullptr)
        return; // a guest out of patience pays nothing
    // The bill at the spot's money point (the level lifts money bubbles by the cash offset), the tip
    // beside it by the spot's tip offset.
    const int x = static_cast<int>(spot->LevelX()) + spot->def.moneyX;
    const int y = static_cast<int>(spot->LevelY()) + spot->def.moneyY;
    level->ShowCashBubble(cash, x, y, 0);
    const int tip = static_cast<int>(hearts * customer.def.tip);
    level->ShowTipBubble(tip, x + GetIntegerConstant(L"cash_x_offset") + spot->def.tipX,
                         y + GetIntegerConstant(L"cash_y_offset") + spot->def.tipY,
                         GetIntegerConstant(L"tip_delay"));
}

void RegisterServiceState::Enter(const StateRequest&)
{
    customer.ClearBubbles();
    const bool hearts = customer.GetHeartCount() > 0;
    if (hearts)
        PlayNamedSound(L"cash");
    waiting = customer.PlayLeavingAnimation();
    // The register's checkout effect, above the merchant.
    StationSpot* spot = customer.GetSpot();
    PlayResort* level = GetCurrentPlayResort();
    auto* cashRegister = spot != nullptr ? dynamic_cast<Register*>(&spot->station) : nullptr;
    if (cashRegister == nullptr || level == nullptr)
        return;
    // Without hearts, with hearts, or with gold (indestructible) hearts. An effect without its
    // script would never end: it would stay in the level for good.
    const int look = !hearts ? 0 : customer.hearts->IsIndestructible() ? 2 : 1;
    const std::wstring& name = cashRegister->CheckoutAnimation(look);
    if (name.empty() || !HasAnimation(name))
        return;
    auto* effect =
        new AnimationWidget(name, static_cast<int>(spot->LevelX()), static_cast<int>(spot->LevelY()), true);
    if (Merchant* merchant = GetCurrentMerchant())
        effect->zOrder = merchant->zOrder + 1;
    level->AddWidget(effect);
}

void RegisterServiceState::Update()
{
    if (!waiting)
        Finish();
}

void RegisterServiceState::AnimationEvent(const std::wstring& message)
{
    if (message == L"done")
        Finish();
}

void RegisterServiceState::Finish()
{
    if (left)
        return;
    left = true;
    // Only the merchant's checkout of this guest is over: a guest that pays nothing on its own
    // (no heart left) does not end the checkout of another.
    if (Merchant* merchant = GetCurrentMerchant())
        if (auto* checkout = dynamic_cast<CheckoutCustomer*>(merchant->GetCurrentAction());
            checkout != nullptr && checkout->IsCheckingOut(customer))
            checkout->ServiceDone();
    customer.MoveToSpot(nullptr);
    customer.FreeRoom();
    customer.RemoveSelf();
}
