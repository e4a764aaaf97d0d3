/*
 * Tests ProfileManager, which keeps eight player slots read from profiles.xml in a given folder
 * and writes them back on Save. Each fixture test builds small game data, works in a fresh
 * temporary folder and resets the shared data services afterwards. Files are UTF-16LE with a
 * byte-order mark. The tests check byte-exact round trips and the .bak copy. They check that
 * damaged or other-version files are set aside under new names, that the backup is read when the
 * file cannot be, and that a failed write keeps the old file and sets LastDataError. Global state
 * is checked as well: the current profile, the current resort progress and the installed manager
 * must follow each manager's selection and lifetime.
 */
#include "game/data/ProfileManager.h"
#include "framework/core/StringHelpers.h"
#include "game/data/ProfilesFile.h"
#include "game/data/ShopPurchases.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

namespace
{
namespace fs = std::filesystem;

// Returns the whole file as raw bytes, or an empty string when the file cannot be opened.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged, with no newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything of a profile that the file keeps.
auto StoredFields(const Profile& p)
{
    // std::tie gives a tuple of references, so == compares each stored field in turn.
    // currentResort and currentLevel are left out because after rereading they equal the max
    // fields rather than what was set.
    return std::tie(p.name, p.playTime, p.cash, p.maxResort, p.maxLevel, p.merchantSpeedLevel,
                    p.merchantServiceLevel, p.merchantItemLevel, p.vendorServiceLevel, p.vendorItemLevel,
                    p.heartCloudLevel, p.expertCompletes, p.newWallpaper, p.wallpapers, p.tutorials,
                    p.resorts);
}

class ProfileManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        BuildSmallGameData();
        folder = sunny::test::MakeTempDir("profiles");
        path = folder / "profiles.xml";
    }
    // Resetting the services keeps overrides such as the screen-saver lambdas from leaking into
    // later tests.
    void TearDown() override { ResetDataServices(); }
    // A file as this game writes it, from the profiles given.
    static std::string FileOf(const std::wstring& body) { return EncodeUtf16LE(L"\xFEFF" + body); }
    fs::path folder;
    fs::path path;
};

TEST_F(ProfileManagerTest, ANewInstallationSavesEightFreeSlots)
{
    ProfileManager manager(folder);
    EXPECT_EQ(manager.GetProfiles().size(), 8u);
    // -1 means no slot is selected, and then there is no selected profile.
    EXPECT_EQ(manager.GetSelectedIndex(), -1);
    EXPECT_EQ(manager.GetSelectedProfile(), nullptr);
    ASSERT_TRUE(manager.Save());
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::wstring text;
    // Rebuilds each UTF-16LE unit after the two mark bytes from its low and high byte; the bound i
    // + 1 < size drops a trailing odd byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    size_t count = 0;
    // Each search restarts one character past the last match, so all eight free slots, each
    // written with an empty name, are counted.
    for (size_t at = text.find(L"<profile name=\"\">"); at != std::wstring::npos;
         at = text.find(L"<profile name=\"\">", at + 1))
        ++count;
    EXPECT_EQ(count, 8u);
}

