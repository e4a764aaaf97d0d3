/*
 * Tests for WriteFileAtomically, which either replaces a file whole or leaves the old one in place
 * and explains why in result.error. Each test builds a fresh temporary folder, then forces one way
 * to fail: a folder where the temporary file should go, a missing parent folder, a file size limit
 * that stops the write part way, a non-empty folder at the target, or a symbolic link left at the
 * temporary name. After every case the test reads the target back and lists the folder with Names,
 * so a leftover ".tmp" or an unwanted ".bak" shows up as a failure.
 */
#include "platform/files/AtomicFile.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sys/resource.h>

namespace
{
using platform::KeepBackup;
using platform::WriteFileAtomically;
using sunny::test::ReadWholeFile;

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the test's next line reads or replaces the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files in a folder, so a test sees that nothing was left behind.
std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    // directory_iterator lists only the folder's own entries, not "." or "..", and does not
    // descend, so a test sees exactly what was left at the top level.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(AtomicFile, KeepsTheOldVersionAsBackupOnlyWhenAsked)
{
    const auto folder = sunny::test::MakeTempDir("atomic");
    const auto path = folder / "profiles.xml";
    auto result = WriteFileAtomically(path, "first", KeepBackup::Yes);
    ASSERT_TRUE(result.Written()) << result.error;
    result = WriteFileAtomically(path, "second", KeepBackup::Yes);
    ASSERT_TRUE(result.Written()) << result.error;
    EXPECT_TRUE(result.backupError.empty());
    EXPECT_EQ(ReadWholeFile(path), "second");
    EXPECT_EQ(ReadWholeFile(folder / "profiles.xml.bak"), "first");
    // The written file must carry no permission bits for others, whatever the process umask would
    // have given.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);

    const auto plain = folder / "version.txt";
    ASSERT_TRUE(WriteFileAtomically(plain, "1").Written());
    ASSERT_TRUE(WriteFileAtomically(plain, "2").Written());
    EXPECT_EQ(ReadWholeFile(plain), "2");
    // The plain writes used the default with no backup, so no "version.txt.bak" may appear, and
    // neither temporary may remain.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"profiles.xml", "profiles.xml.bak", "version.txt"}));
}

TEST(AtomicFile, AFailedCreateLeavesTheOldFileAndSaysWhy)
{
    const auto folder = sunny::test::MakeTempDir("failing");
    const auto path = folder / "profiles.xml";
    WriteBytes(path, "precious");
    // The temporary file cannot be created where a folder stands (whatever the user's rights).
    std::filesystem::create_directory(folder / "profiles.xml.tmp");
    // The temporary name is the target's name plus ".tmp"; the error must name it so the user can
    // see which path was in the way.
    auto result = WriteFileAtomically(path, "new", KeepBackup::Yes);
    EXPECT_FALSE(result.Written());
    EXPECT_NE(result.error.find("profiles.xml.tmp"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), "precious");

    // A folder that does not exist fails the same way.
    result = WriteFileAtomically(folder / "missing" / "profiles.xml", "new");
    // A missing parent folder is not created; the write fails and still gives a reason.
    EXPECT_FALSE(result.Written());
    EXPECT_FALSE(result.error.empty());
}

TEST(AtomicFile, AWriteCutShortLeavesTheOldFileAndNoTemporary)
{
    const auto folder = sunny::test::MakeTempDir("short");
    const auto path = folder / "settings.xml";
    WriteBytes(path, "precious");

    // The file size limit makes the write fail part way, as a full disk would.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit; ignoring it makes
    // the write return an error, as a full disk would.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    // 4096 bytes is far below the 100000 being written, so the temporary file fills partly and the
    // write fails.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = WriteFileAtomically(path, std::string(100000, 'x'), KeepBackup::Yes);
    // Both limit and handler are restored straight after the call and before any check, so a
    // failing assertion cannot leave the small limit in force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.Written());
    EXPECT_NE(result.error.find("Cannot write"), std::string::npos) << result.error;
    EXPECT_EQ(ReadWholeFile(path), "precious");
    // Although a backup was asked for, neither a ".bak" nor the partly written temporary may
    // remain.
    EXPECT_EQ(Names(folder), std::set<std::string>{"settings.xml"});
}

TEST(AtomicFile, AFailedRenameKeepsWhatWasThereAndNoTemporary)
{
    const auto folder = sunny::test::MakeTempDir("rename");
    // A folder with something in it cannot be replaced by a file.
    const auto path = folder / "report.txt";
    // Renaming a file over a folder that still holds an entry fails, which reaches the replace
    // step after a successful write.
    std::filesystem::create_directory(path);
    WriteBytes(path / "inside", "kept");
    const auto result = WriteFileAtomically(path, "new");
    EXPECT_FALSE(result.Written());
    EXPECT_NE(result.error.find("Cannot replace"), std::string::npos) << result.error;
    EXPECT_EQ(ReadWholeFile(path / "inside"), "kept");
    // The temporary written before the failed rename must be removed.
    EXPECT_EQ(Names(folder), std::set<std::string>{"report.txt"});
}

TEST(AtomicFile, ALeftoverTemporaryLinkIsNeverFollowed)
{
    const auto folder = sunny::test::MakeTempDir("leftover");
    const auto path = folder / "settings.xml";
    const auto elsewhere = folder / "elsewhere";
    WriteBytes(elsewhere, "not ours");
    // The link points at a file outside the target, so writing through it would change
    // "elsewhere".
    std::filesystem::create_symlink(elsewhere, folder / "settings.xml.tmp");
    ASSERT_TRUE(WriteFileAtomically(path, "new").Written());
    EXPECT_EQ(ReadWholeFile(path), "new");
    // The unchanged contents show the link was not followed.
    EXPECT_EQ(ReadWholeFile(elsewhere), "not ours");
    // The link itself is gone as well, replaced or removed, leaving only the real file and the
    // target.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"elsewhere", "settings.xml"}));
}
} // namespace
