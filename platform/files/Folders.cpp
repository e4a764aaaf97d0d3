/*
 * Works out the home, data, config and desktop folders from environment variables, accepting only
 * absolute values, with the password database and then /tmp as the last resort for home. The data
 * and config folders put the studio and title folders under their base. Nothing is cached, so each
 * call reads the environment again. CreatePrivateFolder builds a path one component at a time so
 * that each folder it makes gets mode 0700.
 */
#include "platform/files/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
// An environment variable that holds an absolute path, else an empty path.
std::filesystem::path AbsoluteFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty or relative value counts as unset: HOME=home/user falls through to the password
    // entry.
    if (value == nullptr || value[0] != '/')
        return {};
    return std::filesystem::path(value);
}

std::filesystem::path BaseFolder(const char* variable, const char* fallback)
{
    std::filesystem::path base = AbsoluteFromEnv(variable);
    if (base.empty())
        base = GetHomeFolder() / fallback;
    // With XDG_DATA_HOME unset and HOME=/h, this gives /h/.local/share followed by the studio and
    // title folders.
    return base / kStudioName / kTitleName;
}

// XDG_DESKTOP_DIR from the user-dirs file: a line XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute
// path in quotes. Empty when absent or malformed.
std::filesystem::path DesktopFromUserDirs()
{
    std::filesystem::path config = AbsoluteFromEnv("XDG_CONFIG_HOME");
    if (config.empty())
        config = GetHomeFolder() / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line))
    {
        const std::string key = "XDG_DESKTOP_DIR=";
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // The first XDG_DESKTOP_DIR line decides: an unquoted value returns empty without looking
        // at later lines.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return {};
        value = value.substr(1, value.size() - 2);
        // $HOME must be the whole value or be followed by a slash: "$HOME/Desktop" becomes the
        // home folder plus /Desktop, while "$HOMEX" is rejected.
        if (value.rfind("$HOME", 0) == 0)
        {
            const std::string rest = value.substr(5);
            if (!rest.empty() && rest[0] != '/')
                return {};
            return std::filesystem::path(GetHomeFolder().string() + rest);
        }
        if (!value.empty() && value[0] == '/')
            return std::filesystem::path(value);
        return {};
    }
    return {};
}
} // namespace

std::filesystem::path GetHomeFolder()
{
    std::filesystem::path home = AbsoluteFromEnv("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return std::filesystem::path(entry->pw_dir);
    return std::filesystem::path("/tmp");
}

std::filesystem::path GetDataFolder()
{
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path GetConfigFolder()
{
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path GetDesktopFolder()
{
    std::filesystem::path desktop = AbsoluteFromEnv("XDG_DESKTOP_DIR");
    if (!desktop.empty())
        return desktop;
    desktop = DesktopFromUserDirs();
    if (!desktop.empty())
        return desktop;
    std::error_code error;
    desktop = GetHomeFolder() / "Desktop";
    // Desktop is used only when it exists as a folder; an error while checking counts as missing.
    if (std::filesystem::is_directory(desktop, error))
        return desktop;
    return GetHomeFolder();
}

std::filesystem::path GetProgramPath()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

bool CreatePrivateFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // Create from the top down so that every folder made here gets mode 0700.
    std::filesystem::path partial;
    // For an absolute path the root "/" comes first, so partial grows as /, /a, /a/b and so on.
    for (const std::filesystem::path& part : folder)
    {
        partial /= part;
        if (std::filesystem::is_directory(partial, error))
            continue;
        // EEXIST also covers a name that exists as a plain file; the child mkdir or the final
        // check then reports failure.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return std::filesystem::is_directory(folder, error);
}
} // namespace platform
