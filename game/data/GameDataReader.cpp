/*
 * Turns the elements of game.xml and its included files into resort, level, station and person
 * records, one element at a time as the parser reports them. StartElement keeps a set of
 * current-owner pointers (resort, level, station, spot, upgrade, spawn, person, upgrade list,
 * buy-pop list) and attaches each element to the latest owner of its kind; a new resort clears
 * them all. Include elements grow the file list that the caller walks in order, calling BeginFile
 * before each file. Metadata content goes through a stack of target lists that EndElement pops,
 * and a skipped metadata element is swallowed by a depth counter.
 */
#include "game/data/GameDataReader.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/StringHelpers.h"
#include "game/data/DataCounts.h"
#include "game/data/DataNumbers.h"
#include "game/data/DataServices.h"

#include <algorithm>
#include <cctype>

namespace
{
// Data paths use '\' or '/' and any case: one spelling per file.
std::string FileKey(std::string file)
{
    // Each byte is lowercased on its own and every '/' becomes '\', so "Data/Shop.XML" and
    // "data\shop.xml" both give "data\shop.xml"; the cast to unsigned char keeps std::tolower from
    // getting a negative value.
    for (char& c : file)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return file;
}
} // namespace

GameDataReader::GameDataReader(const std::string& gameFile)
{
    // The game file comes first in the list and its key is recorded, so an include that names it
    // again is skipped instead of read twice.
    mFiles.push_back(gameFile);
    mListed.insert(FileKey(gameFile));
}

void GameDataReader::BeginFile(const std::string& file)
{
    // Every Place and Skip message names this file, as given rather than by its key, until the
    // next BeginFile.
    mFile = file;
    // A file that broke off inside metadata leaves nothing open for the next one.
    mMetadata.clear();
    mSkipDepth = 0;
}

std::wstring GameDataReader::Place(int line) const
{
    return L"properties/" + StringToWString(mFile) + L" line " + std::to_wstring(line);
}

int GameDataReader::Count(const AttributeMap& attributes, const std::wstring& element,
                          const std::wstring& name, int fallback, CountBound bound, int line) const
{
    // The element name and the place go along so that any message about the bound can say which
    // element on which line it came from.
    return AttributeCount(attributes, name, fallback, bound, Place(line), element);
}

void GameDataReader::Skip(const std::wstring& name, int line, const wchar_t* reason)
{
    ++mSkipped;
    DataLog(L"properties/" + StringToWString(mFile) + L": '" + name + L"' on line " + std::to_wstring(line) +
            L" skipped: " + reason);
}

