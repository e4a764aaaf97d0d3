/*
 * Holds the life of a station. The constructor picks the upgrade record for the saved level,
 * builds the overlay and cover, and runs the upgrade's metadata as the station's script.
 * AddedToManager builds the spots, and a click becomes a serve or a walk action. Serving is split
 * in two. Serve offers the requests, starts the first effect, stores the merchant's action in
 * queuedAction and stores how many effect rounds are due in pendingUpgradeEffects. Each later
 * ServiceEffect call ends that action if it is still current and plays one round of spot, station
 * and overlay animations.
 */
#include "game/resort/stations/Station.h"

#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/resort/actions/Action.h"
#include "game/resort/actions/ServeCustomer.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/StationSpot.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"

#include <cmath>

#include <algorithm>

int CurrentStationLevel(const StationDef& def)
{
    // A stored level below 0 is kept as it is; others are clamped, so a stored 3 with two upgrades
    // gives 1. No stored entry gives 0 for a start-with station, else -1.
    if (const ResortProgress* progress = GetCurrentResortProgress())
        if (const auto found = progress->stationLevels.find(def.name); found != progress->stationLevels.end())
        {
            // A profile may hold a level this station does not define (an older profile, or a
            // won expansion built one level up): the station stands at its highest level.
            const int highest = static_cast<int>(def.upgrades.size()) - 1;
            return found->second < 0 ? found->second : std::min(found->second, highest);
        }
    return def.startWith ? 0 : -1;
}

namespace
{
// A paralysed guest whose cure has no effect figure is cured after this many frames.
constexpr int kParalysisCureFrames = 100;

const StationUpgradeDef* UpgradeAt(const StationDef& def, int level)
{
    // A negative or too-high level gives null, which here means no overlay, no cover, no spots and
    // nothing to serve.
    if (level < 0 || static_cast<std::size_t>(level) >= def.upgrades.size())
        return nullptr;
    return &def.upgrades[static_cast<std::size_t>(level)];
}

bool IsObscured(const StationDef& def)
{
    const ResortProgress* progress = GetCurrentResortProgress();
    return progress != nullptr && progress->obscured.count(def.name) != 0;
}
} // namespace

// upgrade is computed from level, which is computed from def, so these initialisers rely on the
// members being declared in that order.
Station::Station(const StationDef& def)
    : AnimationWidget(L"", 0, 0, false), def(def), level(CurrentStationLevel(def)),
      upgrade(UpgradeAt(def, level))
{
    if (upgrade != nullptr && !upgrade->animation.empty() && !IsObscured(def))
    {
        overlay = new AnimationWidget(upgrade->animation, 0, 0, false);
        if (Resort* resort = GetCurrentResort())
            resort->Attach(overlay);
        AddWidget(overlay);
    }
    if (upgrade != nullptr && !def.cover.empty())
        if (Image* picture = FindNamedImage(def.cover))
        {
            // Half of one frame of the cover picture, so the cover is centred on the upgrade
            // position: 300 wide in 3 columns gives 50. Zero columns or rows count as one.
            const float halfWidth = static_cast<float>(picture->mWidth / std::max(1, picture->mColumns) / 2);
            const float halfHeight = static_cast<float>(picture->mHeight / std::max(1, picture->mRows) / 2);
            cover = new PassiveWidget(static_cast<float>(upgrade->x) - halfWidth,
                                      static_cast<float>(upgrade->y) - halfHeight, picture, false);
            AddWidget(cover);
        }
    if (upgrade != nullptr && !upgrade->metadata.empty())
    {
        settingsScript.commands = upgrade->metadata;
        StartScript(settingsScript);
    }
    // The level, not the widget manager, chooses the cursor.
    hoverCursor = doFinger != 0;
    doFinger = 0;
}

