// The level's tutorial: its script runs on the level's own runner; its commands enable and
// disable parts of the level and wait for what the player or the game does, and the hooks below
// resume it when that happens.
#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/resort/Customer.h"
#include "game/resort/Disaster.h"
#include "game/resort/HeartMeter.h"
#include "game/resort/PlayResort.h"
#include "game/resort/Station.h"
#include "game/resort/StationSpot.h"

#include <algorithm>

namespace
{
// The plain waits: the command word and its code.
struct PlainWait
{
    const wchar_t* word;
    PlayResort::TutorialWait code;
};
// Each of these words only stores its wait code and stops the script; the matching level hook
// resumes it.
constexpr PlainWait kPlainWaits[] = {
    {L"wait-for-drag-customer", PlayResort::kWaitDragCustomer},
    {L"wait-for-station-action-queued", PlayResort::kWaitActionQueued},
    {L"wait-for-station-action-started", PlayResort::kWaitActionStarted},
    {L"wait-for-item-picked-up", PlayResort::kWaitItemPickedUp},
    {L"wait-for-next-customer-step", PlayResort::kWaitNextCustomerStep},
    {L"wait-for-receive-item", PlayResort::kWaitReceiveItem},
    {L"wait-for-disaster-end", PlayResort::kWaitDisasterEnd},
    {L"wait-for-heart-pickup", PlayResort::kWaitHeartPickup},
    {L"wait-for-heart-drop", PlayResort::kWaitHeartDrop},
    {L"wait-for-invalid-action", PlayResort::kWaitInvalidAction},
    {L"wait-for-offloading-state-unload", PlayResort::kWaitOffloadingUnload},
    {L"wait-for-offloading-state-load", PlayResort::kWaitOffloadingLoad},
    {L"wait-for-heart-give", PlayResort::kWaitHeartGive},
};

struct TutorialCursor
{
    const wchar_t* type;
    int cursor;
};
// Cursor numbers the script can lock by type name; an unknown type locks nothing.
constexpr TutorialCursor kTutorialCursors[] = {
    {L"blue-heart-cloud", 4},
    {L"red-heart-cloud", 6},
    {L"blue-large-heart-cloud", 3},
    {L"red-large-heart-cloud", 5},
    {L"blue-mama-heart-cloud", 8},
    {L"red-mama-heart-cloud", 7},
    {L"wrong-action", 0},
    {L"open-hand", 2},
    {L"closed-hand", 11},
    {L"finger", 10},
    {L"pointer", 9},
};
} // namespace

// The script is named from the resort and the one-based level number: resort "ski" at level index
// 0 gives play_tutorial_ski1. It starts only if that animation exists and the profile has no entry
// for it; with no profile, it starts whenever the animation exists.
void PlayResort::StartTutorial()
{
    const std::wstring name = FormatWideString(L"play_tutorial_%s%d", resortName.c_str(), levelIndex + 1);
    const Profile* profile = GetCurrentProfile();
    if (!HasAnimation(name) || (profile != nullptr && profile->tutorials.count(name) != 0))
        return;
    tutorialName = name;
    StartAnimation(name);
}

// While a tutorial step limits the drop targets, only those spots count; otherwise every customer
// spot of the level does. An empty limit therefore means no limit.
const std::vector<StationSpot*>& PlayResort::GetDropSpots() const
{
    return waitSpots.empty() ? customerSpots : waitSpots;
}

// Recording the awaited event and returning Stop holds the script on this command until
// ResumeWaiting is called with the same code.
Animator::Outcome PlayResort::WaitCommand(TutorialWait code)
{
    waitMode = code;
    return Outcome::Stop;
}

// These steps block clicks on the level and on any disaster present now. The effect hooks later
// clear only the level's flag; the disaster's flag is cleared by enable-all.
Animator::Outcome PlayResort::WaitForDisasterEffect(TutorialWait code)
{
    disableClick = true;
    if (currentDisaster != nullptr)
        currentDisaster->clickDisabled = true;
    return WaitCommand(code);
}

