/*
 * Runs one level of a resort. On its first addition to the widget manager it builds the clock,
 * background, stations, merchant and HUD, and starts the tutorial. Each Update advances the level
 * clock and brings in due spawn entries. After the time is up, it waits for the guests to leave,
 * plays the end animations, waits for the merchant and vendor to go idle, then judges the level
 * once. A file-scope pointer names the current level; construction sets it, and removal or
 * destruction clears it. Cash and tips change through the bubble methods, and customers removed
 * from the level are counted as served or lost.
 */
#include "game/resort/level/PlayResort.h"

#include "game/data/DataServices.h"
#include "game/data/MoneySum.h"
#include "game/data/MoneyText.h"
#include "game/data/ProfileManager.h"
#include "game/resort/level/Disaster.h"
#include "game/resort/level/Hud.h"
#include "game/resort/level/LevelJudgement.h"
#include "game/resort/level/LevelScreens.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/people/Vendor.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/DynamicWidget.h"
#include "ui/widgets/WidgetHost.h"

#include "framework/app/GameApp.h"

#include <algorithm>

namespace
{
// Null whenever no level is live; GetCurrentPlayResort hands it out.
PlayResort* gPlayResort = nullptr;
}

PlayResort* GetCurrentPlayResort()
{
    return gPlayResort;
}

// The cash bubble offsets are read once from named integer constants.
PlayResort::PlayResort()
    : walkGraph(resortName), cashOffsetX(GetIntegerConstant(L"cash_x_offset")),
      cashOffsetY(GetIntegerConstant(L"cash_y_offset"))
{
    gPlayResort = this;
}

PlayResort::~PlayResort()
{
    // Going through SetCursorWidget lets the application drop the image cursor before the
    // unique_ptr frees it.
    SetCursorWidget(nullptr);
    // A newer level may already have replaced the pointer; only this level's own entry is cleared.
    if (gPlayResort == this)
        gPlayResort = nullptr;
}

const LevelDef* PlayResort::GetLevelDef() const
{
    // A negative index or one past the resort's levels gives null, as does a missing resort.
    if (resortDef == nullptr || levelIndex < 0 ||
        static_cast<std::size_t>(levelIndex) >= resortDef->levels.size())
        return nullptr;
    return &resortDef->levels[static_cast<std::size_t>(levelIndex)];
}

void PlayResort::AddedToManager(WidgetManager* m)
{
    Resort::AddedToManager(m);
    // Being added again later does not rebuild the level.
    if (started)
        return;
    started = true;
    const LevelDef* level = GetLevelDef();
    if (level == nullptr)
        DataLog(L"The level to play is missing from the game data of resort \"" + resortName + L"\".");
    // Without a level record there is no music, clock, HUD or guest limit, but the background,
    // stations and merchant are still built.
    if (level != nullptr)
    {
        PlayMusic();
        clockWidget = new AnimationWidget(resortName + L"_timer", 0, 0, false);
        clockWidget->zOrder = -1;
        clockWidget->SetVariableInt(L"level-number", levelIndex);
        clockWidget->SetVariableInt(L"level-time", level->length);
        AddWidget(clockWidget);
    }
    background = new AnimationWidget(resortName, 0, 0, false);
    background->Attach(this);
    AddWidget(background);

    BuildStations();
    // If several stations have the type "spawn", the last one becomes the entrance; customerSpots
    // collects every station's spots in station order.
    for (Station* station : stations)
    {
        if (station->def.type == L"spawn")
        {
            spawnStation = static_cast<SpawnStation*>(station);
            if (level != nullptr)
                spawnStation->SetMaxGuests(level->maxGuests);
        }
        customerSpots.insert(customerSpots.end(), station->customerSpots.begin(),
                             station->customerSpots.end());
    }
    // The walk graph is prepared only after BuildStations has created every station.
    walkGraph.Prepare();
    if (resortDef != nullptr)
    {
        merchant = new Merchant(resortDef->merchant);
        AddWidget(merchant);
    }
    if (level != nullptr)
    {
        // resortDef is not null here, because GetLevelDef returned a level. The HUD gets pointers
        // to cash and tips, so it reads their live values.
        hud = new Hud(&cash, &tips, level->length, resortDef->index, levelIndex, level->goal, level->expert);
        AddWidget(hud);
    }
    StartTutorial();
}

