#pragma once
// Sound files: WAV (with the "dep " dependency and "xor " scrambling chunks), Ogg Vorbis and AU
// decoded into PCM, and the WAV form in which decoded sounds are cached under "cached" in the data
// folder. The decoders work on bytes in memory and check every size and count against what they
// were given: a broken file gives an error text and no sound, never an overrun.
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct DecodedSound
{
    platform::SampleFormat format;
    std::vector<uint8_t> data;
    std::string error; // why the last decode failed
};

// The last-write time of a file in 100-nanosecond units since 1601 (the form "dep " chunks
// store); false and 0 when the file cannot be read.
bool GetLastWriteTime(const std::string& name, uint64_t& time);

// Looks up the stored time of a "dep " chunk's file; 0 for a missing file.
using DependencyTime = std::function<uint64_t(const std::string& name)>;
uint64_t DiskDependencyTime(const std::string& name);

bool DecodeWav(std::span<const uint8_t> file, DecodedSound& out,
               const DependencyTime& dependencyTime = DiskDependencyTime);
bool DecodeAu(std::span<const uint8_t> file, DecodedSound& out);
bool DecodeOgg(std::span<const uint8_t> file, DecodedSound& out);

// G.711 mu-law byte to a 16-bit sample.
int16_t MuLawToLinear(uint8_t value);

// The cached form: a plain PCM WAV of the sound's format and data.
std::vector<uint8_t> EncodeWav(const platform::SampleFormat& format, std::span<const uint8_t> data);

// Reads a whole sound or music file through the game's file functions (archive, then disk).
bool ReadSoundFileBytes(const std::string& name, std::vector<uint8_t>& bytes);

bool ReadWavFile(const std::string& path, DecodedSound& out);
bool ReadOggFile(const std::string& path, DecodedSound& out);
bool ReadAuFile(const std::string& path, DecodedSound& out);
// Writes the cached WAV (through a temporary file renamed over the old one); false for an empty path.
bool WriteCachedWav(const platform::SampleFormat& format, std::span<const uint8_t> data,
                    const std::string& path);

// The folder of cached decodes: "cached" in the data folder.
std::filesystem::path SoundCacheFolder();
// The cache file of a sound name, or an empty path for names that are not relative (a drive
// letter, a leading slash, two characters or fewer) or that climb out of the folder with "..".
std::string SoundCachePath(const std::string& name);
