/*
 * Pure string helpers split, join and fold paths using either separator, while the disk helpers
 * turn "\" into "/" through DiskPath before any system call. The application-data folder lives in
 * one function-local static that SetAppDataDir writes and GetAppDataDir reads. Deleting a tree
 * goes through DeleteDirectoryTree, which checks the top folder and then lets DeleteTree recurse
 * through it.
 */
#include "framework/core/FileHelpers.h"

#include "platform/files/Folders.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string& AppDataDir()
{
    static std::string dir;
    return dir;
}

// The folder name must end in "/", since each child path is the folder plus the entry's name.
// lstat describes a link itself, so a link to a folder is unlinked rather than walked. Failures
// are recorded and the walk goes on; rmdir then fails if anything remains.
bool DeleteTree(const std::string& dir)
{
    DIR* stream = opendir(dir.c_str());
    if (stream == nullptr)
        return false;
    bool ok = true;
    while (const dirent* entry = readdir(stream))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string child = dir + name;
        struct stat info
        {
        };
        if (lstat(child.c_str(), &info) != 0)
        {
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode))
        {
            if (!DeleteTree(child + "/"))
                ok = false;
        }
        else if (unlink(child.c_str()) != 0) // files and symbolic links alike: the link goes, not its target
            ok = false;
    }
    closedir(stream);
    if (rmdir(dir.c_str()) != 0)
        ok = false;
    return ok;
}
} // namespace

std::string DiskPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void SetAppDataDir(const std::string& path)
{
    AppDataDir() = path;
    platform::CreatePrivateFolder(DiskPath(path));
    CreateOpenDirectory(path);
}

std::string GetAppDataDir()
{
    return AppDataDir();
}

std::string GetFileName(const std::string& path)
{
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string GetFileDir(const std::string& path)
{
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

// Tracks the depth below the starting folder: "a/../b" goes 1, 0, 1 and passes, while "a/../../b"
// reaches -1 and fails at once. Empty parts and "." leave the depth unchanged.
bool IsPathInsideFolder(const std::string& path)
{
    if (path.empty() || IsSeparator(path.front()) || path.find(':') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    int depth = 0;
    size_t pos = 0;
    // The loop runs to the end of the text, so the part after the last separator is checked as
    // well.
    while (pos <= path.size())
    {
        size_t next = path.find_first_of("\\/", pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(pos, next - pos);
        if (part == "..")
        {
            if (--depth < 0)
                return false;
        }
        else if (!part.empty() && part != ".")
            ++depth;
        pos = next + 1;
    }
    return true;
}

// For "../x.txt" on base "data/fonts", base becomes "data/fonts/", the ".." drops "fonts/" to
// leave "data/", and the result is "data/x.txt".
std::string ResolveRelativePath(const std::string& relative, const std::string& baseDir)
{
    if (relative.size() >= 2 && relative[1] == ':')
        return relative;
    const char sep =
        (relative.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos) ? '\\' : '/';
    std::string base = baseDir;
    std::string drive;
    if (base.size() >= 2 && base[1] == ':')
    {
        drive = base.substr(0, 2);
        base.erase(0, 2);
    }
    if (!base.empty() && !IsSeparator(base.back()))
        base += sep;

    size_t pos = 0;
    // Only parts followed by a separator are folded; the text after the last separator is appended
    // unchanged at the end.
    for (size_t next; (next = relative.find_first_of("\\/", pos)) != std::string::npos; pos = next + 1)
    {
        const std::string part = relative.substr(pos, next - pos);
        if (part.empty())
            base = std::string(1, sep); // a leading separator: the root
        else if (part == ".")
            continue;
        else if (part == "..")
        {
            if (base.empty())
            {
                base = std::string("..") + sep; // nothing to climb out of: keep the step
                continue;
            }
            const size_t end = base.size() - 1; // the trailing separator
            // With the base at the root ("/"), end is 0 and the last part comes out empty, so ".."
            // leaves the root in place.
            const size_t previous = end == 0 ? std::string::npos : base.find_last_of("\\/", end - 1);
            const size_t start = previous == std::string::npos ? 0 : previous + 1;
            const std::string last = base.substr(start, end - start);
            if (last == "..")
                base += std::string("..") + sep;
            else if (!last.empty()) // the root stays the root
                base.erase(start);
        }
        else
            base += part + sep;
    }
    std::string result = drive + base + relative.substr(pos);
    std::replace(result.begin(), result.end(), sep == '\\' ? '/' : '\\', sep);
    return result;
}

void MakeDirectoryPath(const std::string& path)
{
    const std::string disk = DiskPath(path);
    // Starting at index 1 keeps a leading "/" from making a call with an empty path; mkdir errors,
    // such as a folder that already exists, are ignored.
    for (size_t i = 1; i < disk.size(); ++i)
        if (disk[i] == '/')
            mkdir(disk.substr(0, i).c_str(), 0777);
    if (!disk.empty())
        mkdir(disk.c_str(), 0777);
}

bool DeleteDirectoryTree(const std::string& path)
{
    // An empty path or a lone separator is never walked.
    if (path.size() < 2)
        return false;
    std::string dir = DiskPath(path);
    if (dir.back() != '/')
        dir += '/';
    struct stat info
    {
    };
    // The trailing "/" is dropped for lstat, so it examines the path itself and does not follow a
    // link to its target.
    const std::string self = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
    if (lstat(self.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false; // missing, a file, or a symbolic link: nothing of ours to walk
    return DeleteTree(dir);
}

bool CreateOpenDirectory(const std::string&)
{
    return false;
}
