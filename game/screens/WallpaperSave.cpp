/*
 * Copies a wallpaper's JPEG from the archive or the disk to a desktop folder. The whole source is
 * read into memory first, so a failed read leaves the desktop untouched.
 */
#include "game/screens/WallpaperSave.h"

#include "framework/app/AssetList.h"
#include "framework/core/PakInterface.h"
#include "framework/core/StringHelpers.h"

#include <cstdio>
#include <vector>

namespace
{
// The whole file from the archive or the disk; false when it cannot be opened, measured or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    PakFile* source = PakOpen(path.c_str(), "rb");
    if (source == nullptr)
        return false;
    // The size comes from seeking to the end. A failed seek or a negative tell leaves bytes
    // unchanged and returns false.
    bool ok = PakSeek(source, 0, SEEK_END) == 0;
    const long size = ok ? PakTell(source) : -1;
    ok = size >= 0 && PakSeek(source, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(size));
        ok = PakRead(bytes.data(), 1, bytes.size(), source) == bytes.size();
    }
    PakClose(source);
    return ok;
}
} // namespace

std::string WallpaperFileName(const std::wstring& imageName)
{
    const std::size_t slash = imageName.find_last_of(L"/\\");
    // Example: "walls/beach" or "walls\beach" gives "beach.jpg"; "walls/" leaves nothing and gives
    // an empty name.
    const std::wstring last = slash == std::wstring::npos ? imageName : imageName.substr(slash + 1);
    if (last.empty() || last == L"." || last == L"..")
        return {};
    return WStringToUtf8(last) + ".jpg";
}

bool SaveWallpaper(const std::wstring& imageName, const std::string& desktopFolder)
{
    const std::string source = Assets::FindImagePath(imageName);
    const std::string fileName = WallpaperFileName(imageName);
    std::vector<unsigned char> bytes;
    if (source.empty() || fileName.empty() || !ReadWholeFile(source + ".jpg", bytes))
        return false;

    const std::string target = desktopFolder + fileName;
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    if (written && closed)
        return true;
    // A copy that was partly written or could not be closed is deleted, so no truncated file stays
    // behind.
    std::remove(target.c_str());
    return false;
}
