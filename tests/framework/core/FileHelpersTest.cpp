/*
 * Checks the path and folder helpers: string splitting and resolving with either kind of
 * separator, and whether a relative path stays inside its folder. It also checks making and
 * deleting real directory trees in temporary folders, including links, which must be removed and
 * never followed, and a partial failure run as an ordinary user. A last test checks that the app
 * data folder is created private and stays so.
 */
#include "framework/core/FileHelpers.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(FileHelpersTest, SplittingPaths)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* dir;
        const char* trimmed;
    };
    // The name is what follows the last separator of either kind. The folder keeps the text before
    // it with its mixed separators as written, and RemoveTrailingSlash drops only one final
    // separator.
    const Case cases[] = {
        {"a/b\\c.txt", "c.txt", "a/b", "a/b\\c.txt"},
        {"a\\b/c.txt", "c.txt", "a\\b", "a\\b/c.txt"},
        {"file.png", "file.png", "", "file.png"},
        {"dir/", "", "dir", "dir"},
        {"dir\\", "", "dir", "dir"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(RemoveTrailingSlash(c.path), c.trimmed) << c.path;
    }
}

TEST(FileHelpersTest, ResolveRelativePathTable)
{
    struct Case
    {
        const char* relative;
        const char* base;
        const char* result;
    };
    // ".." removes the base's last folder: "..\\x.png" in "fonts\\big\\" gives "fonts\\x.png". A
    // path from the root keeps the base's drive, so "\\x.png" in "C:\\dir\\" gives "C:\\x.png".
    const Case cases[] = {
        {"..\\x.png", "fonts\\big\\", "fonts\\x.png"},
        {"./a/b.png", "data", "data/a/b.png"},
        {"C:\\x.png", "fonts", "C:\\x.png"},
        {"\\x.png", "C:\\dir\\", "C:\\x.png"},
        {"x.png", "", "x.png"},
        {"../x.png", "", "../x.png"}, // nothing to climb out of: kept
        {"../../x.png", "a/", "../x.png"},
        {"../x.png", "../up/", "../x.png"},
        {"../x.png", "../", "../../x.png"}, // ".." stays when the base ends in ".."
        {"../../x.png", "/", "/x.png"},     // never above the root
        {"a/./b/../c.png", "base", "base/a/c.png"},
        {"sub/x.png", "fonts\\", "fonts\\sub\\x.png"}, // one "\" anywhere chooses "\"
        {"/abs/x.png", "base", "/abs/x.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRelativePath(c.relative, c.base), c.result) << c.relative << " in " << c.base;
}

TEST(FileHelpersTest, PathsInsideTheirFolder)
{
    const struct
    {
        const char* path;
        bool inside;
    } cases[] = {
        {"more.xml", true},
        {"sub\\more.xml", true},
        {"sub/../more.xml", true},
        {"./a/./b.xml", true},
        {"../../../../../../etc/passwd", false},
        {"sub/../../more.xml", false},
        {"..\\more.xml", false},
        {"/etc/passwd", false},
        {"\\share\\x.xml", false},
        {"C:\\x.xml", false},
        {"", false},
        {"..", false},
    };
    // Any ".." that climbs above the starting folder, any absolute or drive path, and the empty
    // path all count as outside.
    for (const auto& c : cases)
        EXPECT_EQ(IsPathInsideFolder(c.path), c.inside) << c.path;
    // The 14-character string contains a NUL, and it is refused although the part before the NUL
    // looks inside.
    EXPECT_FALSE(IsPathInsideFolder(std::string("a.xml\0/../../x", 14)));
}

TEST(FileHelpersTest, MakeAndDeleteDirectoryTrees)
{
    const fs::path root = sunny::test::MakeTempDir("trees");
    const std::string tree = (root / "tree").string();
    // Both separators are accepted, and every missing level down to c is created.
    MakeDirectoryPath(tree + "\\a\\b/c");
    ASSERT_TRUE(fs::is_directory(root / "tree/a/b/c"));
    std::ofstream(root / "tree/a/file.txt") << "x";
    std::ofstream(root / "tree/a/b/c/deep.txt") << "y";

    // Links inside the tree are removed, never followed.
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside/keep.txt") << "keep";
    fs::create_directory_symlink(root / "outside", root / "tree/a/link");
    fs::create_symlink(root / "outside/keep.txt", root / "tree/filelink");
    // A link given as the tree itself is refused.
    fs::create_directory_symlink(root / "outside", root / "toplink");
    // The refusal leaves the link's target and its file in place.
    EXPECT_FALSE(DeleteDirectoryTree((root / "toplink").string()));
    EXPECT_TRUE(fs::exists(root / "outside/keep.txt"));

    EXPECT_TRUE(DeleteDirectoryTree(tree + "/")); // a trailing separator is not doubled
    EXPECT_FALSE(fs::exists(root / "tree"));
    EXPECT_TRUE(fs::exists(root / "outside/keep.txt"));

    EXPECT_FALSE(DeleteDirectoryTree((root / "missing").string()));
    // Neither the root nor an empty path is deleted.
    EXPECT_FALSE(DeleteDirectoryTree("/"));
    EXPECT_FALSE(DeleteDirectoryTree(""));
}

TEST(FileHelpersTest, DeleteReportsPartialFailureAndGoesOn)
{
    const fs::path root = sunny::test::MakeTempDir("partial");
    fs::create_directories(root / "tree/locked");
    fs::create_directories(root / "tree/open");
    std::ofstream(root / "tree/locked/stuck.txt") << "x";
    std::ofstream(root / "tree/open/gone.txt") << "y";
    // The tree and its open branch are made writable for everyone, so the ordinary user can remove
    // entries there. The locked folder is 0555, so its file cannot be unlinked.
    for (const char* folder : {"", "tree", "tree/open"})
        chmod((root / folder).c_str(), 0777);
    chmod((root / "tree/locked").c_str(), 0555);

    // The boolean from DeleteDirectoryTree comes back as the int result. A negative result is
    // taken to mean the switch to an ordinary user could not be made.
    const int result = sunny::test::RunAsOrdinaryUser(
        root, [&root] { return DeleteDirectoryTree((root / "tree").string()); });
    // Write permission is restored before any early return, so the locked folder can be removed
    // again whatever follows.
    chmod((root / "tree/locked").c_str(), 0700);
    if (result < 0)
        GTEST_SKIP() << "cannot act as an ordinary user here";
    EXPECT_EQ(result, 0);                         // the locked file stays, so the tree could not be removed
    EXPECT_FALSE(fs::exists(root / "tree/open")); // the walk went on past the failure
    EXPECT_TRUE(fs::exists(root / "tree/locked/stuck.txt"));
}

TEST(FileHelpersTest, AppDataFolderIsCreatedPrivate)
{
    const fs::path root = sunny::test::MakeTempDir("appdata");
    // Neither level exists beforehand, so SetAppDataDir must create both.
    const std::string dir = (root / "Tarvel" / "Vessa's Sunny Harbor").string();
    SetAppDataDir(dir);
    EXPECT_EQ(GetAppDataDir(), dir);
    struct stat info
    {
    };
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Calling CreateOpenDirectory on the existing private folder returns false and leaves its mode
    // at 0700.
    EXPECT_FALSE(CreateOpenDirectory(dir)); // never opened to other users
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
