// The level's tutorial: its script runs on the level's own runner; its commands enable and
// disable parts of the level and wait for what the player or the game does, and the hooks below
// resume it when that happens.
#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/resort/level/Disaster.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/HeartMeter.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

namespace
{
// The plain waits: the command word and its code.
struct PlainWait
{
    const wchar_t* word;
    PlayResort::TutorialWait code;
};
// HandleCustomCommand searches this table in order; a wait word found here only sets the wait code
// and stops the script.
constexpr PlainWait kPlainWaits[] = {
    {L"wait-for-drag-customer", PlayResort::TutorialWait::kDragCustomer},
    {L"wait-for-station-action-queued", PlayResort::TutorialWait::kActionQueued},
    {L"wait-for-station-action-started", PlayResort::TutorialWait::kActionStarted},
    {L"wait-for-item-picked-up", PlayResort::TutorialWait::kItemPickedUp},
    {L"wait-for-next-customer-step", PlayResort::TutorialWait::kNextCustomerStep},
    {L"wait-for-receive-item", PlayResort::TutorialWait::kReceiveItem},
    {L"wait-for-disaster-end", PlayResort::TutorialWait::kDisasterEnd},
    {L"wait-for-heart-pickup", PlayResort::TutorialWait::kHeartPickup},
    {L"wait-for-heart-drop", PlayResort::TutorialWait::kHeartDrop},
    {L"wait-for-invalid-action", PlayResort::TutorialWait::kInvalidAction},
    {L"wait-for-offloading-state-unload", PlayResort::TutorialWait::kOffloadingUnload},
    {L"wait-for-offloading-state-load", PlayResort::TutorialWait::kOffloadingLoad},
    {L"wait-for-heart-give", PlayResort::TutorialWait::kHeartGive},
};

struct TutorialCursor
{
    const wchar_t* type;
    PlayResort::CursorNumber cursor;
};
// Maps the script's cursor type to the cursor number that LockCursor gets; an unknown type matches
// nothing.
constexpr TutorialCursor kTutorialCursors[] = {
    {L"blue-heart-cloud", PlayResort::kCursorHeart},
    {L"red-heart-cloud", PlayResort::kCursorBlueHeart},
    {L"blue-large-heart-cloud", PlayResort::kCursorHeartOverGuest},
    {L"red-large-heart-cloud", PlayResort::kCursorBlueHeartOverGuest},
    {L"blue-mama-heart-cloud", PlayResort::kCursorBlueMamaCloud},
    {L"red-mama-heart-cloud", PlayResort::kCursorRedMamaCloud},
    {L"wrong-action", PlayResort::kCursorNotApplicable},
    {L"open-hand", PlayResort::kCursorOpenHand},
    {L"closed-hand", PlayResort::kCursorDragging},
    {L"finger", PlayResort::kCursorFinger},
    {L"pointer", PlayResort::kCursorPointer},
};
} // namespace

void PlayResort::StartTutorial()
{
    // The number is one-based: level index 0 of resort "park" gives "play_tutorial_park1".
    const std::wstring name = FormatWideString(L"play_tutorial_%s%d", resortName.c_str(), levelIndex + 1);
    const Profile* profile = GetCurrentProfile();
    // Nothing starts when there is no such script or the profile already lists it; with no
    // profile, it runs.
    if (!HasAnimation(name) || (profile != nullptr && profile->tutorials.count(name) != 0))
        return;
    tutorialName = name;
    StartAnimation(name);
}

const std::vector<StationSpot*>& PlayResort::GetDropSpots(const Customer& guest) const
{
    // Without wait spots, every guest may go to any customer spot.
    if (waitSpots.empty())
        return customerSpots;
    const std::wstring awaited =
        WaitsFor(TutorialWait::kEnterStation) ? GetAttributeOr(L"customer", L"") : L"";
    return awaited.empty() || awaited == guest.name ? waitSpots : customerSpots;
}

Animator::Outcome PlayResort::WaitCommand(TutorialWait code)
{
    // The stored code holds the script until a hook, seeing the same code in WaitsFor, calls
    // RunScript.
    waitMode = static_cast<int>(code);
    return Outcome::Stop;
}

