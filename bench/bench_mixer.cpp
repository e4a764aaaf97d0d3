// Mixing cost: 32 resampled effect voices plus one tracker module and one Ogg stream, mixed in
// blocks of 1024 frames as the audio device asks for them. One iteration mixes one second of
// audio, so the time per iteration is the share of one core that playback takes
// (10 ms per iteration = 1%).
#include "audio/SoundFiles.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MusicStreams.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace
{
const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "audio";

std::vector<uint8_t> Fixture(const char* name)
{
    std::vector<uint8_t> bytes;
    ReadSoundFileBytes((kFixtures / name).string(), bytes);
    return bytes;
}

// Effect sounds of every buffer format, half a second each, looping at off-beat pitches.
void AddVoices(platform::Mixer& mixer, int count)
{
    const platform::SampleFormat formats[] = {{1, 16, 22050}, {2, 16, 44100}, {1, 8, 11025}, {2, 8, 32000}};
    for (int i = 0; i < count; ++i)
    {
        const platform::SampleFormat& format = formats[i % 4];
        std::vector<uint8_t> bytes(static_cast<size_t>(format.sampleRate / 2 * format.BlockAlign()));
        for (size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<uint8_t>(128 + 60 * std::sin(static_cast<double>(b) * 0.05 * (i + 1)));
        const auto voice = mixer.CreateVoice(platform::SampleBuffer::Create(format, std::move(bytes)));
        mixer.SetFrequency(
            voice, static_cast<uint32_t>(format.sampleRate * std::pow(1.0594630943592953, (i % 7) - 3)));
        mixer.SetVolume(voice, -600 - 20 * i);
        mixer.SetPan(voice, (i % 5 - 2) * 1500);
        mixer.Play(voice, true);
    }
}

void AddMusic(platform::Mixer& mixer, bool module, bool ogg)
{
    if (module)
    {
        const auto voice = mixer.CreateStreamVoice(platform::OpenModuleStream(Fixture("tune.mod")));
        mixer.SetGain(voice, 0.4f);
        mixer.Play(voice, true);
    }
    if (ogg)
    {
        const auto voice = mixer.CreateStreamVoice(platform::OpenOggStream(Fixture("music.ogg")));
        mixer.SetGain(voice, 0.4f);
        mixer.Play(voice, true);
    }
}

void MixOneSecond(benchmark::State& state, platform::Mixer& mixer)
{
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state)
    {
        for (int frames = 0; frames < platform::Mixer::kOutputRate; frames += 1024)
        {
            mixer.Mix(out.data(), 1024);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["audio_seconds_per_cpu_second"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mix32VoicesModuleAndOgg(benchmark::State& state)
{
    platform::Mixer mixer;
    AddVoices(mixer, 32);
    AddMusic(mixer, true, true);
    MixOneSecond(state, mixer);
}

void BM_Mix32Voices(benchmark::State& state)
{
    platform::Mixer mixer;
    AddVoices(mixer, 32);
    MixOneSecond(state, mixer);
}

void BM_MixModule(benchmark::State& state)
{
    platform::Mixer mixer;
    AddMusic(mixer, true, false);
    MixOneSecond(state, mixer);
}

void BM_MixOgg(benchmark::State& state)
{
    platform::Mixer mixer;
    AddMusic(mixer, false, true);
    MixOneSecond(state, mixer);
}
} // namespace

BENCHMARK(BM_Mix32VoicesModuleAndOgg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOgg)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
