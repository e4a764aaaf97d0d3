#pragma once
// File writers of the sound generator: WAV (optionally with a "dep " record, an "xor " key and a
// list chunk of odd size before the format), AU (mu-law, 8- or 16-bit linear), Ogg Vorbis and a
// small 4-channel tracker module.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen
{

struct WavOptions
{
    int bits = 16;
    uint8_t xorKey = 0;         // written as an "xor " chunk when not 0
    bool writeXorChunk = false; // write the "xor " chunk even with key 0
    std::string dependency;     // file named in a "dep " chunk, with its last-write time
    bool listChunk = false;     // an odd-sized "LIST" chunk before "fmt "
};

std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate,
                              const WavOptions& options);

enum class AuEncoding
{
    MuLaw = 1,
    Linear8 = 2,
    Linear16 = 3
};
std::vector<uint8_t> AuBytes(const std::vector<float>& samples, int channels, int rate, AuEncoding encoding);
uint8_t LinearToMuLaw(int16_t sample);

// Encodes with libvorbisenc at a quality of -0.1 to 1; false when encoding fails.
bool OggBytes(const std::vector<float>& samples, int channels, int rate, float quality,
              std::vector<uint8_t>& out);

// A 4-channel "M.K." module: two looping instruments, two patterns, four orders.
std::vector<uint8_t> ModBytes();

// The last-write time of a file in 100-nanosecond units since 1601; 0 when missing.
uint64_t FileTime(const std::string& path);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace soundgen