TEST_F(ProfileManagerTest, EightVariedSlotsRoundTripFieldByFieldAndByteByByte)
{
    // The names need escaping or are not ASCII: accents, CJK characters, ampersand, angle
    // brackets, both quote kinds, and doubled and trailing blanks.
    const std::wstring names[8] = {L"\xC9lodie",
                                   L"Stra\xDF"
                                   L"e",
                                   L"\x5C71\x7530\x592A\x90CE",
                                   L"Tom & Jery",
                                   L"<b>a>b</b>",
                                   L"O'Neil",
                                   L"Say \"hi\"",
                                   L"two  blk  "};
    std::vector<Profile> written;
    {
        ProfileManager manager(folder);
        auto& slots = manager.GetProfiles();
        for (int i = 0; i < 8; ++i)
        {
            Profile& p = slots[static_cast<size_t>(i)];
            p.name = names[i];
            // Slot 0 gets -3, so negative cash round-trips as well.
            p.cash = 1000 * i - 3;
            p.playTime = {i % 2 == 0, i, 2 * i, 3 * i};
            p.merchantSpeedLevel = i % 3;
            p.merchantServiceLevel = i % 2;
            p.merchantItemLevel = i % 4;
            p.vendorServiceLevel = 1;
            p.vendorItemLevel = i % 2;
            p.heartCloudLevel = i % 3;
            p.expertCompletes = i;
            p.newWallpaper = i % 3 == 0;
            p.wallpapers = {i, i + 2};
            p.tutorials = {L"drag", L"tip & \"trick\" " + std::to_wstring(i)};
            // Only slots 4 to 7 start the winter resort, so the file holds profiles with one
            // resort and with two.
            if (i >= 4)
            {
                StartProfileResort(p, L"winter");
                p.maxLevel = 1;
                p.resorts.at(L"winter").levels = {{LevelResult::kExpertReached, 300},
                                                  {LevelResult::kNotReached, 0}};
            }
            ResortProgress& beach = GetResortProgress(p, L"beach");
            beach.levels = {{LevelResult::kGoalReached, 100 + i},
                            {LevelResult::kExpertReached, 250},
                            {LevelResult::kNotReached, 0}};
            // i % 3 - 1 gives station levels of -1, 0 and 1 across the slots.
            beach.stationLevels[L"hut"] = i % 3 - 1;
            beach.obscured.insert(L"bar");
            beach.expansions = {ExpansionRecord{
                {{L"hut.png", L"station", L"hut"}, {L"b&r.png", L"station", L"bar"}}, L"catch1"}};
        }
        // currentLevel is set here, yet after rereading it equals maxLevel, so the current
        // position is not kept in the file.
        slots[2].maxLevel = 2;
        slots[2].currentLevel = 2;
        manager.SelectProfile(5);
        ASSERT_TRUE(manager.Save());
        // The copy is taken after Save because Save can change profiles in memory, as the
        // pending-purchase test shows.
        written = manager.GetProfiles();
    }
    const std::string firstBytes = ReadBytes(path);

    ProfileManager reread(folder);
    // An empty set-aside path means the file read cleanly and nothing was moved away.
    EXPECT_TRUE(reread.GetSetAsidePath().empty());
    EXPECT_EQ(reread.GetSelectedIndex(), 5);
    EXPECT_EQ(reread.GetCurrentPlayerName(), names[5]);
    const auto& slots = reread.GetProfiles();
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(StoredFields(slots[i]) == StoredFields(written[i]));
        EXPECT_EQ(slots[i].name, written[i].name);
        EXPECT_EQ(slots[i].currentResort, slots[i].maxResort);
        EXPECT_EQ(slots[i].currentLevel, slots[i].maxLevel);
    }
    ASSERT_TRUE(reread.Save());
    // Saving the reread data gives the same bytes, and the rotated .bak holds the first file,
    // which is identical.
    EXPECT_EQ(ReadBytes(path), firstBytes);
    // += appends to the file name without a separator, giving profiles.xml.bak.
    EXPECT_EQ(ReadBytes(fs::path(path) += ".bak"), firstBytes);
}

// Each manager keeps its own slots, selection and paths: building another one (another folder)
// leaves the first as it was, and a manager that goes away leaves no current profile behind.
TEST_F(ProfileManagerTest, ASecondManagerLeavesTheFirstAsItWas)
{
    ProfileManager first(folder);
    // NameFreeProfile returns the slot it used and selects it, as the selected index of 0 checked
    // later shows.
    ASSERT_EQ(first.NameFreeProfile(L"Ann"), 0);
    first.GetProfiles()[0].cash = 42;
    {
        ProfileManager second(sunny::test::MakeTempDir("profiles-second"));
        ASSERT_EQ(second.NameFreeProfile(L"Bo"), 0);
        second.NameFreeProfile(L"Cy");
        // The global current profile points into the manager that named a player last, here slot 1
        // of the second.
        EXPECT_EQ(GetCurrentProfile(), &second.GetProfiles()[1]);
        EXPECT_NE(second.GetProfilesPath(), first.GetProfilesPath());
    }
    // Destroying the second manager clears the global current profile, even though the first still
    // has slot 0 selected.
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_EQ(first.GetProfiles()[0].name, L"Ann");
    EXPECT_EQ(first.GetProfiles()[0].cash, 42);
    EXPECT_EQ(first.GetProfiles()[1].name, L"");
    EXPECT_EQ(first.GetSelectedIndex(), 0);
    EXPECT_EQ(first.GetCurrentPlayerName(), L"Ann");
    EXPECT_EQ(first.GetProfilesPath(), path);
    ASSERT_TRUE(first.Save());
    ProfileManager reread(folder);
    EXPECT_EQ(reread.GetProfiles()[0].cash, 42);
    EXPECT_EQ(reread.GetProfiles()[1].name, L"");
}

