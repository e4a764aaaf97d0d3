#pragma once
// What the shop offers and what buying does to the profile: a price is affordable while the cash
// reaches it; a purchase takes the price at once, raises the level and records a pending
// purchase in the resort's progress, which the next won level makes final and every other way out
// takes back.
#include "game/data/Profile.h"

#include <string>

bool CanAfford(const Profile& profile, int price);

// The heart cloud's level is shared by every resort: the larger of the resort's and the
// profile's becomes both. Other stations read the resort's level; -1 when not built.
int SyncedStationLevel(Profile& profile, ResortProgress& record, const StationDef& station);
// The next level of a built station the shop offers, or null: none when the station is not built,
// has no further level, or is the heart cloud once the farthest resort is "winter".
const StationUpgradeDef* StationOffer(Profile& profile, ResortProgress& record, const StationDef& station);
// Buys the offered next level of a station; false (nothing changes) when there is no offer or the
// cash does not reach its price.
bool BuyStationUpgrade(Profile& profile, ResortProgress& record, const StationDef& station);

// The profile's count of bought upgrades of one ability ("service", "speed", "blueheart") of the
// heroine (merchant) or the vendor; null for an ability the person does not have.
int* PersonAbilityLevel(Profile& profile, bool merchant, const std::wstring& ability);
// Whether every requirement of an upgrade holds; an empty list holds, an unknown name never.
bool DependenciesMet(const Profile& profile, const std::vector<UpgradeDependency>& dependencies);
// The next upgrade of an ability on offer, or null: the entry at the bought count, when it and
// every entry before it have their requirements met.
const PersonUpgradeDef* PersonOffer(Profile& profile, const PersonDef& person, bool merchant,
                                    const std::wstring& ability);
// Buys the offered next upgrade of an ability; false (nothing changes) when there is no offer or
// the cash does not reach its price.
bool BuyPersonUpgrade(Profile& profile, ResortProgress& record, const PersonDef& person, bool merchant,
                      const std::wstring& ability);
