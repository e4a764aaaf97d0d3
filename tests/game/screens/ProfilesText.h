#pragma once
// profiles.xml as the demo runs read it back: narrow text made of its UTF-16 code units with the
// high bytes dropped (the byte-order mark left out).
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <string>

inline std::string ProfilesText(const std::filesystem::path& path)
{
    const std::string bytes = sunny::test::ReadWholeFile(path);
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i]);
    return text;
}