// Handles the level's own script words, returning Next to go straight on or Stop to hold; any
// other word goes to the resort's handler.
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
    // next-step spawns the next entry now, under Spawn's own rule for a full entrance.
    if (word == L"next-step")
    {
        Spawn();
        return Outcome::Next;
    }
    for (const PlainWait& wait : kPlainWaits)
        if (word == wait.word)
            return WaitCommand(wait.code);
    // The drop targets are limited to the named station's customer spots, chosen by the optional
    // spot attribute. An unknown or missing station leaves the list empty, which GetDropSpots
    // treats as no limit.
    if (word == L"wait-for-enter-station")
    {
        waitSpots.clear();
        if (HasAttribute(L"station"))
            if (const Station* station = FindStationByName(GetAttribute(L"station")))
                waitSpots = station->FindCustomerSpots(GetAttributeOr(L"spot", L""));
        return WaitCommand(kWaitEnterStation);
    }
    if (word == L"wait-for-disaster-start")
    {
        // The level timer runs again so the disaster can come; OnDisasterStarted pauses it again
        // when it does.
        disableClick = GetAttributeBoolOr(L"disable-click", false);
        SetPaused(L"timer", false);
        return WaitCommand(kWaitDisasterStart);
    }
    if (word == L"wait-for-disaster-start-pause-for-click")
    {
        // With pauseForClick already set, a later wait-for-disaster-click does not put the
        // disaster into tutorial mode.
        pauseForClick = true;
        SetPaused(L"timer", false);
        return WaitCommand(kWaitDisasterStartPauseForClick);
    }
    if (word == L"wait-for-disaster-click")
    {
        // The disaster is switched into its tutorial behaviour once, and its click block follows
        // the disable-click value of the start step.
        if (!pauseForClick)
        {
            pauseForClick = true;
            if (currentDisaster != nullptr)
            {
                currentDisaster->SetTutorial();
                currentDisaster->clickDisabled = disableClick;
            }
        }
        return WaitCommand(kWaitDisasterClick);
    }
    if (word == L"wait-for-disaster-paralyze")
        return WaitForDisasterEffect(kWaitDisasterParalyze);
    if (word == L"wait-for-disaster-scared")
        return WaitForDisasterEffect(kWaitDisasterScared);
    if (word == L"wait-for-disaster-killed")
        return WaitForDisasterEffect(kWaitDisasterKilled);
    if (word == L"wait-for-disaster-blackout")
        return WaitForDisasterEffect(kWaitDisasterBlackout);
    if (word == L"set-tutorial-cursor")
    {
        const std::wstring type = GetAttributeOr(L"type", L"");
        // Every entry with a matching type locks the cursor; an unknown type leaves the cursor and
        // its lock unchanged.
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
        // Every guest with this name that stands on one of the level's customer spots gets full
        // hearts; a guest on no spot is skipped.
        const std::wstring name = GetAttributeOr(L"customer", L"");
        for (Customer* customer : customers)
            if (customer->name == name && customer->GetSpot() != nullptr &&
                std::find(customerSpots.begin(), customerSpots.end(), customer->GetSpot()) !=
                    customerSpots.end())
                customer->hearts->FillHearts();
        return Outcome::Next;
    }
    return Resort::HandleCustomCommand(command);
}

Animator::Outcome PlayResort::EnableCommand(bool enable)
{
    // disable writes 4 and enable writes 0 into removeFlags, replacing any other flags. The first
    // attribute present, in the order feature, station, customer, disaster, heart-cloud, decides
    // what is changed.
    const uint32_t flags = enable ? 0 : 4;
    // A feature is a pause name, so disabling it pauses it.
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
        // Only the first guest with the name is changed, unlike fill-hearts, which fills every
        // match.
        const auto found = std::find_if(customers.begin(), customers.end(),
                                        [&](const Customer* c) { return c->name == name; });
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
        // The heart cloud is the station named heartcloud.
        if (Station* cloud = FindStationByName(L"heartcloud"))
            cloud->removeFlags = flags;
    }
    return Outcome::Next;
}

// Undoes every tutorial restriction: the click blocks, the disaster's tutorial hold, disabled
// stations, every pause, the drop limit and each guest's flags.
void PlayResort::EnableAll()
{
    pauseForClick = false;
    disableClick = false;
    if (currentDisaster != nullptr)
    {
        currentDisaster->clickDisabled = false;
        currentDisaster->ReleaseTutorial();
    }
    SetStationsDisabled(false);
    for (const std::wstring& name : PausedNames())
        SetPaused(name, false);
    waitSpots.clear();
    for (Customer* customer : customers)
        customer->removeFlags = 0;
}

// The script resumes only when it waits for exactly this code; the return value tells the caller
// whether it did.
bool PlayResort::ResumeWaiting(TutorialWait code)
{
    if (waitMode != code)
        return false;
    RunScript(true);
    return true;
}

void PlayResort::ResumeForCustomer(TutorialWait code, const Customer& customer)
{
    // The waiting step's customer attribute must equal the guest's name for the event to count.
    if (waitMode == code && customer.name == GetAttributeOr(L"customer", L""))
        ResumeWaiting(code);
}

void PlayResort::ResumeForStation(TutorialWait code, const StationSpot* spot)
{
    // The waiting step's station attribute must equal the name of the spot's station; a null spot
    // never matches.
    if (waitMode == code && spot != nullptr && spot->station.def.name == GetAttributeOr(L"station", L""))
        ResumeWaiting(code);
}

