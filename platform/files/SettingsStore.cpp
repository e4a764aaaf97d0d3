/*
 * Keeps settings as keys holding named values, each an integer, string or byte string, in memory
 * and in a text file of [key] headers and name=type:value lines. Keys and names match ignoring
 * case but are written with the case first given. Load parses the whole file, setting an
 * unreadable one aside. A change that alters a value saves the whole file at once, unless a batch
 * is open, in which case the outermost EndBatch saves once.
 */
#include "platform/files/SettingsStore.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileAside.h"
#include "platform/files/Folders.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

namespace platform
{
namespace
{
std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char kHex[] = "0123456789abcdef";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Escapes quote and backslash with a backslash, newline as \n, and other control bytes as \x plus
// two hex digits, so a tab becomes \x09; bytes from 0x80 up pass through.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\')
            out += '\\', out += ch;
        else if (ch == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F)
            out += "\\x", out += kHex[c >> 4], out += kHex[c & 15];
        else
            out += ch;
    }
    return out + "\"";
}

// Reverses Quote; a bare quote inside, a trailing backslash, an unknown escape or a \x without two
// valid digits fails.
bool Unquote(const std::string& text, std::string& out)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    const std::string inner = text.substr(1, text.size() - 2);
    out.clear();
    for (size_t i = 0; i < inner.size(); ++i)
    {
        const char ch = inner[i];
        if (ch == '"')
            return false;
        if (ch != '\\')
        {
            out += ch;
            continue;
        }
        if (i + 1 >= inner.size())
            return false;
        const char escaped = inner[++i];
        if (escaped == 'n')
            out += '\n';
        else if (escaped == '"' || escaped == '\\')
            out += escaped;
        else if (escaped == 'x' && i + 2 < inner.size())
        {
            const int hi = HexDigit(inner[i + 1]), lo = HexDigit(inner[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += char(hi * 16 + lo);
            i += 2;
        }
        else
            return false;
    }
    return true;
}

// Line breaks, '=' and brackets are refused because the file format uses them for lines, the name
// separator and headers.
bool ValidName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (c == '\n' || c == '\r' || c == '=' || c == '[' || c == ']')
            return false;
    return true;
}
} // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : mPath(std::move(file)) {}

std::filesystem::path SettingsStore::DefaultPath()
{
    return GetConfigFolder() / "settings.txt";
}

// True for a missing file (an empty store) or a fully parsed one. On failure the store is emptied;
// saves are blocked only when the file could not be moved aside.
bool SettingsStore::Load()
{
    mKeys.clear();
    mSaveBlocked = false;
    std::error_code error;
    if (!std::filesystem::exists(mPath, error))
        return true;
    std::ifstream file(mPath, std::ios::binary);
    std::ostringstream text;
    if (file)
        text << file.rdbuf();
    if (file && !file.bad() && Parse(text.str()))
        return true;
    // Keep the unreadable file for the user; the store starts empty. A file that cannot be moved
    // aside stays where it is, and nothing is saved over it.
    mKeys.clear();
    mSaveBlocked = SetFileAside(mPath, "unreadable", false).empty();
    return false;
}