void Station::AddedToManager(WidgetManager* m)
{
    AnimationWidget::AddedToManager(m);
    // Spots that already exist are kept, whether made by script commands or on an earlier add, so
    // CreateSpots runs only while the list is empty.
    if (spots.empty())
        CreateSpots();
}

void Station::CreateSpots()
{
    // A station with no upgrade record gets no spots.
    if (upgrade == nullptr)
        return;
    for (const std::wstring& name : upgrade->upgradeSpots)
        AddSpot(new StationSpot(*this, GetSpotDef(def, name)));
}

void Station::AddSpot(StationSpot* spot)
{
    spots.push_back(spot);
    const std::vector<std::wstring>& positions = spot->def.customerPositions;
    // Only spots whose first customer position is named also take customers.
    if (!positions.empty() && !positions.front().empty())
        customerSpots.push_back(spot);
    AddWidget(spot);
}

std::vector<std::wstring> Station::NumberedAttributeKeys(const std::wstring& base) const
{
    std::vector<std::wstring> keys;
    // Keys are base, base1, base2 and so on while each is present. With "a" and "a1" but no "a2"
    // it gives two keys, and without base it gives none. The first missing key ends the list even
    // if a higher one exists.
    for (std::wstring key = base; HasAttribute(key); key = base + std::to_wstring(keys.size()))
        keys.push_back(key);
    return keys;
}

void Station::RemoveWidget(Widget* child)
{
    // Both spot lists drop the child before it is removed, so neither keeps a removed widget.
    std::erase(spots, child);
    std::erase(customerSpots, child);
    AnimationWidget::RemoveWidget(child);
}

std::vector<StationSpot*> Station::FindSpots(const std::wstring& name) const
{
    std::vector<StationSpot*> found;
    std::copy_if(spots.begin(), spots.end(), std::back_inserter(found),
                 [&](StationSpot* s) { return name.empty() || s->def.name == name; });
    return found;
}

std::vector<StationSpot*> Station::FindCustomerSpots(const std::wstring& name) const
{
    std::vector<StationSpot*> found;
    std::copy_if(customerSpots.begin(), customerSpots.end(), std::back_inserter(found),
                 [&](StationSpot* s) { return name.empty() || s->def.name == name; });
    return found;
}

void Station::OnCustomerPlaced(Customer*, StationSpot*)
{
    // Only stations that had the finger cursor set change the level's cursor.
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && hoverCursor)
        level->SetCursorIfFree(PlayResort::kCursorFinger);
}

void Station::OnCustomerRemoved(Customer*, StationSpot*)
{
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && hoverCursor)
        level->SetCursorIfFree(PlayResort::kCursorPointer);
}

std::unique_ptr<Action> Station::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    // spot must not be null. A guest on the spot means a serve action; otherwise the merchant only
    // walks there.
    if (spot->HasCustomer())
        return std::make_unique<ServeCustomer>(*merchant, spot, x, y);
    return std::make_unique<Walk>(*merchant, spot, x, y);
}

void Station::ForgetAction(const Action* action)
{
    // Clearing it keeps ServiceEffect from finishing an action this station no longer holds.
    if (queuedAction == action)
        queuedAction = nullptr;
}

AnimationWidget* Station::PlayEffect(const std::wstring& name, float x, float y, int depth)
{
    auto* effect = new AnimationWidget(name, static_cast<int>(x), static_cast<int>(y), true);
    effect->zOrder = depth;
    Resort* resort = GetCurrentResort();
    // Without a resort the effect is deleted and null is returned, so callers must check the
    // result.
    if (resort == nullptr)
    {
        delete effect;
        return nullptr;
    }
    resort->Attach(effect);
    resort->AddWidget(effect);
    resort->BringToFront(effect);
    return effect;
}

namespace
{
// Whether the guest takes a service now: a scared, frozen or otherwise busy guest refuses it, as
// does one about to change its state.
bool TakesService(const Customer* customer)
{
    return customer != nullptr && !customer->HasPendingRequest() &&
           customer->Accepts(RequestCode::kServiceSpot);
}
} // namespace

