/*
 * The heart cloud keeps its upgrade level in step with the profile, and in a play level builds one
 * spot plus a row of puff widgets, one per heart, sized by the resort's heart-cloud table and the
 * script's cloud-point places. HeartCloudSpot runs a drag state machine over mouse down, drag and
 * up: the press takes a puff through TakeHeart, the drag tracks the guest under the pointer with a
 * highlight and a cursor, and the release either gives hearts to that guest or rebuilds a puff
 * through ReturnHeart. heartCount follows the puffs actually present.
 */
#include "game/resort/stations/HeartCloud.h"

#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"

#include <algorithm>

namespace
{
int ProfileCloudLevel()
{
    const Profile* profile = GetCurrentProfile();
    // Without a profile the level counts as 0, so the station's own level wins the max below.
    return profile != nullptr ? profile->heartCloudLevel : 0;
}

// The guest under a point of the level that stands on its spot at a working station.
Customer* GuestAt(float px, float py)
{
    PlayResort* level = GetCurrentPlayResort();
    if (level == nullptr)
        return nullptr;
    for (Customer* guest : level->customers)
    {
        StationSpot* spot = guest->GetSpot();
        // Skipped are guests not standing on their spot as its customer and guests of a disabled
        // or hidden station; when several overlap the first in the level's list wins.
        if (spot == nullptr || spot->GetCustomer() != guest || spot->station.disabled ||
            !spot->station.visible)
            continue;
        if (guest->IsPointVisible(px - guest->x, py - guest->y))
            return guest;
    }
    return nullptr;
}
} // namespace

// Station level 2 with profile level 0 gives 2 and writes 2 back to the profile; station 1 with
// profile 3 gives 3.
HeartCloud::HeartCloud(const StationDef& def) : Station(def), cloudLevel(std::max(level, ProfileCloudLevel()))
{
    if (Profile* profile = GetCurrentProfile())
        profile->heartCloudLevel = cloudLevel;
    // The cloud looks as its level says.
    if (cloudLevel != level && static_cast<std::size_t>(cloudLevel) < def.upgrades.size() &&
        overlay != nullptr)
    {
        overlay->RemoveSelf();
        overlay =
            new AnimationWidget(def.upgrades[static_cast<std::size_t>(cloudLevel)].animation, 0, 0, false);
        if (Resort* resort = GetCurrentResort())
            resort->Attach(overlay);
        AddWidget(overlay);
    }
}

bool HeartCloud::Shown()
{
    const Profile* profile = GetCurrentProfile();
    // Without a profile the cloud counts as shown.
    return profile == nullptr || IsMaxResortNotWinter(*profile);
}

Animator::Outcome HeartCloud::HandleCustomCommand(const ConditionalElement& command)
{
    if (!Shown())
        return Outcome::Next; // the settings of a cloud that is not there are not read
    if (command.word == L"respawn-time")
        respawnTime = GetAttributeIntOr(L"value", 0);
    else if (command.word == L"start-level")
        startLevel = GetAttributeIntOr(L"value", 0);
    else if (command.word == L"cloud-point")
        puffPositions.emplace_back(GetAttributeIntOr(L"offset-x", 0), GetAttributeIntOr(L"offset-y", 0));
    else if (command.word == L"animations")
    {
        give = GetAttributeOr(L"give", L"");
        pickup = GetAttributeOr(L"pickup", L"");
        respawn = GetAttributeOr(L"respawn", L"");
        stationary = GetAttributeOr(L"stationary", L"");
    }
    return Outcome::Unhandled;
}

void HeartCloud::CreateSpots()
{
    // Outside a play level no spot and no puffs are made, only the look is set or removed.
    if (GetCurrentPlayResort() == nullptr)
    {
        // In the shop the cloud shows its store look.
        if (!Shown() && overlay != nullptr)
        {
            overlay->RemoveSelf();
            overlay = nullptr;
        }
        else if (overlay != nullptr)
            overlay->StartAnimation(L"heart_cloud_bigmamma_store");
        return;
    }
    if (!Shown())
    {
        if (overlay != nullptr)
            overlay->RemoveSelf();
        overlay = nullptr;
        return;
    }
    const Profile* profile = GetCurrentProfile();
    // When IsLevelBeyondMax holds for startLevel, or there is no spot definition, the cloud keeps
    // its look but gets no spot and no hearts.
    if ((profile != nullptr && IsLevelBeyondMax(*profile, startLevel)) || def.spots.empty())
        return;
    // Only the first spot definition of the map is used.
    cloudSpot = new HeartCloudSpot(*this, def.spots.begin()->second);
    spots.push_back(cloudSpot);
    customerSpots.push_back(cloudSpot);
    AddWidget(cloudSpot);

    // Without a resort or table the cloud holds one normal heart.
    int count = 1;
    heartType = 1;
    if (const Resort* resort = GetCurrentResort(); resort != nullptr && resort->resortDef != nullptr)
    {
        const std::vector<HeartCloudLevelDef>& table = resort->resortDef->heartCloudLevels;
        if (!table.empty())
        {
            // The level is clamped into the table: level 5 with 3 entries uses entry 2, a negative
            // level uses entry 0.
            const HeartCloudLevelDef& entry = table[static_cast<std::size_t>(
                std::clamp(cloudLevel, 0, static_cast<int>(table.size()) - 1))];
            count = entry.numberOfHearts;
            heartType = entry.givesBlueHearts ? 2 : 1;
        }
    }
    puffScript = heartType > 1 ? L"heart_cloud_small_blue" : L"heart_cloud_small";
    // One place per heart, capped by the cloud-point places and at least 0: 4 hearts with 3 places
    // give 3 puffs. All start empty until MakePuff fills them.
    puffs.assign(std::min(static_cast<std::size_t>(std::max(count, 0)), puffPositions.size()), nullptr);
    for (std::size_t place = 0; place < puffs.size(); ++place)
        MakePuff(place);
}