TEST(ProfileManagerInstall, TheInstalledManagerIsTakenAwayWhenItGoes)
{
    EXPECT_EQ(GetProfileManager(), nullptr);
    {
        ProfileManager profiles(sunny::test::MakeTempDir("profiles-install"));
        SetProfileManager(&profiles);
        EXPECT_EQ(GetProfileManager(), &profiles);
        {
            ProfileManager other(sunny::test::MakeTempDir("profiles-other"));
        }
        // A manager going away removes the installation only when it is the installed one.
        EXPECT_EQ(GetProfileManager(), &profiles) << "another manager going away leaves it installed";
    }
    EXPECT_EQ(GetProfileManager(), nullptr);
}

TEST_F(ProfileManagerTest, SavingTakesBackPendingPurchasesInMemoryToo)
{
    ProfileManager manager(folder);
    ASSERT_EQ(manager.NameFreeProfile(L"Ann"), 0);
    Profile& ann = *manager.GetSelectedProfile();
    ann.cash = 10;
    ResortProgress& beach = *GetCurrentResortProgress();
    beach.stationLevels[L"bar"] = 1;
    // A pending purchase of bar level 1 for 90. Saving takes it back: cash goes from 10 to 100,
    // the level from 1 to 0, and the list empties.
    beach.purchases.push_back({L"", L"station", L"bar", 1, 90});
    ASSERT_TRUE(manager.Save());
    EXPECT_EQ(ann.cash, 100);
    EXPECT_EQ(beach.stationLevels.at(L"bar"), 0);
    EXPECT_TRUE(beach.purchases.empty());
}

// The heart cloud's level is shared by the resorts: a cloud bought in one resort and shown by
// another resort's shop before the purchase was taken back must not come back for nothing. The
// saved file (which takes every pending purchase back) keeps the level from before the purchase
// everywhere, and a shop shown after reading it still asks the price.
TEST_F(ProfileManagerTest, ARefundedHeartCloudIsFreeInNoResort)
{
    // Makes the fixture beach heart cloud's level-1 upgrade cost exactly Ann's 50.
    ResortTable[L"beach"].stations[3].upgrades[1].money = 50;
    // The new station becomes winter's stations[1], which winterCloud takes below.
    ResortTable[L"winter"].stations.push_back(MakeStation(L"heartcloud", true));
    // The references are taken after push_back, so the vector's growth cannot leave them dangling.
    const StationDef& beachCloud = ResortTable.at(L"beach").stations[3];
    const StationDef& winterCloud = ResortTable.at(L"winter").stations[1];
    {
        ProfileManager manager(folder);
        ASSERT_EQ(manager.NameFreeProfile(L"Ann"), 0);
        Profile& ann = *manager.GetSelectedProfile();
        ann.cash = 50;
        ASSERT_TRUE(BuyStationUpgrade(ann, GetResortProgress(ann, L"beach"), beachCloud));
        // The winter shop shows the cloud at the bought level.
        EXPECT_EQ(SyncedStationLevel(ann, GetResortProgress(ann, L"winter"), winterCloud), 1);
        ASSERT_TRUE(manager.Save());
    }
    ProfileManager reread(folder);
    Profile& ann = *reread.GetSelectedProfile();
    // The refund restores the 50 paid, and every resort's heartcloud level reads 0 again.
    EXPECT_EQ(ann.cash, 50);
    EXPECT_EQ(ann.heartCloudLevel, 0);
    for (const wchar_t* resort : {L"beach", L"winter"})
        EXPECT_EQ(ann.resorts.at(resort).stationLevels.at(L"heartcloud"), 0) << resort;
    ResortProgress& winter = GetResortProgress(ann, L"winter");
    EXPECT_EQ(SyncedStationLevel(ann, winter, winterCloud), 0);
    // The winter shop offers the level-1 upgrade again, that is, at its price, not as already
    // bought.
    EXPECT_EQ(StationOffer(ann, winter, winterCloud), &winterCloud.upgrades[1]);
}

