/*
 * Reads sound files through the pak file functions and decodes WAV, AU and Ogg Vorbis data into
 * PCM bytes with a sample format. It also writes decoded sounds back as plain WAV files and maps
 * sound names to paths in the cache folder. Each decoder resets its DecodedSound, and on failure
 * Fail records a reason and empties the data. The WAV reader compares optional dependency chunks
 * against times from a caller-supplied function, which GetLastWriteTime and DiskDependencyTime can
 * compute from disk. A cached file whose source has changed is therefore refused.
 */
#include "audio/SoundFiles.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/PakInterface.h"
#include "platform/audio/OggMemory.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace
{
// Decoded sounds larger than this are refused (about 100 minutes of 44.1 kHz 16-bit stereo).
constexpr uint64_t kMaxDecodedBytes = 1ull << 30;
// Files larger than this are not read into memory.
constexpr long kMaxFileBytes = 512L << 20;

// Little-endian reads serve RIFF fields; AU headers use the big-endian Be32.
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Writes v low byte first, as RIFF expects. Put32 writes the low 16 bits, then the high 16.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Always returns false, so decoders can return Fail(...) directly.
bool Fail(DecodedSound& out, const char* why)
{
    out.error = why;
    out.data.clear();
    return false;
}

bool CheckFormat(DecodedSound& out)
{
    // Channels and bits are tested first, so a format that then fails IsValid is reported as a
    // sample rate problem.
    if (out.format.channels != 1 && out.format.channels != 2)
        return Fail(out, "unsupported channel count");
    if (out.format.bitsPerSample != 8 && out.format.bitsPerSample != 16)
        return Fail(out, "unsupported bits per sample");
    if (!out.format.IsValid())
        return Fail(out, "unsupported sample rate");
    return true;
}

std::string ToDiskPath(std::string name)
{
    // Backslashes become forward slashes, so "sfx\boom" turns into "sfx/boom".
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Closes a file of the game's file functions on every path.
struct PakFileCloser
{
    PakFile* file;
    ~PakFileCloser()
    {
        if (file != nullptr)
            PakClose(file);
    }
};

bool ReadAndDecode(const std::string& path, DecodedSound& out,
                   bool (*decode)(std::span<const uint8_t>, DecodedSound&))
{
    std::vector<uint8_t> bytes;
    // A missing file is given a message here; a decode failure leaves its message to the decoder.
    if (!ReadSoundFileBytes(path, bytes))
        return Fail(out, "file not found");
    return decode(bytes, out);
}
} // namespace

bool GetLastWriteTime(const std::string& name, uint64_t& time)
{
    time = 0;
    const std::filesystem::path disk = ResolveDiskPath(name);
    std::error_code error;
    // A missing file, a folder or a time that cannot be read all return false, with time left at
    // 0.
    if (!std::filesystem::is_regular_file(disk, error))
        return false;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(disk, error);
    if (error)
        return false;
    // Ticks of 100 ns since 1601-01-01, which lies 11644473600 seconds before 1970-01-01.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    constexpr int64_t kEpochOffset = 11644473600LL * 10000000LL;
    const Ticks since1970 =
        std::chrono::duration_cast<Ticks>(std::chrono::file_clock::to_sys(written).time_since_epoch());
    // One second after the Unix epoch yields 116444736010000000.
    time = static_cast<uint64_t>(since1970.count() + kEpochOffset);
    return true;
}

uint64_t DiskDependencyTime(const std::string& name)
{
    uint64_t time = 0;
    // Returns 0 for a file that cannot be timed, the same value GetLastWriteTime leaves when it
    // fails.
    GetLastWriteTime(name, time);
    return time;
}

namespace
{
// How well a chunk header fits at `at`: 2 for an id this reader knows, 1 for another printable id
// whose size fits in the file, 0 for no chunk.
int ChunkFit(const uint8_t* p, size_t size, size_t at)
{
    if (at > size || size - at < 8)
        return 0;
    // Examples: "data" with eight bytes left scores 2 whatever its size. "LIST" scores 1 only when
    // its size fits in the rest of the file. A tag containing a control byte scores 0.
    for (const char* known : {"fmt ", "dep ", "xor ", "data"})
        if (std::memcmp(p + at, known, 4) == 0)
            return 2;
    for (size_t i = 0; i < 4; ++i)
        if (p[at + i] < 0x20 || p[at + i] > 0x7E)
            return 0;
    return Le32(p + at + 4) <= size - at - 8 ? 1 : 0;
}

// Where the chunk after one of `chunkSize` bytes ending at `end` starts. A chunk of odd size is
// followed by a pad byte; a file written without the pad (a one-byte "xor " chunk directly followed
// by "data", say) is recognised by a better-fitting chunk right at the end.
size_t NextChunk(const uint8_t* p, size_t size, size_t end, uint64_t chunkSize)
{
    if (chunkSize % 2 == 0)
        return end;
    // A tie keeps the standard padded position. With a one-byte "xor " chunk, "data" at end and
    // junk at end+1 gives end; "data" at end+1 gives end+1.
    const int padded = ChunkFit(p, size, end + 1), unpadded = ChunkFit(p, size, end);
    return unpadded > padded ? end : end + 1;
}
} // namespace

bool DecodeWav(std::span<const uint8_t> file, DecodedSound& out, const DependencyTime& dependencyTime)
{
    out = DecodedSound{};
    // Defaults used when a data chunk comes before any "fmt " chunk.
    out.format = {1, 16, 22050};
    const uint8_t* p = file.data();
    const size_t size = file.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return Fail(out, "not a RIFF WAVE file");
    uint8_t key = 0;
    size_t pos = 12;
    while (pos < size)
    {
        if (size - pos < 8)
            return Fail(out, "truncated chunk header");
        const uint8_t* id = p + pos;
        const uint64_t chunkSize = Le32(p + pos + 4);
        const size_t start = pos + 8;
        const size_t available = size - start;
        if (std::memcmp(id, "fmt ", 4) == 0)
        {
            // Only the first 16 bytes are read, and PCM (format tag 1) is the only encoding
            // accepted. A later "fmt " chunk overwrites the fields of an earlier one.
            if (chunkSize < 16 || available < 16)
                return Fail(out, "truncated format chunk");
            if (Le16(p + start) != 1)
                return Fail(out, "not PCM");
            out.format.channels = Le16(p + start + 2);
            out.format.sampleRate = static_cast<int>(std::min<uint32_t>(Le32(p + start + 4), 0x7FFFFFFF));
            out.format.bitsPerSample = Le16(p + start + 14);
        }
        else if (std::memcmp(id, "dep ", 4) == 0)
        {
            if (available < 2)
                return Fail(out, "truncated dependency chunk");
            // Layout: a 16-bit name length capped at 255, then the name, then a 64-bit time stored
            // low word first. The chunk must hold all of it.
            const size_t length = std::min<size_t>(Le16(p + start), 255);
            if (available < 2 + length + 8)
                return Fail(out, "truncated dependency chunk");
            const std::string name(reinterpret_cast<const char*>(p + start + 2), length);
            const uint64_t stored = static_cast<uint64_t>(Le32(p + start + 2 + length)) |
                                    (static_cast<uint64_t>(Le32(p + start + 2 + length + 4)) << 32);
            // With DiskDependencyTime a missing file is timed as 0, so it also mismatches unless 0
            // was stored.
            if (dependencyTime(name) != stored)
                return Fail(out, "dependency changed");
        }
        else if (std::memcmp(id, "xor ", 4) == 0)
        {
            // A zero-size chunk leaves the key unchanged, and a key of 0 means no XOR. The last
            // such chunk before the data wins.
            if (chunkSize >= 1 && available >= 1)
                key = p[start];
        }
        else if (std::memcmp(id, "data", 4) == 0)
        {
            // The data chunk ends the scan, so no chunk after it is ever read.
            if (chunkSize > available)
                return Fail(out, "data chunk larger than the file");
            if (!CheckFormat(out))
                return false;
            out.data.assign(p + start, p + start + chunkSize);
            if (key != 0)
                for (uint8_t& b : out.data)
                    b ^= key;
            const size_t align = static_cast<size_t>(out.format.BlockAlign());
            // Trailing bytes of a partial frame are dropped: with a block align of 4, 1027 bytes
            // keep 1024.
            out.data.resize(out.data.size() / align * align);
            return true;
        }
        if (chunkSize > available)
            break; // the chunk runs past the end: there is no data chunk
        pos = NextChunk(p, size, start + static_cast<size_t>(chunkSize), chunkSize);
    }
    return Fail(out, "no data chunk");
}

int16_t MuLawToLinear(uint8_t value)
{
    // G.711 mu-law expansion. The byte is inverted, then its 4-bit mantissa and 3-bit exponent
    // rebuild the magnitude with the 0x84 bias removed. 0xFF gives 0 and 0x00 gives -32124.
    const int u = ~value & 0xFF;
    int t = ((u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return static_cast<int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

bool DecodeAu(std::span<const uint8_t> file, DecodedSound& out)
{
    out = DecodedSound{};
    const uint8_t* p = file.data();
    const size_t size = file.size();
    // The AU header is six big-endian 32-bit words: magic, data offset, data size, encoding, rate
    // and channels.
    if (size < 24 || std::memcmp(p, ".snd", 4) != 0)
        return Fail(out, "not an AU file");
    const uint32_t offset = Be32(p + 4);
    uint64_t dataSize = Be32(p + 8);
    const uint32_t encoding = Be32(p + 12);
    const uint32_t rate = Be32(p + 16);
    const uint32_t channels = Be32(p + 20);
    // The data must start after the 24-byte header and inside the file.
    if (offset < 24 || offset > size)
        return Fail(out, "bad data offset");
    const size_t available = size - offset;
    if (dataSize == 0xFFFFFFFFu)
        dataSize = available; // size not given: the data runs to the end of the file
    if (dataSize > available)
        return Fail(out, "data larger than the file");
    if (encoding != 1 && encoding != 2)
        return Fail(out, "unsupported encoding");
    // Capped before the conversion to int so a huge channel field cannot overflow; CheckFormat
    // then rejects anything but 1 or 2.
    out.format.channels = static_cast<int>(std::min<uint32_t>(channels, 16));
    out.format.sampleRate = static_cast<int>(std::min<uint32_t>(rate, 0x7FFFFFFF));
    // Encoding 1 is 8-bit mu-law, expanded to 16-bit output; encoding 2 is 8-bit linear.
    out.format.bitsPerSample = encoding == 1 ? 16 : 8;
    if (!CheckFormat(out))
        return false;
    // Rounds the byte count down to whole frames: 1001 stereo bytes give 1000 samples.
    const size_t samples = static_cast<size_t>(dataSize) / static_cast<size_t>(out.format.channels) *
                           static_cast<size_t>(out.format.channels);
    const uint8_t* data = p + offset;
    if (encoding == 1)
    {
        out.data.resize(samples * 2);
        for (size_t i = 0; i < samples; ++i)
        {
            const auto v = static_cast<uint16_t>(MuLawToLinear(data[i]));
            out.data[2 * i] = static_cast<uint8_t>(v & 0xFF);
            out.data[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    else
    {
        // AU linear 8-bit samples are signed; our 8-bit buffers are unsigned, as in WAV.
        out.data.resize(samples);
        for (size_t i = 0; i < samples; ++i)
            out.data[i] = static_cast<uint8_t>(data[i] ^ 0x80);
    }
    return true;
}

bool DecodeOgg(std::span<const uint8_t> file, DecodedSound& out)
{
    out = DecodedSound{};
    // The memory reader starts at offset 0 of file, so file must stay alive until ov_clear runs.
    platform::OggMemory memory{file.data(), file.size(), 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, platform::OggMemoryCallbacks()) != 0)
        return Fail(out, "not an Ogg Vorbis stream");
    // Made only after a successful open, so ov_clear runs on every later return and never on a
    // stream that failed to open.
    struct Closer
    {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr)
        return Fail(out, "no stream information");
    // The output is always 16-bit samples at the stream's channel count and rate.
    out.format = {info->channels, 16, static_cast<int>(std::min<long>(info->rate, 0x7FFFFFFF))};
    if (!CheckFormat(out))
        return false;
    // Every link of a chained stream must share the first link's format.
    for (long link = 0; link < ov_streams(&vf); ++link)
    {
        const vorbis_info* other = ov_info(&vf, static_cast<int>(link));
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate)
            return Fail(out, "links of different formats");
    }
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total < 0)
        return Fail(out, "unknown stream length");
    const uint64_t bytes = static_cast<uint64_t>(total) * static_cast<uint64_t>(out.format.BlockAlign());
    // Testing total as well catches a sample count so large that its byte product wrapped.
    if (static_cast<uint64_t>(total) > kMaxDecodedBytes || bytes > kMaxDecodedBytes)
        return Fail(out, "stream too long");
    // Grow as data arrives rather than trusting the declared length with one allocation.
    out.data.reserve(static_cast<size_t>(std::min<uint64_t>(bytes, 16u << 20)));
    size_t filled = 0;
    while (filled < bytes)
    {
        // Reads in pieces of at most 64 KiB. ov_read may return fewer bytes, so the loop runs
        // until the declared length is filled or a call returns less than 1, which covers both end
        // of stream and errors.
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(bytes - filled, 65536));
        out.data.resize(filled + chunk);
        int bitstream = 0;
        const long got = ov_read(&vf, reinterpret_cast<char*>(out.data.data() + filled),
                                 static_cast<int>(chunk), &bitstream);
        if (got < 1)
            break;
        filled += static_cast<size_t>(got);
    }
    // A stream that ends early is refused rather than kept in truncated form.
    if (filled != bytes)
        return Fail(out, "stream shorter than declared");
    out.data.resize(filled);
    return true;
}

std::vector<uint8_t> EncodeWav(const platform::SampleFormat& format, std::span<const uint8_t> data)
{
    // Writes the 44-byte header: for 1000 data bytes the RIFF size is 1036 and the file is 1044
    // bytes.
    std::vector<uint8_t> out;
    out.reserve(44 + data.size());
    const uint32_t align = static_cast<uint32_t>(format.BlockAlign());
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(data.size() + 36));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(format.channels));
    Put32(out, static_cast<uint32_t>(format.sampleRate));
    // Bytes per second is block align times rate, so 4 * 44100 = 176400.
    Put32(out, align * static_cast<uint32_t>(format.sampleRate));
    Put16(out, align);
    Put16(out, static_cast<uint32_t>(format.bitsPerSample));
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool ReadSoundFileBytes(const std::string& name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // The closer frees the file on every return below.
    PakFileCloser file{PakOpen(name.c_str(), "rb")};
    if (file.file == nullptr)
        return false;
    if (PakSeek(file.file, 0, SEEK_END) != 0)
        return false;
    const long size = PakTell(file.file);
    // A negative tell result, or a file over 512 MiB, is refused before anything is allocated.
    if (size < 0 || size > kMaxFileBytes || PakSeek(file.file, 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    // A short read empties bytes, so callers never see a partial file.
    if (PakRead(bytes.data(), 1, bytes.size(), file.file) != bytes.size())
    {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadWavFile(const std::string& path, DecodedSound& out)
{
    // The lambda calls DecodeWav with its default dependency check, which a plain pointer to
    // DecodeWav could not supply.
    return ReadAndDecode(path, out,
                         [](std::span<const uint8_t> bytes, DecodedSound& sound)
                         { return DecodeWav(bytes, sound); });
}

bool ReadOggFile(const std::string& path, DecodedSound& out)
{
    return ReadAndDecode(path, out, &DecodeOgg);
}

bool ReadAuFile(const std::string& path, DecodedSound& out)
{
    return ReadAndDecode(path, out, &DecodeAu);
}

bool WriteCachedWav(const platform::SampleFormat& format, std::span<const uint8_t> data,
                    const std::string& path)
{
    // An empty path, as SoundCachePath gives for names it rejects, writes nothing.
    if (path.empty())
        return false;
    const std::vector<uint8_t> bytes = EncodeWav(format, data);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform::WriteFileAtomically(ToDiskPath(path), text).Written();
}

std::filesystem::path SoundCacheFolder()
{
    const std::string appData = GetAppDataDir();
    const std::filesystem::path base =
        appData.empty() ? platform::GetDataFolder() : std::filesystem::path(ToDiskPath(appData));
    return base / "cached";
}

std::string SoundCachePath(const std::string& name)
{
    // Names of two characters or fewer, absolute names and names with a drive letter get no cache
    // path.
    if (name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':')
        return std::string();
    // A name that climbs out of its folder would put the cache file outside the cache folder.
    const std::string disk = ToDiskPath(name);
    size_t start = 0;
    // Each slash-separated part is compared whole, so "music/../x" is refused but "music/..x" is
    // kept. The loop runs up to size inclusive, so a trailing empty part is checked too.
    while (start <= disk.size())
    {
        const size_t end = std::min(disk.find('/', start), disk.size());
        if (disk.compare(start, end - start, "..") == 0)
            return std::string();
        start = end + 1;
    }
    // "sfx\boom" maps to cached/sfx/boom.wav under the cache folder's base.
    return (SoundCacheFolder() / (disk + ".wav")).string();
}
