#pragma once
// Reads a test's own game data file in the running game, with what the reading logs and reports
// kept for the test to look at.
#include "game/data/DataServices.h"
#include "game/data/GameStats.h"

#include <filesystem>
#include <string>
#include <vector>

// Reads folder/properties/FILE as the game data: its log lines go to `log`, one line each, and its
// errors to `errors`; the game's own hooks are back in place afterwards.
inline void ReadGameDataFile(const std::filesystem::path& folder, const std::string& file, std::wstring& log,
                             std::vector<std::wstring>& errors)
{
    DataServices& services = GetDataServices();
    const auto keptLog = services.WriteLog;
    const auto keptError = services.ReportError;
    services.WriteLog = [&](const std::wstring& line) { log += line + L"\n"; };
    services.ReportError = [&](const std::wstring& message) { errors.push_back(message); };
    {
        // The data is read from the test's folder; the game's archive has no file of that name.
        const std::filesystem::path home = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        GameStats stats(file);
        std::filesystem::current_path(home);
    }
    services.WriteLog = keptLog;
    services.ReportError = keptError;
}
