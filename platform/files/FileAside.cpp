/*
 * Picks a name beside a file, made of the path, a dot and the reason, then a dot and a number from
 * 2 to 999 when taken, and moves or copies the file there. Both functions return an empty path
 * when no name is free or the move or copy fails.
 */
#include "platform/files/FileAside.h"

#include <system_error>

namespace platform
{
std::filesystem::path FreeAsidePath(const std::filesystem::path& path, const std::string& reason)
{
    std::error_code code;
    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        std::filesystem::path aside = path;
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + std::string&&.
        aside += '.';
        aside += reason;
        if (attempt > 1)
        {
            aside += '.';
            aside += std::to_string(attempt);
        }
        // exists follows symbolic links, so a dangling link would look free; is_symlink keeps its
        // name taken.
        if (!std::filesystem::exists(aside, code) && !std::filesystem::is_symlink(aside, code))
            return aside;
    }
    return {};
}

std::filesystem::path SetFileAside(const std::filesystem::path& path, const std::string& reason, bool copy)
{
    const std::filesystem::path aside = FreeAsidePath(path, reason);
    if (aside.empty())
        return {};
    std::error_code code;
    if (copy)
        std::filesystem::copy_file(path, aside, code);
    else
        std::filesystem::rename(path, aside, code);
    return code ? std::filesystem::path() : aside;
}
} // namespace platform
