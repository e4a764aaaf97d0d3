/*
 * Holds the shop screen's resort. Its constructor registers it as the current shop and adds a
 * frozen level clock and the resort's ground. When first added to a manager it builds the stations
 * with their offers, the heroine's and vendor's offers and pictures, the tutorial and the HUD.
 * Items sit in items and, for persons, also in merchantItems or vendorItems, and purchases rebuild
 * them through CreateShopStation and CreatePersonItems. The tutorial script runs on the shop
 * itself: its custom words switch clicks on and off, and they stop it until ItemClicked,
 * ItemBought or IntroEnded resumes it.
 */
#include "game/screens/ShopResort.h"

#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/data/ShopPurchases.h"
#include "game/resort/stations/Station.h"
#include "game/screens/ShopHud.h"
#include "game/screens/ShopItem.h"
#include "game/screens/ShoppingMenu.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

namespace
{
// Set by the constructor; the destructor and removal from the manager clear it only while it still
// points at that shop.
ShopResort* gShop = nullptr;

// The abilities each person offers, in the order the shop lays them out, with the names of the
// integer constants that place them beside the person's picture.
struct AbilityPlace
{
    const wchar_t* ability;
    const wchar_t* offsetName; // takes the upgrade's level number, 1 up
};
constexpr AbilityPlace kHeroineAbilities[] = {{L"service", L"vessa_service_level_%d"},
                                              {L"speed", L"vessa_speed_level_%d"},
                                              {L"blueheart", L"vessa_blueheart_level_%d"}};
constexpr AbilityPlace kVendorAbilities[] = {{L"service", L"mavo_service_level_%d"},
                                             {L"blueheart", L"mavo_blueheart_level_%d"}};

// Removal of one item from a list of items, kept in order.
template <class T> void Erase(std::vector<T*>& list, const void* item)
{
    // Removes every occurrence; an item not in the list leaves it unchanged.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

ShopResort* GetCurrentShop()
{
    return gShop;
}

ShopResort::ShopResort(ShoppingMenu* menu) : owner(menu)
{
    gShop = this;
    // The level's clock, shown standing still: it is never updated.
    auto* clock = new AnimationWidget(resortName + L"_timer", 0, 0, false);
    clock->zOrder = -1;
    clock->SetVariableInt(L"level-number", levelIndex);
    clock->SetVariable(L"level-time", L"10000");
    clock->removeFlags = WIDGETFLAGS_UPDATE;
    AddWidget(clock);
    auto* ground = new AnimationWidget(resortName, 0, 0, false);
    ground->SetVariableInt(L"level-number", levelIndex);
    ground->SetVariable(L"shopping", L"1");
    AddWidget(ground);
    // Called here so clicks are held from the start when the notice is already open.
    HoldClicksWhileNoticeOpen();
}

ShopResort::~ShopResort()
{
    if (gShop == this)
        gShop = nullptr;
}

bool ShopResort::NoticeOpen() const
{
    return owner != nullptr && owner->noticeOpen;
}

bool ShopResort::HoldClicksWhileNoticeOpen()
{
    // While the expansion is unlocked and presented, the shop and its items take no clicks: an
    // offer opened now would open under the notice.
    const bool open = NoticeOpen();
    if (open)
        removeFlags |= WIDGETFLAGS_MOUSE;
    else
        removeFlags &= ~WIDGETFLAGS_MOUSE;
    return open;
}

void ShopResort::AddedToManager(WidgetManager* m)
{
    Resort::AddedToManager(m);
    Profile* profile = GetCurrentProfile();
    // The built flag keeps a second addition from building twice; without a profile or resort
    // definition nothing is built, and a later addition tries again.
    if (built || profile == nullptr || resortDef == nullptr)
        return;
    built = true;
    // Must come before the stations, since CreateShopStation returns at once without progress.
    progress = &SetCurrentResort(*profile, resortName);
    for (const StationDef& def : resortDef->stations)
        CreateShopStation(def);
    CreatePersonItems(true);
    CreatePersonItems(false);
    vendorPicture = MakePicture(resortDef->vendor, 125);
    heroinePicture = MakePicture(resortDef->merchant, 118);
    AddWidget(vendorPicture);
    AddWidget(heroinePicture);

    // The name counts levels from 1: at level index 0 of a resort named "x" it is
    // "shop_tutorial_x1".
    const std::wstring tutorial = FormatWideString(L"shop_tutorial_%s%d", resortName.c_str(), levelIndex + 1);
    if (HasAnimation(tutorial) && profile->tutorials.count(tutorial) == 0)
    {
        tutorialName = tutorial;
        tutorialRunning = true;
        if (NoticeOpen())
            pendingTutorial = tutorial;
        else
            StartTutorial();
    }
    // Made after the tutorial state is known, so "done" shows at once only when no tutorial holds
    // it and no notice is open.
    hud = new ShopHud(MayLeave() && !NoticeOpen());
    AddWidget(hud);
}

void ShopResort::RemovedFromManager(WidgetManager* m)
{
    if (gShop == this)
        gShop = nullptr;
    Resort::RemovedFromManager(m);
}

AnimationWidget* ShopResort::MakePicture(const PersonDef& person, int depthOffset)
{
    auto* picture =
        new AnimationWidget(person.storeAnimation, person.storeX + GetIntegerConstant(L"image-x-offset"),
                            person.storeY + GetIntegerConstant(L"image-y-offset"), false);
    picture->zOrder = person.storeY + depthOffset;
    return picture;
}

void ShopResort::CreateShopStation(const StationDef& def)
{
    if (progress == nullptr)
        return;
    Profile* profile = GetCurrentProfile();
    // The heart cloud's level is shared by every resort: the larger one holds in both.
    if (profile == nullptr || SyncedStationLevel(*profile, *progress, def) < 0)
        return;
    // The station is shown even when Make returns no item, for example at its last level.
    Station* station = CreateStation(def);
    stations.push_back(station);
    AddWidget(station);
    if (ShopStation* item = ShopStation::Make(*this, station, def))
    {
        items.push_back(item);
        AddWidget(item);
    }
}

void ShopResort::RemoveStation(Station* station)
{
    Erase(stations, station);
    if (station != nullptr)
        station->RemoveSelf();
}

void ShopResort::CreatePersonItems(bool merchant)
{
    Profile* profile = GetCurrentProfile();
    if (profile == nullptr || resortDef == nullptr)
        return;
    std::vector<ShopPerson*>& list = merchant ? merchantItems : vendorItems;
    // The person's old offers leave both lists and the screen before new ones are made, so a
    // rebuild leaves no duplicates.
    for (ShopPerson* item : list)
    {
        Erase(items, item);
        item->RemoveSelf();
    }
    list.clear();
    const PersonDef& person = merchant ? resortDef->merchant : resortDef->vendor;
    const auto abilities =
        merchant ? std::vector<AbilityPlace>(std::begin(kHeroineAbilities), std::end(kHeroineAbilities))
                 : std::vector<AbilityPlace>(std::begin(kVendorAbilities), std::end(kVendorAbilities));
    for (const AbilityPlace& place : abilities)
    {
        const PersonUpgradeDef* offer = PersonOffer(*profile, person, merchant, place.ability);
        if (offer == nullptr)
            continue;
        const int level = *PersonAbilityLevel(*profile, merchant, place.ability);
        // Example: a heroine speed ability at level 1 reads the constants
        // "vessa_speed_level_2_x_offset" and "vessa_speed_level_2_y_offset".
        const std::wstring offset = FormatWideString(place.offsetName, level + 1);
        auto* item = new ShopPerson(*this, person, merchant, place.ability, *offer, level,
                                    GetIntegerConstant(offset + L"_x_offset"),
                                    GetIntegerConstant(offset + L"_y_offset"));
        list.push_back(item);
        items.push_back(item);
        AddWidget(item);
    }
}

void ShopResort::ForgetItem(ShopItem* item)
{
    Erase(items, item);
    Erase(merchantItems, item);
    Erase(vendorItems, item);
}

ShopItem* ShopResort::FindItem(const std::wstring& name) const
{
    for (ShopItem* item : items)
        if (item->GetOfferName() == name)
            return item;
    return nullptr;
}

void ShopResort::SetItemsEnabled(bool enabled)
{
    for (ShopItem* item : items)
        item->removeFlags = enabled ? 0u : uint32_t{WIDGETFLAGS_MOUSE};
}

// --- the tutorial ---

void ShopResort::StartTutorial()
{
    // Clearing the pending name first keeps Update from starting the tutorial again.
    pendingTutorial.clear();
    Attach(this);
    StartAnimation(tutorialName);
}

void ShopResort::CompleteTutorial()
{
    tutorialComplete = true;
    if (hud != nullptr)
        hud->ShowDone();
}

void ShopResort::Update()
{
    Resort::Update();
    // Nothing else runs while the notice is open. Once it closes, a deferred tutorial starts; with
    // no tutorial running, the HUD shows "done", which ShowDone does only once.
    if (HoldClicksWhileNoticeOpen())
        return;
    if (!pendingTutorial.empty() && tutorialRunning)
        StartTutorial();
    else if (!tutorialRunning && hud != nullptr)
        hud->ShowDone();
}

void ShopResort::AnimationMessage(int widgetId, const std::wstring& message)
{
    // Only the message from the shop's own widget completes the tutorial.
    if (widgetId == id && message == L"tutorial-complete")
        CompleteTutorial();
    else
        Resort::AnimationMessage(widgetId, message);
}

void ShopResort::ScriptEnded()
{
    // A tutorial whose script ends without saying so is complete all the same: the player is never
    // kept in the shop.
    if (tutorialRunning && !tutorialComplete)
        CompleteTutorial();
    Resort::ScriptEnded();
}

void ShopResort::ItemClicked(const ShopItem& item)
{
    // Resumes only when the tutorial waits for a click on the item of that offer name.
    if (waitMode == kWaitClickItem && item.GetOfferName() == waitedItem)
        RunScript(true);
}

void ShopResort::ItemBought(const ShopItem& item)
{
    if (waitMode == kWaitUpgradeItem && item.GetOfferName() == waitedItem)
        RunScript(true);
}

void ShopResort::IntroEnded()
{
    if (waitMode == kWaitIntro)
        RunScript(true);
}

Animator::Outcome ShopResort::HandleCustomCommand(const ConditionalElement& command)
{
    const std::wstring& word = command.word;
    if (word == L"disable-items" || word == L"enable-items")
        SetItemsEnabled(word == L"enable-items");
    else if (word == L"enable" || word == L"disable")
    {
        const bool enable = word == L"enable";
        // A feature attribute pauses or resumes that resort feature; failing that, an item
        // attribute switches that one item, and an unknown name is ignored.
        if (HasAttribute(L"feature"))
            SetPaused(GetAttribute(L"feature"), !enable);
        else if (HasAttribute(L"item"))
        {
            if (ShopItem* item = FindItem(GetAttribute(L"item")))
                item->removeFlags = enable ? 0u : uint32_t{WIDGETFLAGS_MOUSE};
        }
    }
    else if (word == L"enable-all")
    {
        SetItemsEnabled(true);
        for (const std::wstring& name : PausedNames())
            SetPaused(name, false);
    }
    else if (word == L"wait-for-click-item" || word == L"wait-for-upgrade-item")
    {
        waitedItem = GetAttribute(L"name");
        waitMode = word == L"wait-for-click-item" ? kWaitClickItem : kWaitUpgradeItem;
        // The script stops here until ItemClicked or ItemBought sees the named item.
        return Outcome::Stop;
    }
    else if (word == L"wait-for-intro")
    {
        // With no owner screen or no intro running there is nothing to wait for.
        if (owner == nullptr || !owner->introRunning)
            return Outcome::Next;
        waitMode = kWaitIntro;
        return Outcome::Stop;
    }
    else if (word == L"skip-tutorial-if-bench-is-upgraded")
    {
        const Station* bench = FindStationByName(L"bench_1");
        if (bench == nullptr || bench->GetLevel() <= 0)
            return Outcome::Next;
        // Because tutorialComplete is set first, a ScriptEnded call does not complete the tutorial
        // again; with tutorialRunning cleared, the next Update shows "done".
        tutorialComplete = true;
        FinishScript();
        tutorialRunning = false;
        return Outcome::Stop;
    }
    else
        return Resort::HandleCustomCommand(command);
    return Outcome::Next;
}
