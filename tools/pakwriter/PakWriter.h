#pragma once
// Packs a folder into a resource archive ("main.pak"): the magic 0xBAC04AC0, version 0, a directory
// of (flags 0, name length, name, size, file time) entries closed by a flags byte 0x80, then the
// members back to back; every byte combined by exclusive or with 0x1E. Names are relative paths
// with '\' between parts, in Latin-1 as the program's data paths are; file times are Windows file
// times (100-ns intervals since 1 January 1601 UTC). Header-only so that the tool, the tests and
// the benchmarks share it without the game linking a writer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace pakwriter
{
struct Entry
{
    std::string mName; // archive name: '\' between parts, Latin-1
    std::filesystem::path mDiskPath;
    std::uint64_t mFileTime = 0;
    std::uint64_t mSize = 0;
};

inline constexpr unsigned char kKey = 0x1E;

// Joins the pieces of an error message.
inline std::string Message(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    for (const std::string_view piece : pieces)
        out.append(piece);
    return out;
}

inline std::uint64_t FileTimeOf(const struct stat& st)
{
    const std::int64_t seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) + 11644473600LL;
    if (seconds < 0)
        return 0;
    return static_cast<std::uint64_t>(seconds) * 10000000ULL +
           static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100ULL;
}

// UTF-8 (the file system's names) to Latin-1; false for a character above U+00FF or bad UTF-8.
inline bool Utf8ToLatin1(const std::string& in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if ((c == 0xC2 || c == 0xC3) && i + 1 < in.size() &&
                 (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80)
        {
            out.push_back(
                static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3F)));
            ++i;
        }
        else
            return false;
    }
    return true;
}

// Every regular file below `folder` (except `exclude`), sorted by archive name.
inline bool CollectEntries(const std::filesystem::path& folder, const std::filesystem::path& exclude,
                           std::vector<Entry>& entries, std::string& error)
{
    namespace fs = std::filesystem;
    entries.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        error = Message({"'", folder.string(), "' is not a folder"});
        return false;
    }
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        if (!exclude.empty() && fs::equivalent(it->path(), exclude, ec))
            continue;
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        Entry entry;
        if (!Utf8ToLatin1(relative, entry.mName))
        {
            error = Message({"'", relative, "': the name has characters that an archive name cannot hold"});
            return false;
        }
        std::replace(entry.mName.begin(), entry.mName.end(), '/', '\\');
        if (entry.mName.size() > 255)
        {
            error = Message({"'", relative, "': the name is longer than 255 bytes"});
            return false;
        }
        struct stat st
        {
        };
        if (stat(it->path().c_str(), &st) != 0)
        {
            error = Message({"'", relative, "' cannot be read"});
            return false;
        }
        if (static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFULL)
        {
            error = Message({"'", relative, "' is 4 GB or larger"});
            return false;
        }
        entry.mDiskPath = it->path();
        entry.mSize = static_cast<std::uint64_t>(st.st_size);
        entry.mFileTime = FileTimeOf(st);
        entries.push_back(std::move(entry));
    }
    if (ec)
    {
        error = Message({"cannot walk '", folder.string(), "': ", ec.message()});
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.mName < b.mName; });
    return true;
}

// Writes the archive to a temporary file beside `out` and renames it over `out` when complete.
inline bool WriteArchive(const std::vector<Entry>& entries, const std::filesystem::path& out,
                         std::string& error)
{
    const std::filesystem::path temp = out.string() + ".tmp";
    std::ofstream stream(temp, std::ios::binary | std::ios::trunc);
    if (!stream)
    {
        error = Message({"cannot create '", temp.string(), "'"});
        return false;
    }
    std::vector<char> bytes;
    auto put = [&bytes](std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(((value >> (8 * i)) & 0xFF) ^ kKey));
    };
    put(0xBAC04AC0u, 4);
    put(0, 4);
    for (const Entry& entry : entries)
    {
        put(0, 1);
        put(entry.mName.size(), 1);
        for (const char c : entry.mName)
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ kKey));
        put(entry.mSize, 4);
        put(entry.mFileTime, 8);
    }
    put(0x80, 1);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    std::vector<char> buffer(1 << 16);
    for (const Entry& entry : entries)
    {
        std::ifstream in(entry.mDiskPath, std::ios::binary);
        std::uint64_t left = entry.mSize;
        while (in && left > 0)
        {
            const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            in.read(buffer.data(), static_cast<std::streamsize>(chunk));
            if (static_cast<std::size_t>(in.gcount()) != chunk)
                break;
            for (std::size_t i = 0; i < chunk; ++i)
                buffer[i] = static_cast<char>(buffer[i] ^ static_cast<char>(kKey));
            stream.write(buffer.data(), static_cast<std::streamsize>(chunk));
            left -= chunk;
        }
        if (left > 0)
        {
            error = Message({"'", entry.mDiskPath.string(), "' changed or could not be read while packing"});
            stream.close();
            std::filesystem::remove(temp);
            return false;
        }
    }
    stream.flush();
    if (!stream)
    {
        error = Message({"cannot write '", temp.string(), "'"});
        stream.close();
        std::filesystem::remove(temp);
        return false;
    }
    stream.close();
    std::error_code ec;
    std::filesystem::rename(temp, out, ec);
    if (ec)
    {
        error = Message({"cannot rename '", temp.string(), "' to '", out.string(), "': ", ec.message()});
        std::filesystem::remove(temp);
        return false;
    }
    return true;
}

// Packs every file below `folder` into `out` (the archive itself is left out when it lies inside).
inline bool PackFolder(const std::filesystem::path& folder, const std::filesystem::path& out,
                       std::string& error)
{
    std::vector<Entry> entries;
    if (!CollectEntries(folder, out, entries, error))
        return false;
    return WriteArchive(entries, out, error);
}
} // namespace pakwriter