Animator::Outcome PlayResort::WaitForDisasterEffect(TutorialWait code)
{
    // Clicks stay off until the matching hook clears disableClick. A disaster spawned later takes
    // the flag when Spawn constructs it.
    disableClick = true;
    if (currentDisaster != nullptr)
        currentDisaster->clickDisabled = true;
    return WaitCommand(code);
}

Animator::Outcome PlayResort::HandleCustomCommand(const ConditionalElement& command)
{
    const std::wstring& word = command.word;
    if (word == L"disable-stations" || word == L"enable-stations")
    {
        SetStationsDisabled(word == L"disable-stations");
        return Outcome::Next;
    }
    if (word == L"enable" || word == L"disable")
        return EnableCommand(word == L"enable");
    if (word == L"enable-all")
    {
        EnableAll();
        return Outcome::Next;
    }
    if (word == L"next-step")
    {
        Spawn();
        return Outcome::Next;
    }
    // Wait words that need attributes or setup are handled below the table.
    for (const PlainWait& wait : kPlainWaits)
        if (word == wait.word)
            return WaitCommand(wait.code);
    if (word == L"wait-for-enter-station")
    {
        waitSpots.clear();
        // A missing station leaves waitSpots empty, so GetDropSpots falls back to all spots.
        if (HasAttribute(L"station"))
            if (const Station* station = FindStationByName(GetAttribute(L"station")))
                waitSpots = station->FindCustomerSpots(GetAttributeOr(L"spot", L""));
        return WaitCommand(TutorialWait::kEnterStation);
    }
    if (word == L"wait-for-disaster-start")
    {
        disableClick = GetAttributeBoolOr(L"disable-click", false);
        // The timer is unpaused so the disaster's spawn can come; OnDisasterStarted pauses it
        // again.
        SetPaused(L"timer", false);
        return WaitCommand(TutorialWait::kDisasterStart);
    }
    if (word == L"wait-for-disaster-start-pause-for-click")
    {
        pauseForClick = true;
        SetPaused(L"timer", false);
        return WaitCommand(TutorialWait::kDisasterStartPauseForClick);
    }
    if (word == L"wait-for-disaster-click")
    {
        // After a pause-for-click start, pauseForClick is already set, and the current disaster is
        // not set up again.
        if (!pauseForClick)
        {
            pauseForClick = true;
            if (currentDisaster != nullptr)
            {
                currentDisaster->SetTutorial();
                currentDisaster->clickDisabled = disableClick;
            }
        }
        return WaitCommand(TutorialWait::kDisasterClick);
    }
    if (word == L"wait-for-disaster-paralyze")
        return WaitForDisasterEffect(TutorialWait::kDisasterParalyze);
    if (word == L"wait-for-disaster-scared")
        return WaitForDisasterEffect(TutorialWait::kDisasterScared);
    if (word == L"wait-for-disaster-killed")
        return WaitForDisasterEffect(TutorialWait::kDisasterKilled);
    if (word == L"wait-for-disaster-blackout")
        return WaitForDisasterEffect(TutorialWait::kDisasterBlackout);
    if (word == L"set-tutorial-cursor")
    {
        const std::wstring type = GetAttributeOr(L"type", L"");
        // The loop continues through the whole table; the cursor stays locked until a
        // stop-tutorial-cursor or LockCursor call.
        for (const TutorialCursor& entry : kTutorialCursors)
            if (type == entry.type)
                LockCursor(entry.cursor);
        // Nothing would resume a script held here: it goes on.
        return Outcome::Next;
    }
    if (word == L"stop-tutorial-cursor")
    {
        UnlockCursor();
        return Outcome::Next;
    }
    if (word == L"fill-hearts")
    {
        const std::wstring name = GetAttributeOr(L"customer", L"");
        // Every guest with the name gets full hearts, but only while standing on a customer spot.
        for (Customer* customer : customers)
            if (customer->name == name && customer->GetSpot() != nullptr &&
                std::find(customerSpots.begin(), customerSpots.end(), customer->GetSpot()) !=
                    customerSpots.end())
                customer->hearts->FillHearts();
        return Outcome::Next;
    }
    // Words not handled here go to the base interpreter.
    return Resort::HandleCustomCommand(command);
}

