// Reads arbitrary bytes as properties/game.xml (and as an included file): nothing may crash or
// read forever, whatever the elements' order, nesting or includes.
#include "framework/core/Parser.h"
#include "game/data/DataServices.h"
#include "game/data/GameStats.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

fs::path Folder()
{
    static const fs::path folder = []
    {
        const fs::path path = fs::temp_directory_path() / ("fuzz-gamexml-" + std::to_string(getpid()));
        fs::create_directories(path / "properties");
        // Broken input is the rule here: its reports would only slow the run down.
        SetDataFileErrorHandler([](const std::wstring&) {});
        GetDataServices().ReportError = [](const std::wstring&) {};
        GetDataServices().WriteLog = [](const std::wstring&) {};
        return path;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path folder = Folder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "properties" / "game.xml", std::ios::binary) << bytes;
    std::ofstream(folder / "properties" / "more.xml", std::ios::binary) << bytes;
    ClearGameData();
    {
        // The reader works in the data folder; the fuzzer's own files (corpus, artifacts) stay
        // relative to the folder it was started in.
        std::error_code error;
        const fs::path home = fs::current_path(error);
        fs::current_path(folder);
        GameStats stats;
        fs::current_path(home, error);
    }
    ClearGameData();
    return 0;
}