std::unique_ptr<StateRequest> Station::ServiceRequest(const StationUpgradeDef& record) const
{
    Merchant* merchant = GetCurrentMerchant();
    auto request = MakeRequest(RequestCode::kServiceSpot);
    request->animation = record.activity;
    request->secondAnimation = record.spotAnimation;
    request->heartKind = merchant != nullptr && merchant->HasBlueHeartUpgrade(ItemDef())
                             ? HeartMeter::kBlue
                             : HeartMeter::kNormal;
    // The service lasts the record's animation time (0 or less: it ends with its animation),
    // pays the service money with the merchant's bonus, and gives one heart.
    request->SetServiceFrames(record.animationTime);
    // The bonus is rounded half away from zero: service money 10 with a bonus of 2.5 pays 13.
    request->cash = record.serviceMoney +
                    static_cast<int>(std::lround(merchant != nullptr ? merchant->GetServiceBonus() : 0.0f));
    request->hearts = 1;
    return request;
}

void Station::Serve(ServeCustomer& action, int serviceLevel)
{
    const StationUpgradeDef* record = UpgradeAt(def, serviceLevel);
    StationSpot* actionSpot = action.GetSpot();
    std::vector<Customer*> served;
    // A single-spot record serves only the clicked spot's guest. A station record serves every
    // idle guest, at any spot, that wants the service and takes it.
    if (record != nullptr && !record->isStationService)
    {
        if (Customer* customer = actionSpot != nullptr ? actionSpot->GetCustomer() : nullptr;
            TakesService(customer))
            served.push_back(customer);
    }
    else if (record != nullptr)
    {
        // The whole station serves every guest waiting for it.
        for (StationSpot* spot : spots)
            if (Customer* customer = spot->GetCustomer(); customer != nullptr &&
                                                          customer->GetStateCode() == StateKind::kIdle &&
                                                          customer->WantsService() && TakesService(customer))
                served.push_back(customer);
    }
    if (served.empty())
    {
        // Nothing to serve at this level, or no guest takes the service: the merchant goes on
        // with her queue at once, and nothing is served or paid.
        action.ServiceDone();
        return;
    }
    // Kept until ServiceEffect finishes the action or ForgetAction clears it.
    queuedAction = &action;
    effectLevel = serviceLevel;
    PlayNamedSound(L"service");
    Merchant* merchant = GetCurrentMerchant();
    // Without a merchant, the effect names use bronze.
    const std::wstring levelName = merchant != nullptr ? merchant->UpgradeLevelName() : L"bronze";
    const int depth = GetIntegerConstant(L"service-effect-offset-depth");
    if (!record->isStationService)
    {
        Customer* customer = served.front();
        const std::wstring effectName =
            FormatWideString(L"%s_%s_%s_%s", def.type.c_str(), actionSpot->def.name.c_str(),
                             record->activity.c_str(), levelName.c_str());
        AnimationWidget* effect = PlayEffect(effectName, 0, 0, depth);
        std::unique_ptr<StateRequest> request = ServiceRequest(*record);
        // The guest's service follows the effect's script: it is over at the effect's first
        // event (or end).
        if (effect != nullptr && HasAnimation(effectName))
        {
            customer->Attach(effect);
            request->SetServiceEventId(effect->id);
        }
        customer->OfferRequest(std::move(request));
        // The guest, and the effect over it, in front of what shares their depth.
        if (Resort* resort = GetCurrentResort(); resort != nullptr && customer->parent == resort)
        {
            resort->BringToFront(customer);
            if (effect != nullptr)
                resort->BringToFront(effect);
        }
        // A single-spot service leaves one effect round for each spot of the station, and each
        // ServiceEffect call uses up one.
        pendingUpgradeEffects = spots.size();
        return;
    }
    // The station effect sits at the mean spot position, truncated: spots at x 10 and 15 give 12.
    // served is not empty here and comes from spots, so count is never 0.
    float sumX = 0, sumY = 0;
    for (const StationSpot* spot : spots)
    {
        sumX += spot->x;
        sumY += spot->y;
    }
    const float count = static_cast<float>(spots.size());
    PlayEffect(FormatWideString(L"%s_%s_%s", def.type.c_str(), record->activity.c_str(), levelName.c_str()),
               std::trunc(sumX / count), std::trunc(sumY / count), depth);
    for (Customer* customer : served)
        customer->OfferRequest(ServiceRequest(*record));
    // A station service plays its round of effects once.
    pendingUpgradeEffects = 1;
}

