// Test entry point: every test process gets its own temporary XDG folders and runs headless, so
// no test reads or writes the user's real settings, profiles or desktop.
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    std::string pattern = (std::filesystem::temp_directory_path() / "sunny-test.XXXXXX").string();
    const char* root = mkdtemp(pattern.data());
    if (root == nullptr)
        return 2;
    const std::filesystem::path base(root);
    for (const char* sub : {"data", "config", "desktop", "home"})
        std::filesystem::create_directories(base / sub);
    setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", (base / "desktop").c_str(), 1);
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("SUNNY_HEADLESS", "1", 1);
    sunny::test::SetTempRoot(base);

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
