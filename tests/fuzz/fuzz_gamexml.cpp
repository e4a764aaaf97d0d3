// Reads arbitrary bytes as properties/game.xml (and as an included file): nothing may crash or
// read forever, whatever the elements' order, nesting or includes.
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
        fs::current_path(path);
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
    GameStats stats;
    ClearGameData();
    return 0;
}