void PlayResort::PlayMusic()
{
    if (resortDef == nullptr || resortDef->music.empty())
        return;
    // Tracks cycle by level index: with 3 tracks, level index 4 plays track 1.
    const std::wstring& track =
        resortDef->music[static_cast<std::size_t>(levelIndex) % resortDef->music.size()];
    // The resort's tracks are music, looked up in the music table; an unknown one keeps the music.
    const int id = FindNamedMusicId(track);
    if (id <= 0)
    {
        DataLog(L"Unknown resort music \"" + track + L"\".");
        return;
    }
    if (gGameApp != nullptr)
        gGameApp->ChangeMusic(id);
}

void PlayResort::Update()
{
    Resort::Update();
    const LevelDef* level = GetLevelDef();
    // While the "timer" feature is paused, neither the clock nor the spawns advance.
    if (level == nullptr || !IsRunning(L"timer"))
        return;
    ++clock;
    // The end runs in two phases across ticks. First, until no customer is left, StartLevelEnd is
    // held back. Then, after the end animations, FinishLevel waits until the merchant and any
    // vendor are idle.
    if (clock > level->length)
    {
        if (!levelEnded)
        {
            // The day is over: guests that gave up leave on their own, so the day always ends.
            for (Customer* customer : customers)
                customer->LeaveIfGivenUp();
            if (customers.empty())
                StartLevelEnd();
        }
        else if (!finished && (merchant == nullptr || merchant->IsIdle()))
        {
            Vendor* vendor = GetCurrentVendor();
            if (vendor == nullptr || vendor->IsIdle())
                FinishLevel();
        }
        // No spawns happen after the time is up.
        return;
    }
    if (spawnIndex < level->spawns.size())
    {
        ++ticksSinceSpawn;
        // Each entry's time counts ticks since the previous spawn. For entries 60 and 30, the
        // first arrives at tick 60 and the second 30 ticks later.
        if (ticksSinceSpawn >= level->spawns[spawnIndex].time)
            Spawn();
    }
}

void PlayResort::Spawn()
{
    const LevelDef* level = GetLevelDef();
    // Also called by the tutorial's "next-step" command, which brings the next entry in at once,
    // whatever its time.
    if (level == nullptr || spawnIndex >= level->spawns.size())
        return;
    const SpawnEntry& entry = level->spawns[spawnIndex];
    if (entry.isCustomer)
    {
        // An entry with no entrance to use is dropped: the index still moves on, so the level does
        // not stall on it.
        if (spawnStation == nullptr)
            DataLog(L"The level has no entrance: customer \"" + entry.customerName + L"\" is left out.");
        else
        {
            // Returning before the index advances keeps ticksSinceSpawn at or above the entry's
            // time, so the entry is tried again on every tick until the entrance has room.
            if (!spawnStation->CanSpawn())
                return; // stays due; the ticks since the last spawn keep counting
            auto* customer =
                new Customer(GetCustomerDef(*resortDef, entry.customerName), entry.customerName, entry.steps);
            AddCustomer(customer);
            spawnStation->PlaceNewCustomer(customer);
        }
    }
    else
        AddWidget(new Disaster(entry, disableClick));
    ++spawnIndex;
    ticksSinceSpawn = 0;
}

void PlayResort::StartLevelEnd()
{
    levelEnded = true;
    const LevelDef* level = GetLevelDef();
    // The goal is judged on cash plus tips; a missing level record counts as not reached.
    const bool reached = level != nullptr && LevelResultOf(AddMoney(cash, tips), level->goal,
                                                           level->expert) != LevelResult::kNotReached;
    if (merchant != nullptr)
        merchant->PlayLevelEnd(reached);
    if (Vendor* vendor = GetCurrentVendor())
        vendor->PlayLevelEnd(reached);
}

