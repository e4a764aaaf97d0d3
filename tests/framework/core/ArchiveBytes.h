/*
 * Lays out a resource archive as a little-endian magic and version, then a directory entry for
 * each member, then an 0x80 end byte and every member's data in order. Each entry holds a zero
 * byte, a one-byte name length, the name, a four-byte size and an eight-byte file time. Every byte
 * is then XORed with 0x1E, and WriteBytes saves the result to a file.
 */
#pragma once
// Builds resource-archive bytes in memory for the tests, including damaged ones.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sunny::test
{
struct ArchiveMember
{
    std::string mName;
    std::string mData;
    std::uint64_t mFileTime = 0;
    std::int64_t mDeclaredSize = -1; // the size written in the directory; -1 for the data's size
};

inline std::string ArchiveBytes(const std::vector<ArchiveMember>& members, std::uint32_t magic = 0xBAC04AC0,
                                std::uint32_t version = 0)
{
    std::string plain;
    // Writes the low n bytes of v, least significant first.
    auto put = [&plain](std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            plain.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(magic, 4);
    put(version, 4);
    for (const ArchiveMember& m : members)
    {
        put(0, 1);
        put(m.mName.size(), 1);
        plain += m.mName;
        // A declared size that differs from the data's size lets a test build a directory that
        // disagrees with the data.
        put(m.mDeclaredSize >= 0 ? static_cast<std::uint64_t>(m.mDeclaredSize) : m.mData.size(), 4);
        put(m.mFileTime, 8);
    }
    put(0x80, 1);
    for (const ArchiveMember& m : members)
        plain += m.mData;
    for (char& c : plain)
        c = static_cast<char>(c ^ 0x1E);
    return plain;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Missing parent folders are created first, so the write can open the file.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
} // namespace sunny::test