void HeartCloud::MakePuff(std::size_t place)
{
    // Nothing is made and heartCount stays as it was, so the count only counts puffs that exist.
    if (parent == nullptr || cloudSpot == nullptr)
        return;
    const auto [offsetX, offsetY] = puffPositions[place];
    // The puff sits at the spot's position plus the place's offset.
    auto* puff = new AnimationWidget(puffScript, static_cast<int>(cloudSpot->x) + offsetX,
                                     static_cast<int>(cloudSpot->y) + offsetY, false);
    puff->zOrder = 800;
    if (Resort* resort = GetCurrentResort())
        resort->Attach(puff);
    parent->AddWidget(puff);
    parent->BringToFront(puff);
    puffs[place] = puff;
    // heartCount rises only here and falls only in TakeHeart, so it matches the non-null entries
    // of puffs.
    ++heartCount;
}

void HeartCloud::TakeHeart()
{
    // The first filled place in place order loses its puff; an empty cloud changes nothing.
    const auto first =
        std::find_if(puffs.begin(), puffs.end(), [](const AnimationWidget* p) { return p != nullptr; });
    if (first == puffs.end())
        return;
    (*first)->RemoveSelf();
    *first = nullptr;
    --heartCount;
}

void HeartCloud::ReturnHeart()
{
    // For [empty, empty, P, empty] place 1 is chosen, the free place just before a puff; for [P,
    // empty, empty] the last free place, 2; a full cloud leaves chosen at size and nothing is
    // made.
    std::size_t chosen = puffs.size();
    for (std::size_t place = 0; place < puffs.size(); ++place)
        if (puffs[place] == nullptr)
        {
            chosen = place; // the last free place, unless one before a taken place comes first
            if (place + 1 < puffs.size() && puffs[place + 1] != nullptr)
                break;
        }
    if (chosen < puffs.size())
        MakePuff(chosen);
}

HeartCloudSpot::HeartCloudSpot(HeartCloud& cloud, const SpotDef& def) : StationSpot(cloud, def), cloud(cloud)
{
    mouseVisible = 1;
}

void HeartCloudSpot::SetLevelCursor(int n) const
{
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursor(n);
}

int HeartCloudSpot::HeartCursor(bool overGuest) const
{
    // Blue-heart clouds (heartType 2) use the blue cursors.
    if (cloud.heartType > 1)
        return overGuest ? PlayResort::kCursorBlueHeartOverGuest : PlayResort::kCursorBlueHeart;
    return overGuest ? PlayResort::kCursorHeartOverGuest : PlayResort::kCursorHeart;
}

void HeartCloudSpot::MouseEnter()
{
    PassiveWidget::MouseEnter();
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursorIfFree(PlayResort::kCursorOpenHand);
}

void HeartCloudSpot::MouseLeave()
{
    PassiveWidget::MouseLeave();
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursorIfFree(PlayResort::kCursorPointer);
}

void HeartCloudSpot::PlayAt(const std::wstring& script, int mx, int my)
{
    if (script.empty())
        return;
    auto* effect = new AnimationWidget(script, mx, my, true);
    if (Resort* resort = GetCurrentResort())
        resort->Attach(effect);
    AddWidget(effect);
}

void HeartCloudSpot::MouseDownClickCount(int mx, int my, int clickCount)
{
    PassiveWidget::MouseDownClickCount(mx, my, clickCount);
    // Only the left button takes a heart; the others change nothing.
    if (clickCount <= 0 || dragState != kIdle || cloud.GetHeartCount() == 0)
        return;
    // The heart leaves the cloud at the press, so heartCount drops now and a missed drop must
    // rebuild the puff through ReturnHeart.
    SetLevelCursor(HeartCursor(false));
    cloud.TakeHeart();
    dragState = kPickedUp;
    PlayAt(cloud.pickup, mx, my);
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnHeartPicked();
    PlayNamedSound(L"item_pick_up");
}

