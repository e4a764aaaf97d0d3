#pragma once
// Runs the real game binary of the build with extra environment settings and arguments, its output
// going to a log file.
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace sunny::test
{
// The exit code, 128 + the signal for a run ended by a signal, or -1.
inline int RunGame(const std::string& environment, const std::string& arguments,
                   const std::filesystem::path& log)
{
    const std::string game = (BinaryDir() / "sunny-harbor").string();
    const std::string command =
        environment + " '" + game + "' " + arguments + " >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The update count in a run's statistics; -1 when missing.
inline int UpdateCount(const std::string& log)
{
    const std::size_t count = log.find("Update Count  = ");
    return count == std::string::npos ? -1 : std::stoi(log.substr(count + 16));
}
} // namespace sunny::test
