// Saving a wallpaper copies the image's JPEG file byte for byte into the desktop folder, under the
// last part of the image's name only; a copy that cannot be made whole leaves no file behind.
#include "game/screens/WallpaperSave.h"

#include "framework/app/AssetList.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{
class WallpaperSave : public testing::Test
{
  protected:
    void SetUp() override
    {
        dir = sunny::test::MakeTempDir("wallpaper");
        fs::current_path(dir);
        fs::create_directories("images/extras");
        fs::create_directories("desktop/");
        for (int i = 0; i < 3000; ++i)
            picture.push_back(static_cast<char>(i * 7 % 256));
        std::ofstream("images/extras/bay.jpg", std::ios::binary) << picture;
        std::ofstream("assets.xml") << R"(<assets><persistent>
  <image name="bay" path="images\extras\bay"/>
  <image name="../../bay" path="images\extras\bay"/>
  <image name="..\escape\bay" path="images\extras\bay"/>
  <image name=".." path="images\extras\bay"/>
  <image name="gone" path="images\extras\gone"/>
</persistent></assets>)";
        Assets assets(nullptr, false, "assets.xml");
        desktop = (dir / "desktop").string() + "/";
    }
    void TearDown() override { Assets::ReleaseAssets(nullptr); }

    std::string Saved(const std::string& name) const
    {
        return sunny::test::ReadWholeFile(dir / "desktop" / name);
    }
    // Every file below the test folder apart from those the fixture made.
    int FilesMade() const
    {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path() != dir / "assets.xml" &&
                entry.path() != dir / "images" / "extras" / "bay.jpg")
                ++count;
        return count;
    }

    fs::path dir;
    std::string desktop;
    std::string picture;
};
} // namespace

TEST_F(WallpaperSave, TheCopyIsByteIdenticalAndASecondSaveOverwritesIt)
{
    ASSERT_TRUE(SaveWallpaper(L"bay", desktop));
    EXPECT_EQ(Saved("bay.jpg"), picture);
    std::ofstream(dir / "desktop" / "bay.jpg", std::ios::trunc) << "edited";
    ASSERT_TRUE(SaveWallpaper(L"bay", desktop));
    EXPECT_EQ(Saved("bay.jpg"), picture);
}

TEST_F(WallpaperSave, ANameWithFolderPartsStaysInsideTheDesktopFolder)
{
    EXPECT_EQ(WallpaperFileName(L"../../bay"), "bay.jpg");
    EXPECT_EQ(WallpaperFileName(L"..\\escape\\bay"), "bay.jpg");
    EXPECT_EQ(WallpaperFileName(L"/etc/bay"), "bay.jpg");
    for (const wchar_t* name : {L"..", L".", L"", L"folder/"})
        EXPECT_EQ(WallpaperFileName(name), "") << std::wstring(name).size();

    ASSERT_TRUE(SaveWallpaper(L"../../bay", desktop));
    ASSERT_TRUE(SaveWallpaper(L"..\\escape\\bay", desktop));
    EXPECT_EQ(Saved("bay.jpg"), picture);
    EXPECT_FALSE(SaveWallpaper(L"..", desktop));
    EXPECT_EQ(FilesMade(), 1);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "bay.jpg"));
    EXPECT_FALSE(fs::exists(dir / "escape"));
}

TEST_F(WallpaperSave, NothingIsWrittenWithoutAWholeSourceOrAWritableTarget)
{
    EXPECT_FALSE(SaveWallpaper(L"gone", desktop));                            // listed, no file
    EXPECT_FALSE(SaveWallpaper(L"unlisted", desktop));                        // not in the list
    EXPECT_FALSE(SaveWallpaper(L"bay", (dir / "no-desktop").string() + "/")); // no folder
    EXPECT_EQ(FilesMade(), 0);
}

// The file system takes only part of the copy (a file-size limit stands in for a full disk): the
// save reports failure and the partial file is deleted.
TEST_F(WallpaperSave, ACopyCutShortIsDeleted)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit old = limit;
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool saved = SaveWallpaper(L"bay", desktop);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(fs::exists(dir / "desktop" / "bay.jpg"));
}