Animator::Outcome PlayResort::EnableCommand(bool enable)
{
    const uint32_t flags = enable ? 0u : uint32_t{WIDGETFLAGS_MOUSE};
    // The first attribute present decides the target; the others are ignored.
    if (HasAttribute(L"feature"))
        SetPaused(GetAttribute(L"feature"), !enable);
    else if (HasAttribute(L"station"))
    {
        if (const Station* station = FindStationByName(GetAttribute(L"station")))
            for (StationSpot* spot : station->FindSpots(GetAttributeOr(L"spot", L"")))
                spot->removeFlags = flags;
    }
    else if (HasAttribute(L"customer"))
    {
        const std::wstring name = GetAttribute(L"customer");
        const auto found = std::find_if(customers.begin(), customers.end(),
                                        [&](const Customer* c) { return c->name == name; });
        // Only the first guest with the name is changed.
        if (found != customers.end())
            (*found)->removeFlags = flags;
    }
    else if (HasAttribute(L"disaster"))
    {
        if (currentDisaster != nullptr)
            currentDisaster->removeFlags = flags;
    }
    else if (HasAttribute(L"heart-cloud"))
    {
        // The heart cloud is the station named "heartcloud"; its removeFlags is replaced as a
        // whole.
        if (Station* cloud = FindStationByName(L"heartcloud"))
            cloud->removeFlags = flags;
    }
    return Outcome::Next;
}

void PlayResort::EnableAll()
{
    // Clears every tutorial hold: click limits, the disaster's tutorial mode, station and feature
    // pauses, drop limits and guest flags.
    pauseForClick = false;
    disableClick = false;
    if (currentDisaster != nullptr)
    {
        currentDisaster->clickDisabled = false;
        currentDisaster->ReleaseTutorial();
    }
    SetStationsDisabled(false);
    // PausedNames is read to get every name still paused, and SetPaused resumes each one.
    for (const std::wstring& name : PausedNames())
        SetPaused(name, false);
    waitSpots.clear();
    for (Customer* customer : customers)
        customer->removeFlags = 0;
}

std::optional<PlayResort::TutorialWait> PlayResort::GetTutorialWait() const
{
    // Codes 12-32 are the tutorial's waits; smaller codes belong to the interpreter, so they give
    // nothing.
    if (waitMode < static_cast<int>(TutorialWait::kDragCustomer) ||
        waitMode > static_cast<int>(TutorialWait::kItemPickedUp))
        return std::nullopt;
    return static_cast<TutorialWait>(waitMode);
}

bool PlayResort::ResumeWaiting(TutorialWait code)
{
    if (!WaitsFor(code))
        return false;
    // Returns whether the script was waiting with the code, so a caller can try a second code, as
    // OnDisasterStarted does.
    RunScript(true);
    return true;
}

void PlayResort::ResumeForCustomer(TutorialWait code, const Customer& customer)
{
    // The guest must match the "customer" attribute of the waiting command.
    if (WaitsFor(code) && customer.name == GetAttributeOr(L"customer", L""))
        ResumeWaiting(code);
}

void PlayResort::ResumeForStation(TutorialWait code, const StationSpot* spot)
{
    // The spot's station must match the "station" attribute of the waiting command; a null spot
    // never resumes.
    if (WaitsFor(code) && spot != nullptr && spot->station.def.name == GetAttributeOr(L"station", L""))
        ResumeWaiting(code);
}

void PlayResort::WaitAtStationsOfType(const std::wstring& type)
{
    // The new spots replace the old ones and stay until the next enter-station wait clears them or
    // until EnableAll runs.
    waitSpots.clear();
    for (const Station* station : FindStationsByType(type))
        waitSpots.insert(waitSpots.end(), station->customerSpots.begin(), station->customerSpots.end());
}

void PlayResort::OnCustomerDragged(const Customer& customer)
{
    ResumeForCustomer(TutorialWait::kDragCustomer, customer);
}

void PlayResort::OnCustomerReleased(const Customer& customer)
{
    // Only a step that says what failing means is resumed by a guest dropped nowhere.
    if (!WaitsFor(TutorialWait::kEnterStation) || customer.name != GetAttributeOr(L"customer", L"") ||
        !HasAttribute(L"fail"))
        return;
    SetVariableInt(CurrentCommand().attributes.at(L"fail"), 1);
    // Clearing the spots lifts the drop limit for the step after the failure.
    waitSpots.clear();
    ResumeWaiting(TutorialWait::kEnterStation);
}

