/*
 * The level's setup and bookkeeping. Construction makes it the current level. The first add to the
 * manager builds the stations, gathers every customer spot, finds the spawn station, prepares the
 * walk graph and creates the merchant. Removing a tracked customer counts it as served or lost.
 * Money and tips go through scoring bubbles, and cursor numbers map to system pointers unless the
 * cursor is locked.
 */
#include "game/resort/PlayResort.h"

#include "game/data/MoneyText.h"
#include "game/resort/Customer.h"
#include "game/resort/Merchant.h"
#include "game/resort/SpawnStation.h"
#include "game/resort/StationSpot.h"
#include "ui/NamedTables.h"
#include "ui/WidgetHost.h"

#include <algorithm>

namespace
{
PlayResort* gPlayResort = nullptr;
}

PlayResort* GetCurrentPlayResort()
{
    return gPlayResort;
}

PlayResort::PlayResort()
    : walkGraph(resortName), cashOffsetX(GetIntegerConstant(L"cash_x_offset")),
      cashOffsetY(GetIntegerConstant(L"cash_y_offset"))
{
    gPlayResort = this;
}

PlayResort::~PlayResort()
{
    if (gPlayResort == this)
        gPlayResort = nullptr;
}

void PlayResort::AddedToManager(WidgetManager* m)
{
    Resort::AddedToManager(m);
    // A level added to a manager again keeps its stations and merchant, because the setup runs
    // only the first time.
    if (started)
        return;
    started = true;
    BuildStations();
    // The level record is used only when the level index lies inside the resort's level list;
    // otherwise the spawn station is not given a guest limit here.
    const LevelDef* level = resortDef != nullptr && levelIndex >= 0 &&
                                    static_cast<std::size_t>(levelIndex) < resortDef->levels.size()
                                ? &resortDef->levels[static_cast<std::size_t>(levelIndex)]
                                : nullptr;
    for (Station* station : stations)
    {
        if (station->def.type == L"spawn")
        {
            // The spawn station is found by its type; if there are several, the last one wins.
            spawnStation = static_cast<SpawnStation*>(station);
            if (level != nullptr)
                spawnStation->SetMaxGuests(level->maxGuests);
        }
        customerSpots.insert(customerSpots.end(), station->customerSpots.begin(), station->customerSpots.end());
    }
    walkGraph.Prepare();
    if (resortDef != nullptr)
    {
        merchant = new Merchant(resortDef->merchant);
        AddWidget(merchant);
    }
}

void PlayResort::RemovedFromManager(WidgetManager* m)
{
    if (gPlayResort == this)
        gPlayResort = nullptr;
    Resort::RemovedFromManager(m);
}

void PlayResort::SetPaused(const std::wstring& name, bool pause)
{
    if (name == L"right-click")
        if (Merchant* current = GetCurrentMerchant())
            current->rightClickDisabled = pause;
    Resort::SetPaused(name, pause);
}

void PlayResort::AddCustomer(Customer* customer)
{
    customers.push_back(customer);
    AddWidget(customer);
}

void PlayResort::RemoveWidget(Widget* child)
{
    // Only customers in the list are counted, so removing the same customer twice, or one never
    // added, changes no count.
    if (auto* customer = dynamic_cast<Customer*>(child);
        customer != nullptr && std::find(customers.begin(), customers.end(), customer) != customers.end())
    {
        // The hearts left at removal decide the count: zero is lost, any other number is served.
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
    if (Resort* resort = GetCurrentResort())
        resort->Attach(bubble);
    AddWidget(bubble);
}

void PlayResort::ShowCashBubble(int amount, int x, int y, int pauseTime)
{
    // Cash is clamped at 0, but the bubble shows the full amount: with 30 cash, an amount of -50
    // leaves 0 and the bubble shows -50.
    cash = std::max(0, cash + amount);
    AddBubble(x + cashOffsetX, y + cashOffsetY, FormatMoneyInteger(amount), L"money", pauseTime);
}

void PlayResort::ShowTipBubble(int amount, int x, int y, int pauseTime)
{
    // Tips add any amount, negative ones included, before the bubble check.
    tips += amount;
    if (amount < 1)
        return;
    AddBubble(x, y, L"+" + FormatMoneyInteger(amount), L"tip", pauseTime);
}

void PlayResort::SetCursor(int n)
{
    // A locked cursor refuses every change; LockCursor unlocks it briefly to set its own number.
    if (n == cursor || cursorLocked)
        return;
    cursor = n;
    // The system pointer for each number (2 keeps the pointer shown).
    static const int kSystemCursor[12] = {CURSOR_NO, CURSOR_POINTER, -1, CURSOR_DRAGGING, CURSOR_DRAGGING,
                                          CURSOR_DRAGGING, CURSOR_DRAGGING, CURSOR_DRAGGING, CURSOR_DRAGGING,
                                          CURSOR_POINTER, CURSOR_HAND, CURSOR_DRAGGING};
    // A number outside 0-11, or one whose entry is below 0, is recorded but leaves the system
    // pointer as it is.
    if (n >= 0 && n < 12 && kSystemCursor[n] >= 0)
        if (WidgetHost* host = GetWidgetHost())
            host->SetCursor(kSystemCursor[n]);
}

void PlayResort::SetCursorIfFree(int n)
{
    if (cursor == kCursorPointer || cursor == kCursorFinger || cursor == kCursorOpenHand || cursor == kCursorPressed)
        SetCursor(n);
}

void PlayResort::LockCursor(int n)
{
    cursorLocked = false;
    SetCursor(n);
    cursorLocked = true;
}
