// Start-up loading on the demo content: the asset list read from main.pak with every image
// decoded into an Image and every sound, voice and music file decoded, then the constants and the
// scripts, as the loading thread does before the first screen. Reports the peak resident memory.
#include "audio/SoundFiles.h"
#include "framework/app/AssetList.h"
#include "framework/app/Constants.h"
#include "framework/core/AnimationStats.h"
#include "framework/core/PakInterface.h"
#include "graphics/Image.h"
#include "graphics/ImageLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// Loads each asset the way the game would, decoding it fully so that decoding is part of the timed
// work; sounds, voices and music are only decoded or read and then dropped, which is why the
// release calls have nothing to do.
class DecodingLoader : public AssetLoader
{
  public:
    std::unique_ptr<Image> LoadAssetImage(const std::string& path, const ImageAttributes& a) override
    {
        std::unique_ptr<ImageData> data = LoadImageFile(path, true);
        // A file that yields no pixel bits counts as a failed load, and the asset list then leaves
        // the name unpublished.
        if (!data || !data->GetBits())
            return nullptr;
        auto image = std::make_unique<Image>();
        image->SetBits(data->GetBits(), data->GetWidth(), data->GetHeight(), a.premultiply);
        return image;
    }
    bool Decode(const std::string& file)
    {
        std::vector<uint8_t> bytes;
        if (!ReadSoundFileBytes(file, bytes))
            return false;
        DecodedSound sound;
        std::span<const uint8_t> span(bytes);
        if (file.ends_with(".wav"))
            return DecodeWav(span, sound);
        if (file.ends_with(".ogg"))
            return DecodeOgg(span, sound);
        if (file.ends_with(".au"))
            return DecodeAu(span, sound);
        // A file with any other extension counts as decoded when it is not empty.
        return !bytes.empty();
    }
    bool LoadAssetSound(int, const std::string& path) override
    {
        // The extensions are tried in order, .wav, then .ogg, then .au, and the first one that
        // decodes ends the search.
        return Decode(path + ".wav") || Decode(path + ".ogg") || Decode(path + ".au");
    }
    void ReleaseAssetSound(int) override {}
    bool LoadAssetVoice(int, const std::string& file) override { return Decode(file); }
    void ReleaseAssetVoice(int) override {}
    bool LoadAssetMusic(int, const std::string& file) override
    {
        std::vector<uint8_t> bytes;
        // Music is only read into memory and never decoded, so it adds file reading but no
        // decoding to the timing.
        return ReadSoundFileBytes(file, bytes) && !bytes.empty();
    }
};

std::filesystem::path DemoArchive()
{
    char buffer[4096];
    // readlink writes no terminator, so the string is built from the returned length; on failure n
    // is -1, the path is empty, and the result becomes a plain "main.pak" relative to the working
    // directory.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::filesystem::path exe(std::string(buffer, n > 0 ? size_t(n) : 0));
    // The archive is looked for in the parent of the folder that holds the executable.
    return exe.parent_path().parent_path() / "main.pak";
}

void BM_ResourceLoadingTime(benchmark::State& state)
{
    // From here on, relative file names resolve against the temp directory rather than the folder
    // the benchmark was started from.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    PakInterface pak;
    if (!pak.AddPakFile(DemoArchive().string()))
    {
        state.SkipWithError("main.pak of the demo content not built");
        return;
    }
    DecodingLoader loader;
    for (auto _ : state)
    {
        // Constructing Assets reads properties/assets.xml and loads every entry that is not
        // deferred through the decoding loader.
        Assets assets(&loader, false);
        Constants constants;
        AnimationStats animations(false);
        benchmark::DoNotOptimize(animations.GetCount());
        // The release is kept out of the timing, but it is needed so that each iteration starts
        // from an empty store and new ids instead of finding the previous iteration's images and
        // sounds.
        state.PauseTiming();
        Assets::ReleaseAssets(&loader);
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB; the value is the peak for
    // the whole process, set-up included.
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ResourceLoadingTime)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