void PlayResort::OnCustomerDropped(const Customer& customer)
{
    if (!WaitsFor(TutorialWait::kEnterStation) || customer.name != GetAttributeOr(L"customer", L""))
        return;
    // The variable the command names (not its value).
    if (HasAttribute(L"fail"))
        SetVariableInt(CurrentCommand().attributes.at(L"fail"), 0);
    // The wait spots stay in place after a successful drop.
    ResumeWaiting(TutorialWait::kEnterStation);
}

void PlayResort::OnActionQueued(const StationSpot* spot)
{
    ResumeForStation(TutorialWait::kActionQueued, spot);
}

void PlayResort::OnActionStarted(const StationSpot* spot)
{
    ResumeForStation(TutorialWait::kActionStarted, spot);
}

void PlayResort::OnNextCustomerStep(const Customer& customer)
{
    ResumeForCustomer(TutorialWait::kNextCustomerStep, customer);
}

void PlayResort::OnItemReceived(const Customer& customer)
{
    ResumeForCustomer(TutorialWait::kReceiveItem, customer);
}

void PlayResort::OnItemPickedUp()
{
    ResumeWaiting(TutorialWait::kItemPickedUp);
}

void PlayResort::OnHeartPicked()
{
    ResumeWaiting(TutorialWait::kHeartPickup);
}

void PlayResort::OnHeartDropped()
{
    ResumeWaiting(TutorialWait::kHeartDrop);
}

void PlayResort::OnHeartGiven()
{
    ResumeWaiting(TutorialWait::kHeartGive);
}

void PlayResort::OnDisasterStarted()
{
    if (!WaitsFor(TutorialWait::kDisasterStart) && !WaitsFor(TutorialWait::kDisasterStartPauseForClick))
        return;
    // The timer is paused before resuming, so the clock stays held while the script explains the
    // disaster. A plain start wait is tried first, then the pause-for-click wait.
    SetPaused(L"timer", true);
    if (!ResumeWaiting(TutorialWait::kDisasterStart))
        ResumeWaiting(TutorialWait::kDisasterStartPauseForClick);
}

void PlayResort::OnDisasterEnded()
{
    ResumeWaiting(TutorialWait::kDisasterEnd);
}

void PlayResort::OnDisasterClicked()
{
    if (!WaitsFor(TutorialWait::kDisasterClick))
        return;
    // Clearing the flag first lets a later disaster-click wait set up its disaster again.
    pauseForClick = false;
    ResumeWaiting(TutorialWait::kDisasterClick);
}

void PlayResort::OnCustomersScared()
{
    // disableClick is cleared only when this wait is the one that matches.
    if (WaitsFor(TutorialWait::kDisasterScared))
        disableClick = false;
    ResumeWaiting(TutorialWait::kDisasterScared);
}

void PlayResort::OnCustomersParalyzed()
{
    // As with scares, clicks come back only for a matching wait.
    if (WaitsFor(TutorialWait::kDisasterParalyze))
        disableClick = false;
    ResumeWaiting(TutorialWait::kDisasterParalyze);
}

void PlayResort::OnCustomersKilled()
{
    // As with scares, clicks come back only for a matching wait.
    if (WaitsFor(TutorialWait::kDisasterKilled))
        disableClick = false;
    ResumeWaiting(TutorialWait::kDisasterKilled);
}

void PlayResort::OnBlackout()
{
    // As with scares, clicks come back only for a matching wait.
    if (WaitsFor(TutorialWait::kDisasterBlackout))
        disableClick = false;
    ResumeWaiting(TutorialWait::kDisasterBlackout);
}

void PlayResort::OnOffloadingLoaded(const std::wstring& stationType)
{
    if (!WaitsFor(TutorialWait::kOffloadingLoad))
        return;
    // The spots are set before resuming, so the script's next step already sees the stations of
    // that type.
    WaitAtStationsOfType(stationType);
    ResumeWaiting(TutorialWait::kOffloadingLoad);
}

void PlayResort::OnOffloadingUnloaded(const std::wstring& stationType)
{
    if (!WaitsFor(TutorialWait::kOffloadingUnload))
        return;
    // The spots are set before resuming, so the script's next step already sees the stations of
    // that type.
    WaitAtStationsOfType(stationType);
    ResumeWaiting(TutorialWait::kOffloadingUnload);
}
