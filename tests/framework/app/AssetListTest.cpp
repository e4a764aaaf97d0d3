/*
 * Tests of the asset list, run through a fake loader that records each call. Each test writes an
 * assets.xml into a fresh working folder and builds an Assets from it, with or without the
 * count-only flag. It then checks the global named tables of images, sounds, voices and music, and
 * the paths the loader was handed. A group has to be collected with CollectAssetGroup before
 * LoadAssetGroup can load it. TearDown releases everything without a loader, so names registered
 * by one test are gone before the next.
 */
#include "framework/app/AssetList.h"

#include "framework/core/NameIdTable.h"
#include "graphics/Image.h"
#include "tests/support/TestPaths.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// Loads whatever the test names as existing; records every load and release.
class FakeLoader : public AssetLoader
{
  public:
    // Paths the fake treats as present; a load of any other path fails with a null image or false,
    // so its name is never registered.
    std::set<std::string> existing;
    // Each list holds the paths in call order, so a test can compare its size before and after a
    // call to see whether anything was loaded.
    std::vector<std::string> imageLoads, soundLoads, voiceLoads, musicLoads;
    std::vector<int> soundReleases, voiceReleases;
    // Counts AssetLoaded calls; with kList these match the seven entries that GetCount reports.
    int loaded = 0;
    // Only the most recent image's attributes are kept.
    ImageAttributes lastAttributes;

    std::unique_ptr<Image> LoadAssetImage(const std::string& path, const ImageAttributes& a) override
    {
        imageLoads.push_back(path);
        lastAttributes = a;
        return existing.count(path) ? std::make_unique<Image>() : nullptr;
    }
    bool LoadAssetSound(int, const std::string& path) override
    {
        soundLoads.push_back(path);
        return existing.count(path) != 0;
    }
    void ReleaseAssetSound(int id) override { soundReleases.push_back(id); }
    bool LoadAssetVoice(int, const std::string& file) override
    {
        voiceLoads.push_back(file);
        return existing.count(file) != 0;
    }
    void ReleaseAssetVoice(int id) override { voiceReleases.push_back(id); }
    bool LoadAssetMusic(int, const std::string& file) override
    {
        musicLoads.push_back(file);
        return existing.count(file) != 0;
    }
    void AssetLoaded() override { ++loaded; }
};

class AssetListTest : public ::testing::Test
{
  protected:
    // Each test gets its own temporary working folder, so the relative "assets.xml" written by
    // Write is the same file the Assets constructor reads.
    void SetUp() override { std::filesystem::current_path(sunny::test::MakeTempDir("assets")); }
    // Passing no loader means nothing is recorded here; FindImagePath answers "" after this call,
    // so registrations do not leak into the next test.
    void TearDown() override { Assets::ReleaseAssets(nullptr); }

    static void Write(const std::string& text) { std::ofstream("assets.xml") << text; }
};

// The two dynamic paths name the groups, and an image or sound whose path contains one is
// deferred. "both" contains both group paths and so belongs to both groups. "shared" contains
// neither and loads at start-up.
const char* kList = R"(<assets>
<intro>
  <image name="logo" path="images/logo"/>
  <sound name="chime" path="sounds/chime"/>
</intro>
<persistent>
  <image name="cursor" path="images/cursor" cols="4" rows="2" offset-x="3" cel-width="10" singleframe="true"/>
  <alias name="pointer" image="cursor"/>
  <alias name="logo2" image="logo"/>
  <sound name="click" path="sounds/click"/>
  <alias name="tap" sound="click"/>
  <voice name="hello" path="voices/hello"/>
  <voice name="bye" path="voices/bye"/>
  <music name="theme" path="music/theme"/>
  <music name="other" path="music/other"/>
  <music name="tune" path="music\tune.mod"/>
</persistent>
<game>
  <dynamic path="level1"/>
  <dynamic path="level2"/>
  <image name="shared" path="images/shared"/>
  <image name="a" path="images/level1/a"/>
  <image name="b" path="images/level2/b"/>
  <image name="both" path="images/level1/level2/both"/>
  <sound name="wave" path="sounds/level1/wave"/>
</game>
</assets>)";

