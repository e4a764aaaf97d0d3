/*
 * Runs a test body directly when not the superuser. Otherwise it first adds the others-execute bit
 * to each existing folder from the temporary root down to `folder`. It then runs the body in a
 * forked child that switches to the uid and gid held in `nobody`. Once the child ends, the
 * folders' original modes are restored and its exit status is mapped to 1, 0 or -1.
 */
#include "tests/support/OrdinaryUser.h"

#include "tests/support/TestPaths.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sunny::test
{
int RunAsOrdinaryUser(const std::filesystem::path& folder, const std::function<bool()>& body)
{
    // Without superuser rights there is nothing to drop, so the body runs in this process without
    // a fork.
    if (geteuid() != 0)
        return body() ? 1 : 0;

    // The folders on the way from the temporary root (private to the test process) to `folder`;
    // nothing outside the temporary root is touched.
    std::vector<std::pair<std::filesystem::path, mode_t>> passage;
    const std::filesystem::path root = TempRoot();
    const std::filesystem::path relative = folder.lexically_relative(root);
    // Only a folder at or below the temporary root gets passage opened; an empty root or a path
    // climbing out through ".." leaves every mode unchanged.
    if (!root.empty() && !relative.empty() && *relative.begin() != "..")
    {
        std::filesystem::path p = root;
        const auto open = [&passage](const std::filesystem::path& path)
        {
            struct stat info
            {
            };
            if (::stat(path.c_str(), &info) != 0)
                return;
            passage.emplace_back(path, info.st_mode & 07777);
            ::chmod(path.c_str(), (info.st_mode & 07777) | S_IXOTH);
        };
        open(p);
        for (const auto& part : relative)
            if (part != ".")
                open(p /= part);
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(3);
        ::_exit(body() ? 1 : 0);
    }
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    for (const auto& [path, mode] : passage)
        ::chmod(path.c_str(), mode);
    // A failed fork or wait, death by a signal, or exit code 3 from failing to drop rights all
    // give -1.
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return WEXITSTATUS(status);
}
} // namespace sunny::test
