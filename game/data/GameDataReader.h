#pragma once
// The element rules of game.xml and the data files it includes. Nesting comes from the order of
// the elements (the latest resort, station, spot, upgrade, level, ... is the current one), not
// from the XML tree. An element whose owner has not been read yet (a step before any customer,
// an upgrade before any station, content before any resort) is skipped with a log line; inside
// "metadata" every element is metadata, whatever its name.
#include "game/data/AttributeValues.h"
#include "game/data/DataCounts.h"
#include "game/data/GameData.h"

#include <set>
#include <string>
#include <vector>

class GameDataReader
{
  public:
    explicit GameDataReader(const std::string& gameFile = "game.xml");

    // The data files to read, in order, first the game file; an "include" appends to it (a file
    // already listed is not listed again, so no file is read twice). An included name must stay
    // inside properties/: one that leaves it is refused with an error naming file and line.
    const std::vector<std::string>& Files() const { return mFiles; }
    // Called before the elements of each file.
    void BeginFile(const std::string& file);

    void StartElement(const std::wstring& name, const AttributeMap& attributes, int line);
    void EndElement(const std::wstring& name);

    // Elements skipped because they stood out of order.
    int SkippedElements() const { return mSkipped; }

  private:
    // "properties/FILE line N", for the messages about an element.
    std::wstring Place(int line) const;
    void Skip(const std::wstring& name, int line, const wchar_t* reason);
    // A counted attribute of the element, held to its bound (a clamped value is logged).
    int Count(const AttributeMap& attributes, const std::wstring& element, const std::wstring& name,
              int fallback, CountBound bound, int line) const;
    void ReadPerson(PersonDef& person, const std::wstring& name, const AttributeMap& attributes,
                    int defaultQueueLimit, int line);
    void ReadSpot(const std::wstring& name, const AttributeMap& attributes, int line);
    void ReadUpgradePerson(const std::wstring& name, const AttributeMap& attributes, int line);

    std::vector<std::string> mFiles;
    std::set<std::string> mListed;
    std::string mFile;

    ResortDef* mResort = nullptr;
    StationDef* mStation = nullptr;
    SpotDef* mSpot = nullptr;
    StationUpgradeDef* mUpgrade = nullptr;
    CustomerDef* mCustomer = nullptr;
    LevelDef* mLevel = nullptr;
    SpawnEntry* mSpawn = nullptr;
    PersonDef* mPerson = nullptr;
    std::deque<PersonUpgradeDef>* mUpgradeList = nullptr;
    std::vector<BuyPopInfo>* mBuyPop = nullptr;

    std::vector<std::vector<ConditionalElement>*> mMetadata;
    int mSkipDepth = 0; // inside a skipped metadata element
    int mSkipped = 0;
};
