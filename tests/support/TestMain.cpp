// Test entry point: every test gets temporary XDG folders of its own, removed after it, and runs
// headless, so no test reads or writes the user's real settings, profiles or desktop, and none
// reads what an earlier test of the same process saved there (a profile, settings, a wallpaper).
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr const char* kFolderVariables[][2] = {
    {"XDG_DATA_HOME", "data"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DESKTOP_DIR", "desktop"},
    {"HOME", "home"},
};

// Creates the user folders below `base` and points the environment at them.
void UseUserFolders(const std::filesystem::path& base)
{
    for (const auto& [variable, sub] : kFolderVariables)
    {
        std::filesystem::create_directories(base / sub);
        setenv(variable, (base / sub).c_str(), 1);
    }
}

// Each test's own user folders, made as it starts and removed when it ends; between tests the
// environment names the process's folders.
class FreshUserFolders : public testing::EmptyTestEventListener
{
  public:
    explicit FreshUserFolders(std::filesystem::path base) : base(std::move(base)) {}

  private:
    void OnTestStart(const testing::TestInfo&) override
    {
        std::filesystem::remove_all(TestFolder());
        UseUserFolders(TestFolder());
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        UseUserFolders(base);
        std::error_code ignored;
        std::filesystem::remove_all(TestFolder(), ignored);
    }
    std::filesystem::path TestFolder() const { return base / "test"; }

    std::filesystem::path base;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    std::string pattern = (std::filesystem::temp_directory_path() / "sunny-test.XXXXXX").string();
    const char* root = mkdtemp(pattern.data());
    if (root == nullptr)
        return 2;
    const std::filesystem::path base(root);
    UseUserFolders(base);
    setenv("SUNNY_HEADLESS", "1", 1);
    sunny::test::SetTempRoot(base);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders(base));

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
