/*
 * Checks that a profile is written as exact XML text, that this text encodes to the same UTF-16LE
 * bytes as a stored fixture file, and how attribute values are escaped. The game data must be
 * built first, so that a new Profile already has its beach progress.
 */
#include "game/data/ProfilesFile.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Reading in binary mode keeps every byte, with no newline translation, so the comparison with the
// encoder output is exact.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProfilesFileTest : public testing::Test
{
  protected:
    void SetUp() override { BuildSmallGameData(); }
};

TEST_F(ProfilesFileTest, OneSmallProfileHasTheExactLayout)
{
    Profile profile;
    profile.name = L"Ann & \"Bo\"";
    profile.cash = 1250;
    profile.maxLevel = 1;
    profile.merchantSpeedLevel = 1;
    profile.heartCloudLevel = 2;
    profile.newWallpaper = true;
    profile.playTime = {true, 1, 2, 3};
    profile.tutorials = {L"drag", L"click"};
    profile.wallpapers = {3, 1};
    // at() works only because the constructor already created the beach progress from the game
    // data.
    ResortProgress& beach = profile.resorts.at(L"beach");
    beach.levels = {{LevelResult::kExpertReached, 900}, {LevelResult::kNotReached, 0}};
    beach.expansions = {ExpansionRecord{{{L"hut.png", L"station", L"hut"}}, L"catch1"}};

    // The text starts with U+FEFF as a byte order mark. Stations appear sorted by name, and
    // tutorials and wallpapers sorted too: they were given as drag, click and 3, 1 but appear as
    // click, drag and 1, 3. The quotes and & in the name are escaped.
    const std::wstring expected =
        L"\xFEFF<profiles version=\"1\" selected=\"0\"><profile name=\"Ann &amp; &quot;Bo&quot;\">"
        L"<state cash=\"1250\" max-level=\"1\" max-resort=\"beach\" merchant-speed-level=\"1\" "
        L"merchant-service-level=\"0\" vender-service-level=\"0\" merchant-item-level=\"0\" "
        L"vender-item-level=\"0\" "
        L"heart-cloud-level=\"2\" expert-completes=\"0\" new-wallpaper=\"1\" started=\"1\" hours=\"1\" "
        L"minutes=\"2\" "
        L"centiseconds=\"3\">"
        L"<resort name=\"beach\"\n>"
        L"<level state=\"2\" cash=\"900\"/>\n<level state=\"0\" cash=\"0\"/>\n"
        L"<station name=\"bar\" level=\"0\"/>\n<station name=\"heartcloud\" level=\"0\"/>\n"
        L"<station name=\"hut\" level=\"-1\"/>\n<station name=\"pool\" level=\"0\"/>\n"
        L"<obscured station=\"pool\"/>\n"
        L"<expansion minigame=\"catch1\">\n<expansion-data image=\"hut.png\" type=\"station\" "
        L"name=\"hut\"/>\n"
        L"</expansion>\n"
        L"</resort>\n"
        L"<tutorial name=\"click\"/><tutorial name=\"drag\"/><wallpaper index=\"1\"/><wallpaper index=\"3\"/>"
        L"</state></profile>\n</profiles>";
    // The second argument is the selected profile's index, written as selected="0".
    const std::wstring text = FormatProfilesText({profile}, 0);
    EXPECT_EQ(text, expected);

    // The same text as UTF-16LE bytes, encoded independently of our encoder.
    const std::string golden = ReadBytes(sunny::test::FixturePath("game_data/one-profile.utf16le.xml"));
    EXPECT_EQ(EncodeUtf16LE(text), golden);
}

TEST_F(ProfilesFileTest, EscapingCoversEveryCharacterThatBreaksAnAttribute)
{
    // Each of the five characters that can end or confuse an attribute is replaced, and the double
    // space is kept as it is.
    EXPECT_EQ(EscapeXmlText(L"a&b<c>d\"e'f  g"), L"a&amp;b&lt;c&gt;d&quot;e&apos;f  g");
    // A character above U+FFFF becomes a surrogate pair, D83D DE00, each unit written low byte
    // first.
    EXPECT_EQ(EncodeUtf16LE(std::wstring(1, wchar_t(0x1F600))), std::string("\x3D\xD8\x00\xDE", 4));
    // Characters in the basic plane take one unit each: U+00E9 becomes E9 00 and U+4E2D becomes 2D
    // 4E.
    EXPECT_EQ(EncodeUtf16LE(L"\xE9\x4E2D"), std::string("\xE9\x00\x2D\x4E", 4));
}
} // namespace
