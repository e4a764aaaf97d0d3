// Any bytes as "main.pak": the archive is rejected or every member reads within its bounds.
#include "framework/core/PakInterface.h"

#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("fuzz-pak", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;

    PakInterface pak;
    if (!pak.AddPakFile(path))
        return 0;
    PakFindData found;
    PakFindHandle* handle = pak.FindFirst("*", &found);
    int visited = 0;
    while (handle != kInvalidPakFindHandle && visited++ < 64)
    {
        // Archive matches name their last part only; the search key reaches the whole member.
        if (!pak.FindNext(handle, &found))
            break;
    }
    pak.FindClose(handle);

    // Read the first members through every operation.
    char buffer[256];
    for (const char* name : {"a", "A\\B", "x.txt"})
    {
        PakFile* file = pak.FOpen(name, "rb");
        if (file == nullptr)
            continue;
        while (pak.FRead(buffer, 3, sizeof buffer / 3, file) > 0)
        {
        }
        pak.FSeek(file, -7, SEEK_END);
        while (pak.FGetS(buffer, sizeof buffer, file) != nullptr)
        {
        }
        pak.FSeek(file, 0, SEEK_SET);
        for (int c; (c = pak.FGetC(file)) != -1;)
            pak.UnGetC(c, file), pak.FGetC(file);
        pak.FClose(file);
    }
    return 0;
}
