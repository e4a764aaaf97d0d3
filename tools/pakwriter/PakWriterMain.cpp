// pakwriter <folder> <out.pak>: packs every file below the folder into a resource archive.
#include "tools/pakwriter/PakWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: pakwriter <folder> <out.pak>\n");
        return 2;
    }
    std::string error;
    if (!pakwriter::PackFolder(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "pakwriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
