/*
 * SettingsStore keeps typed values, integer, string and binary, under backslash-separated keys in
 * a text file, with keys and names matched regardless of case. Load reads the file; each Set
 * writes it back at once through a replace that keeps the previous version as ".bak", unless a
 * batch is open, in which case EndBatch writes once. A file that does not parse makes Load fail,
 * is kept under ".unreadable" or a numbered form of it, and is then never written over. If no such
 * name is free, every later save refuses.
 */
#include "platform/files/SettingsStore.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::SettingsStore;
using platform::SettingType;
using platform::SettingValue;

using sunny::test::ReadWholeFile;

TEST(SettingsStore, TypedValuesSurviveAReloadAndKeysIgnoreCase)
{
    // Neither "sub" nor the file exists yet: Load still succeeds, and the first save creates the
    // folder.
    const auto file = sunny::test::MakeTempDir("settings") / "sub" / "settings.txt";
    {
        SettingsStore store(file);
        ASSERT_TRUE(store.Load());
        EXPECT_TRUE(store.SetInteger("SOFTWARE\\Tarvel\\Game", "MusicVolume", 85));
        // uint32_t(-1) is 0xFFFFFFFF, which read back as int32_t gives -1.
        EXPECT_TRUE(store.SetInteger("SOFTWARE\\Tarvel\\Game", "PreferredX", uint32_t(-1)));
        EXPECT_TRUE(store.SetString("SOFTWARE\\Tarvel\\Game\\Test3D", "RuntimeError",
                                    "Present: \"lost\" \\ a\nb\x01 caf\xc3\xa9"));
        EXPECT_TRUE(store.SetBinary("SOFTWARE\\Tarvel\\Game", "Blob", {0, 1, 0xAB, 0xFF}));
    }
    SettingsStore store(file);
    ASSERT_TRUE(store.Load());
    SettingValue v;
    ASSERT_TRUE(store.Get("software\\tarvel\\GAME", "musicvolume", v));
    EXPECT_EQ(v.type, SettingType::Integer);
    EXPECT_EQ(v.integer, 85u);
    ASSERT_TRUE(store.Get("SOFTWARE\\Tarvel\\Game", "PreferredX", v));
    EXPECT_EQ(int32_t(v.integer), -1);
    ASSERT_TRUE(store.Get("SOFTWARE\\Tarvel\\Game\\Test3D", "RuntimeError", v));
    EXPECT_EQ(v.type, SettingType::String);
    EXPECT_EQ(v.text, "Present: \"lost\" \\ a\nb\x01 caf\xc3\xa9");
    ASSERT_TRUE(store.Get("SOFTWARE\\Tarvel\\Game", "Blob", v));
    EXPECT_EQ(v.bytes, (std::vector<uint8_t>{0, 1, 0xAB, 0xFF}));
    // An absent name and an absent key both give false.
    EXPECT_FALSE(store.Get("SOFTWARE\\Tarvel\\Game", "Missing", v));
    EXPECT_FALSE(store.Get("SOFTWARE\\Other", "MusicVolume", v));
}

TEST(SettingsStore, SavesReplaceTheFileAndKeepABackup)
{
    const auto file = sunny::test::MakeTempDir("settings") / "settings.txt";
    SettingsStore store(file);
    ASSERT_TRUE(store.Load());
    // The first save finds no earlier version, so there is nothing to back up yet.
    store.SetInteger("K", "A", 1);
    const std::string first = ReadWholeFile(file);
    store.SetInteger("K", "A", 2);
    auto backup = file;
    backup += ".bak";
    // The second save keeps the first save's file as the backup.
    EXPECT_EQ(ReadWholeFile(backup), first);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // Writing a value it already holds writes nothing: the backup stays the version before.
    store.SetInteger("K", "A", 2);
    // Had the unchanged value been saved, the backup would now hold the "A=2" version.
    EXPECT_EQ(ReadWholeFile(backup), first);

    // A batch writes once, at its end.
    store.BeginBatch();
    // Inside a batch the file still holds the value 2; integers are written as "dword:" and eight
    // hex digits, so 3 is "dword:00000003".
    store.SetInteger("K", "A", 3);
    EXPECT_EQ(ReadWholeFile(file).find("dword:00000003"), std::string::npos);
    EXPECT_TRUE(store.EndBatch());
    EXPECT_NE(ReadWholeFile(file).find("dword:00000003"), std::string::npos);
}

