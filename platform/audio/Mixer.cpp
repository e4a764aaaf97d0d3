/*
 * Mixes voices into interleaved 16-bit stereo at the output rate; each voice is either a whole
 * decoded sample buffer or a pull-based stream. Positions are 32.32 fixed-point frame indices, and
 * each voice advances by its frequency over the output rate, linearly interpolating between
 * neighbouring frames. Every public call takes the mixer's mutex, so Mix on the audio thread and
 * control calls from other threads always see voices whole. Voices are summed in creation order
 * into a float accumulator, then scaled by the master volume, clamped and rounded. A stream voice
 * keeps a window of pending frames that FillStream tops up and MixStream trims after each mix.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{

namespace
{
// Turns the low 32 bits of a position, the fraction of a frame, into [0, 1): 0x80000000 gives 0.5.
constexpr float kFracScale = 1.0f / 4294967296.0f;

// One frame of a buffer as left and right values on the 16-bit scale.
template <int Channels, int Bits>
inline void ReadFrame(const uint8_t* data, size_t index, float& left, float& right)
{
    if constexpr (Bits == 8)
    {
        const uint8_t* p = data + index * Channels;
        // 8-bit samples are unsigned around 128; subtracting 128 and scaling by 256 maps 0..255
        // onto -32768..32512.
        left = static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
        right = Channels == 2 ? static_cast<float>((static_cast<int>(p[Channels - 1]) - 128) * 256) : left;
    }
    else
    {
        const uint8_t* p = data + index * Channels * 2;
        // A little-endian signed 16-bit value, assembled byte by byte so the data needs no
        // alignment.
        left = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))));
        if constexpr (Channels == 2)
            right = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))));
        else
            right = left;
    }
}

// Resamples frames [pos, ...) of a frame source into the accumulator by linear interpolation,
// for as long as both neighbours lie inside the data. Returns the output frames written.
template <int Channels, int Bits>
size_t ResampleRun(const uint8_t* data, size_t count, uint64_t& pos, uint64_t step, float gainLeft,
                   float gainRight, float* acc, size_t frames)
{
    // Interpolation reads frame index + 1, so fewer than two frames give no run; the callers then
    // handle the last frame themselves.
    if (count < 2)
        return 0;
    // Positions below limit have an integer part of at most count - 2, so both neighbours exist.
    const uint64_t limit = static_cast<uint64_t>(count - 1) << 32;
    if (pos >= limit)
        return 0;
    // Ceiling division counts the steps that still start below limit. With count 3 (limit 2.0),
    // pos 0 and step 0.5, the run is 4 frames, at indices 0, 0, 1, 1.
    size_t run = static_cast<size_t>((limit - pos + step - 1) / step);
    run = std::min(run, frames);
    for (size_t i = 0; i < run; ++i)
    {
        const size_t index = static_cast<size_t>(pos >> 32);
        const float frac = static_cast<float>(static_cast<uint32_t>(pos)) * kFracScale;
        float l0, r0, l1, r1;
        ReadFrame<Channels, Bits>(data, index, l0, r0);
        ReadFrame<Channels, Bits>(data, index + 1, l1, r1);
        acc[2 * i] += (l0 + (l1 - l0) * frac) * gainLeft;
        acc[2 * i + 1] += (r0 + (r1 - r0) * frac) * gainRight;
        pos += step;
    }
    return run;
}

using RunFunction = size_t (*)(const uint8_t*, size_t, uint64_t&, uint64_t, float, float, float*, size_t);
using FrameFunction = void (*)(const uint8_t*, size_t, float&, float&);

// Anything not 8-bit is read as 16-bit, and anything not stereo as mono.
RunFunction SelectRun(int channels, int bits)
{
    if (bits == 8)
        return channels == 2 ? ResampleRun<2, 8> : ResampleRun<1, 8>;
    return channels == 2 ? ResampleRun<2, 16> : ResampleRun<1, 16>;
}

FrameFunction SelectFrame(int channels, int bits)
{
    if (bits == 8)
        return channels == 2 ? ReadFrame<2, 8> : ReadFrame<1, 8>;
    return channels == 2 ? ReadFrame<2, 16> : ReadFrame<1, 16>;
}

uint64_t StepFor(uint32_t frequency)
{
    // Source frames per output frame, in 32.32: a 22050 Hz voice at a 44100 Hz output gives 1 <<
    // 31, half a frame per output frame.
    return (static_cast<uint64_t>(frequency) << 32) / Mixer::kOutputRate;
}
} // namespace

bool SampleFormat::IsValid() const
{
    return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           sampleRate >= Mixer::kMinFrequency && sampleRate <= Mixer::kMaxFrequency;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::Create(const SampleFormat& format,
                                                         std::vector<uint8_t> bytes)
{
    if (!format.IsValid())
        return nullptr;
    auto buffer = std::shared_ptr<SampleBuffer>(new SampleBuffer());
    buffer->mFormat = format;
    const size_t align = static_cast<size_t>(format.BlockAlign());
    // A trailing partial frame is dropped: with a block align of 4, 10 bytes become 8, which is
    // two frames.
    bytes.resize(bytes.size() / align * align);
    buffer->mFrames = bytes.size() / align;
    buffer->mBytes = std::move(bytes);
    return buffer;
}

float Mixer::DecibelsToGain(int hundredthsDb)
{
    // Input is in hundredths of a decibel of amplitude: -10000 and below is silence, 0 and above
    // is full gain, and -600 gives 10^-0.3, about 0.5.
    if (hundredthsDb <= -10000)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

Mixer::Voice* Mixer::Find(VoiceId voice)
{
    auto it = mVoices.find(voice);
    return it == mVoices.end() ? nullptr : &it->second;
}

const Mixer::Voice* Mixer::Find(VoiceId voice) const
{
    auto it = mVoices.find(voice);
    return it == mVoices.end() ? nullptr : &it->second;
}

Mixer::VoiceId Mixer::CreateVoice(std::shared_ptr<const SampleBuffer> buffer)
{
    if (!buffer)
        return 0;
    // The lock covers the id counter and both containers, because Mix runs on the device's
    // callback thread.
    std::lock_guard guard(mMutex);
    const VoiceId id = mNextId++;
    Voice& voice = mVoices[id];
    // A new voice starts at the buffer's own rate, so it plays at its natural pitch until
    // SetFrequency changes it.
    voice.frequency = static_cast<uint32_t>(buffer->Format().sampleRate);
    voice.buffer = std::move(buffer);
    // mOrder records creation order for Mix; DestroyVoice keeps it in step with mVoices.
    mOrder.push_back(id);
    return id;
}

Mixer::VoiceId Mixer::CreateStreamVoice(std::unique_ptr<StreamSource> source)
{
    // Streams are always read as 16-bit, so only the channel count and rate are checked.
    if (!source || (source->Channels() != 1 && source->Channels() != 2) ||
        source->SampleRate() < kMinFrequency || source->SampleRate() > kMaxFrequency)
        return 0;
    std::lock_guard guard(mMutex);
    const VoiceId id = mNextId++;
    Voice& voice = mVoices[id];
    voice.frequency = static_cast<uint32_t>(source->SampleRate());
    voice.stream = std::move(source);
    mOrder.push_back(id);
    return id;
}

void Mixer::DestroyVoice(VoiceId voice)
{
    std::lock_guard guard(mMutex);
    if (mVoices.erase(voice) != 0)
        mOrder.erase(std::find(mOrder.begin(), mOrder.end(), voice));
}

size_t Mixer::VoiceCount() const
{
    std::lock_guard guard(mMutex);
    return mVoices.size();
}

bool Mixer::Play(VoiceId id, bool loop)
{
    std::lock_guard guard(mMutex);
    Voice* voice = Find(id);
    if (voice == nullptr)
        return false;
    // A stream that played to its end starts again from the beginning, as a buffer voice does.
    if (voice->stream && voice->streamEnded && voice->pendingFrames == 0 && voice->stream->Seek(0))
    {
        voice->streamEnded = false;
        voice->streamFrame = 0;
        voice->position = 0;
    }
    voice->playing = true;
    voice->loop = loop;
    return true;
}

void Mixer::Stop(VoiceId id)
{
    std::lock_guard guard(mMutex);
    if (Voice* voice = Find(id))
        voice->playing = false;
}

bool Mixer::SetPosition(VoiceId id, uint64_t frame)
{
    std::lock_guard guard(mMutex);
    Voice* voice = Find(id);
    if (voice == nullptr)
        return false;
    if (voice->stream)
    {
        if (!voice->stream->Seek(frame))
            return false;
        // After a seek the pending window is empty and streamFrame counts from the new frame, so
        // GetPosition reports that frame.
        voice->pendingFrames = 0;
        voice->streamFrame = frame;
        voice->streamEnded = false;
        voice->position = 0;
        return true;
    }
    // Buffer positions are clamped to the end; at the end, the next mix either stops the voice or
    // wraps it.
    voice->position = std::min<uint64_t>(frame, voice->buffer->Frames()) << 32;
    return true;
}

uint64_t Mixer::GetPosition(VoiceId id) const
{
    std::lock_guard guard(mMutex);
    const Voice* voice = Find(id);
    if (voice == nullptr)
        return 0;
    // For streams, streamFrame counts frames already dropped from the pending window, and the
    // integer part of position is the offset within it. Buffer voices never change streamFrame.
    return voice->streamFrame + (voice->position >> 32);
}

uint32_t Mixer::GetStatus(VoiceId id) const
{
    std::lock_guard guard(mMutex);
    const Voice* voice = Find(id);
    if (voice == nullptr || !voice->playing)
        return 0;
    return kStatusPlaying | (voice->loop ? kStatusLooping : 0);
}

void Mixer::SetLooping(VoiceId id, bool loop)
{
    std::lock_guard guard(mMutex);
    if (Voice* voice = Find(id))
        voice->loop = loop;
}

void Mixer::SetVolume(VoiceId id, int hundredthsDb)
{
    SetGain(id, DecibelsToGain(hundredthsDb));
}

void Mixer::SetGain(VoiceId id, float gain)
{
    std::lock_guard guard(mMutex);
    if (Voice* voice = Find(id))
        voice->gain = std::clamp(gain, 0.0f, 1.0f);
}

void Mixer::SetPan(VoiceId id, int pan)
{
    pan = std::clamp(pan, -10000, 10000);
    std::lock_guard guard(mMutex);
    if (Voice* voice = Find(id))
    {
        // Pan only attenuates the far side: pan 600 leaves the right at 1 and sets the left to
        // about 0.5, while -10000 silences the right.
        voice->panLeft = pan > 0 ? DecibelsToGain(-pan) : 1.0f;
        voice->panRight = pan < 0 ? DecibelsToGain(pan) : 1.0f;
    }
}

void Mixer::SetFrequency(VoiceId id, uint32_t hz)
{
    // Out-of-range rates are clamped, not rejected.
    hz = std::clamp<uint32_t>(hz, kMinFrequency, kMaxFrequency);
    std::lock_guard guard(mMutex);
    if (Voice* voice = Find(id))
        voice->frequency = hz;
}

uint32_t Mixer::GetFrequency(VoiceId id) const
{
    std::lock_guard guard(mMutex);
    const Voice* voice = Find(id);
    return voice == nullptr ? 0 : voice->frequency;
}

void Mixer::DiscardPending(VoiceId id)
{
    std::lock_guard guard(mMutex);
    // Drops buffered frames without seeking the source, so playback resumes wherever the stream's
    // reading stands; streamFrame is left as it was.
    if (Voice* voice = Find(id); voice != nullptr && voice->stream)
    {
        voice->pendingFrames = 0;
        voice->position = 0;
        voice->streamEnded = false;
    }
}

StreamSource* Mixer::GetStream(VoiceId id)
{
    std::lock_guard guard(mMutex);
    Voice* voice = Find(id);
    // The pointer outlives the lock and stays valid only while the voice exists.
    return voice == nullptr ? nullptr : voice->stream.get();
}

void Mixer::SetMasterVolume(uint16_t volume)
{
    std::lock_guard guard(mMutex);
    mMasterVolume = volume;
}

uint16_t Mixer::GetMasterVolume() const
{
    std::lock_guard guard(mMutex);
    return mMasterVolume;
}

void Mixer::MixBuffer(Voice& voice, float* acc, size_t frames)
{
    const SampleBuffer& buffer = *voice.buffer;
    const SampleFormat& format = buffer.Format();
    const size_t count = buffer.Frames();
    const uint8_t* data = buffer.Bytes().data();
    // An empty buffer stops the voice at once, since both readers need at least one frame.
    if (count == 0)
    {
        voice.playing = false;
        voice.position = 0;
        return;
    }
    const RunFunction run = SelectRun(format.channels, format.bitsPerSample);
    const FrameFunction frame = SelectFrame(format.channels, format.bitsPerSample);
    const uint64_t step = StepFor(voice.frequency);
    const uint64_t end = static_cast<uint64_t>(count) << 32;
    const float gainLeft = voice.gain * voice.panLeft;
    const float gainRight = voice.gain * voice.panRight;
    size_t done = 0;
    while (done < frames)
    {
        if (voice.position >= end)
        {
            if (!voice.loop)
            {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            // Wrapping keeps the fraction: with a 3-frame buffer, a position of 3.25 becomes 0.25.
            voice.position %= end;
            continue;
        }
        const size_t written =
            run(data, count, voice.position, step, gainLeft, gainRight, acc + 2 * done, frames - done);
        done += written;
        // No run means the position lies on the last frame, whose right neighbour is past the
        // data. With a single-frame buffer, every output frame comes through here.
        if (written != 0)
            continue;
        // The last frame: interpolate toward the start when looping, else toward silence.
        float l0, r0, l1 = 0.0f, r1 = 0.0f;
        frame(data, count - 1, l0, r0);
        if (voice.loop)
            frame(data, 0, l1, r1);
        const float frac = static_cast<float>(static_cast<uint32_t>(voice.position)) * kFracScale;
        acc[2 * done] += (l0 + (l1 - l0) * frac) * gainLeft;
        acc[2 * done + 1] += (r0 + (r1 - r0) * frac) * gainRight;
        voice.position += step;
        ++done;
    }
}

// Tops up the pending window to wanted frames, reading until it is full or the stream ends.
bool Mixer::FillStream(Voice& voice, size_t wanted)
{
    const int channels = voice.stream->Channels();
    // pending holds interleaved int16 values, wanted times channels of them; it only ever grows.
    if (voice.pending.size() < wanted * static_cast<size_t>(channels))
        voice.pending.resize(wanted * static_cast<size_t>(channels));
    bool rewound = false;
    while (voice.pendingFrames < wanted && !voice.streamEnded)
    {
        const size_t got =
            voice.stream->Read(voice.pending.data() + voice.pendingFrames * static_cast<size_t>(channels),
                               wanted - voice.pendingFrames);
        // The min guards against a source returning more frames than were asked for.
        voice.pendingFrames += std::min(got, wanted - voice.pendingFrames);
        if (voice.pendingFrames >= wanted)
            break;
        if (got == 0)
        {
            // The end of the data: a looping voice starts the stream again, once per fill, so an
            // empty stream cannot spin.
            if (voice.loop && !rewound && voice.stream->Seek(0))
            {
                rewound = true;
                continue;
            }
            voice.streamEnded = true;
        }
        else
        {
            // Any successful read allows another rewind, so a looping stream can wrap more than
            // once in one fill as long as each pass yields data.
            rewound = false;
        }
    }
    // False only when nothing is pending and the stream gave nothing more, which MixStream takes
    // as the end.
    return voice.pendingFrames > 0;
}

void Mixer::MixStream(Voice& voice, float* acc, size_t frames)
{
    const int channels = voice.stream->Channels();
    const uint64_t step = StepFor(voice.frequency);
    // Frames the mix can touch: the integer part of the final position, plus the right neighbour
    // and one spare. At position 0 with step 1.0, 512 frames need 514.
    const size_t needed = static_cast<size_t>((voice.position + step * frames) >> 32) + 2;
    if (!FillStream(voice, needed))
    {
        voice.playing = false;
        return;
    }
    // Pending frames are always 16-bit, whatever the source.
    const RunFunction run = SelectRun(channels, 16);
    const FrameFunction frame = SelectFrame(channels, 16);
    const auto* data = reinterpret_cast<const uint8_t*>(voice.pending.data());
    const size_t count = voice.pendingFrames;
    const uint64_t end = static_cast<uint64_t>(count) << 32;
    const float gainLeft = voice.gain * voice.panLeft;
    const float gainRight = voice.gain * voice.panRight;
    size_t done = 0;
    while (done < frames)
    {
        // A stream voice never wraps here; looping happens in FillStream, by seeking the source.
        if (voice.position >= end)
        {
            voice.playing = false;
            break;
        }
        const size_t written =
            run(data, count, voice.position, step, gainLeft, gainRight, acc + 2 * done, frames - done);
        done += written;
        if (written != 0)
            continue;
        float l0, r0;
        frame(data, count - 1, l0, r0);
        const float frac = static_cast<float>(static_cast<uint32_t>(voice.position)) * kFracScale;
        // The last pending frame fades toward silence, because no following frame has been read.
        acc[2 * done] += (l0 - l0 * frac) * gainLeft;
        acc[2 * done + 1] += (r0 - r0 * frac) * gainRight;
        voice.position += step;
        ++done;
    }
    // Drop the frames that were consumed.
    const size_t consumed = std::min(static_cast<size_t>(voice.position >> 32), count);
    if (consumed > 0)
    {
        // The kept tail moves to the front, and position shifts back by the same whole frames,
        // keeping its fraction.
        std::memmove(voice.pending.data(), voice.pending.data() + consumed * static_cast<size_t>(channels),
                     (count - consumed) * static_cast<size_t>(channels) * sizeof(int16_t));
        voice.pendingFrames = count - consumed;
        voice.streamFrame += consumed;
        voice.position -= static_cast<uint64_t>(consumed) << 32;
    }
    if (!voice.playing)
    {
        voice.pendingFrames = 0;
        voice.position = 0;
    }
}

void Mixer::Mix(int16_t* out, size_t frames)
{
    std::lock_guard guard(mMutex);
    // The accumulator is cleared and reused on every call; floats let voices sum past the 16-bit
    // range before the single clamp.
    mAccumulator.assign(frames * 2, 0.0f);
    float* acc = mAccumulator.data();
    for (VoiceId id : mOrder)
    {
        // mOrder and mVoices hold the same ids under the mutex, so find always succeeds.
        Voice& voice = mVoices.find(id)->second;
        if (!voice.playing)
            continue;
        if (voice.stream)
            MixStream(voice, acc, frames);
        else
            MixBuffer(voice, acc, frames);
    }
    // A master volume of 65535 is unity; 32768 is about half.
    const float master = static_cast<float>(mMasterVolume) / 65535.0f;
    for (size_t i = 0; i < frames * 2; ++i)
    {
        float value = acc[i] * master;
        value = std::clamp(value, -32768.0f, 32767.0f);
        // Rounds half away from zero, so 1.5 becomes 2 and -1.5 becomes -2; the clamp keeps even
        // -32768.5 and 32767.5 inside int16 after truncation.
        out[i] = static_cast<int16_t>(value < 0.0f ? value - 0.5f : value + 0.5f);
    }
}

} // namespace platform