void GameDataReader::StartElement(const std::wstring& name, const AttributeMap& given, int line)
{
    // Inside a skipped metadata element each start only deepens the count: nothing is read,
    // attached or counted as skipped. For <metadata><a><b/></a></metadata> with no upgrade, the
    // depth goes 1, 2, 3, 2, 1, 0.
    if (mSkipDepth > 0)
    {
        ++mSkipDepth;
        return;
    }
    // Every bounded number is held here once, for this reader and for whoever reads the element later.
    const AttributeMap attributes = HoldNumbers(name, given, Place(line));
    // The top of the stack is the list the next command goes into; the command is appended there
    // and its own children list is pushed, so anything nested inside it lands as its child until
    // EndElement pops it.
    if (!mMetadata.empty())
    {
        // Inside metadata every element is a script command, whatever its name.
        std::vector<ConditionalElement>& list = *mMetadata.back();
        list.push_back(MakeConditionalElement(name, attributes));
        mMetadata.push_back(&list.back().children);
        return;
    }

    // An include has three outcomes: no file name is logged as skipped, a name that leaves
    // properties/ is reported as an error, and a new name is appended to mFiles for the caller to
    // read after the files already listed.
    if (name == L"include")
    {
        const std::wstring& named = AttributeText(attributes, L"file");
        const std::string file = WStringToString(named);
        if (file.empty())
            Skip(name, line, L"no file named");
        else if (!IsPathInsideFolder(file))
        {
            // Data files come from properties/ only: a name that leaves it is never opened.
            ++mSkipped;
            DataReportError(Place(line) + L": the included file \"" + named +
                            L"\" is refused: an included file must be a name inside properties/.");
        }
        else if (mListed.insert(FileKey(file)).second)
            mFiles.push_back(file);
        else
            Skip(name, line, L"the file is read already");
        return;
    }
    if (name == L"resort")
    {
        const std::wstring& resortName = AttributeText(attributes, L"name");
        ResortDef& resort = ResortTable[resortName];
        resort.name = resortName;
        // The index is the resort's position in ResortOrder when it is read: the third resort
        // element gets 2.
        resort.index = static_cast<int>(ResortOrder.size());
        ResortOrder.push_back(resortName);
        // Everything current belongs to the resort before: nothing of this one attaches to it.
        mResort = &resort;
        mLevel = nullptr;
        mStation = nullptr;
        mSpot = nullptr;
        mUpgrade = nullptr;
        mCustomer = nullptr;
        mSpawn = nullptr;
        mPerson = nullptr;
        mUpgradeList = nullptr;
        mBuyPop = nullptr;
        return;
    }

    // These need a resort; the other element kinds are guarded below by their own owner pointers,
    // which start null and which a resort start sets back to null.
    const bool resortContent = name == L"music" || name == L"merchant" || name == L"vendor" ||
                               name == L"heart-cloud" || name == L"customer" || name == L"level" ||
                               name == L"station";
    if (resortContent && mResort == nullptr)
        return Skip(name, line, L"no resort before it");

    if (name == L"music")
        mResort->music.push_back(AttributeText(attributes, L"name"));
    else if (name == L"merchant")
    {
        // A merchant's queue limit defaults to 6, a vendor's to 4; either one becomes mPerson, the
        // owner of the typed upgrade-person elements that follow.
        ReadPerson(mResort->merchant, name, attributes, 6, line);
        mPerson = &mResort->merchant;
    }
    else if (name == L"vendor")
    {
        ReadPerson(mResort->vendor, name, attributes, 4, line);
        mPerson = &mResort->vendor;
    }
    else if (name == L"heart-cloud")
        mResort->heartCloudLevels.push_back(HeartCloudLevelDef{
            // A heart-cloud level without number-of-hearts counts one heart.
            Count(attributes, name, L"number-of-hearts", 1, CountBounds::kHearts, line),
            AttributeBool(attributes, L"gives-blue-hearts", false), AttributeText(attributes, L"icon")});
    else if (name == L"upgrade-person")
        ReadUpgradePerson(name, attributes, line);
    else if (name == L"upgrade-dependency")
    {
        if (mUpgradeList == nullptr || mUpgradeList->empty())
            return Skip(name, line, L"no upgrade-person before it");
        // The dependency goes to the latest upgrade of the current person upgrade list; its person
        // flag is true only for the exact text "merchant", and any other or missing value gives
        // false.
        mUpgradeList->back().dependencies.push_back(UpgradeDependency{
            AttributeText(attributes, L"type"), AttributeText(attributes, L"person") == L"merchant",
            AttributeInt(attributes, L"level")});
    }
    else if (name == L"customer" && mLevel == nullptr)
    {
        const std::wstring& customerName = AttributeText(attributes, L"name");
        CustomerDef& customer = mResort->customers[customerName];
        customer.name = customerName;
        customer.patienceStart = Count(attributes, name, L"patience-start", 0, CountBounds::kHearts, line);
        customer.patienceMax = Count(attributes, name, L"patience-max", 0, CountBounds::kHeartPlaces, line);
        customer.patienceTime =
            Count(attributes, name, L"patience-time", 0, CountBounds::kTicksPerHeart, line);
        // The default names are chosen by whether the attribute is present, not by its text.
        customer.gainRedHeartAnimation = attributes.count(L"gain-red-heart-animation")
                                             ? AttributeText(attributes, L"gain-red-heart-animation")
                                             : L"red_heart_gain";
        customer.gainBlueHeartAnimation = attributes.count(L"gain-blue-heart-animation")
                                              ? AttributeText(attributes, L"gain-blue-heart-animation")
                                              : L"blue_heart_gain";
        customer.loseAllHeartsAnimation = attributes.count(L"lose-all-hearts-animation")
                                              ? AttributeText(attributes, L"lose-all-hearts-animation")
                                              : L"lose-all-hearts-animation";
        customer.tip = AttributeReal(attributes, L"tip");
        mCustomer = &customer;
    }
    else if (name == L"level")
    {
        LevelDef level;
        // A level without max-guests allows 3 guests.
        level.maxGuests = Count(attributes, name, L"max-guests", 3, CountBounds::kGuests, line);
        level.goal = AttributeInt(attributes, L"goal");
        level.expert = AttributeInt(attributes, L"expert");
        level.length = AttributeInt(attributes, L"length");
        mResort->levels.push_back(std::move(level));
        mLevel = &mResort->levels.back();
        mSpawn = nullptr; // steps belong to this level's customers
    }
    else if (name == L"expansion")
    {
        if (mLevel == nullptr)
            return Skip(name, line, L"no level before it");
        ExpansionRecord expansion;
        expansion.minigame = AttributeText(attributes, L"minigame");
        // Inline expansion data is kept only when image, type and name are all given; otherwise
        // the expansion starts with no data and expansion-data elements fill it.
        if (attributes.count(L"image") && attributes.count(L"type") && attributes.count(L"name"))
            expansion.data.push_back(ExpansionData{AttributeText(attributes, L"image"),
                                                   AttributeText(attributes, L"type"),
                                                   AttributeText(attributes, L"name")});
        mLevel->expansions.push_back(std::move(expansion));
    }
    else if (name == L"expansion-data")
    {
        if (mLevel == nullptr || mLevel->expansions.empty())
            return Skip(name, line, L"no expansion before it");
        // Data goes to the latest expansion of the current level.
        mLevel->expansions.back().data.push_back(ExpansionData{AttributeText(attributes, L"image"),
                                                               AttributeText(attributes, L"type"),
                                                               AttributeText(attributes, L"name")});
    }
    else if (name == L"customer" || name == L"disaster")
    {
        if (mLevel == nullptr)
            return Skip(name, line, L"no level before it");
        SpawnEntry entry;
        entry.time = AttributeInt(attributes, L"time");
        entry.isCustomer = name == L"customer";
        if (entry.isCustomer)
            entry.customerName = AttributeText(attributes, L"name");
        else
        {
            entry.disasterName = AttributeText(attributes, L"name");
            // A disaster keeps its whole attribute map minus name and time.
            entry.disasterAttributes = attributes;
            entry.disasterAttributes.erase(L"name");
            entry.disasterAttributes.erase(L"time");
        }
        mLevel->spawns.push_back(std::move(entry));
        // Only a customer becomes mSpawn, so a step after a disaster still attaches to the
        // customer entry before it.
        if (name == L"customer")
            mSpawn = &mLevel->spawns.back();
    }
    else if (name == L"step")
    {
        if (mSpawn == nullptr)
            return Skip(name, line, L"no level customer before it");
        // A step without type is a station step.
        mSpawn->steps.push_back(
            SpawnStep{AttributeText(attributes, L"name"),
                      attributes.count(L"type") ? AttributeText(attributes, L"type") : L"station"});
    }
    else if (name == L"station")
    {
        StationDef station;
        station.name = AttributeText(attributes, L"name");
        // A station's type defaults to its name, and a spot's type later defaults to this type.
        station.type = attributes.count(L"type") ? AttributeText(attributes, L"type") : station.name;
        station.obscures = AttributeText(attributes, L"obscures");
        station.cover = AttributeText(attributes, L"cover");
        station.startWith = AttributeBool(attributes, L"start-with", true);
        station.disasterProof = AttributeBool(attributes, L"disaster-proof", false);
        mResort->stations.push_back(std::move(station));
        mStation = &mResort->stations.back();
    }
    else if (name == L"spot")
    {
        if (mStation == nullptr)
            return Skip(name, line, L"no station before it");
        // ReadSpot reads mStation->type, so the station check must come first.
        ReadSpot(name, attributes, line);
    }
    else if (name == L"service-effect-spot")
    {
        if (mSpot == nullptr)
            return Skip(name, line, L"no spot before it");
        mSpot->serviceEffectSpots.push_back(ServiceEffectSpot{AttributeInt(attributes, L"x"),
                                                              AttributeInt(attributes, L"y"),
                                                              AttributeText(attributes, L"name")});
    }
    else if (name == L"upgrade")
    {
        if (mStation == nullptr)
            return Skip(name, line, L"no station before it");
        StationUpgradeDef upgrade;
        upgrade.animation = AttributeText(attributes, L"animation");
        upgrade.customerTime = AttributeInt(attributes, L"customer-time");
        upgrade.money = AttributeInt(attributes, L"money");
        upgrade.value = AttributeInt(attributes, L"value");
        upgrade.moneyResident = AttributeInt(attributes, L"money-resident");
        // Without money-trash the trash price equals the upgrade's money.
        upgrade.moneyTrash = AttributeInt(attributes, L"money-trash", upgrade.money);
        upgrade.image = AttributeText(attributes, L"image");
        upgrade.x = AttributeInt(attributes, L"x");
        upgrade.y = AttributeInt(attributes, L"y");
        upgrade.moneyX = AttributeInt(attributes, L"money-x");
        upgrade.moneyY = AttributeInt(attributes, L"money-y");
        mStation->upgrades.push_back(std::move(upgrade));
        mUpgrade = &mStation->upgrades.back();
        // From here buy_pop_information goes to this station upgrade until an upgrade-person takes
        // mBuyPop over; whichever of the two was read last owns it.
        mBuyPop = &mUpgrade->buyPopInformation;
    }
    else if (name == L"buy_pop_information")
    {
        if (mBuyPop == nullptr)
            return Skip(name, line, L"no upgrade before it");
        mBuyPop->push_back(BuyPopInfo{AttributeText(attributes, L"image"),
                                      AttributeText(attributes, L"description"),
                                      AttributeInt(attributes, L"frame")});
    }
    else if (name == L"service" || name == L"upgrade-spot" || name == L"metadata")
    {
        if (mUpgrade == nullptr)
        {
            if (name == L"metadata")
                mSkipDepth = 1; // its whole content goes with it
            return Skip(name, line, L"no upgrade before it");
        }
        if (name == L"service")
        {
            mUpgrade->isStationService = AttributeBool(attributes, L"is_station_service", false);
            mUpgrade->animationTime = AttributeInt(attributes, L"animation-time", -1);
            mUpgrade->particleTime = AttributeInt(attributes, L"particle-time", 200);
            mUpgrade->bubble = AttributeText(attributes, L"bubble");
            mUpgrade->stationAnimation = AttributeText(attributes, L"station-animation");
            mUpgrade->playOnStationAnimation = AttributeText(attributes, L"play-on-station-animation");
            mUpgrade->spotAnimation = AttributeText(attributes, L"spot-animation");
            mUpgrade->activity = AttributeText(attributes, L"activity");
            mUpgrade->merchantAnimation = AttributeText(attributes, L"merchant-animation");
            mUpgrade->serviceMoney = AttributeInt(attributes, L"money");
        }
        else if (name == L"upgrade-spot")
            mUpgrade->upgradeSpots.push_back(AttributeText(attributes, L"name"));
        else
        {
            // The metadata record keeps its whole attribute map; its content lands beside it.
            ConditionalElement record;
            record.word = L"metadata";
            record.attributes = attributes;
            mUpgrade->metadata.push_back(std::move(record));
            // The stack entry pushed here is popped by this element's own end tag, after all its
            // commands.
            mMetadata.push_back(&mUpgrade->metadata);
        }
    }
    // Any other element outside metadata is not game data.
}