// There is no file for voice "hello" or music "other", so both lookups later give -1; voices and
// music are listed with the extension the list appends.
FakeLoader MakeLoader()
{
    FakeLoader loader;
    loader.existing = {"images/logo",     "images/cursor",   "images/shared",
                       "images/level1/a", "images/level2/b", "images/level1/level2/both",
                       "sounds/chime",    "sounds/click",    "sounds/level1/wave",
                       "voices/bye.wav",  "music/theme.mp3", "music\\tune.mod"};
    return loader;
}
} // namespace

TEST_F(AssetListTest, CountOnlyLoadsNothingAndCountsStartupEntries)
{
    Write(kList);
    FakeLoader loader = MakeLoader();
    // The count-only flag only parses: it asks the loader for nothing and registers no names.
    Assets counting(&loader, true, "assets.xml");
    // logo, chime, cursor, click, hello, bye, shared: the dynamic entries load later.
    EXPECT_EQ(counting.GetCount(), 7);
    EXPECT_TRUE(loader.imageLoads.empty() && loader.soundLoads.empty() && loader.voiceLoads.empty());
    EXPECT_TRUE(loader.musicLoads.empty());
    EXPECT_EQ(FindNamedImage(L"logo"), nullptr);
}

TEST_F(AssetListTest, LoadsEntriesAliasesVoicesAndMusic)
{
    Write(kList);
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    // Music entries and aliases are not counted, so seven loads are reported even though three
    // music files were also requested.
    EXPECT_EQ(loader.loaded, 7);
    EXPECT_EQ(loader.lastAttributes.cols, 1); // "shared" came last, with the defaults
    ASSERT_NE(FindNamedImage(L"cursor"), nullptr);
    EXPECT_EQ(FindNamedImage(L"pointer"), FindNamedImage(L"cursor"));
    EXPECT_EQ(FindNamedImage(L"a"), nullptr); // deferred

    // Sounds and voices get distinct ids; a voice with only a WAV loads it, with neither it is -1.
    EXPECT_EQ(GetNamedSoundTable().Find(L"chime"), 0);
    EXPECT_EQ(GetNamedSoundTable().Find(L"click"), 1);
    EXPECT_EQ(GetNamedSoundTable().Find(L"tap"), 1);
    EXPECT_EQ(GetVoiceTable().Find(L"hello"), -1);
    EXPECT_GE(GetVoiceTable().Find(L"bye"), 0);
    // A voice first tries .ogg and then .wav: "hello" fails both, and "bye" succeeds on its second
    // try.
    EXPECT_EQ(loader.voiceLoads, (std::vector<std::string>{"voices/hello.ogg", "voices/hello.wav",
                                                           "voices/bye.ogg", "voices/bye.wav"}));
    EXPECT_EQ(GetMusicTable().Find(L"theme"), 0);
    EXPECT_EQ(GetMusicTable().Find(L"other"), -1);
    // Music ids follow list position: the failed "other" still uses id 1, so "tune" gets 2. A path
    // with its own extension goes to the loader as written, backslash and all.
    EXPECT_EQ(GetMusicTable().Find(L"tune"), 2);
    EXPECT_EQ(loader.musicLoads.back(), "music\\tune.mod");
}

TEST_F(AssetListTest, ImagePathsAreFoundByNameThroughAliasesAndForDeferredImages)
{
    Write(kList);
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    EXPECT_EQ(Assets::FindImagePath(L"cursor"), "images/cursor");
    EXPECT_EQ(Assets::FindImagePath(L"pointer"), "images/cursor");
    // Deferred entries keep their path, so a lookup works before the group is loaded.
    EXPECT_EQ(Assets::FindImagePath(L"a"), "images/level1/a"); // deferred, not loaded yet
    EXPECT_EQ(Assets::FindImagePath(L"click"), "");            // a sound, not an image
    EXPECT_EQ(Assets::FindImagePath(L"missing"), "");
    // Releasing clears the path lookup as well as the loaded images.
    Assets::ReleaseAssets(nullptr);
    EXPECT_EQ(Assets::FindImagePath(L"cursor"), "");
}

TEST_F(AssetListTest, ImageAttributesReachTheLoader)
{
    Write(R"(<assets><image name="c" path="images/cursor" cols="4" rows="2" offset-x="3" cel-width="10"
              premultiply="false" singleframe="true"/></assets>)");
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    const ImageAttributes& a = loader.lastAttributes;
    EXPECT_EQ(a.cols, 4);
    EXPECT_EQ(a.rows, 2);
    EXPECT_TRUE(a.HasCelRect());
    EXPECT_FALSE(a.premultiply);
    EXPECT_EQ(a.Flags(), 9u);
}

