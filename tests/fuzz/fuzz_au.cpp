// AU sound files: decode, then play what decoded through the mixer.
#include "audio/SoundFiles.h"
#include "platform/audio/Mixer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedSound sound;
    if (!DecodeAu({data, size}, sound))
        return 0;
    platform::Mixer mixer;
    const auto voice = mixer.CreateVoice(platform::SampleBuffer::Create(sound.format, std::move(sound.data)));
    mixer.Play(voice, true);
    int16_t out[256 * 2];
    mixer.Mix(out, 256);
    return 0;
}
