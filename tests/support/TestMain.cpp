// Test entry point: every test gets temporary XDG folders of its own, removed after it, and runs
// headless, so no test reads or writes the user's real settings, profiles or desktop, and none
// reads what an earlier test of the same process saved there (a profile, settings, a wallpaper) or
// the game's variables an earlier test set.
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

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

// The game's own variables (SUNNY_...) as each test starts, put back when it ends: a test that sets
// one for the program it checks leaves none set for the next.
class GameVariablesPutBack : public testing::EmptyTestEventListener
{
  private:
    static constexpr std::string_view kPrefix = "SUNNY_";

    static std::vector<std::string> Current()
    {
        std::vector<std::string> found;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::string_view(*entry).starts_with(kPrefix))
                found.emplace_back(*entry);
        return found;
    }
    void OnTestStart(const testing::TestInfo&) override { atStart = Current(); }
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& entry : Current())
            unsetenv(entry.substr(0, entry.find('=')).c_str());
        for (const std::string& entry : atStart)
        {
            const size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
    }

    std::vector<std::string> atStart;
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
    testing::UnitTest::GetInstance()->listeners().Append(new GameVariablesPutBack);

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