// The element name is not checked: closing tags only unwind the skip depth or the metadata stack,
// so closing a station or level leaves it current.
void GameDataReader::EndElement(const std::wstring&)
{
    if (mSkipDepth > 0)
        --mSkipDepth;
    else if (!mMetadata.empty())
        mMetadata.pop_back();
}

void GameDataReader::ReadPerson(PersonDef& person, const std::wstring& name, const AttributeMap& attributes,
                                int defaultQueueLimit, int line)
{
    person.name = AttributeText(attributes, L"name");
    // Without store-animation the name plus "_move_idle" is used, so "cook" gives
    // "cook_move_idle"; the store point defaults to x and y.
    person.storeAnimation = attributes.count(L"store-animation")
                                ? AttributeText(attributes, L"store-animation")
                                : person.name + L"_move_idle";
    person.speed = AttributeFloat(attributes, L"speed");
    person.queueLimit =
        Count(attributes, name, L"queue-limit", defaultQueueLimit, CountBounds::kQueuedActions, line);
    person.x = AttributeInt(attributes, L"x");
    person.y = AttributeInt(attributes, L"y");
    person.storeX = AttributeInt(attributes, L"store-x", person.x);
    person.storeY = AttributeInt(attributes, L"store-y", person.y);
    person.moneyX = AttributeInt(attributes, L"money-x");
    person.moneyY = AttributeInt(attributes, L"money-y");
}