TEST_F(ProfileManagerTest, NamingPlayers)
{
    ProfileManager manager(folder);
    // A rejected name returns -1 and uses no slot.
    EXPECT_EQ(manager.NameFreeProfile(L"a=b"), -1); // '=' cannot be kept inside an attribute
    EXPECT_EQ(manager.NameFreeProfile(L"tab\there"), -1);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(manager.NameFreeProfile(L"P" + std::to_wstring(i)), i);
    Profile& last = manager.GetProfiles()[7];
    last.cash = 777;

    // Renaming to the same name keeps the progress; another name starts afresh.
    EXPECT_TRUE(manager.RenameProfile(7, L"P7"));
    EXPECT_EQ(last.cash, 777);
    // Index 8 is past the eight slots, so the rename fails.
    EXPECT_FALSE(manager.RenameProfile(8, L"X"));

    // All slots taken: the last one gives way, its player is written aside first, and the
    // current progress points into the new, reset slot.
    ASSERT_EQ(manager.NameFreeProfile(L"Newcomer"), 7);
    EXPECT_EQ(last.name, L"Newcomer");
    EXPECT_EQ(last.cash, 0);
    // Both the global current profile and the current resort progress are moved to the reset slot.
    EXPECT_EQ(GetCurrentProfile(), &last);
    EXPECT_EQ(GetCurrentResortProgress(), &last.resorts.at(last.currentResort));
    EXPECT_EQ(manager.GetCurrentPlayerName(), L"Newcomer");

    // The displaced player is written to profiles.xml.replaced. Copying it into its own folder as
    // profiles.xml lets another manager read it, and that file holds the player in slot 0.
    const fs::path aside = fs::path(path) += ".replaced";
    ASSERT_TRUE(fs::exists(aside));
    fs::create_directories(folder / "aside-check");
    fs::copy_file(aside, folder / "aside-check" / "profiles.xml");
    ProfileManager reread(folder / "aside-check");
    EXPECT_EQ(reread.GetProfiles()[0].name, L"P7");
    EXPECT_EQ(reread.GetProfiles()[0].cash, 777);
}

TEST_F(ProfileManagerTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    ProfileManager manager(folder);
    manager.NameFreeProfile(L"Ann");
    ASSERT_TRUE(manager.Save());
    const std::string before = ReadBytes(path);
    // A directory at profiles.xml.tmp blocks the temporary file, so Save must fail before the real
    // file is touched.
    fs::create_directory(fs::path(path) += ".tmp"); // the temporary file cannot be made
    ClearLastDataError();
    manager.GetProfiles()[0].cash = 5;
    EXPECT_FALSE(manager.Save());
    EXPECT_FALSE(LastDataError().empty());
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ProfileManagerTest, AReadOnlyFolderKeepsTheOldFileAndIsReported)
{
    ProfileManager manager(folder);
    manager.NameFreeProfile(L"Ann");
    ASSERT_TRUE(manager.Save());
    const std::string before = ReadBytes(path);
    // Readable and passable by everyone, writable by nobody.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    fs::permissions(path, fs::perms::others_read, fs::perm_options::add);
    // A negative result means the switch of user was not possible; 1 means the lambda saw Save
    // fail with a recorded error.
    const int failedAndReported =
        sunny::test::RunAsOrdinaryUser(folder,
                                       [&manager]
                                       {
                                           ClearLastDataError();
                                           manager.GetProfiles()[0].cash = 5;
                                           return !manager.Save() && !LastDataError().empty();
                                       });
    // Write permission comes back before any skip or check, so the folder can still be cleaned up.
    fs::permissions(folder, fs::perms::owner_all);
    if (failedAndReported < 0)
        GTEST_SKIP() << "cannot act as an ordinary user here";
    EXPECT_EQ(failedAndReported, 1);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ProfileManagerTest, AScreenSaverNeverWrites)
{
    // In screen-saver mode the registry value ScreenSaverProfile selects slot 1 over the file's
    // selected 0.
    GetDataServices().IsScreenSaver = [] { return true; };
    GetDataServices().RegistryReadInteger = [](const std::wstring& name) -> std::optional<int>
    { return name == L"ScreenSaverProfile" ? std::optional<int>(1) : std::nullopt; };
    WriteBytes(path, FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name=\"A\"></profile>"
                            L"<profile name=\"B\"></profile></profiles>"));
    const std::string before = ReadBytes(path);
    ProfileManager manager(folder);
    EXPECT_EQ(manager.GetSelectedIndex(), 1);
    // Save reports success, yet the file's bytes stay as they were.
    EXPECT_TRUE(manager.Save());
    EXPECT_EQ(ReadBytes(path), before);
}

