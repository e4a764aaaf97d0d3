/*
 * Fills the caller's slots from a stream of element events. Every StartElement and EndElement of
 * the file comes first, then Finish. The reader tracks which profile is open, whether its state
 * element is open and which resort is open, and uses these to decide whether an element is placed
 * or set aside as an anomaly. Finish then checks the selection and mends each slot against the
 * game's resort definitions. Anomalies are counted and the first one's description is kept, so the
 * caller can decide to copy the file aside.
 */
#include "game/data/ProfilesReader.h"

#include "game/data/DataServices.h"
#include "game/data/ProfileManager.h"

#include <algorithm>

ProfilesReader::ProfilesReader(std::vector<Profile>& slots) : mSlots(slots) {}

void ProfilesReader::Anomaly(const std::wstring& what)
{
    // The post-increment makes only the first anomaly's description stick; later anomalies just
    // raise the count.
    if (mAnomalies++ == 0)
        mFirstAnomaly = what;
}

Profile* ProfilesReader::CurrentSlot()
{
    // CurrentSlot returns null outside a profile element or past the last slot, so the children of
    // a ninth profile go nowhere.
    if (!mInProfile || mReaderIndex < 0 || static_cast<size_t>(mReaderIndex) >= mSlots.size())
        return nullptr;
    return &mSlots[static_cast<size_t>(mReaderIndex)];
}

bool ProfilesReader::StartElement(const std::wstring& name, const AttributeMap& attributes)
{
    if (name == L"profiles")
    {
        // A second root is ignored, so the first root's version and selection stand.
        if (mSawRoot)
        {
            Anomaly(L"a second profiles element");
            return true;
        }
        mSawRoot = true;
        mVersion = AttributeInt(attributes, L"version");
        // Returning false stops the read. mSawRoot is already set at this point, so
        // VersionMismatch reports it.
        if (mVersion != 1)
            return false;
        mSelected = AttributeInt(attributes, L"selected");
        // A screen saver takes its selection from the registry when a value is stored there;
        // Finish still checks it against the slots.
        if (DataIsScreenSaver())
            if (const auto chosen = DataRegistryReadInteger(L"ScreenSaverProfile"))
                mSelected = *chosen;
        return true;
    }
    if (name == L"profile")
    {
        // Each profile starts with a clean reader state, so nothing of the previous one leaks in.
        ++mReaderIndex;
        mInState = false;
        mStateSeen = false;
        mResort = nullptr;
        mInProfile = static_cast<size_t>(mReaderIndex) < mSlots.size();
        if (!mInProfile)
        {
            Anomaly(L"more profiles than slots");
            return true;
        }
        // A name longer than the name entry allows is held to that length; the copy of the file
        // kept aside for the mended read has it whole.
        std::wstring playerName = AttributeText(attributes, L"name");
        if (playerName.size() > ProfileManager::kMaxNameLength)
        {
            Anomaly(L"a name longer than " + std::to_wstring(ProfileManager::kMaxNameLength) +
                    L" characters");
            playerName.resize(ProfileManager::kMaxNameLength);
        }
        mSlots[static_cast<size_t>(mReaderIndex)].name = std::move(playerName);
        return true;
    }

    Profile* profile = CurrentSlot();
    if (name == L"state")
    {
        // Only the first state element of a profile is read, so a repeated one cannot overwrite
        // its values.
        if (profile == nullptr || mStateSeen)
        {
            Anomaly(L"a state element out of place");
            return true;
        }
        mInState = true;
        mStateSeen = true;
        ReadState(*profile, attributes);
        return true;
    }

    const bool isStateContent = name == L"tutorial" || name == L"wallpaper" || name == L"resort";
    const bool isResortContent = name == L"level" || name == L"station" || name == L"obscured" ||
                                 name == L"expansion" || name == L"expansion-data";
    // Unknown elements are skipped without counting an anomaly, so they never cause the file to be
    // set aside.
    if (!isStateContent && !isResortContent)
        return true; // unknown elements are none of our business
    if (profile == nullptr || !mInState)
    {
        Anomaly(L"a " + name + L" element out of place");
        return true;
    }

    if (name == L"tutorial")
        profile->tutorials.insert(AttributeText(attributes, L"name"));
    else if (name == L"wallpaper")
        profile->wallpapers.insert(AttributeInt(attributes, L"index"));
    else if (name == L"resort")
    {
        const std::wstring& resortName = AttributeText(attributes, L"name");
        ResortProgress& record = profile->resorts[resortName];
        // A repeated resort name starts its record empty instead of merging. The name is assigned
        // again because the reset clears it.
        record = ResortProgress{};
        record.name = resortName;
        mResort = &record;
    }
    else if (mResort == nullptr)
        Anomaly(L"a " + name + L" element outside a resort");
    else if (name == L"level")
        mResort->levels.push_back(LevelRecord{LevelResultFromNumber(AttributeInt(attributes, L"state")),
                                              AttributeInt(attributes, L"cash")});
    else if (name == L"station")
        mResort->stationLevels[AttributeText(attributes, L"name")] = AttributeInt(attributes, L"level");
    else if (name == L"obscured")
        mResort->obscured.insert(AttributeText(attributes, L"station"));
    else if (name == L"expansion")
    {
        ExpansionRecord expansion;
        expansion.minigame = AttributeText(attributes, L"minigame");
        mResort->expansions.push_back(std::move(expansion));
    }
    else if (name == L"expansion-data")
    {
        // An expansion element's end is not tracked, so expansion-data always joins the resort's
        // latest expansion, even after that expansion has closed.
        if (mResort->expansions.empty())
            Anomaly(L"an expansion-data element outside an expansion");
        else
            mResort->expansions.back().data.push_back(ExpansionData{AttributeText(attributes, L"image"),
                                                                    AttributeText(attributes, L"type"),
                                                                    AttributeText(attributes, L"name")});
    }
    return true;
}

