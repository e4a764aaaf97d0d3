/*
 * Implements the three sinks and the shared output. The null and capture sinks mix only when
 * Advance is called: the null sink mixes into a reused scratch buffer, and the capture sink
 * appends to the samples it keeps. The SDL sink opens a device whose callback thread pulls the
 * mixer. AudioOutput starts its sink on construction and falls back to a null sink when that
 * fails. Acquire hands out one instance per process through a mutex-guarded weak pointer.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/system/CrashSignals.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform
{

bool NullAudioSink::Start(Mixer& mixer)
{
    mMixer = &mixer;
    return true;
}

void NullAudioSink::Advance(size_t frames)
{
    if (mMixer == nullptr)
        return;
    // Each frame is two int16 values (interleaved stereo), and resize reuses the storage from call
    // to call.
    mScratch.resize(frames * 2);
    mMixer->Mix(mScratch.data(), frames);
}

bool CaptureAudioSink::Start(Mixer& mixer)
{
    mMixer = &mixer;
    return true;
}

void CaptureAudioSink::Advance(size_t frames)
{
    if (mMixer == nullptr)
        return;
    const size_t start = mSamples.size();
    mSamples.resize(start + frames * 2);
    mMixer->Mix(mSamples.data() + start, frames);
}

SdlAudioSink::~SdlAudioSink()
{
    Stop();
}

void SdlAudioSink::Callback(void* user, uint8_t* stream, int length)
{
    EnableCrashStackForThread();
    auto* self = static_cast<SdlAudioSink*>(user);
    // Each frame is two 16-bit samples, 4 bytes, so a 4096-byte request is 1024 frames.
    const size_t frames = static_cast<size_t>(length) / 4;
    if (self->mMixer == nullptr)
    {
        // Without a mixer the buffer is zero-filled, which is silence for signed 16-bit samples.
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    self->mMixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

bool SdlAudioSink::Start(Mixer& mixer)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        // Only a subsystem this sink initialised is quit again, in Stop or after a failed open.
        mStartedSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioSink::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The callback reaches the mixer through userdata, so mMixer is set before the device exists
    // and cleared again if opening fails.
    mMixer = &mixer;
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mDevice == 0)
    {
        mMixer = nullptr;
        if (mStartedSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mStartedSubsystem = false;
        return false;
    }
    // The device opens paused; unpausing lets the callback start pulling the mixer.
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void SdlAudioSink::Stop()
{
    if (mDevice != 0)
    {
        // Closing waits for a running callback, so the mixer is not used afterwards.
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
    }
    mMixer = nullptr;
    if (mStartedSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mStartedSubsystem = false;
    }
}

AudioOutput::AudioOutput(std::unique_ptr<AudioSink> sink) : mSink(std::move(sink))
{
    if (!mSink || !mSink->Start(mMixer))
    {
        // A missing or failing sink is replaced by a null sink, whose Start always succeeds, so
        // mSink is never null and GetSink, Advance and the destructor use it unchecked.
        mSink = std::make_unique<NullAudioSink>();
        mSink->Start(mMixer);
    }
}

AudioOutput::~AudioOutput()
{
    mSink->Stop();
}

void AudioOutput::AdvanceMilliseconds(uint32_t milliseconds)
{
    // Milliseconds become frames at the output rate, truncating: at 44100 Hz, 10 ms gives 441
    // frames but 1 ms gives 44, losing a tenth of a frame.
    mSink->Advance(static_cast<size_t>(milliseconds) * Mixer::kOutputRate / 1000);
}

std::shared_ptr<AudioOutput> AudioOutput::Acquire()
{
    const char* headless = std::getenv("SUNNY_HEADLESS");
    // Headless only when the variable is exactly "1"; unset or any other value plays through SDL.
    return Acquire(headless != nullptr && std::strcmp(headless, "1") == 0);
}

std::shared_ptr<AudioOutput> AudioOutput::Acquire(bool headless)
{
    static std::mutex mutex;
    static std::weak_ptr<AudioOutput> shared;
    std::lock_guard guard(mutex);
    // The weak pointer does not keep the output alive. Once every holder lets go, the next call
    // builds a new output, possibly with a different headless choice.
    if (auto existing = shared.lock())
        return existing;
    std::unique_ptr<AudioSink> sink;
    if (headless)
        sink = std::make_unique<NullAudioSink>();
    else
        sink = std::make_unique<SdlAudioSink>();
    auto output = std::make_shared<AudioOutput>(std::move(sink));
    shared = output;
    return output;
}

} // namespace platform
