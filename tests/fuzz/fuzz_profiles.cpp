// Reads arbitrary bytes as profiles.xml (and as its backup), then saves and reads the result
// again: nothing may crash, and the second reading must find a clean file.
#include "game/data/GameData.h"
#include "game/data/ProfileManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The run's folder in the system's temporary folder, removed when the run ends.
struct RunFolder
{
    fs::path path;
    ~RunFolder()
    {
        std::error_code code;
        fs::remove_all(path, code);
    }
};

fs::path Folder()
{
    static const RunFolder folder = []
    {
        const fs::path path = fs::temp_directory_path() / ("fuzz-profiles-" + std::to_string(getpid()));
        fs::create_directories(path);
        // A small resort table, so that resort names and level counts are checked.
        ResortDef& beach = ResortTable[L"beach"];
        beach.name = L"beach";
        beach.levels.resize(3);
        StationDef bar;
        bar.name = L"bar";
        bar.obscures = L"pool";
        beach.stations.push_back(bar);
        ResortOrder.push_back(L"beach");
        ResortTable[L"winter"].name = L"winter";
        ResortTable[L"winter"].levels.resize(2);
        ResortOrder.push_back(L"winter");
        return RunFolder{path};
    }();
    return folder.path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path folder = Folder();
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code))
        fs::remove(entry.path(), code);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "profiles.xml", std::ios::binary) << bytes;
    // Half the inputs also stand as the backup, so the fallback path is exercised as well.
    if (size % 2 == 0)
        std::ofstream(folder / "profiles.xml.bak", std::ios::binary) << bytes;

    {
        ProfileManager manager(folder);
        manager.Save();
    }
    {
        ProfileManager reread(folder);
        if (!reread.GetSetAsidePath().empty())
            std::abort(); // what this game writes must read back cleanly
    }
    return 0;
}