void PlayResort::FinishLevel()
{
    if (finished)
        return;
    // finished is set before the profile check, so a level with no player is still not judged
    // again.
    finished = true;
    Profile* profile = GetCurrentProfile();
    if (profile == nullptr)
    {
        DataLog(L"A level ended without a current player.");
        return;
    }
    const LevelJudgement judgement =
        JudgeLevel(*profile, resortName, levelIndex, AddMoney(cash, tips), tutorialName);
    if (ProfileManager* profiles = GetProfileManager())
        profiles->Save();
    else
        DataLog(L"No profiles to save the level's result in.");
    // Completing the game shows the outro instead of the level summary.
    if (judgement.gameCompleted)
    {
        ShowOutroMenu();
        return;
    }
    LevelOutcome outcome;
    outcome.firstCompletion = judgement.firstCompletion;
    outcome.levelIndex = levelIndex;
    outcome.result = judgement.result;
    outcome.cash = cash;
    outcome.tips = tips;
    outcome.servedCustomers = servedCustomers;
    outcome.lostCustomers = lostCustomers;
    outcome.wallpaperWon = judgement.wallpaperWon;
    ShowLevelCompleteMenu(outcome);
}

void PlayResort::RemovedFromManager(WidgetManager* m)
{
    SetCursorWidget(nullptr);
    if (gPlayResort == this)
        gPlayResort = nullptr;
    Resort::RemovedFromManager(m);
}

void PlayResort::SetPaused(const std::wstring& name, bool pause)
{
    if (name == L"timer")
        for (Widget* clockShown :
             {static_cast<Widget*>(clockWidget), static_cast<Widget*>(hud != nullptr ? hud->timer : nullptr)})
            if (clockShown != nullptr)
                clockShown->removeFlags = pause ? uint32_t{WIDGETFLAGS_UPDATE} : 0u;
    if (name == L"right-click")
        if (Merchant* current = GetCurrentMerchant())
            current->rightClickDisabled = pause;
    // The base class keeps its own record of the name as well, which IsRunning reads.
    Resort::SetPaused(name, pause);
}

void PlayResort::AddCustomer(Customer* customer)
{
    customers.push_back(customer);
    AddWidget(customer);
}

void PlayResort::RemoveWidget(Widget* child)
{
    // Only customers listed by AddCustomer are counted, each once, because it is taken out of the
    // list; other widgets pass straight to the base.
    if (auto* customer = dynamic_cast<Customer*>(child);
        customer != nullptr && std::find(customers.begin(), customers.end(), customer) != customers.end())
    {
        // A guest that leaves with no hearts left counts as lost, otherwise as served.
        if (customer->hearts->HeartCount() == 0)
            ++lostCustomers;
        else
            ++servedCustomers;
        customers.remove(customer);
    }
    Resort::RemoveWidget(child);
}

void PlayResort::AddBubble(int x, int y, const std::wstring& reward, const wchar_t* font, int pauseTime)
{
    auto* bubble = new AnimationWidget(L"scoring_bubble", 0, 0, true);
    bubble->SetVariableInt(L"mx", x);
    bubble->SetVariableInt(L"my", y);
    bubble->SetVariable(L"reward", reward);
    bubble->SetVariableInt(L"pause-time", pauseTime);
    bubble->SetVariable(L"font_type", font);
    // The bubble is attached to the current resort when one exists, then added to this level.
    if (Resort* resort = GetCurrentResort())
        resort->Attach(bubble);
    AddWidget(bubble);
}

void PlayResort::ShowCashBubble(int amount, int x, int y, int pauseTime)
{
    // Cash never goes below 0, but the bubble shows the amount itself: with cash 5 and amount -10,
    // cash becomes 0 and the bubble shows -10.
    cash = std::max(0, AddMoney(cash, amount));
    AddBubble(x + cashOffsetX, y + cashOffsetY, FormatMoneyInteger(amount), L"money", pauseTime);
}