void Station::ServeParalyzed(ServeCustomer& action)
{
    queuedAction = &action;
    // No effect rounds are due, so ServiceEffect only ends the action.
    pendingUpgradeEffects = 0;
    Customer* customer = action.GetSpot() != nullptr ? action.GetSpot()->GetCustomer() : nullptr;
    // With no guest, the action stays queued for ServiceEffect to finish.
    if (customer == nullptr)
        return;
    const std::wstring effectName = customer->name + L"_paralyzed_effect";
    auto request = MakeRequest(RequestCode::kServiceParalyzed);
    request->SetServiceFrames(kParalysisCureFrames);
    // With an effect animation, the effect's event ends the cure instead of the frame count.
    if (HasAnimation(effectName))
    {
        auto* effect = new AnimationWidget(effectName, 0, 0, true);
        customer->Attach(effect);
        customer->AddWidget(effect);
        customer->BringToFront(effect);
        request->SetServiceEventId(effect->id);
        request->SetServiceFrames(0); // the effect's event ends it
    }
    customer->OfferRequest(std::move(request));
}

void Station::ServiceEffect()
{
    Merchant* merchant = GetCurrentMerchant();
    // The action is finished only while it is still the merchant's current one; otherwise
    // queuedAction is kept.
    if (merchant != nullptr && queuedAction != nullptr && merchant->GetCurrentAction() == queuedAction)
    {
        queuedAction->ServiceDone();
        queuedAction = nullptr;
    }
    // Each call plays at most one round of effects, using the level that Serve stored in
    // effectLevel.
    if (pendingUpgradeEffects == 0)
        return;
    --pendingUpgradeEffects;
    const StationUpgradeDef* record = UpgradeAt(def, effectLevel);
    if (record == nullptr)
        return;
    // Spot animations take precedence over the station animation. Each spot plays its own copy,
    // named as the animation plus an underscore plus the spot name.
    if (!record->spotAnimation.empty())
    {
        for (StationSpot* spot : spots)
            spot->PlayServiceEffect(
                FormatWideString(L"%s_%s", record->spotAnimation.c_str(), spot->def.name.c_str()));
    }
    else if (!record->stationAnimation.empty() && !spots.empty() && !customerSpots.empty())
    {
        // At the mean place of the spots; a station without spots shows none.
        int sumX = 0, sumY = 0;
        // Coordinates are truncated to int before the integer mean: spots at (10.7, 20) and (15,
        // 31) give (12, 25).
        for (const StationSpot* spot : spots)
        {
            sumX += static_cast<int>(spot->x);
            sumY += static_cast<int>(spot->y);
        }
        const int count = static_cast<int>(spots.size());
        // Drawn one depth above the first customer spot, and watched through upgradeEffect.
        upgradeEffect.Watch(PlayEffect(record->stationAnimation, static_cast<float>(sumX / count),
                                       static_cast<float>(sumY / count),
                                       customerSpots.front()->def.depth + 1));
    }
    // The overlay animation plays after either branch, or when neither ran.
    if (!record->playOnStationAnimation.empty() && overlay != nullptr)
        overlay->StartAnimation(record->playOnStationAnimation);
}
