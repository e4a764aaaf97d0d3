// The file functions that every reader of data files uses: they forward to the published
// PakInterface (archive first, disk second) or, when none is published, work on the disk alone.
#include "framework/core/PakInterface.h"

#include "framework/core/StringHelpers.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
// The one published instance. Written by the first PakInterface constructed and cleared by its
// destructor, so no function reaches an instance that no longer exists.
std::atomic<PakInterface*> gPublished{nullptr};

// True for any existing entry, file or folder.
bool PathExists(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0;
}

bool HasHighBytes(const std::string& s)
{
    // Bytes of 0x80 and above count; pure ASCII names need no conversion.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool EqualsIgnoringCase(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] != 0; ++i)
    {
        if (i >= b.size() ||
            std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Equal only when both strings end together, so "a" does not match "ab".
    return i == b.size();
}

// The entry of `folder` that matches `part` (as written, or as UTF-8 when it holds Latin-1
// letters) without regard to case; empty when none does.
std::string FindEntry(const std::string& folder, const std::string& part, const std::string& utf8Part)
{
    // An empty folder stands for the working folder.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    while (const dirent* entry = readdir(dir))
    {
        // The first entry found wins, and two names that differ only in case are not told apart.
        if (EqualsIgnoringCase(entry->d_name, part) || EqualsIgnoringCase(entry->d_name, utf8Part))
        {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Gives a disk handle; a failed fopen gives nullptr with nothing allocated.
PakFile* WrapStream(std::FILE* stream)
{
    if (stream == nullptr)
        return nullptr;
    auto* file = new PakFile;
    file->mStream = stream;
    return file;
}
} // namespace

void PublishPakInterface(PakInterface* instance)
{
    PakInterface* expected = nullptr;
    // Takes effect only while nothing is published, so the first instance stays published until it
    // is withdrawn.
    gPublished.compare_exchange_strong(expected, instance);
}

void WithdrawPakInterface(PakInterface* instance)
{
    PakInterface* expected = instance;
    // Clears the slot only when it still holds this instance; a withdrawal by any other instance
    // leaves the published one in place.
    gPublished.compare_exchange_strong(expected, nullptr);
}

PakInterface* FindSharedPakInterface()
{
    // The acquire load pairs with the default sequentially consistent store of the exchange.
    return gPublished.load(std::memory_order_acquire);
}

std::string ResolveDiskPath(const std::string& path)
{
    // Backslashes become slashes first, so "Data\Img\A.png" is looked up as "Data/Img/A.png".
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // A path that exists as written is returned without listing any folder.
    if (slashed.empty() || PathExists(slashed))
        return slashed;

    std::string result;
    std::size_t start = 0;
    // A leading slash stays, and the walk starts in the root folder.
    if (slashed[0] == '/')
    {
        result = "/";
        start = 1;
    }
    // While matching is true, each part is taken as it appears on disk; after the first missing
    // part, the rest is appended unresolved.
    bool matching = true;
    while (start <= slashed.size())
    {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos)
            end = slashed.size();
        const std::string part = slashed.substr(start, end - start);
        const bool last = end == slashed.size();
        if (!part.empty())
        {
            // The converted form is used when the name holds bytes of 0x80 and above; plain names
            // are used as they are.
            const std::string utf8Part = HasHighBytes(part) ? WStringToUtf8(StringToWString(part)) : part;
            std::string chosen = utf8Part;
            // "." and ".." are kept as written.
            if (part == "." || part == "..")
                chosen = part;
            else if (matching && PathExists(result + part))
                chosen = part;
            else if (matching && PathExists(result + utf8Part))
                chosen = utf8Part;
            else if (matching)
            {
                // If "Data" is missing while "data" exists, the folder listing gives "data" and
                // the walk continues in "data/".
                const std::string entry = FindEntry(result, part, utf8Part);
                if (entry.empty())
                    matching = false; // nothing further down can exist
                else
                    chosen = entry;
            }
            result += chosen;
        }
        // Each non-final part ends in a slash; empty parts from "//" add none, since result
        // already ends in one.
        if (!last)
        {
            if (result.empty() || result.back() != '/')
                result.push_back('/');
        }
        // After the last part, start passes the size and the loop ends; a trailing slash leads to
        // one final empty part.
        start = end + 1;
    }
    return result;
}

PakFile* PakOpen(const char* name, const char* mode)
{
    // While a PakInterface is published, every operation goes to it, and it handles archive
    // members and disk files alike.
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FOpen(name, mode);
    // Without one, a null name or mode opens nothing.
    if (name == nullptr || mode == nullptr)
        return nullptr;
    return WrapStream(std::fopen(ResolveDiskPath(name).c_str(), mode));
}

// Without a published PakInterface the operations work on disk files; an archive member can only
// come from a PakInterface, and must be closed before that archive is destroyed.
int PakClose(PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FClose(file);
    if (file == nullptr)
        return EOF;
    // A handle without a stream closes with 0.
    const int result = file->mStream != nullptr ? std::fclose(file->mStream) : 0;
    delete file;
    return result;
}

int PakSeek(PakFile* file, long offset, int origin)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FSeek(file, offset, origin);
    // The fallbacks return stdio's failure values on a null handle or stream: -1, 0, EOF or
    // nullptr, and 1 from PakEof.
    return file != nullptr && file->mStream != nullptr ? std::fseek(file->mStream, offset, origin) : -1;
}

long PakTell(PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FTell(file);
    return file != nullptr && file->mStream != nullptr ? std::ftell(file->mStream) : -1;
}

std::size_t PakRead(void* buffer, std::size_t elementSize, std::size_t count, PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FRead(buffer, elementSize, count, file);
    return file != nullptr && file->mStream != nullptr ? std::fread(buffer, elementSize, count, file->mStream)
                                                       : 0;
}

int PakGetc(PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FGetC(file);
    return file != nullptr && file->mStream != nullptr ? std::fgetc(file->mStream) : EOF;
}

int PakUngetc(int character, PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->UnGetC(character, file);
    return file != nullptr && file->mStream != nullptr ? std::ungetc(character, file->mStream) : EOF;
}

char* PakGets(char* buffer, int size, PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FGetS(buffer, size, file);
    return file != nullptr && file->mStream != nullptr ? std::fgets(buffer, size, file->mStream) : nullptr;
}

int PakEof(PakFile* file)
{
    if (PakInterface* pak = FindSharedPakInterface())
        return pak->FEof(file);
    return file != nullptr && file->mStream != nullptr ? std::feof(file->mStream) : 1;
}
