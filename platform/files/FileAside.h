#pragma once
// Files a player cares about that cannot be read are set aside under a new name, never written
// over: `path` + "." + reason, numbered ".2", ".3"... when that name is taken.
#include <filesystem>
#include <string>

namespace platform
{
// Moves (or, with `copy`, copies) a file aside, adding a number when the name is taken, so that
// nothing is ever written over it. Returns the new path, or an empty path when it failed.
std::filesystem::path SetFileAside(const std::filesystem::path& path, const std::string& reason, bool copy);
// The name SetFileAside would choose; empty when no free name is found.
std::filesystem::path FreeAsidePath(const std::filesystem::path& path, const std::string& reason);
} // namespace platform
