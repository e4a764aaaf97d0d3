// Ogg Vorbis: decoded whole as a sound effect, and streamed as music.
#include "audio/SoundFiles.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MusicStreams.h"

#include <cstddef>
#include <cstdint>

// Each input is decoded whole as a sound effect and then opened a second time as a music stream,
// so both decoders see the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedSound sound;
    DecodeOgg({data, size}, sound);
    platform::Mixer mixer;
    const auto voice =
        mixer.CreateStreamVoice(platform::OpenOggStream(std::vector<uint8_t>(data, data + size)));
    if (voice != 0)
    {
        mixer.Play(voice, true);
        // Room for 1024 frames of two samples each, which matches the 1024 frames passed to every
        // Mix call.
        int16_t out[1024 * 2];
        for (int i = 0; i < 4; ++i)
            mixer.Mix(out, 1024);
        // Seeking after four mixes, then mixing once more, repositions a stream that has already
        // been partly read.
        mixer.SetPosition(voice, 1000);
        mixer.Mix(out, 1024);
    }
    return 0;
}
