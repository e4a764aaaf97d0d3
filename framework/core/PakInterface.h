#pragma once
// The resource archive: packed archives ("main.pak") laid over the disk. Every data file is opened
// by a relative path that is looked up in the archive table first and on the disk second. One
// instance publishes itself process-wide, so the free file functions below (PakOpen, PakRead, ...)
// reach it without a pointer being handed around.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One archive file, open for the lifetime of its PakInterface. Members are read with positioned
// reads, never through a mapping: an archive cut short while the game runs makes a read come up
// short (a clean error for the reader) instead of raising a bus error.
struct PakCollection
{
    PakCollection() = default;
    PakCollection(const PakCollection&) = delete;
    PakCollection& operator=(const PakCollection&) = delete;
    ~PakCollection();

    // Reads up to `count` bytes at `offset`, decoded; fewer when the file ends early or fails.
    std::size_t Read(std::uint64_t offset, unsigned char* out, std::size_t count) const;

    int mFileHandle = -1;
    std::size_t mSize = 0; // the size when the archive was added
};

// One member of an archive. Offsets count from the start of the archive file; the directory reader
// guarantees mStartOffset + mSize <= the archive's size when it was added.
struct PakRecord
{
    PakCollection* mCollection = nullptr;
    std::string mFileName;       // as stored in the archive ('\' between parts, stored case)
    std::uint64_t mFileTime = 0; // 100-ns intervals since 1 January 1601 UTC
    std::uint64_t mStartOffset = 0;
    std::uint64_t mSize = 0;
};

// An open file: an archive member (mRecord set) or a disk file (mStream set).
struct PakFile
{
    const PakRecord* mRecord = nullptr;
    std::int64_t mPos = 0;
    // Where the last FGetC began and ended, so that UnGetC steps back over a skipped '\r'.
    std::int64_t mLastGetcStart = -1;
    std::int64_t mLastGetcEnd = -1;
    std::FILE* mStream = nullptr;
    // The decoded bytes of the member from mWindowStart on, so that character reads need not go to
    // the file one by one.
    std::vector<unsigned char> mWindow;
    std::int64_t mWindowStart = 0;
};

// What a search reports about one match.
struct PakFindData
{
    std::uint32_t mAttributes = 0; // 16 for a folder
    std::uint64_t mCreationTime = 0;
    std::uint64_t mLastAccessTime = 0;
    std::uint64_t mLastWriteTime = 0;
    std::uint32_t mFileSizeLow = 0;
    std::string mFileName; // the part after the last separator
};

struct PakFindHandle;
inline PakFindHandle* const kInvalidPakFindHandle = reinterpret_cast<PakFindHandle*>(~std::uintptr_t(0));

// The key of a path: separators folded to single '\', ".." parts resolved, ASCII upper case; an
// absolute path inside the working folder becomes relative.
void NormalizePath(const std::string& path, std::string& out);

class PakInterfaceBase
{
  public:
    virtual ~PakInterfaceBase() = default;
    virtual PakFile* FOpenW(const wchar_t* wideName, const wchar_t* wideMode) = 0;
    virtual PakFile* FOpen(const char* name, const char* mode) = 0;
    virtual int FClose(PakFile* file) = 0;
    virtual int FSeek(PakFile* file, long offset, int origin) = 0;
    virtual long FTell(PakFile* file) = 0;
    virtual std::size_t FRead(void* buffer, std::size_t elementSize, std::size_t count, PakFile* file) = 0;
    virtual int FGetC(PakFile* file) = 0;
    virtual int UnGetC(int character, PakFile* file) = 0;
    virtual char* FGetS(char* buffer, int size, PakFile* file) = 0;
    virtual int FEof(PakFile* file) = 0;
    virtual PakFindHandle* FindFirst(const char* pattern, PakFindData* findData) = 0;
    virtual bool FindNext(PakFindHandle* handle, PakFindData* findData) = 0;
    virtual bool FindClose(PakFindHandle* handle) = 0;
};

class PakInterface : public PakInterfaceBase
{
  public:
    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // Adds an archive; false (with GetLastError's text) when it is missing, not an archive, or
    // damaged. A rejected archive adds nothing.
    bool AddPakFile(const std::string& fileName);
    const std::string& GetLastError() const { return mLastError; }

    // Wide names are not supported: archive and disk names are narrow. Always null.
    PakFile* FOpenW(const wchar_t* wideName, const wchar_t* wideMode) override;
    PakFile* FOpen(const char* name, const char* mode) override;
    int FClose(PakFile* file) override;
    int FSeek(PakFile* file, long offset, int origin) override;
    long FTell(PakFile* file) override;
    std::size_t FRead(void* buffer, std::size_t elementSize, std::size_t count, PakFile* file) override;
    int FGetC(PakFile* file) override;
    int UnGetC(int character, PakFile* file) override;
    // Reads nothing and returns the buffer unchanged.
    char* FGetS(char* buffer, int size, PakFile* file) override;
    int FEof(PakFile* file) override;
    PakFindHandle* FindFirst(const char* pattern, PakFindData* findData) override;
    bool FindNext(PakFindHandle* handle, PakFindData* findData) override;
    bool FindClose(PakFindHandle* handle) override;

    // The member stored under a path, or null.
    const PakRecord* FindRecord(const std::string& name) const;

  private:
    bool FindArchiveMatch(PakFindHandle* handle, PakFindData* findData);

    std::vector<std::unique_ptr<PakCollection>> mCollections;
    std::map<std::string, PakRecord> mRecords; // key: NormalizePath of the stored name
    std::string mLastError;
};

// The instance that this module constructed last (null once it is destroyed).
extern PakInterface* gPakInterface;

// The process-wide published PakInterface, or null. The first PakInterface constructed publishes
// itself; its destructor withdraws it.
PakInterface* FindSharedPakInterface();

// File functions over the published PakInterface (archive first, disk second); without one they
// work on the disk alone. Origins: 0 start, 1 current, 2 end. Data paths may use '\' or '/' and
// any case: on disk each part of the path is matched without regard to case.
PakFile* PakOpen(const char* name, const char* mode);
int PakClose(PakFile* file);
int PakSeek(PakFile* file, long offset, int origin);
long PakTell(PakFile* file);
std::size_t PakRead(void* buffer, std::size_t elementSize, std::size_t count, PakFile* file);
int PakGetc(PakFile* file);
int PakUngetc(int character, PakFile* file);
char* PakGets(char* buffer, int size, PakFile* file);
int PakEof(PakFile* file);

// The disk path that a data path names: '\' becomes '/', and each part that does not exist as
// written is matched without regard to case against its folder's entries. Parts that match nothing
// are kept as written (so a new file can be created there).
std::string ResolveDiskPath(const std::string& path);
