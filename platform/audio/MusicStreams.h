#pragma once
// Streamed music sources for the mixer: tracker modules through libopenmpt, Ogg Vorbis through
// the integer decoder, MP3 through libmpg123, and decoded PCM (music read from WAV files). Each
// owns the file bytes it plays, so freeing the source frees them. A source that cannot be opened
// is null, with the reason in `error` when given.
#include "platform/audio/Mixer.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{

std::unique_ptr<StreamSource> OpenModuleStream(std::vector<uint8_t> bytes, std::string* error = nullptr);
std::unique_ptr<StreamSource> OpenOggStream(std::vector<uint8_t> bytes, std::string* error = nullptr);
std::unique_ptr<StreamSource> OpenMp3Stream(std::vector<uint8_t> bytes, std::string* error = nullptr);
std::unique_ptr<StreamSource> OpenBufferStream(std::shared_ptr<const SampleBuffer> buffer);

} // namespace platform