void ProfilesReader::EndElement(const std::wstring& name)
{
    if (name == L"profile")
    {
        // Clearing all three makes any content between two profile elements an anomaly.
        mInProfile = false;
        mInState = false;
        mResort = nullptr;
    }
    else if (name == L"state")
    {
        mInState = false;
        mResort = nullptr;
    }
    else if (name == L"resort")
        mResort = nullptr;
}

void ProfilesReader::ReadState(Profile& profile, const AttributeMap& attributes)
{
    profile.playTime.hours = AttributeInt(attributes, L"hours");
    profile.playTime.minutes = AttributeInt(attributes, L"minutes");
    profile.playTime.ticks = AttributeInt(attributes, L"centiseconds");
    profile.playTime.started = AttributeBool(attributes, L"started");
    // A damaged or edited file may hold any number: the count goes on from a time it can show.
    profile.playTime.HoldToRanges();
    profile.cash = AttributeInt(attributes, L"cash");
    profile.maxLevel = AttributeInt(attributes, L"max-level");
    // The current resort and level start at the farthest ones reached; Finish sets them again
    // after mending.
    profile.currentLevel = profile.maxLevel;
    profile.maxResort = AttributeText(attributes, L"max-resort");
    profile.currentResort = profile.maxResort;
    profile.merchantSpeedLevel = AttributeInt(attributes, L"merchant-speed-level");
    profile.merchantServiceLevel = AttributeInt(attributes, L"merchant-service-level");
    profile.merchantItemLevel = AttributeInt(attributes, L"merchant-item-level");
    profile.heartCloudLevel = AttributeInt(attributes, L"heart-cloud-level");
    profile.vendorServiceLevel = AttributeInt(attributes, L"vender-service-level");
    profile.vendorItemLevel = AttributeInt(attributes, L"vender-item-level");
    profile.newWallpaper = AttributeBool(attributes, L"new-wallpaper");
    profile.expertCompletes = AttributeInt(attributes, L"expert-completes");
}

void ProfilesReader::Finish()
{
    // The selection range is -1 to size - 1. With 8 slots, 8 becomes -1 (none) and counts an
    // anomaly.
    if (mSelected < -1 || mSelected >= static_cast<int>(mSlots.size()))
    {
        Anomaly(L"a selection beyond the slots");
        mSelected = -1;
    }
    if (ResortOrder.empty())
        return; // without game data there is nothing to check against
    for (Profile& profile : mSlots)
    {
        const ResortDef* resort = FindResortDef(profile.maxResort);
        // A slot with an empty name (a free slot) is mended without counting, because it holds no
        // resort.
        if (resort == nullptr)
        {
            // An unknown farthest resort: start over from the first one (its records stay kept).
            if (!profile.name.empty())
                Anomaly(L"an unknown max-resort");
            profile.maxResort = ResortOrder.front();
            resort = FindResortDef(profile.maxResort);
        }
        // The resort can still be null when the first resort in the order has no definition. Then
        // levelCount is 0 and the upper bound is max(0, -1) = 0. Example: with 5 levels, a
        // maxLevel of 7 becomes 4 and -2 becomes 0.
        const int levelCount = resort ? static_cast<int>(resort->levels.size()) : 0;
        const int clamped = std::clamp(profile.maxLevel, 0, std::max(0, levelCount - 1));
        if (clamped != profile.maxLevel)
        {
            Anomaly(L"a max-level beyond the resort's levels");
            profile.maxLevel = clamped;
        }
        profile.currentResort = profile.maxResort;
        profile.currentLevel = profile.maxLevel;

        // The farthest resort holds a level record for every level up to the farthest one.
        ResortProgress& record = GetResortProgress(profile, profile.maxResort);
        // Example: a maxLevel of 3 with only 2 records resizes the list to 4. The two new records
        // are default-constructed LevelRecord values.
        if (record.levels.size() < static_cast<size_t>(profile.maxLevel) + 1)
        {
            if (!profile.name.empty())
                Anomaly(L"missing level records");
            record.levels.resize(static_cast<size_t>(profile.maxLevel) + 1);
        }
    }
}