// Builds into a local map and replaces mKeys only at the end, so a failure part-way leaves mKeys
// untouched.
bool SettingsStore::Parse(const std::string& text)
{
    std::map<std::string, Key> keys;
    Key* current = nullptr;
    // Editors may start the file with a UTF-8 byte-order mark.
    const std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream lines(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[')
        {
            // "[]" fails; headers differing only in case merge into one key that keeps the first
            // spelling.
            if (line.back() != ']' || line.size() < 3)
                return false;
            const std::string name = line.substr(1, line.size() - 2);
            Key& key = keys[Lower(name)];
            if (key.name.empty())
                key.name = name;
            current = &key;
            continue;
        }
        const size_t eq = line.find('=');
        // A value line needs a header before it and a non-empty name before the first '='.
        if (current == nullptr || eq == std::string::npos || eq == 0)
            return false;
        const std::string name = line.substr(0, eq);
        const std::string rest = line.substr(eq + 1);
        SettingValue value;
        if (rest.compare(0, 6, "dword:") == 0)
        {
            const std::string digits = rest.substr(6);
            // At most eight digits, so the value fits 32 bits: dword:0000002a reads as 42.
            if (digits.empty() || digits.size() > 8 ||
                digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return false;
            value.type = SettingType::Integer;
            value.integer = uint32_t(std::stoul(digits, nullptr, 16));
        }
        else if (rest.compare(0, 3, "sz:") == 0)
        {
            value.type = SettingType::String;
            if (!Unquote(rest.substr(3), value.text))
                return false;
        }
        else if (rest.compare(0, 4, "hex:") == 0)
        {
            // Two hex digits per byte, either case; an empty hex: is a valid empty byte string.
            const std::string digits = rest.substr(4);
            if (digits.size() % 2 != 0)
                return false;
            value.type = SettingType::Binary;
            for (size_t i = 0; i < digits.size(); i += 2)
            {
                const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
                if (hi < 0 || lo < 0)
                    return false;
                value.bytes.push_back(uint8_t(hi * 16 + lo));
            }
        }
        else
            return false;
        // A name repeated within a key, in any case, keeps the last line's value and spelling.
        current->values[Lower(name)] = Entry{name, value};
    }
    mKeys = std::move(keys);
    return true;
}

// Keys and names come out in order of their lower-case forms, the map keys; keys without values
// are left out. Integers are written as eight lower-case hex digits.
std::string SettingsStore::Serialize() const
{
    std::string out = "# Settings of Vessa's Sunny Harbor\n";
    for (const auto& [lowerKey, key] : mKeys)
    {
        if (key.values.empty())
            continue;
        out += "[" + key.name + "]\n";
        for (const auto& [lowerName, entry] : key.values)
        {
            out += entry.name + "=";
            const SettingValue& v = entry.value;
            if (v.type == SettingType::Integer)
            {
                char digits[16];
                std::snprintf(digits, sizeof digits, "%08x", unsigned(v.integer));
                out += std::string("dword:") + digits;
            }
            else if (v.type == SettingType::String)
                out += "sz:" + Quote(v.text);
            else
            {
                out += "hex:";
                for (uint8_t b : v.bytes)
                    out += kHex[b >> 4], out += kHex[b & 15];
            }
            out += '\n';
        }
    }
    return out;
}

// False for an invalid key or name; true when the value is unchanged; otherwise whatever Changed
// returns.
bool SettingsStore::Store(const std::string& key, const std::string& name, const SettingValue& value)
{
    if (!ValidName(key) || !ValidName(name))
        return false;
    Key& k = mKeys[Lower(key)];
    if (k.name.empty())
        k.name = key;
    auto it = k.values.find(Lower(name));
    if (it == k.values.end())
        k.values[Lower(name)] = Entry{name, value};
    else if (it->second.value == value)
        return true; // unchanged: no write, so the backup keeps the previous version of the file
    else
        it->second.value = value;
    return Changed();
}

// Inside a batch this only marks the store dirty and returns true; the save waits for the
// outermost EndBatch.
bool SettingsStore::Changed()
{
    mDirty = true;
    if (mBatchDepth > 0)
        return true;
    return Save();
}

bool SettingsStore::SetInteger(const std::string& key, const std::string& name, uint32_t value)
{
    SettingValue v;
    v.type = SettingType::Integer;
    v.integer = value;
    return Store(key, name, v);
}

bool SettingsStore::SetString(const std::string& key, const std::string& name, const std::string& text)
{
    SettingValue v;
    v.type = SettingType::String;
    v.text = text;
    return Store(key, name, v);
}

bool SettingsStore::SetBinary(const std::string& key, const std::string& name,
                              const std::vector<uint8_t>& bytes)
{
    SettingValue v;
    v.type = SettingType::Binary;
    v.bytes = bytes;
    return Store(key, name, v);
}

bool SettingsStore::Get(const std::string& key, const std::string& name, SettingValue& out) const
{
    const auto k = mKeys.find(Lower(key));
    if (k == mKeys.end())
        return false;
    const auto v = k->second.values.find(Lower(name));
    if (v == k->second.values.end())
        return false;
    out = v->second.value;
    return true;
}

void SettingsStore::BeginBatch()
{
    ++mBatchDepth;
}

bool SettingsStore::EndBatch()
{
    // EndBatch at depth zero does nothing; a failed save leaves mDirty set, so a later change or
    // batch end tries again.
    if (mBatchDepth > 0 && --mBatchDepth == 0 && mDirty)
        return Save();
    return true;
}

bool SettingsStore::Save()
{
    // Set by Load when an unreadable file stayed in place; it stays set until the next Load.
    if (mSaveBlocked)
        return false;
    const std::filesystem::path folder = mPath.parent_path();
    if (!folder.empty() && !CreatePrivateFolder(folder))
        return false;
    // Only Written is checked, so a failed backup alone does not fail the save.
    if (!WriteFileAtomically(mPath, Serialize(), KeepBackup::Yes).Written())
        return false;
    mDirty = false;
    return true;
}
} // namespace platform