TEST(SettingsStore, AnUnreadableFileIsSetAsideNotOverwritten)
{
    // Each text holds one fault that must make the whole file unreadable.
    const char* broken[] = {
        "A=dword:1\n",        // value before any key
        "[K]\nA=dword:xyz\n", // not hexadecimal
        "[K]\nA=sz:\"open\n", // unterminated text
        "[K]\nA=hex:abc\n",   // odd digit count
        "[K]\nA=float:1.0\n", // unknown type
        "[K\nA=dword:1\n",    // broken key line
        "[K]\nA=sz:\"bad \\q escape\"\n",
    };
    for (const char* text : broken)
    {
        SCOPED_TRACE(text);
        const auto dir = sunny::test::MakeTempDir("broken");
        const auto file = dir / "settings.txt";
        std::ofstream(file, std::ios::binary) << text;
        SettingsStore store(file);
        EXPECT_FALSE(store.Load());
        // The kept copy must match the original byte for byte.
        EXPECT_EQ(ReadWholeFile(dir / "settings.txt.unreadable"), text);
        SettingValue v;
        // Even a file whose key line parsed yields no values once it is rejected.
        EXPECT_FALSE(store.Get("K", "A", v));
        store.SetInteger("K", "B", 1);
        // A save after the failed load starts a new file and leaves the kept copy as it was.
        EXPECT_EQ(ReadWholeFile(dir / "settings.txt.unreadable"), text);
    }
}

TEST(SettingsStore, AByteOrderMarkAtTheStartIsAccepted)
{
    const auto file = sunny::test::MakeTempDir("bom") / "settings.txt";
    // A UTF-8 byte order mark and CRLF line ends are both accepted; 0x2a is 42.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF[K]\r\nA=dword:0000002a\r\n";
    SettingsStore store(file);
    ASSERT_TRUE(store.Load());
    SettingValue v;
    ASSERT_TRUE(store.Get("K", "A", v));
    EXPECT_EQ(v.integer, 42u);
    // An accepted file is never set aside.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".unreadable"));
}

TEST(SettingsStore, EachUnreadableFileIsKeptUnderItsOwnName)
{
    const auto dir = sunny::test::MakeTempDir("twice");
    const auto file = dir / "settings.txt";
    for (const char* text : {"first\n", "second\n"})
    {
        std::ofstream(file, std::ios::binary) << text;
        SettingsStore store(file);
        EXPECT_FALSE(store.Load());
        // Setting aside the first file frees the name, so this save succeeds; the next pass then
        // writes new text over it.
        EXPECT_TRUE(store.SetInteger("K", "A", 1));
    }
    EXPECT_EQ(ReadWholeFile(dir / "settings.txt.unreadable"), "first\n");
    // The second unreadable file finds ".unreadable" taken and goes to ".2".
    EXPECT_EQ(ReadWholeFile(dir / "settings.txt.unreadable.2"), "second\n");
}

// When every name the unreadable file could be kept under is taken, it stays where it is, and
// the start-up save must not replace it.
TEST(SettingsStore, AnUnreadableFileThatCannotBeSetAsideIsNeverSavedOver)
{
    const auto dir = sunny::test::MakeTempDir("stuck");
    const auto file = dir / "settings.txt";
    std::ofstream(file, std::ios::binary) << "not settings\n";
    std::ofstream(dir / "settings.txt.unreadable") << "taken";
    // With ".unreadable" and ".2" through ".999" all taken, the file cannot be set aside.
    for (int i = 2; i < 1000; ++i)
        std::ofstream(dir / ("settings.txt.unreadable." + std::to_string(i))) << "taken";
    SettingsStore store(file);
    EXPECT_FALSE(store.Load());
    // A save would replace the unread file, so it is refused and returns false.
    EXPECT_FALSE(store.SetInteger("K", "A", 1));
    EXPECT_FALSE(store.Save());
    // Both the original and the file already holding the ".unreadable" name remain untouched.
    EXPECT_EQ(ReadWholeFile(file), "not settings\n");
    EXPECT_EQ(ReadWholeFile(dir / "settings.txt.unreadable"), "taken");
}
