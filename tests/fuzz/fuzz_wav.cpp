// WAV sound files: decode, then play what decoded through the mixer.
#include "audio/SoundFiles.h"
#include "platform/audio/Mixer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedSound sound;
    // "dep " records are checked against a fixed time instead of the disk.
    if (!DecodeWav({data, size}, sound, [](const std::string& name) { return name.size() == 3 ? 1u : 0u; }))
        return 0;
    platform::Mixer mixer;
    const auto voice = mixer.CreateVoice(platform::SampleBuffer::Create(sound.format, std::move(sound.data)));
    mixer.SetFrequency(voice, static_cast<uint32_t>(size * 97));
    mixer.Play(voice, (size & 1) != 0);
    int16_t out[512 * 2];
    mixer.Mix(out, 512);
    return 0;
}
