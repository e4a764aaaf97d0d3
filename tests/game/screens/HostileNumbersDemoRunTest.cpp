// Hostile numbers in the game data, played in the real game application on the demo content: each
// resort's data file is read with every number attribute it holds (positions, sizes, depths, money,
// tips, times, speeds, frames, the counts, and the numbers of station metadata and disasters) set
// to one hostile text at a time (0, negative, INT_MAX, 20 digits, 1e308, nan, text, empty), and the
// first level of that resort is played with it. Every value outside its attribute's bound is logged
// with file, line and element and the value read is inside it; the level runs its ticks with its
// cash never below 0 (the run is under ASan and UBSan, whose first report ends it), and its money
// sums stop at the top of int instead of wrapping.
#include "tests/game/screens/HostileCasePlayer.h"

#include "framework/core/StringHelpers.h"
#include "game/data/AttributeValues.h"
#include "game/data/DataCounts.h"
#include "game/data/DataNumbers.h"
#include "game/data/GameData.h"
#include "game/resort/level/Hud.h"
#include "game/resort/level/PlayResort.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const std::vector<std::string> kHostileValues{"0",     "-7",  "2147483647", "99999999999999999999",
                                              "1e308", "nan", "many",       ""};
const std::vector<std::string> kResorts{"summers", "winter"};
// The attributes held by DataCounts.h rather than by DataNumbers.h.
const std::set<std::string> kCountAttributes{"patience-start",   "patience-max",        "patience-time",
                                             "number-of-hearts", "max-guests",          "queue-limit",
                                             "heart-increase",   "blue-heart-increase", "customer-position"};
// The attributes read as real numbers; the others read as integers.
const std::set<std::string> kRealAttributes{"speed", "speed-increase", "value-increase", "tip"};
constexpr int kTicksPerCase = 120;

using ElementAttribute = std::pair<std::string, std::string>;

fs::path DemoFile(const std::string& resort)
{
    return fs::path(SUNNY_SOURCE_DIR) / "content/properties" / ("resort_" + resort + ".xml");
}

