// Hostile numbers in the game data, played in the real game application on the demo content:
// the summers resort's data file is read with every counted attribute (hearts, heart places,
// ticks per heart, guests, queued actions, heart-cloud and staff hearts) set to one hostile text
// at a time (0, negative, INT_MAX, 20 digits, text, empty), and its first level is played with it:
// a guest comes in with its row of hearts, is carried to the lemonade stand when it has a heart
// to wait with, and the level runs on. Each clamped value is logged with its file, line and element; nothing
// hangs, wraps or overruns (the run is under ASan and UBSan). The same data file names an include that climbs
// out of properties/: it is refused with an error that names file and line.
#include "tests/game/screens/HostileCasePlayer.h"

#include "framework/core/StringHelpers.h"
#include "game/data/AttributeValues.h"
#include "game/data/DataCounts.h"
#include "game/data/GameData.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/HeartMeter.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const std::vector<std::wstring> kHostileValues{L"0",    L"-7", L"2147483647", L"99999999999999999999",
                                               L"many", L""};

struct CountedAttribute
{
    std::wstring name;
    CountBound bound;
};
// Every counted attribute of the summers file (heart-increase is added beside blue-heart-increase).
const std::vector<CountedAttribute> kCounted{
    {L"patience-start", CountBounds::kHearts},       {L"patience-max", CountBounds::kHeartPlaces},
    {L"patience-time", CountBounds::kTicksPerHeart}, {L"number-of-hearts", CountBounds::kHearts},
    {L"max-guests", CountBounds::kGuests},           {L"queue-limit", CountBounds::kQueuedActions},
    {L"blue-heart-increase", CountBounds::kHearts},  {L"heart-increase", CountBounds::kHearts}};

constexpr char kHostileFile[] = "hostile-summers.xml";
constexpr int kLemonadeX = 300, kLemonadeY = 360;
constexpr int kTicksPerCase = 120;

// Every `from` in `text` becomes `to`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Every value of the attribute `name` (where the name follows whitespace) becomes `value`.
void SetEveryAttribute(std::string& text, const std::string& name, const std::string& value)
{
    const std::string key = name + "=\"";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    {
        if (at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1])) == 0)
            continue;
        const std::size_t start = at + key.size();
        const std::size_t end = text.find('"', start);
        if (end != std::string::npos)
            text.replace(start, end - start, value);
    }
}

// The demo's summers file with every counted attribute set to `value`, the first guest coming in
// at once, and an include that leaves properties/.
std::string HostileSummers(const std::wstring& value)
{
    std::string text =
        sunny::test::ReadWholeFile(fs::path(SUNNY_SOURCE_DIR) / "content/properties/resort_summers.xml");
    ReplaceAll(text, "blue-heart-increase=\"1\"", "blue-heart-increase=\"1\" heart-increase=\"1\"");
    for (const CountedAttribute& counted : kCounted)
        SetEveryAttribute(text, WStringToString(counted.name), WStringToString(value));
    const std::string firstGuest = "<customer name=\"tourist\" time=\"100\"";
    const std::size_t guest = text.find(firstGuest);
    if (guest != std::string::npos)
        text.replace(guest, firstGuest.size(), "<customer name=\"tourist\" time=\"5\"");
    const std::size_t resort = text.find("<resort ");
    return text.insert(resort, "<include file=\"../../../../../../etc/passwd\"/>\n");
}