void GameDataReader::ReadUpgradePerson(const std::wstring& name, const AttributeMap& attributes, int line)
{
    PersonUpgradeDef upgrade;
    upgrade.money = AttributeRealAsInt(attributes, L"money");
    upgrade.speedIncrease = AttributeFloat(attributes, L"speed-increase");
    upgrade.valueIncrease = AttributeFloat(attributes, L"value-increase");
    upgrade.blueHeartIncrease =
        Count(attributes, name, L"blue-heart-increase", 0, CountBounds::kHearts, line);
    upgrade.heartIncrease = Count(attributes, name, L"heart-increase", 0, CountBounds::kHearts, line);
    upgrade.description = AttributeText(attributes, L"description");
    upgrade.icon = AttributeText(attributes, L"icon");
    upgrade.iconConformation = AttributeText(attributes, L"icon-conformation");
    // An absent or empty icon-conformation falls back to the icon.
    if (upgrade.iconConformation.empty())
        upgrade.iconConformation = upgrade.icon;

    const std::wstring& type = AttributeText(attributes, L"type");
    // A type starts or continues the list of that type on the current person; an untyped
    // upgrade-person appends to whichever list was chosen last. A skip here drops the upgrade and
    // leaves mBuyPop where it was.
    if (!type.empty())
    {
        if (mPerson == nullptr)
            return Skip(name, line, L"no merchant or vendor before it");
        mUpgradeList = &mPerson->upgrades[type];
    }
    else if (mUpgradeList == nullptr)
        return Skip(name, line, L"no type and no typed upgrade before it");
    mUpgradeList->push_back(std::move(upgrade));
    // Later buy_pop_information elements go to this person upgrade.
    mBuyPop = &mUpgradeList->back().buyPopInformation;
}

