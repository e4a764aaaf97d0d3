#pragma once
// A private X server (Xvfb) for the tests that need a real window system: it runs on a free display
// number with one screen of the given size and is stopped with the object. Where Xvfb is not
// installed or cannot start, IsRunning is false and the test skips.
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sunny::test
{
class VirtualDisplay
{
  public:
    VirtualDisplay(int width, int height)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string writeEnd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* argv[] = {"Xvfb",      "-displayfd", writeEnd.c_str(), "-screen", "0", screen.c_str(),
                              "-nolisten", "tcp",        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&mPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The server writes its display number once it takes connections; a server that could not
        // start closes the pipe without writing.
        std::string number;
        char c = 0;
        while (mPid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            mName = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (mPid <= 0)
            return;
        ::kill(mPid, SIGTERM);
        int status = 0;
        ::waitpid(mPid, &status, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool IsRunning() const { return !mName.empty(); }
    // The value for DISPLAY (":N").
    const std::string& Name() const { return mName; }

  private:
    pid_t mPid = -1;
    std::string mName;
};
} // namespace sunny::test
