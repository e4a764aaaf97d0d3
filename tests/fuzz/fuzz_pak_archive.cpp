// Any bytes as "main.pak": the archive is rejected or every member reads within its bounds.
#include "framework/core/PakInterface.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // Search every member; a member in no folder is found under the name the search reports.
    std::vector<std::string> names = {"a", "A\\B", "x.txt"};
    PakFindData found;
    PakFindHandle* handle = pak.FindFirst("*", &found);
    for (bool more = handle != kInvalidPakFindHandle; more && names.size() < 64;
         more = pak.FindNext(handle, &found))
        names.push_back(found.mFileName);
    pak.FindClose(handle);

    // Read the members through every operation.
    char buffer[256];
    for (const std::string& name : names)
    {
        PakFile* file = pak.FOpen(name.c_str(), "rb");
        if (file == nullptr || file->mRecord == nullptr)
        {
            if (file != nullptr)
                pak.FClose(file);
            continue;
        }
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