void GameDataReader::ReadSpot(const std::wstring& name, const AttributeMap& attributes, int line)
{
    SpotDef spot;
    spot.name = AttributeText(attributes, L"name");
    // Without type the spot takes the station's type, which itself may be the station's name.
    spot.type = attributes.count(L"type") ? AttributeText(attributes, L"type") : mStation->type;
    spot.x = AttributeInt(attributes, L"x");
    spot.y = AttributeInt(attributes, L"y");
    spot.walkToX = AttributeInt(attributes, L"walk-to-x");
    spot.walkToY = AttributeInt(attributes, L"walk-to-y");
    spot.cX = AttributeInt(attributes, L"c-x");
    spot.cY = AttributeInt(attributes, L"c-y");
    spot.cWidth = AttributeInt(attributes, L"c-width");
    spot.cHeight = AttributeInt(attributes, L"c-height");
    spot.clickOrderX = AttributeInt(attributes, L"click-order-x");
    spot.clickOrderY = AttributeInt(attributes, L"click-order-y");
    spot.clickOrderDepth = AttributeInt(attributes, L"click-order-depth", 1000000);
    spot.bubbleX = AttributeInt(attributes, L"bubble-x");
    spot.bubbleY = AttributeInt(attributes, L"bubble-y");
    spot.paralyzeX = AttributeInt(attributes, L"paralyze-x");
    spot.paralyzeY = AttributeInt(attributes, L"paralyze-y");
    spot.heartX = AttributeInt(attributes, L"heart-x");
    spot.heartY = AttributeInt(attributes, L"heart-y");
    // Tip offsets fall back to the data constants tip_x_offset and tip_y_offset only when the
    // attribute is absent.
    spot.tipX =
        attributes.count(L"tip-x") ? AttributeInt(attributes, L"tip-x") : DataIntConstant(L"tip_x_offset");
    spot.tipY =
        attributes.count(L"tip-y") ? AttributeInt(attributes, L"tip-y") : DataIntConstant(L"tip_y_offset");
    // The spot's own money point; the level lifts every money bubble by the cash offset itself.
    spot.moneyX = AttributeInt(attributes, L"money-x");
    spot.moneyY = AttributeInt(attributes, L"money-y");
    // The unnumbered customer-position is always the first place, pushed whether or not the
    // attribute is given.
    spot.customerPositions.push_back(AttributeText(attributes, L"customer-position"));
    spot.queueAnimation = attributes.count(L"queue-animation") ? AttributeText(attributes, L"queue-animation")
                                                               : L"queue_number";
    // Numbered places are read from 1 upward and stop at the first gap: with customer-position1, 2
    // and 4, the 4 is never read.
    for (int i = 1;; ++i)
    {
        const std::wstring key = L"customer-position" + std::to_wstring(i);
        const auto found = attributes.find(key);
        if (found == attributes.end())
            break;
        // With the unnumbered place counted, this keeps the list at the bound: if
        // kQueuePlaces.maximum were 4, places 1 to 3 are taken for four in all, and
        // customer-position4 and any later ones are logged and dropped.
        if (i >= CountBounds::kQueuePlaces.maximum)
        {
            DataLog(Place(line) + L": <" + name + L"> " + key + L" and the places after it are beyond " +
                    std::to_wstring(CountBounds::kQueuePlaces.maximum) + L" queue places; they are dropped.");
            break;
        }
        spot.customerPositions.push_back(found->second);
    }
    spot.depth = AttributeInt(attributes, L"depth");
    spot.flip = AttributeBool(attributes, L"flip");
    spot.attach = AttributeText(attributes, L"attach");
    spot.detach = AttributeText(attributes, L"detach");

    // Spots are keyed by name: a second spot of the same name in one station replaces the first,
    // and mSpot points at the stored entry, not the local copy.
    SpotDef& stored = mStation->spots[spot.name];
    stored = std::move(spot);
    mSpot = &stored;
}
