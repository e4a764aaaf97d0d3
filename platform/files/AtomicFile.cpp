#include "platform/files/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace platform
{
namespace
{
std::string ErrnoText(const char* what, const std::filesystem::path& path, int error)
{
    return std::string(what) + " '" + path.string() + "': " + std::strerror(error);
}

// Returns 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}

// A rename is only lasting once the folder that holds the names has reached the disk too.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// The current file gets a second name, so the path never goes missing; a copy where links fail.
std::string KeepOldVersion(const std::filesystem::path& path)
{
    std::error_code code;
    if (!std::filesystem::exists(path, code))
        return {};
    std::filesystem::path backup = path;
    backup += ".bak";
    ::unlink(backup.c_str());
    if (::link(path.c_str(), backup.c_str()) == 0)
        return {};
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, code);
    return code ? "Cannot keep a backup '" + backup.string() + "': " + code.message() : std::string();
}
} // namespace

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      KeepBackup backup)
{
    AtomicWriteResult result;
    std::filesystem::path temporary = path;
    temporary += ".tmp";

    // A leftover from an earlier crash goes first, so the new file is created fresh and private.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        result.error = ErrnoText("Cannot create", temporary, errno);
        return result;
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
        result.error = ErrnoText("Cannot write", temporary, error);
        ::unlink(temporary.c_str());
        return result;
    }

    if (backup == KeepBackup::Yes)
        result.backupError = KeepOldVersion(path);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        result.error = ErrnoText("Cannot replace", path, errno);
        ::unlink(temporary.c_str());
        return result;
    }
    SyncFolder(path.parent_path());
    return result;
}
} // namespace platform
