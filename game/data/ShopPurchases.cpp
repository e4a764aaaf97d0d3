/*
 * Decides what the shop offers and applies purchases to a profile. Each Buy function asks the
 * matching Offer function, checks the cash, takes the price, raises the level and appends a
 * PurchaseRecord to the resort's purchases. Station levels live in the resort record. The heart
 * cloud's level is also kept on the profile, and SyncedStationLevel merges the two every time a
 * heart cloud offer is asked. Person abilities are counters on the profile, reached through
 * PersonAbilityLevel.
 */
#include "game/data/ShopPurchases.h"

#include <algorithm>

namespace
{
const wchar_t* const kHeartCloud = L"heartcloud";
}

bool CanAfford(const Profile& profile, int price)
{
    return profile.cash >= price;
}

int SyncedStationLevel(Profile& profile, ResortProgress& record, const StationDef& station)
{
    const auto found = record.stationLevels.find(station.name);
    int level = found == record.stationLevels.end() ? -1 : found->second;
    // Example: the resort holds heart cloud level 1 and the profile holds 2, so both become 2. The
    // resort entry is written even when the resort had none.
    if (station.name == kHeartCloud)
    {
        level = std::max(level, profile.heartCloudLevel);
        record.stationLevels[station.name] = level;
        profile.heartCloudLevel = level;
    }
    return level;
}

const StationUpgradeDef* StationOffer(Profile& profile, ResortProgress& record, const StationDef& station)
{
    const int level = SyncedStationLevel(profile, record, station);
    // An offer is the entry one past the current level. With 3 upgrades, level 1 offers entry 2;
    // level 2 offers nothing; -1 (not built) offers nothing.
    if (level < 0 || static_cast<size_t>(level) + 1 >= station.upgrades.size())
        return nullptr;
    if (station.name == kHeartCloud && !IsMaxResortNotWinter(profile))
        return nullptr;
    return &station.upgrades[static_cast<size_t>(level) + 1];
}

bool BuyStationUpgrade(Profile& profile, ResortProgress& record, const StationDef& station)
{
    const StationUpgradeDef* offer = StationOffer(profile, record, station);
    if (offer == nullptr || !CanAfford(profile, offer->money))
        return false;
    // The map entry already exists here: an offer needs a level of 0 or more, which means either
    // the entry was found or SyncedStationLevel wrote it for the heart cloud.
    const int level = record.stationLevels[station.name] + 1;
    profile.cash -= offer->money;
    SetStationLevel(record, station.name, level);
    if (station.name == kHeartCloud)
        profile.heartCloudLevel = level;
    // The record holds the new level and the price paid.
    record.purchases.push_back(PurchaseRecord{L"", L"station", station.name, level, offer->money});
    return true;
}

int* PersonAbilityLevel(Profile& profile, bool merchant, const std::wstring& ability)
{
    if (ability == L"service")
        return merchant ? &profile.merchantServiceLevel : &profile.vendorServiceLevel;
    if (ability == L"blueheart")
        return merchant ? &profile.merchantItemLevel : &profile.vendorItemLevel;
    // Only the merchant has a speed ability; the vendor's returns null.
    if (ability == L"speed" && merchant)
        return &profile.merchantSpeedLevel;
    return nullptr;
}

bool DependenciesMet(const Profile& profile, const std::vector<UpgradeDependency>& dependencies)
{
    for (const UpgradeDependency& need : dependencies)
    {
        // The levels are only read; the cast lets one lookup serve reading and buying.
        const int* level =
            PersonAbilityLevel(const_cast<Profile&>(profile), need.personIsMerchant, need.type);
        if (level == nullptr || *level < need.level)
            return false;
    }
    return true;
}

const PersonUpgradeDef* PersonOffer(Profile& profile, const PersonDef& person, bool merchant,
                                    const std::wstring& ability)
{
    const int* level = PersonAbilityLevel(profile, merchant, ability);
    const auto list = person.upgrades.find(ability);
    if (level == nullptr || *level < 0 || list == person.upgrades.end())
        return nullptr;
    const auto bought = static_cast<size_t>(*level);
    // Entries 0 through the bought count are walked. An unmet requirement on any of them blocks
    // the offer; a count at or past the list's size ends the loop with no offer.
    for (size_t u = 0; u < list->second.size() && u <= bought; ++u)
    {
        if (!DependenciesMet(profile, list->second[u].dependencies))
            return nullptr;
        if (u == bought)
            return &list->second[u];
    }
    return nullptr;
}

bool BuyPersonUpgrade(Profile& profile, ResortProgress& record, const PersonDef& person, bool merchant,
                      const std::wstring& ability)
{
    const PersonUpgradeDef* offer = PersonOffer(profile, person, merchant, ability);
    if (offer == nullptr || !CanAfford(profile, offer->money))
        return false;
    // The pointer is not null here, because PersonOffer returns an offer only for an ability
    // PersonAbilityLevel knows.
    int& level = *PersonAbilityLevel(profile, merchant, ability);
    profile.cash -= offer->money;
    // Unlike a station record, this one holds the level before the purchase, since the increment
    // comes after.
    record.purchases.push_back(PurchaseRecord{L"", ability, person.name, level, offer->money});
    ++level;
    return true;
}