// The line (counted from 1) of the first place `what` stands in the hostile summers file.
std::wstring HostileLine(const std::string& what)
{
    const std::string text = HostileSummers(L"1");
    const std::size_t at = text.find(what);
    return L"line " +
           std::to_wstring(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + L":";
}

// What one hostile value came to.
struct CaseResult
{
    std::wstring value;
    std::wstring log;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> guestKinds; // read back from the table
    std::vector<CustomerDef> customers;
    LevelDef level;
    PersonDef merchant;
    std::vector<HeartCloudLevelDef> heartClouds;
    int guestsSeen = 0;
    int widestRow = 0; // places of the longest row of hearts seen
    bool carried = false;
    int ticksPlayed = 0;
};

class HostileDataPlayer : public HostileCasePlayer
{
  public:
    HostileDataPlayer() : HostileCasePlayer("hostile-data", kHostileValues.size(), kTicksPerCase) {}

    std::vector<CaseResult> results;

  private:
    void SetUp() override
    {
        HostileCasePlayer::SetUp();
        player.name = L"Hedda";
        player.currentResort = L"summers";
        player.currentLevel = player.maxLevel = 0;
    }

    void StartCase(std::size_t index) override
    {
        CaseResult result;
        result.value = kHostileValues[index];
        ReadCaseFile(kHostileFile, HostileSummers(result.value), result.log, result.errors);
        if (const ResortDef* summers = FindResortDef(L"summers"))
        {
            for (const auto& [name, customer] : summers->customers)
                result.customers.push_back(customer);
            if (!summers->levels.empty())
                result.level = summers->levels.front();
            result.merchant = summers->merchant;
            result.heartClouds = summers->heartCloudLevels;
        }
        results.push_back(result);
        if (FindResortDef(L"summers") == nullptr)
            return;
        level = OpenLevel(player);
    }

    void PlayTick() override
    {
        CaseResult& result = results.back();
        result.ticksPlayed = tick;
        result.guestsSeen = std::max(result.guestsSeen, static_cast<int>(level->customers.size()));
        for (const Customer* guest : level->customers)
        {
            result.widestRow =
                std::max(result.widestRow, guest->hearts->HeartCount() + guest->hearts->PlaceholderCount());
            if (guest->GetSpot() != nullptr && guest->GetSpot()->def.type == L"lemonade")
                result.carried = true;
        }
        if (dragPhase == 1)
            mWidgetManager->MouseDrag(kLemonadeX, kLemonadeY);
        else if (dragPhase == 2)
            mWidgetManager->MouseUp(kLemonadeX, kLemonadeY, 1);
        if (dragPhase > 0)
            dragPhase = (dragPhase + 1) % 3;
        else if (!result.carried && tick % 10 == 0)
            for (Customer* guest : level->customers)
                if (guest->GetStateCode() == StateKind::kIdle && guest->GetSpot() != nullptr &&
                    guest->GetSpot()->def.type == L"spawn")
                {
                    mWidgetManager->MouseDown(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40, 1);
                    dragPhase = 1;
                    break;
                }
    }

    void EndCase() override { dragPhase = 0; }

    Profile player;
    int dragPhase = 0;
};

int CountOf(const std::wstring& text, const std::wstring& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void ExpectWithin(int value, CountBound bound, const std::wstring& what)
{
    EXPECT_GE(value, bound.minimum) << WStringToString(what);
    EXPECT_LE(value, bound.maximum) << WStringToString(what);
}
} // namespace

TEST(HostileGameDataDemoRun, EveryCountedAttributeIsClampedLoggedAndTheLevelPlays)
{
    HostileDataPlayer app;
    app.RunOnDemo();
    ASSERT_EQ(app.results.size(), kHostileValues.size());
    for (const CaseResult& result : app.results)
    {
        SCOPED_TRACE("value \"" + WStringToString(result.value) + "\"");
        ASSERT_EQ(result.customers.size(), 3u);
        for (const CustomerDef& customer : result.customers)
        {
            ExpectWithin(customer.patienceStart, CountBounds::kHearts, L"patience-start");
            ExpectWithin(customer.patienceMax, CountBounds::kHeartPlaces, L"patience-max");
            ExpectWithin(customer.patienceTime, CountBounds::kTicksPerHeart, L"patience-time");
        }
        ExpectWithin(result.level.maxGuests, CountBounds::kGuests, L"max-guests");
        ExpectWithin(result.merchant.queueLimit, CountBounds::kQueuedActions, L"queue-limit");
        for (const HeartCloudLevelDef& cloud : result.heartClouds)
            ExpectWithin(cloud.numberOfHearts, CountBounds::kHearts, L"number-of-hearts");
        for (const auto& [type, upgrades] : result.merchant.upgrades)
            for (const PersonUpgradeDef& upgrade : upgrades)
            {
                ExpectWithin(upgrade.heartIncrease, CountBounds::kHearts, L"heart-increase");
                ExpectWithin(upgrade.blueHeartIncrease, CountBounds::kHearts, L"blue-heart-increase");
            }

        // A value outside an attribute's bound is logged for each element that holds it, with
        // the file, the line and the element.
        const int read = ParseIntText(result.value);
        for (const CountedAttribute& counted : kCounted)
        {
            const bool outside = read < counted.bound.minimum || read > counted.bound.maximum;
            const std::wstring line = L"> " + counted.name + L"=\"" + result.value.substr(0, 40);
            EXPECT_EQ(CountOf(result.log, line) > 0, outside) << WStringToString(counted.name);
        }
        if (read > CountBounds::kHearts.maximum)
        {
            EXPECT_NE(result.log.find(L"properties/hostile-summers.xml " + HostileLine("<customer ") +
                                      L" <customer> patience-max=\""),
                      std::wstring::npos)
                << WStringToString(result.log);
        }

        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_NE(result.errors[0].find(L"properties/hostile-summers.xml " + HostileLine("<include ")),
                  std::wstring::npos)
            << WStringToString(result.errors[0]);
        EXPECT_NE(result.errors[0].find(L"../../../../../../etc/passwd"), std::wstring::npos);

        // The level played with it: a guest came in with a row of hearts no longer than the
        // bound, was carried to the lemonade stand, and the level ran its ticks.
        EXPECT_GE(result.guestsSeen, 1);
        EXPECT_GE(result.widestRow, CountBounds::kHeartPlaces.minimum);
        EXPECT_LE(result.widestRow, CountBounds::kHeartPlaces.maximum);
        // A guest who starts with no heart leaves at once; one with hearts is carried to the stand.
        if (read > 0)
        {
            EXPECT_TRUE(result.carried);
        }
        EXPECT_EQ(result.ticksPlayed, kTicksPerCase);
    }
}