struct DamagedCase
{
    const char* label;
    std::wstring body;  // the file after its byte-order mark
    const char* keptAs; // the name the original is kept under
    int selected;       // the selection afterwards
    std::wstring names[3];
};

// Lets googletest print a case by its label instead of by its raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.label;
}

class DamagedProfilesTest : public ProfileManagerTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedProfilesTest, NothingCrashesTheStateIsSaneAndTheOriginalIsKept)
{
    const DamagedCase& c = GetParam();
    const std::string original = FileOf(c.body);
    WriteBytes(path, original);
    ProfileManager manager(folder);

    const auto& slots = manager.GetProfiles();
    ASSERT_EQ(slots.size(), 8u);
    EXPECT_EQ(manager.GetSelectedIndex(), c.selected);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(slots[i].name, c.names[i]) << i;
    for (const Profile& p : slots)
    {
        // Every slot, damaged input or not, must end with a known max resort, a max level inside
        // that resort's level count, and stored progress for that level.
        const ResortDef* resort = FindResortDef(p.maxResort);
        ASSERT_NE(resort, nullptr);
        EXPECT_GE(p.maxLevel, 0);
        EXPECT_LT(static_cast<size_t>(p.maxLevel), resort->levels.size());
        EXPECT_GT(p.resorts.at(p.maxResort).levels.size(), static_cast<size_t>(p.maxLevel));
    }
    EXPECT_EQ(ReadBytes(folder / c.keptAs), original);

    // The next save never touches the kept file, and what it writes reads back cleanly.
    ASSERT_TRUE(manager.Save());
    EXPECT_EQ(ReadBytes(folder / c.keptAs), original);
    ProfileManager reread(folder);
    EXPECT_TRUE(reread.GetSetAsidePath().empty());
}

const std::wstring kGood =
    L"<profiles version=\"1\" selected=\"1\"><profile name=\"Ann\"><state cash=\"50\" max-level=\"1\" "
    L"max-resort=\"beach\"><resort name=\"beach\"\n><level state=\"1\" cash=\"40\"/>\n"
    L"<level state=\"0\" cash=\"0\"/>\n<station name=\"bar\" level=\"2\"/>\n";