void HeartCloudSpot::RemoveHover()
{
    if (hoverWidget == nullptr)
        return;
    // The highlight went with its guest when the guest left the level.
    PlayResort* level = GetCurrentPlayResort();
    // The highlight is removed only while its guest is still in the level's list; the pointers are
    // cleared either way.
    if (level != nullptr &&
        std::find(level->customers.begin(), level->customers.end(), hoverGuest) != level->customers.end())
        hoverWidget->RemoveSelf();
    hoverWidget = nullptr;
    hoverGuest = nullptr;
}

void HeartCloudSpot::MouseDrag(int mx, int my)
{
    PassiveWidget::MouseDrag(mx, my);
    // The pointer in level coordinates, for the guest hit test.
    const float px = LevelX() + static_cast<float>(mx), py = LevelY() + static_cast<float>(my);
    // After the press the state stays kPickedUp until the pointer leaves the spot's visible area;
    // only then does dragging begin.
    if (dragState == kPickedUp)
    {
        if (!IsPointVisible(static_cast<float>(mx), static_cast<float>(my)))
        {
            SetLevelCursor(HeartCursor(false));
            dragState = kDragging;
        }
        return;
    }
    Customer* guest = GuestAt(px, py);
    // The hover stays while the pointer is on a guest at the same spot; otherwise it drops back to
    // dragging and falls through, so a new guest can be taken in the same move.
    if (dragState == kOverGuest)
    {
        if (guest != nullptr && guest->GetSpot() == targetSpot)
            return;
        targetSpot = nullptr;
        dragState = kDragging;
        SetLevelCursor(HeartCursor(false));
        RemoveHover();
    }
    if (dragState != kDragging)
        return;
    if (guest == nullptr)
    {
        if (targetSpot != nullptr)
            SetLevelCursor(HeartCursor(false));
        targetSpot = nullptr;
        return;
    }
    // The target is set even for a guest with no heart left, but the state stays kDragging, so
    // that guest can never receive on release.
    targetSpot = guest->GetSpot();
    if (guest->GetHeartCount() == 0)
    {
        // A guest with no heart left takes none.
        SetLevelCursor(PlayResort::kCursorNotApplicable);
        return;
    }
    dragState = kOverGuest;
    SetLevelCursor(HeartCursor(true));
    // The highlight gets the guest's position and a depth one below the guest through script
    // variables, and is a child of the guest.
    hoverWidget = new AnimationWidget(L"customer_hover", 0, 0, false);
    hoverWidget->SetVariableInt(L"x", static_cast<int>(guest->x));
    hoverWidget->SetVariableInt(L"y", static_cast<int>(guest->y));
    hoverWidget->SetVariableInt(L"depth", guest->zOrder - 1);
    hoverWidget->zOrder = -1;
    hoverGuest = guest;
    guest->AddWidget(hoverWidget);
}

void HeartCloudSpot::MouseUpClickCount(int mx, int my, int clickCount)
{
    PassiveWidget::MouseUpClickCount(mx, my, clickCount);
    if (dragState == kIdle)
        return;
    PlayResort* level = GetCurrentPlayResort();
    const int cursor = level != nullptr ? level->GetCursor() : PlayResort::kCursorPointer;
    // A heart counts as in hand while the level's cursor code lies between kCursorHeartOverGuest
    // and kCursorBlueMamaCloud, so this relies on the order of those cursor constants.
    const bool heartInHand =
        cursor >= PlayResort::kCursorHeartOverGuest && cursor <= PlayResort::kCursorBlueMamaCloud;
    // A gift needs the over-guest state, a guest still on the target spot and a heart cursor;
    // anything else returns the heart.
    if (dragState == kOverGuest && targetSpot != nullptr && targetSpot->GetCustomer() != nullptr &&
        heartInHand)
    {
        // The guest gains giveCount hearts of the cloud's type; the cloud loses only the one puff
        // taken at the press.
        for (int i = 0; i < cloud.giveCount; ++i)
            targetSpot->GetCustomer()->GainHeart(cloud.heartType);
        PlayAt(cloud.give, mx, my);
        if (level != nullptr)
            level->OnHeartGiven();
        SetLevelCursor(PlayResort::kCursorFinger);
    }
    else
    {
        // Dropped anywhere else: the heart goes back to the cloud.
        cloud.ReturnHeart();
        if (level != nullptr)
            level->OnHeartDropped();
        SetLevelCursor(PlayResort::kCursorPointer);
    }
    PlayNamedSound(L"item_putdown");
    // Whatever the outcome the drag ends: the highlight goes, the target is cleared and the next
    // press starts from kIdle.
    RemoveHover();
    targetSpot = nullptr;
    dragState = kIdle;
}
