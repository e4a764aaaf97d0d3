#pragma once
// The program's settings in place of the system registry: keys (paths with '\' between levels,
// compared without regard to case) holding named, typed values (32-bit integer, text, bytes),
// kept in one text file. Every change is written at once unless a batch is open; the file is
// written to a temporary file, flushed and renamed over the old one, which is kept as ".bak".
// A file that cannot be read is set aside (renamed with ".unreadable", numbered when that name is
// taken) and never overwritten: when it cannot be moved aside, nothing is saved over it.
//
// File format, one item a line:
//   [SOFTWARE\Tarvel\Vessa's Sunny Harbor]
//   MusicVolume=dword:85
//   Name=sz:"text with \" and \\ escaped, \n for a line break, \xNN for other bytes"
//   Blob=hex:0a0b0c
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform
{
enum class SettingType
{
    Integer,
    String,
    Binary,
};

struct SettingValue
{
    SettingType type = SettingType::Integer;
    uint32_t integer = 0;
    std::string text;           // String
    std::vector<uint8_t> bytes; // Binary

    bool operator==(const SettingValue&) const = default;
};

class SettingsStore
{
  public:
    explicit SettingsStore(std::filesystem::path file);

    // "settings.txt" in the program's config folder.
    static std::filesystem::path DefaultPath();

    // Reads the file (a missing file is an empty store; a leading UTF-8 byte-order mark is
    // skipped). False when the file exists but cannot be read or parsed: it is then set aside and
    // the store starts empty; when it could not be set aside, saves fail until the next Load.
    bool Load();

    bool SetInteger(const std::string& key, const std::string& name, uint32_t value);
    bool SetString(const std::string& key, const std::string& name, const std::string& text);
    bool SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& bytes);
    // False when the key or the value does not exist.
    bool Get(const std::string& key, const std::string& name, SettingValue& out) const;

    // While a batch is open, changes are kept and written once when the last batch closes.
    void BeginBatch();
    bool EndBatch();
    // Writes the file now (atomically). False when it could not be written.
    bool Save();

    // Text form of the whole store (what Save writes).
    std::string Serialize() const;
    // Parses text in the file format; false (and the store unchanged) on any malformed line.
    bool Parse(const std::string& text);

  private:
    struct Entry
    {
        std::string name; // as first written
        SettingValue value;
    };
    struct Key
    {
        std::string name;
        std::map<std::string, Entry> values; // by lower-case name
    };
    bool Store(const std::string& key, const std::string& name, const SettingValue& value);
    bool Changed();

    std::filesystem::path mPath;
    std::map<std::string, Key> mKeys; // by lower-case key
    int mBatchDepth = 0;
    bool mDirty = false;
    bool mSaveBlocked = false; // an unread file that could not be set aside is at mPath
};
} // namespace platform
