#pragma once
// Every file the program writes for itself is replaced in one step: the new bytes go to a private
// temporary file beside it, reach the disk, and only then take the file's name. A crash or a full
// disk at any moment leaves either the old file or the new one, never half of either.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform
{
enum class KeepBackup
{
    No,
    Yes, // the replaced file stays as `path` + ".bak"
};

struct AtomicWriteResult
{
    std::string error;       // empty when the file now holds the new bytes
    std::string backupError; // the new bytes were written, but the old file could not be kept
    bool Written() const { return error.empty(); }
};

// Writes `bytes` to `path` through `path` + ".tmp" (readable by the owner only), syncing the file
// and its folder. On failure the old file is untouched and no temporary file is left behind.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      KeepBackup backup = KeepBackup::No);
} // namespace platform
