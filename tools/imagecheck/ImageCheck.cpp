// Reads file names (one a line) from standard input, loads each through LoadImageFile and, for
// PNG files, compares the pixels with what libpng's simplified reader gives in BGRA order.
// Prints one line per failure or difference and a summary; exit code 0 unless a file crashed
// the comparison itself (which cannot happen short of a fault, since every path is checked).
#include "graphics/ImageLoader.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Tally
{
    int files = 0;
    int loaded = 0;
    int failed = 0;
};

// libpng's simplified reader; false when it refuses the file.
bool ReadWithLibpng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels,
                    std::string& why)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        why = image.message;
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, got);
        std::fclose(f);
    }
    return bytes;
}
} // namespace

int main()
{
    std::map<std::string, Tally> tallies;
    int compared = 0, identical = 0, libpngRefused = 0;
    std::map<std::string, int> differenceKinds;
    std::string path;
    while (std::getline(std::cin, path))
    {
        if (path.empty())
            continue;
        const std::string extension = path.substr(path.rfind('.'));
        Tally& tally = tallies[extension];
        ++tally.files;
        std::string error;
        std::unique_ptr<ImageData> image = LoadImageFile(path, false, &error);
        if (!image)
        {
            ++tally.failed;
            std::cout << "FAILED " << path << ": " << error << "\n";
            continue;
        }
        ++tally.loaded;
        if (extension != ".png")
            continue;

        int width = 0, height = 0;
        std::vector<uint32_t> reference;
        std::string why;
        if (!ReadWithLibpng(path, width, height, reference, why))
        {
            ++libpngRefused;
            std::cout << "LIBPNG-REFUSED " << path << ": " << why << "\n";
            continue;
        }
        ++compared;
        if (width != image->GetWidth() || height != image->GetHeight())
        {
            ++differenceKinds["size"];
            std::cout << "DIFFERENT-SIZE " << path << "\n";
            continue;
        }
        int maxDelta = 0;
        size_t differing = 0;
        for (size_t i = 0; i < reference.size(); ++i)
        {
            if (reference[i] == image->mBits[i])
                continue;
            ++differing;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const int a = (reference[i] >> shift) & 0xFF, b = (image->mBits[i] >> shift) & 0xFF;
                maxDelta = std::max(maxDelta, std::abs(a - b));
            }
        }
        if (differing == 0)
        {
            ++identical;
            continue;
        }
        // libpng's simplified reader corrects gamma to sRGB and rounds 16-bit samples; our reader
        // keeps the stored values (as the game's images expect) and cuts 16-bit samples.
        // The bit depth is byte 24 of a PNG file (in the IHDR chunk); chunk names are plain bytes.
        const std::string bytes = FileBytes(path);
        const bool sixteen = bytes.size() > 24 && bytes[24] == 16;
        const std::string kind = sixteen && maxDelta <= 1                  ? "16-bit samples cut, not rounded"
                                 : bytes.find("gAMA") != std::string::npos ? "gamma"
                                                                           : "other";
        ++differenceKinds[kind];
        std::cout << "DIFFERENT(" << kind << ") " << path << ": " << differing
                  << " pixels, max channel difference " << maxDelta << "\n";
    }
    std::cout << "\nSummary\n";
    for (const auto& [extension, tally] : tallies)
        std::cout << "  " << extension << ": " << tally.files << " files, " << tally.loaded << " loaded, "
                  << tally.failed << " failed\n";
    std::cout << "  PNG compared with libpng: " << compared << ", identical " << identical
              << ", refused by libpng " << libpngRefused << "\n";
    for (const auto& [kind, count] : differenceKinds)
        std::cout << "  PNG differing (" << kind << "): " << count << "\n";
    return 0;
}
