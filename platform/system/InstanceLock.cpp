/*
 * Holds an exclusive, non-blocking flock through an open descriptor. Acquire drops any lock it
 * held before, and Release or the destructor unlocks and closes it.
 */
#include "platform/system/InstanceLock.h"

#include "platform/files/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform
{
InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& file)
{
    Release();
    if (file.has_parent_path() && !CreatePrivateFolder(file.parent_path()))
        return Result::Failed;
    // O_CLOEXEC keeps started programs from inheriting the descriptor, and with it the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // errno is saved first, because close may change it.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    mFd = fd;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (mFd >= 0)
    {
        ::flock(mFd, LOCK_UN);
        ::close(mFd);
        mFd = -1;
    }
}
} // namespace platform