std::string WithoutComments(std::string text)
{
    for (std::size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
        text.erase(open, text.find("-->", open) + 3 - open);
    return text;
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

bool IsNumberText(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("-.0123456789") == std::string::npos;
}

// Calls `visit(element, attribute, value start, value length)` for every attribute of the demo
// file whose value is written as a decimal number, last first (so the value can be replaced).
template <typename Visit> void ForEachNumberAttribute(const std::string& text, Visit visit)
{
    struct Found
    {
        std::string element, attribute;
        std::size_t start, length;
    };
    std::vector<Found> found;
    for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1))
    {
        std::size_t at = open + 1;
        while (at < text.size() && IsNameChar(text[at]))
            ++at;
        const std::string element = text.substr(open + 1, at - open - 1);
        if (element.empty())
            continue; // the XML declaration, an end tag
        const std::size_t close = text.find('>', at);
        while (at < close)
        {
            const std::size_t equals = text.find("=\"", at);
            if (equals == std::string::npos || equals > close)
                break;
            std::size_t nameStart = equals;
            while (nameStart > at && IsNameChar(text[nameStart - 1]))
                --nameStart;
            const std::size_t valueStart = equals + 2;
            const std::size_t valueEnd = text.find('"', valueStart);
            const std::string value = text.substr(valueStart, valueEnd - valueStart);
            if (IsNumberText(value))
                found.push_back(
                    {element, text.substr(nameStart, equals - nameStart), valueStart, value.size()});
            at = valueEnd + 1;
        }
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        visit(it->element, it->attribute, it->start, it->length);
}

// Every element and attribute pair of the demo file whose value is a number.
std::set<ElementAttribute> NumberAttributes(const std::string& resort)
{
    std::set<ElementAttribute> found;
    ForEachNumberAttribute(
        WithoutComments(sunny::test::ReadWholeFile(DemoFile(resort))),
        [&](const std::string& element, const std::string& attribute, std::size_t, std::size_t) {
            found.insert({element, attribute});
        });
    return found;
}

// The demo file with every number attribute set to `value`.
std::string HostileResort(const std::string& resort, const std::string& value)
{
    std::string text = WithoutComments(sunny::test::ReadWholeFile(DemoFile(resort)));
    ForEachNumberAttribute(text, [&](const std::string&, const std::string&, std::size_t start,
                                     std::size_t length) { text.replace(start, length, value); });
    return text;
}

double ReadAs(const std::string& attribute, const std::string& value)
{
    const std::wstring text = StringToWString(value);
    return kRealAttributes.count(attribute) ? ParseRealText(text) : ParseIntText(text);
}

struct CaseResult
{
    std::string resort;
    std::string value;
    std::wstring log;
    std::vector<std::wstring> errors;
    ResortDef def;
    int ticksPlayed = 0;
    int lowestCash = 0;
    int cashAfterTwoTops = 0;
    int tipsAfterTwoTops = 0;
    int hudSumAfterTwoTops = 0;
};

class HostileNumbersPlayer : public HostileCasePlayer
{
  public:
    HostileNumbersPlayer()
        : HostileCasePlayer("hostile-numbers", kResorts.size() * kHostileValues.size(), kTicksPerCase)
    {
    }

    std::vector<CaseResult> results;

  private:
    void StartCase(std::size_t index) override
    {
        CaseResult result;
        result.resort = kResorts[index / kHostileValues.size()];
        result.value = kHostileValues[index % kHostileValues.size()];
        const std::string& resort = result.resort;
        ReadCaseFile("hostile-" + resort + ".xml", HostileResort(resort, result.value), result.log,
                     result.errors);
        const ResortDef* def = FindResortDef(StringToWString(resort));
        if (def != nullptr)
            result.def = *def;
        results.push_back(result);
        if (def == nullptr || def->levels.empty())
            return;
        // A player of this reading's resort; the players of earlier cases stay until the game ends.
        Profile& player = players.emplace_back();
        player.name = L"Hedda";
        StartProfileResort(player, StringToWString(resort));
        player.currentResort = player.maxResort = StringToWString(resort);
        player.currentLevel = player.maxLevel = 0;
        level = OpenLevel(player);
    }

    void PlayTick() override
    {
        CaseResult& result = results.back();
        result.ticksPlayed = tick;
        result.lowestCash = std::min(result.lowestCash, level->cash);
    }

    void EndCase() override
    {
        CaseResult& result = results.back();
        // The most a level's sums can hold: two payments of it stop there.
        for (int i = 0; i < 2; ++i)
        {
            level->ShowCashBubble(INT_MAX, 0, 0, 0);
            level->ShowTipBubble(INT_MAX, 0, 0, 0);
        }
        result.cashAfterTwoTops = level->cash;
        result.tipsAfterTwoTops = level->tips;
        if (level->hud != nullptr)
        {
            level->hud->Update();
            result.hudSumAfterTwoTops = level->hud->GetSum();
        }
    }

    std::list<Profile> players;
};

// Whether a log line of the case's file names the element and holds `text` ("> NAME=\"VALUE").
bool Logged(const CaseResult& result, const std::wstring& element, const std::wstring& text)
{
    const std::wstring place = L"properties/hostile-" + StringToWString(result.resort) + L".xml line ";
    std::size_t begin = 0;
    for (std::size_t end = result.log.find(L'\n'); end != std::wstring::npos;
         begin = end + 1, end = result.log.find(L'\n', begin))
    {
        const std::wstring line = result.log.substr(begin, end - begin);
        if (line.rfind(place, 0) == 0 && line.find(L": <" + element + text) != std::wstring::npos)
            return true;
    }
    return false;
}

void ExpectWithin(double value, NumberBound bound, const std::string& what)
{
    EXPECT_GE(value, bound.minimum) << what;
    EXPECT_LE(value, bound.maximum) << what;
}

// Every bounded attribute of the element (and of the elements inside it) reads inside its bound.
void ExpectMetadataWithin(const ConditionalElement& element)
{
    for (const auto& [name, text] : element.attributes)
        if (const NumberBound* bound = FindNumberBound(element.word, name))
            ExpectWithin(ParseRealText(text), *bound, WStringToString(element.word + L" " + name));
    for (const ConditionalElement& child : element.children)
        ExpectMetadataWithin(child);
}

void ExpectResortWithin(const ResortDef& def)
{
    using namespace NumberBounds;
    for (const PersonDef* person : {&def.merchant, &def.vendor})
    {
        ExpectWithin(person->speed, kSpeed, "speed");
        for (const int position :
             {person->x, person->y, person->storeX, person->storeY, person->moneyX, person->moneyY})
            ExpectWithin(position, kPosition, "person position");
        for (const auto& [type, upgrades] : person->upgrades)
            for (const PersonUpgradeDef& upgrade : upgrades)
            {
                ExpectWithin(upgrade.money, kMoney, "upgrade-person money");
                ExpectWithin(upgrade.speedIncrease, kSpeedIncrease, "speed-increase");
                ExpectWithin(upgrade.valueIncrease, kValueIncrease, "value-increase");
            }
    }
    for (const auto& [name, customer] : def.customers)
        ExpectWithin(customer.tip, kTip, "tip");
    for (const LevelDef& level : def.levels)
    {
        ExpectWithin(level.goal, kMoney, "goal");
        ExpectWithin(level.expert, kMoney, "expert");
        ExpectWithin(level.length, kTicks, "length");
        for (const SpawnEntry& spawn : level.spawns)
        {
            ExpectWithin(spawn.time, kTicks, "time");
            for (const auto& [name, text] : spawn.disasterAttributes)
                if (const NumberBound* bound = FindNumberBound(L"disaster", name))
                    ExpectWithin(ParseRealText(text), *bound, "disaster " + WStringToString(name));
        }
    }
    for (const StationDef& station : def.stations)
    {
        for (const auto& [name, spot] : station.spots)
        {
            for (const int position :
                 {spot.x, spot.y, spot.walkToX, spot.walkToY, spot.cX, spot.cY, spot.bubbleX, spot.bubbleY,
                  spot.heartX, spot.heartY, spot.moneyX, spot.moneyY})
                ExpectWithin(position, kPosition, "spot position");
            ExpectWithin(spot.cWidth, kSize, "c-width");
            ExpectWithin(spot.cHeight, kSize, "c-height");
            ExpectWithin(spot.depth, kDepth, "depth");
            ExpectWithin(spot.clickOrderDepth, kDepth, "click-order-depth");
            for (const ServiceEffectSpot& effect : spot.serviceEffectSpots)
            {
                ExpectWithin(effect.x, kPosition, "service-effect-spot x");
                ExpectWithin(effect.y, kPosition, "service-effect-spot y");
            }
        }
        for (const StationUpgradeDef& upgrade : station.upgrades)
        {
            for (const int money : {upgrade.money, upgrade.value, upgrade.moneyResident, upgrade.moneyTrash,
                                    upgrade.serviceMoney})
                ExpectWithin(money, kMoney, "upgrade money");
            for (const int position : {upgrade.x, upgrade.y, upgrade.moneyX, upgrade.moneyY})
                ExpectWithin(position, kPosition, "upgrade position");
            ExpectWithin(upgrade.customerTime, kTicks, "customer-time");
            ExpectWithin(upgrade.animationTime, kTicksOrAnimation, "animation-time");
            ExpectWithin(upgrade.particleTime, kTicks, "particle-time");
            for (const BuyPopInfo& pop : upgrade.buyPopInformation)
                ExpectWithin(pop.frame, kIndex, "frame");
            for (const ConditionalElement& metadata : upgrade.metadata)
                ExpectMetadataWithin(metadata);
        }
    }
}
} // namespace

