/*
 * Tests the loading of configuration and constants files against a fake host that records the
 * stored data version, the window title and the cache folder. SetUp makes a fresh temporary folder
 * and makes it current, so the relative file names that WriteFile creates are the same ones
 * ConfigStats and Constants read. The version cases check three things: a changed version
 * attribute removes only the cache folder, the neighbouring profiles file survives, and the new
 * version is stored once. An equal or absent version changes nothing. Further tests cover cursor
 * hot spots, a missing config file, every constant kind, and the error text of a broken constants
 * file.
 */
#include "framework/app/ConfigStats.h"
#include "framework/app/Constants.h"

#include "framework/core/NameIdTable.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Stands in for the application host. GetDataVersion returns the preset version, and
// StoreDataVersion overwrites it and counts each call in stores, so a test can tell one version
// write from none.
class FakeHost : public ConfigHost
{
  public:
    int version = 0;
    int stores = 0;
    std::wstring title;
    std::string cache;
    int GetDataVersion() override { return version; }
    void StoreDataVersion(int v) override
    {
        version = v;
        ++stores;
    }
    void SetTitle(const std::wstring& t) override { title = t; }
    std::string GetCacheFolder() override { return cache; }
};

class ConfigTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each SetUp gets its own folder, and making it current keeps every relative path of the
        // tests inside it.
        dir = sunny::test::MakeTempDir("config");
        std::filesystem::current_path(dir);
        // The cache sits under data, beside profiles.xml, so a wipe that went past the cache
        // folder would show up as a missing profiles file.
        host.cache = (dir / "data" / "cached").string();
        std::filesystem::create_directories(host.cache);
        // One file goes beside the cache and must survive. The file written next goes inside the
        // cache so the folder is not empty.
        std::ofstream(dir / "data" / "profiles.xml") << "keep";
        std::ofstream(dir / "data" / "cached" / "a.wav") << "old";
    }
    std::filesystem::path dir;
    FakeHost host;
};

void WriteFile(const std::string& name, const std::string& text)
{
    std::ofstream(name) << text;
}
} // namespace

TEST_F(ConfigTest, VersionChangeDeletesOnlyTheCacheAndStoresAtOnce)
{
    // Each case gives the stored version, the config text, whether the cache must be gone, and the
    // version stored afterwards. For example, stored 3 with version="4" expects a wipe and 4,
    // while no version attribute keeps 3 and the cache.
    struct Case
    {
        int stored;
        const char* text;
        bool wiped;
        int storedAfter;
    } cases[] = {
        {3, R"(<config version="3"><title name="Harbor"/></config>)", false, 3},
        {3, R"(<config version="4"><title name="Harbor"/></config>)", true, 4},
        {3, R"(<config><title name="Harbor"/></config>)", false, 3},
    };
    for (const Case& c : cases)
    {
        // Called again for each case to get a new folder and a recreated cache, since the previous
        // case may have deleted it.
        SetUp();
        host.version = c.stored;
        // host lives across cases, so the write counter is cleared before each load.
        host.stores = 0;
        WriteFile("config.xml", c.text);
        ConfigStats stats(host, "config.xml");
        EXPECT_EQ(!std::filesystem::exists(host.cache), c.wiped) << c.text;
        EXPECT_TRUE(std::filesystem::exists(dir / "data" / "profiles.xml")) << c.text;
        EXPECT_EQ(host.version, c.storedAfter);
        // Exactly one store when the version changed and none otherwise, so the new version is
        // written at once and not repeated.
        EXPECT_EQ(host.stores, c.wiped ? 1 : 0);
        EXPECT_EQ(host.title, L"Harbor");
    }
}

TEST_F(ConfigTest, CursorHotSpotsAndMissingFile)
{
    WriteFile("config.xml", R"(<config><cursor name="custom_hand" x="5" y="-2"/></config>)");
    ConfigStats stats(host, "config.xml");
    // The hot spot keeps its sign, so y="-2" comes back as -2. The {0, 0} pair is only the
    // fallback for an unknown name.
    EXPECT_EQ(CursorHotSpots().FindOr(L"custom_hand", {0, 0}), std::make_pair(5, -2));

    // A config file that does not exist leaves the load error empty.
    ConfigStats missing(host, "none.xml");
    EXPECT_TRUE(missing.GetLoadError().empty());
}

TEST_F(ConfigTest, ConstantsOfEveryKind)
{
    // The tables are filled before loading because sound, voice and music constants resolve their
    // names through them.
    GetNamedSoundTable().Set(L"click", 7);
    GetVoiceTable().Set(L"hello", 2);
    GetMusicTable().Set(L"theme", 1);
    WriteFile("constants.xml", R"(<constants>
      <int tag="a" value="12"/>
      <int tag="hex" value="0x1F"/>
      <int tag="a" value="-3"/>
      <real tag="speed" value="2.5"/>
      <color tag="sea" red="10" green="20" blue="30"/>
      <color tag="glass" alpha="40"/>
      <sound tag="snd" value="click"/>
      <sound tag="nosnd" value="none"/>
      <voice tag="vc" value="hello"/>
      <music tag="mus" value="theme"/>
      <voice tag="novc" value="none"/>
      <music tag="nomus" value="none"/>
      <unknown tag="x" value="9"/>
    </constants>)");
    Constants constants("constants.xml");
    // The later a overrides the earlier 12 and gives -3, 0x1F reads as 31, named entries take
    // their table ids, and the name none gives -1.
    struct
    {
        const wchar_t* tag;
        int value;
    } ints[] = {{L"a", -3}, {L"hex", 31}, {L"snd", 7},   {L"nosnd", -1},
                {L"vc", 2}, {L"mus", 1},  {L"novc", -1}, {L"nomus", -1}};
    for (const auto& i : ints)
        EXPECT_EQ(GetIntegerConstant(i.tag), i.value) << i.tag;
    // An element of an unknown kind adds no constant.
    EXPECT_FALSE(IntegerConstants().Find(L"x").has_value());
    EXPECT_FALSE(GetMusicTable().Contains(L"none")); // looking a name up never enters it
    EXPECT_FLOAT_EQ(GetRealConstant(L"speed"), 2.5f);
    Color sea = GetColorConstant(L"sea");
    EXPECT_EQ(sea.r, 10);
    EXPECT_EQ(sea.b, 30);
    EXPECT_EQ(sea.a, 255); // opaque when alpha is absent
    Color glass = GetColorConstant(L"glass");
    EXPECT_EQ(glass.r, 0);
    EXPECT_EQ(glass.a, 40);
}

TEST_F(ConfigTest, BrokenConstantsFileNamesItsLineAndFile)
{
    // The file ends inside an unterminated attribute value, so parsing breaks after the first int
    // element.
    WriteFile("constants.xml", "<constants>\n<int tag=\"a\" value=\"1\"/>\n<int tag=\"b\n");
    Constants constants("constants.xml");
    EXPECT_NE(constants.GetLoadError().find(L" on Line "), std::wstring::npos);
    EXPECT_NE(constants.GetLoadError().find(L" in File 'constants.xml'"), std::wstring::npos);
    // Constants read before the point of the error stay defined.
    EXPECT_EQ(GetIntegerConstant(L"a"), 1);
}