// Outcomes by case: a cut tag keeps what was read before it. Version 2 loads nothing. A ninth
// profile marks the file damaged, keeps the first eight and drops the out-of-range selection.
// Elements out of place are skipped. An unknown resort or out-of-range level is brought into
// range, and a long name is cut to kMaxNameLength.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedProfilesTest,
    testing::Values(
        DamagedCase{
            "truncated inside a tag", kGood + L"<station na", "profiles.xml.damaged", 1, {L"Ann", L"", L""}},
        DamagedCase{"version 2",
                    L"<profiles version=\"2\" selected=\"0\"><profile name=\"Future\"></profile></profiles>",
                    "profiles.xml.other-version",
                    -1,
                    {L"", L"", L""}},
        DamagedCase{
            "nine profiles",
            L"<profiles version=\"1\" selected=\"8\"><profile name=\"p0\"/><profile name=\"p1\"/><profile "
            L"name=\"p2\"/><profile name=\"p3\"/><profile name=\"p4\"/><profile name=\"p5\"/><profile "
            L"name=\"p6\"/><profile name=\"p7\"/><profile name=\"p8\"><state cash=\"9\" "
            L"max-resort=\"winter\"/>"
            L"<tutorial name=\"x\"/></profile></profiles>",
            "profiles.xml.damaged",
            -1,
            {L"p0", L"p1", L"p2"}},
        DamagedCase{
            "a level before a resort",
            L"<profiles version=\"1\" selected=\"0\"><profile name=\"A\"><state max-resort=\"beach\">"
            L"<level state=\"2\" cash=\"99\"/><resort name=\"beach\"\n><level state=\"1\" cash=\"5\"/>\n"
            L"</resort>\n</state></profile>\n<profile name=\"B\"><level state=\"2\"/></profile></profiles>",
            "profiles.xml.damaged",
            0,
            {L"A", L"B", L""}},
        DamagedCase{"a state before a profile",
                    L"<profiles version=\"1\" selected=\"0\"><state cash=\"999\" max-level=\"2\"/><wallpaper "
                    L"index=\"3\"/>"
                    L"<profile name=\"A\"><state cash=\"1\"/></profile></profiles>",
                    "profiles.xml.damaged",
                    0,
                    {L"A", L"", L""}},
        DamagedCase{
            "an unknown max-resort",
            L"<profiles version=\"1\" selected=\"0\"><profile name=\"A\"><state max-resort=\"atlantis\" "
            L"max-level=\"4\"/></profile><profile name=\"B\"><state max-resort=\"\"/></profile></profiles>",
            "profiles.xml.damaged",
            0,
            {L"A", L"B", L""}},
        DamagedCase{
            "a max-level beyond the level count",
            L"<profiles version=\"1\" selected=\"0\"><profile name=\"A\"><state max-resort=\"winter\" "
            L"max-level=\"2147483647\"/></profile><profile name=\"B\"><state max-level=\"-5\"/></profile>"
            L"</profiles>",
            "profiles.xml.damaged",
            0,
            {L"A", L"B", L""}},
        DamagedCase{"a name longer than the name entry allows",
                    L"<profiles version=\"1\" selected=\"1\"><profile name=\"A\"/><profile name=\"" +
                        std::wstring(1000000, L'W') + L"\"><state cash=\"3\"/></profile></profiles>",
                    "profiles.xml.damaged",
                    1,
                    {L"A", std::wstring(ProfileManager::kMaxNameLength, L'W'), L""}}),
    [](const testing::TestParamInfo<DamagedCase>& info)
    {
        // Builds the test name from the label, turning every character that is not a letter or
        // digit into an underscore, since googletest names allow only those.
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// A level's stored result is 0, 1 or 2; a number outside reads as the nearest result, and the
// next save writes that result.
TEST_F(ProfileManagerTest, ALevelResultOutsideItsRangeReadsAsTheNearestOne)
{
    // Results 7 and -3 are outside 0 to 2; they read as 2 and 0, and the in-range 1 stays.
    WriteBytes(path,
               FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name=\"Ann\"><state "
                      L"max-resort=\"beach\"><resort name=\"beach\"\n><level state=\"7\" cash=\"40\"/>\n"
                      L"<level state=\"-3\" cash=\"0\"/>\n<level state=\"1\" cash=\"9\"/>\n</resort>\n"
                      L"</state></profile></profiles>"));
    ProfileManager manager(folder);
    ASSERT_EQ(manager.GetProfiles()[0].name, L"Ann");
    const std::vector<LevelRecord>& levels = manager.GetProfiles()[0].resorts.at(L"beach").levels;
    EXPECT_EQ(levels, (std::vector<LevelRecord>{{LevelResult::kExpertReached, 40},
                                                {LevelResult::kNotReached, 0},
                                                {LevelResult::kGoalReached, 9}}));
    ASSERT_TRUE(manager.Save());
    const std::string levelsSaved = EncodeUtf16LE(L"<level state=\"2\" cash=\"40\"/>\n<level state=\"0\" "
                                                  L"cash=\"0\"/>\n<level state=\"1\" cash=\"9\"/>");
    EXPECT_NE(ReadBytes(path).find(levelsSaved), std::string::npos);
}