TEST(HostileNumbersDemoRun, EveryNumberAttributeOfTheDemoResortsHasABound)
{
    for (const std::string& resort : kResorts)
        for (const auto& [element, attribute] : NumberAttributes(resort))
            EXPECT_TRUE(kCountAttributes.count(attribute) != 0 ||
                        FindNumberBound(StringToWString(element), StringToWString(attribute)) != nullptr)
                << resort << ": <" << element << "> " << attribute;
}

TEST(HostileNumbersDemoRun, EveryNumberIsHeldToItsBoundLoggedAndTheLevelPlays)
{
    HostileNumbersPlayer app;
    app.RunOnDemo();
    ASSERT_EQ(app.results.size(), kResorts.size() * kHostileValues.size());
    for (const CaseResult& result : app.results)
    {
        SCOPED_TRACE(result.resort + " with \"" + result.value + "\"");
        ASSERT_FALSE(result.def.levels.empty());
        ExpectResortWithin(result.def);

        // A value outside an attribute's bound is logged with the file, a line and the element.
        for (const auto& [element, attribute] : NumberAttributes(result.resort))
        {
            const NumberBound* bound = FindNumberBound(StringToWString(element), StringToWString(attribute));
            if (bound == nullptr)
                continue;
            const double read = ReadAs(attribute, result.value);
            const bool outside = read < bound->minimum || read > bound->maximum;
            const std::wstring line =
                L"> " + StringToWString(attribute) + L"=\"" + StringToWString(result.value.substr(0, 40));
            EXPECT_EQ(Logged(result, StringToWString(element), line), outside)
                << "<" << element << "> " << attribute;
        }
        EXPECT_TRUE(result.errors.empty()) << WStringToString(result.errors.front());

        // The level ran its ticks, its cash never below 0, and its sums stop at the top of int.
        EXPECT_EQ(result.ticksPlayed, kTicksPerCase);
        EXPECT_EQ(result.lowestCash, 0);
        EXPECT_EQ(result.cashAfterTwoTops, INT_MAX);
        EXPECT_EQ(result.tipsAfterTwoTops, INT_MAX);
        EXPECT_EQ(result.hudSumAfterTwoTops, INT_MAX);
    }
}
