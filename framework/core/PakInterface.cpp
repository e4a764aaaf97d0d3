/*
 * Reads XOR-coded resource archives into a table keyed by folded path and serves their members,
 * with disk files as the fallback, through one stdio-like interface. AddPakFile checks the whole
 * directory against the file's size before any record enters the table, so a rejected archive adds
 * nothing. An open member is a PakFile pointing at its record, with a position and a window of up
 * to 4096 decoded bytes. Byte and line reads go through the window, while block reads use it first
 * and then read the archive directly. FindFirst and FindNext report archive matches first, then
 * list the disk folder with the same pattern.
 */
#include "framework/core/PakInterface.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Set by every constructed instance, so it names the latest one, whereas the published instance is
// the first.
PakInterface* gPakInterface = nullptr;

// Defined with the file functions: the process-wide publication of one PakInterface.
void PublishPakInterface(PakInterface* instance);
void WithdrawPakInterface(PakInterface* instance);

namespace
{
// Every byte read from an archive, directory and members alike, is XORed with this key.
constexpr unsigned char kPakKey = 0x1E;
constexpr std::uint32_t kPakMagic = 0xBAC04AC0;
// Archives with a version above this are refused.
constexpr std::uint32_t kPakVersion = 0;
// The attribute value that the find functions report for folders.
constexpr std::uint32_t kFolderAttribute = 16;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Separators folded to one '\', "." parts dropped and ".." parts resolved, ASCII upper case (the
// "C" locale's toupper). A ".." at the very beginning stays, as it cannot be resolved.
void FoldPath(const char* in, std::string& out)
{
    // For example, "data/./Img//a.png" folds to "DATA\IMG\A.PNG".
    out.clear();
    for (const char* p = in; *p != 0; ++p)
    {
        const char c = *p;
        if (IsSeparator(c))
        {
            // A run of separators gives one '\'.
            if (out.empty() || out.back() != '\\')
                out.push_back('\\');
            continue;
        }
        const bool partStart = p == in || IsSeparator(p[-1]);
        // A "." part, alone or followed by a separator, adds nothing.
        if (c == '.' && partStart && (p[1] == 0 || IsSeparator(p[1])))
        {
            if (p[1] != 0)
                ++p; // the separator after "." goes with it
            continue;
        }
        // The p > in test keeps a ".." at the very start: it falls through and is copied as "..".
        if (c == '.' && p > in && partStart && p[1] == '.' && (p[2] == 0 || IsSeparator(p[2])))
        {
            // Back to the previous separator, never below the first output character.
            if (!out.empty() && out.back() == '\\')
                out.pop_back();
            const std::size_t cut = out.rfind('\\');
            out.resize(cut == std::string::npos ? 0 : cut + 1);
            // For "a/b/../c", out is "A\B\" at the ".."; the trailing '\' goes, the cut keeps
            // "A\", and the result is "A\C". For "/../x", the root '\' is put back, giving "\X".
            if (out.empty() && IsSeparator(in[0]))
                out.push_back('\\');
            ++p; // the second '.'; the separator after it is absorbed
            if (p[1] != 0)
                ++p;
            continue;
        }
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
}

bool IsReadMode(const char* mode)
{
    std::string m(mode == nullptr ? "" : mode);
    for (char& c : m)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only plain read modes reach the archive; "r+", "w" or "a" always go to disk.
    return m == "r" || m == "rb" || m == "rt";
}

// A little-endian number of decoded bytes.
std::uint32_t ReadU32(const unsigned char* p)
{
    std::uint32_t v = 0;
    // Built from the highest byte down: the bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint32_t>(p[i]);
    return v;
}

constexpr std::size_t kWindowSize = 4096;

// The decoded byte of an archive member at `pos` (inside the member), through the file's window;
// -1 when the archive no longer holds it.
int MemberByte(PakFile* file, std::int64_t pos)
{
    // Refills only when pos lies outside the current window; callers keep pos below the member's
    // size.
    if (pos < file->mWindowStart ||
        pos >= file->mWindowStart + static_cast<std::int64_t>(file->mWindow.size()))
    {
        const PakRecord& record = *file->mRecord;
        // The window starts at pos and holds up to 4096 bytes, fewer near the end: pos 9000 in a
        // 10000-byte member gives 1000.
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(kWindowSize, record.mSize - static_cast<std::uint64_t>(pos)));
        file->mWindow.resize(wanted);
        // Shrunk to what was actually read, so the window never claims bytes that were not read.
        file->mWindow.resize(record.mCollection->Read(record.mStartOffset + static_cast<std::uint64_t>(pos),
                                                      file->mWindow.data(), wanted));
        file->mWindowStart = pos;
        if (file->mWindow.empty())
            return -1;
    }
    return file->mWindow[static_cast<std::size_t>(pos - file->mWindowStart)];
}

std::uint64_t UnixToFileTime(const struct timespec& t)
{
    // Shifts Unix seconds to the FILETIME epoch; times before it give 0, and the rest are counted
    // in 100-nanosecond units.
    const std::int64_t seconds = static_cast<std::int64_t>(t.tv_sec) + 11644473600LL;
    if (seconds < 0)
        return 0;
    return static_cast<std::uint64_t>(seconds) * 10000000ULL + static_cast<std::uint64_t>(t.tv_nsec) / 100ULL;
}

// Windows-style wildcard match of one name part, without regard to ASCII case. "*.*" matches
// every name, as on Windows.
bool WildcardMatch(const char* pattern, const char* name)
{
    // "*.*" is accepted at once, even for names without a dot.
    if (std::strcmp(pattern, "*.*") == 0)
        return true;
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*name != 0)
    {
        if (*pattern == '*')
        {
            // The last star and the name position it stands at are remembered for backtracking.
            starP = pattern++;
            starN = name;
        }
        else if (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                        std::tolower(static_cast<unsigned char>(*name)))
        {
            ++pattern;
            ++name;
        }
        else if (starP != nullptr)
        {
            // On a mismatch after a star, the star takes one more name character and matching
            // resumes: "*.png" against "a.b.png" first lets the star cover "a", fails at "b", and
            // succeeds with the star covering "a.b".
            pattern = starP + 1;
            name = ++starN;
        }
        else
            return false;
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// The disk file functions, shared by the PakInterface and the functions used without one.
int DiskClose(PakFile* file)
{
    // A handle without a stream gives EOF; the handle is freed either way.
    const int result = file->mStream != nullptr ? std::fclose(file->mStream) : EOF;
    delete file;
    return result;
}
} // namespace

struct PakFindHandle
{
    DIR* mDir = nullptr;
    // Set once the disk part of a search has started; FindNext then only reads the folder.
    bool mDiskStarted = false;
    std::string mDiskFolder;  // the resolved disk folder of the pattern
    std::string mDiskPattern; // the pattern's last part
    // The key of the last archive match, from which FindNext resumes in key order.
    std::string mLastKey;
    // Set when the archive part has no more matches, or the pattern has no star.
    bool mArchiveDone = false;
    std::string mPattern;    // the key of the pattern
    std::string mDiskSource; // the pattern as given, for the disk part
};

void NormalizePath(const std::string& path, std::string& out)
{
    // An absolute path inside the working folder becomes relative to it.
    const bool absolute = (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
    // A drive-letter form such as "C:" in the second character counts as absolute as well.
    if (absolute)
    {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr)
        {
            std::string cwdKey;
            // The working folder and the path are both folded, so the comparison ignores case and
            // separator style: with the working folder "/home/u/game", "/home/u/game/data/a.png"
            // becomes "DATA\A.PNG".
            FoldPath((std::string(cwd) + "/").c_str(), cwdKey);
            std::string pathKey;
            FoldPath(path.c_str(), pathKey);
            if (pathKey.size() >= cwdKey.size() && pathKey.compare(0, cwdKey.size(), cwdKey) == 0)
            {
                out = pathKey.substr(cwdKey.size());
                return;
            }
        }
    }
    // Relative paths, paths outside the working folder and failed getcwd calls are folded as they
    // are.
    FoldPath(path.c_str(), out);
}

PakInterface::PakInterface()
{
    // The same instance becomes the published one only when none is published yet.
    gPakInterface = this;
    PublishPakInterface(this);
}

PakCollection::~PakCollection()
{
    // A collection that never opened its file has a negative handle and closes nothing.
    if (mFileHandle >= 0)
        close(mFileHandle);
}

std::size_t PakCollection::Read(std::uint64_t offset, unsigned char* out, std::size_t count) const
{
    std::size_t done = 0;
    while (done < count)
    {
        // pread leaves the descriptor's offset alone, so members of one archive can be read in any
        // order.
        const ssize_t n = pread(mFileHandle, out + done, count - done, static_cast<off_t>(offset + done));
        // Interrupted calls are retried; end of file or an error ends the read short.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // Only the bytes actually read are decoded.
    for (std::size_t i = 0; i < done; ++i)
        out[i] ^= kPakKey;
    return done;
}

PakInterface::~PakInterface()
{
    // Withdrawn first, so the file functions stop reaching this instance before its tables are
    // dropped.
    WithdrawPakInterface(this);
    if (gPakInterface == this)
        gPakInterface = nullptr;
    // Records point at their collections, so they are dropped first.
    mRecords.clear();
    mCollections.clear();
}

bool PakInterface::AddPakFile(const std::string& fileName)
{
    mLastError.clear();
    // Every failure stores the message in mLastError and returns false; the collection's own
    // destructor closes its file as it goes out of scope.
    auto fail = [&](const std::string& why)
    {
        mLastError = "Archive '" + fileName + "': " + why;
        return false;
    };

    const std::string diskPath = ResolveDiskPath(fileName);
    auto collection = std::make_unique<PakCollection>();
    collection->mFileHandle = open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (collection->mFileHandle < 0)
        return fail("cannot be opened");
    struct stat st
    {
    };
    if (fstat(collection->mFileHandle, &st) != 0 || !S_ISREG(st.st_mode))
        return fail("is not a file");
    // The layout is an 8-byte header (magic, then version), the directory, and then the members'
    // data back to back in directory order.
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    collection->mSize = size;
    if (size < 8)
        return fail("is too short to be an archive");
    unsigned char header[8];
    if (collection->Read(0, header, sizeof header) != sizeof header)
        return fail("cannot be read");
    if (ReadU32(header) != kPakMagic)
        return fail("is not a resource archive (wrong magic)");
    if (ReadU32(header + 4) > kPakVersion)
        return fail("has an unsupported version");

    // The directory: every entry is checked against the file's size before it is used, and the
    // members must lie inside the file, so a truncated or hostile archive is rejected whole.
    std::vector<PakRecord> entries;
    std::size_t pos = 8;
    unsigned char entry[2 + 255 + 12];
    // Each directory entry is a flags byte, a name length byte, the name, the size (4 bytes) and
    // the file time (8 bytes, low half first); a flags byte with 0x80 set ends the directory.
    while (pos < size)
    {
        if (collection->Read(pos, entry, 1) != 1)
            return fail("directory is truncated");
        const unsigned char flags = entry[0];
        ++pos;
        if ((flags & 0x80) != 0)
            break;
        // Checking that pos is inside the file keeps size - pos below from wrapping.
        if (pos >= size || collection->Read(pos, entry, 1) != 1)
            return fail("directory is truncated");
        const std::size_t nameLength = entry[0];
        ++pos;
        if (size - pos < nameLength + 12 || collection->Read(pos, entry, nameLength + 12) != nameLength + 12)
            return fail("directory is truncated");
        // A name of up to 255 bytes plus the 12 bytes that follow it fits the entry buffer.
        if (nameLength == 0)
            return fail("directory holds an entry without a name");
        PakRecord record;
        record.mCollection = collection.get();
        record.mFileName.assign(reinterpret_cast<const char*>(entry), nameLength);
        record.mSize = ReadU32(entry + nameLength);
        record.mFileTime = ReadU32(entry + nameLength + 4) |
                           (static_cast<std::uint64_t>(ReadU32(entry + nameLength + 8)) << 32);
        pos += nameLength + 12;
        entries.push_back(std::move(record));
    }
    // A directory that runs to the end of the file without an end flag leaves no room for data, so
    // any member with a nonzero size fails the check below.
    const std::uint64_t dataStart = pos;
    std::uint64_t offset = dataStart;
    for (PakRecord& record : entries)
    {
        // offset never exceeds size, so size - offset cannot wrap: in a 100-byte file with data at
        // 40, members of 30 and 40 bytes put the first at 40 and refuse the second, since 40 > 30.
        if (record.mSize > size - offset)
            return fail("member '" + record.mFileName + "' reaches past the end of the file (truncated?)");
        record.mStartOffset = offset;
        offset += record.mSize;
    }

    // The last archive added wins, and within an archive the last entry.
    for (PakRecord& record : entries)
    {
        std::string key;
        // Keys are folded like looked-up names, so lookups ignore case and separator style.
        FoldPath(record.mFileName.c_str(), key);
        // A key already present takes the new record in its place; the earlier collection stays
        // open in mCollections.
        mRecords[key] = std::move(record);
    }
    mCollections.push_back(std::move(collection));
    return true;
}

const PakRecord* PakInterface::FindRecord(const std::string& name) const
{
    std::string key;
    // Names are normalised the way the keys were folded, with paths under the working folder made
    // relative.
    NormalizePath(name, key);
    const auto it = mRecords.find(key);
    return it == mRecords.end() ? nullptr : &it->second;
}

PakFile* PakInterface::FOpenW(const wchar_t*, const wchar_t*)
{
    // Wide names open nothing.
    return nullptr;
}

PakFile* PakInterface::FOpen(const char* name, const char* mode)
{
    if (name == nullptr || mode == nullptr)
        return nullptr;
    // Write and update modes skip the archive and always open a disk file.
    if (IsReadMode(mode))
    {
        if (const PakRecord* record = FindRecord(name))
        {
            auto* file = new PakFile;
            // A member handle holds only a pointer into mRecords, so it must be closed before this
            // instance goes.
            file->mRecord = record;
            return file;
        }
    }
    // A name not found in the archive falls back to the disk, with its case resolved first.
    std::FILE* stream = std::fopen(ResolveDiskPath(name).c_str(), mode);
    if (stream == nullptr)
        return nullptr;
    auto* file = new PakFile;
    file->mStream = stream;
    return file;
}

int PakInterface::FClose(PakFile* file)
{
    if (file == nullptr)
        return EOF;
    if (file->mRecord != nullptr)
    {
        // A member handle owns no stream, so freeing it is enough.
        delete file;
        return 0;
    }
    return DiskClose(file);
}

int PakInterface::FSeek(PakFile* file, long offset, int origin)
{
    if (file == nullptr)
        return -1;
    // Disk handles go straight to stdio.
    if (file->mRecord == nullptr)
        return std::fseek(file->mStream, offset, origin);
    const std::int64_t size = static_cast<std::int64_t>(file->mRecord->mSize);
    std::int64_t pos = file->mPos;
    // An unknown origin leaves the position as it was.
    if (origin == SEEK_SET)
        pos = offset;
    else if (origin == SEEK_CUR)
        pos += offset;
    else if (origin == SEEK_END)
        pos = size + offset;
    // The position is clamped to the member: in a 100-byte member, SEEK_END with -10 gives 90, and
    // SEEK_CUR with +500 from there gives 100. Member seeks always report success.
    file->mPos = std::clamp<std::int64_t>(pos, 0, size);
    return 0;
}

long PakInterface::FTell(PakFile* file)
{
    if (file == nullptr)
        return -1;
    if (file->mRecord == nullptr)
        return std::ftell(file->mStream);
    return static_cast<long>(file->mPos);
}

std::size_t PakInterface::FRead(void* buffer, std::size_t elementSize, std::size_t count, PakFile* file)
{
    if (file == nullptr || elementSize == 0 || count == 0)
        return 0;
    if (file->mRecord == nullptr)
        return std::fread(buffer, elementSize, count, file->mStream);
    const PakRecord& record = *file->mRecord;
    const std::uint64_t left = record.mSize - static_cast<std::uint64_t>(file->mPos);
    // The byte count is capped at SIZE_MAX instead of wrapping on overflow.
    const std::uint64_t wanted = count > SIZE_MAX / elementSize ? SIZE_MAX : elementSize * count;
    // n never exceeds what is left of the member.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, left));
    auto* dst = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // What the window holds is copied from it; the rest comes straight from the archive. A short
    // read (the archive shrank since it was added) ends the copy.
    const std::int64_t windowEnd = file->mWindowStart + static_cast<std::int64_t>(file->mWindow.size());
    if (file->mPos >= file->mWindowStart && file->mPos < windowEnd)
    {
        done = std::min<std::size_t>(n, static_cast<std::size_t>(windowEnd - file->mPos));
        std::memcpy(dst, file->mWindow.data() + (file->mPos - file->mWindowStart), done);
    }
    if (done < n)
        done += record.mCollection->Read(record.mStartOffset + static_cast<std::uint64_t>(file->mPos) + done,
                                         dst + done, n - done);
    file->mPos += static_cast<std::int64_t>(done);
    // Only whole elements count, but the position advances by every byte read: elementSize 4 and
    // count 10 with 9 bytes left reads 9 bytes, returns 2 and leaves the position at the end.
    return done / elementSize;
}

int PakInterface::FGetC(PakFile* file)
{
    if (file == nullptr)
        return EOF;
    if (file->mRecord == nullptr)
        return std::fgetc(file->mStream);
    const std::int64_t size = static_cast<std::int64_t>(file->mRecord->mSize);
    // The start before any skipped '\r' is kept for UnGetC.
    const std::int64_t start = file->mPos;
    // Archive members are read as text: carriage returns are skipped.
    for (;;)
    {
        if (file->mPos >= size)
            return EOF;
        const int c = MemberByte(file, file->mPos);
        if (c < 0)
            return EOF;
        ++file->mPos;
        if (c == '\r')
            continue;
        // For the bytes "\r\n" at position 5, '\n' is returned with start 5 and end 7.
        file->mLastGetcStart = start;
        file->mLastGetcEnd = file->mPos;
        return c;
    }
}

int PakInterface::UnGetC(int character, PakFile* file)
{
    if (file == nullptr)
        return EOF;
    if (file->mRecord == nullptr)
        return std::ungetc(character, file->mStream);
    // Step back over the whole of the last character read, including a skipped '\r'.
    if (file->mPos == file->mLastGetcEnd)
        file->mPos = file->mLastGetcStart;
    else if (file->mPos > 0)
        --file->mPos;
    // The marks are used once, so a second UnGetC steps back a single byte. The member's own byte
    // is read again; the character passed is only returned.
    file->mLastGetcStart = file->mLastGetcEnd = -1;
    return character;
}

char* PakInterface::FGetS(char* buffer, int size, PakFile* file)
{
    if (file == nullptr || buffer == nullptr || size <= 0)
        return nullptr;
    if (file->mRecord == nullptr)
        return std::fgets(buffer, size, file->mStream);
    const std::int64_t end = static_cast<std::int64_t>(file->mRecord->mSize);
    if (file->mPos >= end)
        return nullptr;
    int stored = 0;
    // Stops after a '\n' (which is kept), at size - 1 stored bytes, or at the member's end; '\r'
    // bytes are dropped.
    while (stored < size - 1 && file->mPos < end)
    {
        const int byte = MemberByte(file, file->mPos);
        if (byte < 0)
            break;
        ++file->mPos;
        const char c = static_cast<char>(byte);
        if (c == '\r')
            continue;
        buffer[stored++] = c;
        if (c == '\n')
            break;
    }
    // With size 1 nothing can be stored, and an empty string is returned while bytes remain.
    if (stored == 0 && size > 1)
        return nullptr; // only carriage returns were left
    buffer[stored] = 0;
    return buffer;
}

int PakInterface::FEof(PakFile* file)
{
    if (file == nullptr)
        return 1;
    if (file->mRecord == nullptr)
        return std::feof(file->mStream);
    // Reports the end as soon as the position reaches it, without a failed read as std::feof
    // needs.
    return file->mPos >= static_cast<std::int64_t>(file->mRecord->mSize) ? 1 : 0;
}

bool PakInterface::FindArchiveMatch(PakFindHandle* handle, PakFindData* findData)
{
    if (handle->mArchiveDone)
        return false;
    const std::string& pattern = handle->mPattern;
    const std::size_t star = pattern.find('*');
    // Only patterns with a '*' search the archive; a plain name is left to the disk part.
    if (star == std::string::npos)
    {
        handle->mArchiveDone = true;
        return false;
    }
    // Everything before the first '*' must be a key prefix, and what follows it, unless empty or
    // ".*", a suffix: "IMAGES\*.PNG" gives the prefix "IMAGES\" and the suffix ".PNG".
    const std::string prefix = pattern.substr(0, star);
    const std::string rest = pattern.substr(star + 1);

    auto it = mRecords.begin();
    // A later call resumes after the last match, and the archive part ends if that key is gone;
    // the first call starts at the first key not below the prefix.
    if (!handle->mLastKey.empty())
    {
        it = mRecords.find(handle->mLastKey);
        if (it == mRecords.end())
        {
            handle->mArchiveDone = true;
            return false;
        }
        ++it;
    }
    else
        it = mRecords.lower_bound(prefix);
    for (; it != mRecords.end(); ++it)
    {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0)
            break; // keys are ordered: no later key has the prefix
        std::size_t starEnd = key.size();
        if (!rest.empty() && rest != ".*")
        {
            // The key must be long enough that prefix and suffix do not overlap.
            if (key.size() < prefix.size() + rest.size() ||
                key.compare(key.size() - rest.size(), rest.size(), rest) != 0)
                continue;
            starEnd = key.size() - rest.size();
        }
        handle->mLastKey = key;
        const PakRecord& record = it->second;
        if (findData != nullptr)
        {
            const std::string starPart = key.substr(prefix.size(), starEnd - prefix.size());
            // A match whose star part crosses a '\', such as "UI\A" in "IMAGES\UI\A.PNG", is
            // reported as a folder.
            findData->mAttributes = starPart.find('\\') != std::string::npos ? kFolderAttribute : 0;
            findData->mCreationTime = findData->mLastAccessTime = findData->mLastWriteTime = record.mFileTime;
            findData->mFileSizeLow = static_cast<std::uint32_t>(record.mSize);
            const std::size_t slash = record.mFileName.rfind('\\');
            // The reported name is the last part of the stored name, spelled as the archive spells
            // it.
            findData->mFileName =
                slash == std::string::npos ? record.mFileName : record.mFileName.substr(slash + 1);
        }
        return true;
    }
    // Reaching the end of the records or of the prefix range ends the archive part for good.
    handle->mArchiveDone = true;
    return false;
}

namespace
{
bool NextDiskMatch(PakFindHandle* handle, PakFindData* findData)
{
    if (handle->mDir == nullptr)
        return false;
    while (const dirent* entry = readdir(handle->mDir))
    {
        // The pattern is matched against the entry name alone; readdir also gives "." and "..",
        // which "*" and "*.*" report.
        if (!WildcardMatch(handle->mDiskPattern.c_str(), entry->d_name))
            continue;
        const std::string full = handle->mDiskFolder + entry->d_name;
        struct stat st
        {
        };
        // Entries that cannot be stat'ed are skipped.
        if (stat(full.c_str(), &st) != 0)
            continue;
        if (findData != nullptr)
        {
            findData->mAttributes = S_ISDIR(st.st_mode) ? kFolderAttribute : 0;
            findData->mCreationTime = UnixToFileTime(st.st_ctim);
            findData->mLastAccessTime = UnixToFileTime(st.st_atim);
            findData->mLastWriteTime = UnixToFileTime(st.st_mtim);
            // Only the low 32 bits of the size are reported.
            findData->mFileSizeLow = static_cast<std::uint32_t>(st.st_size);
            findData->mFileName = entry->d_name;
        }
        return true;
    }
    return false;
}

bool StartDiskSearch(PakFindHandle* handle, const std::string& pattern, PakFindData* findData)
{
    handle->mDiskStarted = true;
    std::string path = pattern;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    // The pattern splits at its last separator into folder and name pattern, so "data\*.png" lists
    // the resolved "data/" folder for "*.png".
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    handle->mDiskPattern = slash == std::string::npos ? path : path.substr(slash + 1);
    handle->mDiskFolder = folder.empty() ? std::string() : ResolveDiskPath(folder);
    if (!handle->mDiskFolder.empty() && handle->mDiskFolder.back() != '/')
        handle->mDiskFolder.push_back('/');
    // A folder that cannot be opened leaves mDir null, and the search finds nothing.
    handle->mDir = opendir(handle->mDiskFolder.empty() ? "." : handle->mDiskFolder.c_str());
    return NextDiskMatch(handle, findData);
}
} // namespace

PakFindHandle* PakInterface::FindFirst(const char* pattern, PakFindData* findData)
{
    if (pattern == nullptr)
        return kInvalidPakFindHandle;
    auto* handle = new PakFindHandle;
    // The archive side uses the folded pattern, and the disk side the pattern as given.
    NormalizePath(pattern, handle->mPattern);
    handle->mDiskSource = pattern;
    if (FindArchiveMatch(handle, findData))
        return handle;
    if (StartDiskSearch(handle, pattern, findData))
        return handle;
    // Nothing matched in either part, so the handle is freed at once and the invalid handle is
    // returned.
    FindClose(handle);
    return kInvalidPakFindHandle;
}

bool PakInterface::FindNext(PakFindHandle* handle, PakFindData* findData)
{
    if (handle == nullptr || handle == kInvalidPakFindHandle)
        return false;
    // Once the disk listing has begun, the archive is not consulted again.
    if (handle->mDiskStarted)
        return NextDiskMatch(handle, findData);
    if (FindArchiveMatch(handle, findData))
        return true;
    // The archive part is done; the disk part of the search starts here.
    return StartDiskSearch(handle, handle->mDiskSource, findData);
}

bool PakInterface::FindClose(PakFindHandle* handle)
{
    if (handle == nullptr || handle == kInvalidPakFindHandle)
        return true;
    // The folder is closed whether or not the disk part ever matched.
    if (handle->mDir != nullptr)
        closedir(handle->mDir);
    delete handle;
    return true;
}