void PlayResort::WaitAtStationsOfType(const std::wstring& type)
{
    // The drop targets become every customer spot of each station of the type, replacing the
    // previous limit.
    waitSpots.clear();
    for (const Station* station : FindStationsByType(type))
        waitSpots.insert(waitSpots.end(), station->customerSpots.begin(), station->customerSpots.end());
}

void PlayResort::OnCustomerDragged(const Customer& customer)
{
    ResumeForCustomer(kWaitDragCustomer, customer);
}

void PlayResort::OnCustomerReleased(const Customer& customer)
{
    // Only a step that says what failing means is resumed by a guest dropped nowhere.
    if (waitMode != kWaitEnterStation || customer.name != GetAttributeOr(L"customer", L"") ||
        !HasAttribute(L"fail"))
        return;
    // The fail attribute names a script variable; 1 marks the drop as failed, and the drop limit
    // is lifted before the script resumes.
    SetVariableInt(CurrentCommand().attributes.at(L"fail"), 1);
    waitSpots.clear();
    ResumeWaiting(kWaitEnterStation);
}

void PlayResort::OnCustomerDropped(const Customer& customer)
{
    // A drop by the named guest resumes the step whatever spot it took, and the drop limit stays
    // in place.
    if (waitMode != kWaitEnterStation || customer.name != GetAttributeOr(L"customer", L""))
        return;
    // The variable the command names (not its value).
    if (HasAttribute(L"fail"))
        SetVariableInt(CurrentCommand().attributes.at(L"fail"), 0);
    ResumeWaiting(kWaitEnterStation);
}

void PlayResort::OnActionQueued(const StationSpot* spot)
{
    ResumeForStation(kWaitActionQueued, spot);
}

void PlayResort::OnActionStarted(const StationSpot* spot)
{
    ResumeForStation(kWaitActionStarted, spot);
}

void PlayResort::OnNextCustomerStep(const Customer& customer)
{
    ResumeForCustomer(kWaitNextCustomerStep, customer);
}

void PlayResort::OnItemReceived(const Customer& customer)
{
    ResumeForCustomer(kWaitReceiveItem, customer);
}

void PlayResort::OnItemPickedUp()
{
    // Item, heart and disaster-end hooks need no guest or station match: the wait code alone
    // resumes the script.
    ResumeWaiting(kWaitItemPickedUp);
}

void PlayResort::OnHeartPicked()
{
    ResumeWaiting(kWaitHeartPickup);
}

void PlayResort::OnHeartDropped()
{
    ResumeWaiting(kWaitHeartDrop);
}

void PlayResort::OnHeartGiven()
{
    ResumeWaiting(kWaitHeartGive);
}

void PlayResort::OnDisasterStarted()
{
    // The timer is paused only while a disaster-start step waits, and only one of the two wait
    // codes can match.
    if (waitMode != kWaitDisasterStart && waitMode != kWaitDisasterStartPauseForClick)
        return;
    SetPaused(L"timer", true);
    if (!ResumeWaiting(kWaitDisasterStart))
        ResumeWaiting(kWaitDisasterStartPauseForClick);
}

void PlayResort::OnDisasterEnded()
{
    ResumeWaiting(kWaitDisasterEnd);
}

void PlayResort::OnDisasterClicked()
{
    if (waitMode != kWaitDisasterClick)
        return;
    // Clearing pauseForClick lets the next wait-for-disaster-click put the disaster into tutorial
    // mode again.
    pauseForClick = false;
    ResumeWaiting(kWaitDisasterClick);
}

void PlayResort::OnCustomersScared()
{
    // The click block lifts only when the scare was the awaited effect.
    if (waitMode == kWaitDisasterScared)
        disableClick = false;
    ResumeWaiting(kWaitDisasterScared);
}

void PlayResort::OnCustomersParalyzed()
{
    if (waitMode == kWaitDisasterParalyze)
        disableClick = false;
    ResumeWaiting(kWaitDisasterParalyze);
}

void PlayResort::OnCustomersKilled()
{
    if (waitMode == kWaitDisasterKilled)
        disableClick = false;
    ResumeWaiting(kWaitDisasterKilled);
}

void PlayResort::OnBlackout()
{
    if (waitMode == kWaitDisasterBlackout)
        disableClick = false;
    ResumeWaiting(kWaitDisasterBlackout);
}

void PlayResort::OnOffloadingLoaded(const std::wstring& stationType)
{
    // Loading resumes only its own wait, after limiting drops to the customer spots of the loaded
    // station type.
    if (waitMode != kWaitOffloadingLoad)
        return;
    WaitAtStationsOfType(stationType);
    ResumeWaiting(kWaitOffloadingLoad);
}

void PlayResort::OnOffloadingUnloaded(const std::wstring& stationType)
{
    if (waitMode != kWaitOffloadingUnload)
        return;
    WaitAtStationsOfType(stationType);
    ResumeWaiting(kWaitOffloadingUnload);
}
