/*
 * Resolves the paths that tests share: fixture and golden files under folders fixed at build time,
 * the build tree, and one process-wide temporary root held in a file-local variable. SetTempRoot
 * must be called before MakeTempDir, since an unset root puts work folders under a relative "work"
 * path.
 */
#include "tests/support/TestPaths.h"

#include <fstream>
#include <iterator>

namespace sunny::test
{
namespace
{
std::filesystem::path gTempRoot;
}

std::filesystem::path FixturePath(const std::string& name)
{
    return std::filesystem::path(SUNNY_TEST_FIXTURES) / name;
}
std::filesystem::path GoldenPath(const std::string& name)
{
    return std::filesystem::path(SUNNY_TEST_GOLDEN) / name;
}
std::filesystem::path BinaryDir()
{
    return SUNNY_BINARY_DIR;
}

std::filesystem::path TempRoot()
{
    return gTempRoot;
}
void SetTempRoot(const std::filesystem::path& root)
{
    gTempRoot = root;
}

std::filesystem::path MakeTempDir(const std::string& name)
{
    const std::filesystem::path dir = gTempRoot / "work" / name;
    // Removing first means a folder name reused within one run starts empty rather than holding
    // the previous test's files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
} // namespace sunny::test