void PlayResort::ShowTipBubble(int amount, int x, int y, int pauseTime)
{
    // Tips are added unclamped, even for amounts below 1, which change the total without a bubble.
    tips = AddMoney(tips, amount);
    if (amount < 1)
        return;
    AddBubble(x, y, L"+" + FormatMoneyInteger(amount), L"tip", pauseTime);
}

bool PlayResort::FindCursorImage(int n, CursorImage* out)
{
    // One picture for each number below the system pointers.
    static const CursorImage kImages[kCursorPointer] = {
        {L"not_applicable", -2, -2},  {L"custom_pointerDown", -2, -2}, {L"custom_pointer_2", -2, -2},
        {L"cloud_blue_big", -2, -2},  {L"cloud_blue_small", -2, -2},   {L"cloud_red_big", -2, -2},
        {L"cloud_red_small", -2, -2}, {L"bigmama_red", -46, -30},      {L"bigmama_blue", -46, -30},
    };
    // The table's indices match the cursor numbers 0-8; kCursorPointer and above have no picture.
    if (n < 0 || n >= kCursorPointer)
        return false;
    *out = kImages[n];
    return true;
}

void PlayResort::SetCursorWidget(PassiveWidget* widget)
{
    // The application lets go of the old picture before it is freed.
    if (gQuibApp != nullptr && (cursorWidget != nullptr || widget != nullptr))
        gQuibApp->SetCursorWidget(widget);
    cursorWidget.reset(widget);
}

void PlayResort::SetCursor(int n)
{
    // The locked check is what lets LockCursor hold a tutorial cursor against the game's own
    // changes.
    if (n == cursor || cursorLocked)
        return;
    cursor = n;
    // The old image cursor always goes first, whichever kind of cursor follows.
    SetCursorWidget(nullptr);
    WidgetHost* host = GetWidgetHost();
    CursorImage picture{};
    if (gQuibApp != nullptr && gQuibApp->mCustomCursors && FindCursorImage(n, &picture))
    {
        // The game's own pointer picture, hung from the pointer by its offset.
        SetCursorWidget(new PassiveWidget(static_cast<float>(picture.offsetX),
                                          static_cast<float>(picture.offsetY), FindNamedImage(picture.image),
                                          false));
    }
    else
    {
        // The system pointer for each number (2 keeps the pointer shown).
        static const int kSystemCursor[12] = {CURSOR_NO,       CURSOR_POINTER,  -1,
                                              CURSOR_DRAGGING, CURSOR_DRAGGING, CURSOR_DRAGGING,
                                              CURSOR_DRAGGING, CURSOR_DRAGGING, CURSOR_DRAGGING,
                                              CURSOR_POINTER,  CURSOR_HAND,     CURSOR_DRAGGING};
        // Numbers outside 0-11 leave the system pointer as it is, though cursor still records
        // them.
        if (n >= 0 && n < 12 && kSystemCursor[n] >= 0 && host != nullptr)
            host->SetCursor(kSystemCursor[n]);
    }
    // Showing the not-applicable cursor counts as the player's invalid action for a tutorial
    // waiting for one.
    if (n == kCursorNotApplicable)
        ResumeWaiting(TutorialWait::kInvalidAction);
}

void PlayResort::SetCursorIfFree(int n)
{
    // A heart cloud in hand or the not-applicable cursor is not replaced.
    if (cursor == kCursorPointer || cursor == kCursorFinger || cursor == kCursorOpenHand ||
        cursor == kCursorPressed)
        SetCursor(n);
}

void PlayResort::LockCursor(int n)
{
    // Unlocking first keeps SetCursor from refusing the change; the lock holds even when n was
    // already shown.
    cursorLocked = false;
    SetCursor(n);
    cursorLocked = true;
}