TEST_F(AssetListTest, IntroReleaseDropsItsImagesSoundsAndAliasesToThem)
{
    Write(kList);
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    ASSERT_NE(FindNamedImage(L"logo2"), nullptr);
    Assets::ReleaseIntroAssets(&loader);
    EXPECT_EQ(FindNamedImage(L"logo"), nullptr);
    EXPECT_EQ(FindNamedImage(L"logo2"), nullptr); // the alias never outlives its target
    EXPECT_NE(FindNamedImage(L"cursor"), nullptr);
    // "chime" had sound id 0, so only that id is released; "click" keeps id 1.
    EXPECT_EQ(loader.soundReleases, std::vector<int>{0});
    EXPECT_FALSE(GetNamedSoundTable().Contains(L"chime"));
    // Releasing everything afterwards deletes each image once (the sanitizer sees a double delete).
    Assets::ReleaseAssets(&loader);
    EXPECT_EQ(FindNamedImage(L"pointer"), nullptr);
}

TEST_F(AssetListTest, GroupLoadsAreDeferredReusedAndSwitched)
{
    Write(kList);
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    EXPECT_TRUE(Assets::ImageNeedsLoading(L"a"));
    EXPECT_TRUE(Assets::SoundNeedsLoading(L"wave"));

    AssetGroup level1;
    // Fills the group with every deferred image and sound name whose path contains the group path.
    Assets::CollectAssetGroup(L"level1", level1);
    EXPECT_EQ(level1.images, (std::vector<std::wstring>{L"a", L"both"}));
    EXPECT_EQ(level1.sounds, std::vector<std::wstring>{L"wave"});
    // Loading also records level1 as the loaded group, which is what lets the repeated call below
    // skip its work.
    Assets::LoadAssetGroup(&loader, L"level1", level1);
    Image* a = FindNamedImage(L"a");
    Image* both = FindNamedImage(L"both");
    ASSERT_NE(a, nullptr);
    EXPECT_GE(GetNamedSoundTable().Find(L"wave"), 0);
    EXPECT_EQ(Assets::GetLoadedGroup(), L"level1");

    size_t loads = loader.imageLoads.size();
    Assets::LoadAssetGroup(&loader, L"level1", level1);
    EXPECT_EQ(loader.imageLoads.size(), loads); // same group again: nothing loaded

    AssetGroup level2;
    Assets::CollectAssetGroup(L"level2", level2);
    // Switching groups releases what level1 listed that level2 does not, and loads what level2
    // adds.
    Assets::LoadAssetGroup(&loader, L"level2", level2);
    EXPECT_EQ(FindNamedImage(L"a"), nullptr);
    EXPECT_EQ(FindNamedImage(L"both"), both); // listed by both groups: kept
    EXPECT_FALSE(GetNamedSoundTable().Contains(L"wave"));
    // The released image is retired, not deleted: a widget may still hold it this frame.
    EXPECT_EQ(a->mWidth, 0);

    // Back to the first group: the retired image is taken back instead of being loaded again.
    loads = loader.imageLoads.size();
    Assets::LoadAssetGroup(&loader, L"level1", level1);
    EXPECT_EQ(FindNamedImage(L"a"), a);
    EXPECT_EQ(loader.imageLoads.size(), loads);
    // Frees what is still retired; "a" was taken back above, so this call is not expected to touch
    // it.
    Assets::PurgeRetiredImages();
}