TEST_F(ProfileManagerTest, AnUnreadableFileFallsBackToTheBackup)
{
    {
        ProfileManager manager(folder);
        manager.NameFreeProfile(L"Ann");
        manager.GetProfiles()[0].cash = 321;
        ASSERT_TRUE(manager.Save());
        // The second save moves the first saved file to .bak, so the backup also holds Ann with
        // 321.
        ASSERT_TRUE(manager.Save()); // now the backup holds Ann as well
    }
    // The file is cut off inside an attribute value, so it cannot be read.
    WriteBytes(path, FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name=\"Ann\"><state cash=\"1"));
    const std::string damaged = ReadBytes(path);
    ClearLastDataError();
    ProfileManager manager(folder);
    EXPECT_EQ(manager.GetProfiles()[0].name, L"Ann");
    EXPECT_EQ(manager.GetProfiles()[0].cash, 321);
    EXPECT_EQ(manager.GetSelectedIndex(), 0);
    // The unreadable file is kept as profiles.xml.damaged, and the data comes from the backup.
    EXPECT_EQ(ReadBytes(folder / "profiles.xml.damaged"), damaged);
    EXPECT_FALSE(LastDataError().empty());
}
// Paths are UTF-8 on disk; the messages name them with the same characters.
TEST_F(ProfileManagerTest, MessagesNameAFolderWithAccentsUnchanged)
{
    // The folder name holds an accented letter as UTF-8 bytes, and the message must show it as the
    // same single wide character.
    const fs::path accented = folder / "Jos\xC3\xA9";
    fs::create_directories(accented);
    WriteBytes(accented / "profiles.xml", FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name="));
    ClearLastDataError();
    ProfileManager manager(accented);
    const std::wstring message = LastDataError();
    EXPECT_NE(message.find(L"/Jos\xE9/profiles.xml.damaged"), std::wstring::npos) << WStringToUtf8(message);
}

// The recovered save lives only in the backup until the game saves again. A game that ends
// without saving, then starts and saves twice, must still have it.
TEST_F(ProfileManagerTest, TheRecoveredSaveSurvivesAnEndWithoutSavingAndTwoLaterSaves)
{
    {
        ProfileManager manager(folder);
        manager.NameFreeProfile(L"Ann");
        manager.GetProfiles()[0].cash = 321;
        ASSERT_TRUE(manager.Save());
        ASSERT_TRUE(manager.Save());
    }
    WriteBytes(path, FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name=\"Ann\"><state cash=\"1"));
    {
        // The damaged file is moved aside and never replaced, so the next manager again finds no
        // profiles.xml and reads the backup.
        ProfileManager recovered(folder); // damaged file set aside, the backup read; no save
        ASSERT_EQ(recovered.GetProfiles()[0].cash, 321);
    }
    ProfileManager manager(folder);
    EXPECT_EQ(manager.GetProfiles()[0].name, L"Ann");
    EXPECT_EQ(manager.GetProfiles()[0].cash, 321);
    EXPECT_EQ(manager.GetSelectedIndex(), 0);
    ASSERT_TRUE(manager.Save());
    // Two saves rotate the files twice, and the recovered cash must still be in profiles.xml
    // afterwards.
    ASSERT_TRUE(manager.Save());
    ProfileManager reread(folder);
    EXPECT_EQ(reread.GetProfiles()[0].cash, 321);
}

// A missing file whose backup cannot be read either starts with free slots; the backup is copied
// aside before the next saves replace it.
TEST_F(ProfileManagerTest, AMissingFileWithAnUnreadableBackupKeepsTheBackupAside)
{
    const std::string damaged = FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name=");
    WriteBytes(fs::path(path) += ".bak", damaged);
    ClearLastDataError();
    ProfileManager manager(folder);
    EXPECT_EQ(manager.GetProfiles()[0].name, L"");
    EXPECT_FALSE(LastDataError().empty());
    // The unreadable backup is copied to profiles.xml.bak.damaged before later saves replace it.
    EXPECT_EQ(ReadBytes(fs::path(path) += ".bak.damaged"), damaged);
}

TEST_F(ProfileManagerTest, AnUnreadFileThatCannotBeMovedAsideIsNeverSavedOver)
{
    const std::string damaged =
        FileOf(L"<profiles version=\"1\" selected=\"0\"><profile name=\"Ann\"><state cash=\"1");
    WriteBytes(path, damaged);
    // Every name the damaged file could be kept under is taken.
    WriteBytes(fs::path(path) += ".damaged", "taken");
    // With .damaged and .damaged.2 to .damaged.999 all taken, the damaged file cannot be moved
    // aside, so every Save must fail and leave it in place.
    for (int i = 2; i < 1000; ++i)
        WriteBytes(fs::path(path) += ".damaged." + std::to_string(i), "taken");
    ClearLastDataError();
    ProfileManager manager(folder);
    EXPECT_FALSE(LastDataError().empty());
    manager.NameFreeProfile(L"Bo");
    ClearLastDataError();
    EXPECT_FALSE(manager.Save());
    EXPECT_FALSE(LastDataError().empty());
    EXPECT_EQ(ReadBytes(path), damaged);
}
} // namespace