TEST_F(AssetListTest, CancelledGroupLoadStopsAtTheNextAssetAndCountsAsNotLoaded)
{
    Write(kList);
    // The cancel request arrives while the first image of the group loads.
    class CancellingLoader : public FakeLoader
    {
      public:
        std::unique_ptr<Image> LoadAssetImage(const std::string& path, const ImageAttributes& a) override
        {
            // The flag is raised inside the image load, so the group loader sees it before its
            // next asset.
            cancel = cancelOnLoad;
            return FakeLoader::LoadAssetImage(path, a);
        }
        bool cancelOnLoad = true;
        // LoadAssetGroup takes a pointer to an atomic flag, so it can be raised from another
        // thread.
        std::atomic<bool> cancel{false};
    };
    CancellingLoader loader;
    loader.existing = MakeLoader().existing;
    Assets assets(&loader, false, "assets.xml");
    AssetGroup level1;
    Assets::CollectAssetGroup(L"level1", level1);
    ASSERT_EQ(level1.images.size(), 2u);

    loader.cancel = false; // the start-up images loaded above asked for it
    const size_t before = loader.imageLoads.size();
    // A cancelled load returns false, leaves the loaded group empty, and never reaches the group's
    // sound.
    EXPECT_FALSE(Assets::LoadAssetGroup(&loader, L"level1", level1, &loader.cancel));
    EXPECT_EQ(loader.imageLoads.size(), before + 1);
    EXPECT_FALSE(GetNamedSoundTable().Contains(L"wave"));
    EXPECT_EQ(Assets::GetLoadedGroup(), L"");

    // Asked again without a cancel, the group loads what is still missing.
    loader.cancelOnLoad = false;
    loader.cancel = false;
    // Only one more image load happens: "a", loaded before the cancel, is kept and not asked for
    // again.
    EXPECT_TRUE(Assets::LoadAssetGroup(&loader, L"level1", level1, &loader.cancel));
    EXPECT_EQ(loader.imageLoads.size(), before + 2);
    EXPECT_NE(FindNamedImage(L"a"), nullptr);
    EXPECT_NE(FindNamedImage(L"both"), nullptr);
    EXPECT_GE(GetNamedSoundTable().Find(L"wave"), 0);
    EXPECT_EQ(Assets::GetLoadedGroup(), L"level1");
}

TEST_F(AssetListTest, SoundIdsStayInRangeAndRepeatedNamesKeepTheirId)
{
    std::string text = "<assets><sound name=\"s0\" path=\"sounds/chime\"/>";
    // The list holds s0, then s1 to s(MaxSoundId + 1), then s0 again. The literals 1023 and 1024
    // below assume MaxSoundId is 1023.
    for (int i = 1; i <= Assets::MaxSoundId + 1; ++i)
        text += "<sound name=\"s" + std::to_string(i) + "\" path=\"sounds/chime\"/>";
    text += "<sound name=\"s0\" path=\"sounds/click\"/></assets>";
    Write(text);
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    // The repeated s0 keeps its first id, 0, even though its second entry points at a different
    // file.
    EXPECT_EQ(GetNamedSoundTable().Find(L"s0"), 0);
    EXPECT_EQ(GetNamedSoundTable().Find(L"s1023"), 1023);
    EXPECT_EQ(GetNamedSoundTable().Find(L"s1024"), -1); // no slot left: not loaded
    // s0 to s1023 make 1024 loads and the repeated s0 adds one, for 1025; s1024 gets no id and is
    // never loaded.
    EXPECT_EQ(loader.soundLoads.size(), static_cast<size_t>(Assets::MaxSoundId + 2));
}

TEST_F(AssetListTest, GetOrLoadImageRegistersOnce)
{
    FakeLoader loader = MakeLoader();
    Image* first = Assets::GetOrLoadImage(&loader, L"pages", "images/shared");
    ASSERT_NE(first, nullptr);
    // A second request with the same name returns the registered image, so the loader was called
    // only once.
    EXPECT_EQ(Assets::GetOrLoadImage(&loader, L"pages", "images/shared"), first);
    EXPECT_EQ(loader.imageLoads.size(), 1u);
    // A path the loader cannot load gives nullptr.
    EXPECT_EQ(Assets::GetOrLoadImage(&loader, L"none", "images/none"), nullptr);
}

TEST_F(AssetListTest, MalformedListReportsItsLine)
{
    // The third line stops inside an attribute, so parsing fails only after "x" has been read.
    Write("<assets>\n<image name=\"x\" path=\"images/shared\"/>\n<image name=\n</assets>");
    FakeLoader loader = MakeLoader();
    Assets assets(&loader, false, "assets.xml");
    // The error text names the line at which parsing failed.
    EXPECT_NE(assets.GetLoadError().find(L" on Line "), std::wstring::npos);
    EXPECT_NE(FindNamedImage(L"x"), nullptr); // what came before stays
}
