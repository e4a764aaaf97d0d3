#include "audio/DSoundManager.h"
#include "audio/BassMusicInterface.h"
#include "audio/SoundFiles.h"
#include "framework/core/PakInterface.h"
#include "tests/framework/core/ArchiveBytes.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
// A manager over a capture output, a fake clock, and a working folder with sound files.
class DSoundManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        mFolder = sunny::test::MakeTempDir("sounds");
        fs::current_path(mFolder);
        auto sink = std::make_unique<platform::CaptureAudioSink>();
        mCapture = sink.get();
        mOutput = std::make_shared<platform::AudioOutput>(std::move(sink));
        mManager = std::make_unique<DSoundManager>(mOutput, [this] { return mTicks; });
    }

    // A constant 16-bit mono sound of `frames` frames.
    void WriteConstant(const std::string& name, int16_t value, size_t frames, int rate = 44100)
    {
        std::vector<uint8_t> data;
        for (size_t i = 0; i < frames; ++i)
        {
            data.push_back(static_cast<uint8_t>(value & 0xFF));
            data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        }
        WriteBytes(name, EncodeWav({1, 16, rate}, data));
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        fs::create_directories(fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path());
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Mixes frames and returns the left sample at an index of them.
    std::vector<int16_t> Mix(size_t frames)
    {
        mCapture->Clear();
        mOutput->GetSink().Advance(frames);
        return mCapture->Samples();
    }

    fs::path mFolder;
    uint32_t mTicks = 0;
    platform::CaptureAudioSink* mCapture = nullptr;
    std::shared_ptr<platform::AudioOutput> mOutput;
    std::unique_ptr<DSoundManager> mManager;
};
} // namespace

TEST_F(DSoundManagerTest, IdTable)
{
    WriteConstant("pop.wav", 100, 10);
    EXPECT_TRUE(mManager->Initialized());
    EXPECT_EQ(mManager->LoadSound("pop"), 1023);
    fs::remove("pop.wav");
    EXPECT_EQ(mManager->LoadSound("pop"), 1023); // same name, not read again
    EXPECT_EQ(mManager->GetNumSounds(), 1);
    EXPECT_EQ(mManager->GetFreeSoundId(), 0);
    EXPECT_EQ(mManager->GetDataSize(1023), 20u);

    // A failed load keeps no name: once the file exists, the name loads.
    EXPECT_EQ(mManager->LoadSound("later"), -1);
    WriteConstant("later.wav", 1, 10);
    EXPECT_EQ(mManager->LoadSound("later"), 1022);
    EXPECT_NE(mManager->GetSoundInstance(1022), nullptr);

    // The empty name and ids out of range load nothing and touch nothing.
    EXPECT_EQ(mManager->LoadSound(""), -1);
    for (int id : {-1, -1000, 1024, 5000})
    {
        EXPECT_FALSE(mManager->LoadSound(id, "later")) << id;
        EXPECT_FALSE(mManager->SetBaseVolume(id, 0.5)) << id;
        EXPECT_FALSE(mManager->SetBasePan(id, 10)) << id;
        EXPECT_EQ(mManager->GetSoundInstance(id), nullptr) << id;
        mManager->ReleaseSound(id);
        mManager->StopSound(id);
    }
    EXPECT_EQ(mManager->GetSoundInstance(5), nullptr); // no sound in the id

    mManager->ReleaseSound(1022);
    EXPECT_EQ(mManager->GetNumSounds(), 1);
    EXPECT_EQ(mManager->LoadSound("later"), 1022);

    // Released sounds lose their names, so a name is read from its file again.
    mManager->ReleaseSounds();
    EXPECT_EQ(mManager->GetNumSounds(), 0);
    EXPECT_EQ(mManager->LoadSound("pop"), -1);

    // With every id used, a new name finds no id.
    for (int id = 0; id < DSoundManager::kMaxSounds; ++id)
        ASSERT_TRUE(mManager->LoadSound(id, "later"));
    EXPECT_EQ(mManager->GetFreeSoundId(), -1);
    EXPECT_EQ(mManager->LoadSound("another"), -1);
    EXPECT_EQ(mManager->LoadSound("later"), 0); // the first id holding the name
}

TEST_F(DSoundManagerTest, ThirtyThirdInstanceAndReapingOnTheClock)
{
    WriteConstant("blip.wav", 1000, 100);
    const int id = mManager->LoadSound("blip");
    std::vector<SoundInstance*> instances;
    for (int i = 0; i < 32; ++i)
    {
        SoundInstance* instance = mManager->GetSoundInstance(id);
        ASSERT_NE(instance, nullptr) << i;
        EXPECT_TRUE(instance->Play(false, true));
        instances.push_back(instance);
    }
    EXPECT_EQ(mManager->GetSoundInstance(id), nullptr);
    EXPECT_EQ(mManager->GetPlayingInstance(id), instances[0]);

    Mix(200); // every copy has ended
    EXPECT_EQ(mManager->GetPlayingInstance(id), nullptr);
    mTicks = 500; // too early for reaping: only the first finished channel is reused
    SoundInstance* reused = mManager->GetSoundInstance(id);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(mOutput->GetMixer().VoiceCount(), 32u);

    mTicks = 1501; // more than a second since the last reap: every finished channel is reaped
    ASSERT_NE(mManager->GetSoundInstance(id), nullptr);
    EXPECT_EQ(mOutput->GetMixer().VoiceCount(), 2u);

    // Stopping all keeps auto-release, so a stopped one-shot copy is reaped; Stop on the
    // instance itself clears it.
    mManager->ReleaseChannels();
    SoundInstance* oneShot = mManager->GetSoundInstance(id);
    SoundInstance* kept = mManager->GetSoundInstance(id);
    oneShot->Play(false, true);
    kept->Play(false, true);
    kept->Stop();
    mManager->StopAllSounds();
    EXPECT_TRUE(oneShot->IsReleased());
    EXPECT_FALSE(kept->IsReleased());
}

// A script's "stop" of a one-shot sound gives its channel back: a game stopping sounds this way
// never runs out of the 32 channels.
TEST_F(DSoundManagerTest, OneShotSoundsStoppedByIdGiveTheirChannelsBack)
{
    WriteConstant("hum.wav", 1000, 44100);
    const int id = mManager->LoadSound("hum");
    for (int play = 0; play < 3 * 32; ++play)
    {
        SoundInstance* instance = mManager->GetSoundInstance(id);
        ASSERT_NE(instance, nullptr) << "play " << play;
        EXPECT_TRUE(instance->Play(false, true));
        mManager->StopSound(id);
        EXPECT_TRUE(instance->IsReleased()) << "play " << play;
    }
    EXPECT_EQ(mManager->GetPlayingInstance(id), nullptr);
}

TEST_F(DSoundManagerTest, VolumeCurveOnTheMixedOutput)
{
    WriteConstant("tone.wav", 16000, 2000);
    const int id = mManager->LoadSound("tone");
    const struct
    {
        double volume, base, manager;
        int decibels;
    } table[] = {{1.0, 1.0, 1.0, 0},       {0.5, 1.0, 1.0, -605},    {0.1, 1.0, 1.0, -1682},
                 {0.05, 1.0, 1.0, -1956},  {0.01, 1.0, 1.0, -10000}, {0.0, 1.0, 1.0, -10000},
                 {1.0, 0.5, 1.0, -605},    {1.0, 1.0, 0.5, -605},    {0.5, 0.5, 1.0, -1138},
                 {-0.5, 1.0, 1.0, -10000}, {4.0, 1.0, 1.0, 0},       {NAN, 1.0, 1.0, -10000}};
    for (const auto& row : table)
    {
        mManager->SetVolume(row.manager);
        mManager->SetBaseVolume(id, row.base);
        auto* instance = static_cast<DSoundInstance*>(mManager->GetSoundInstance(id));
        ASSERT_NE(instance, nullptr);
        instance->SetVolume(row.volume);
        EXPECT_EQ(instance->GetVoiceDecibels(), row.decibels)
            << row.volume << " " << row.base << " " << row.manager;
        instance->Play(false, false);
        const auto out = Mix(10);
        const double expected = row.decibels <= -10000 ? 0.0 : 16000 * std::pow(10.0, row.decibels / 2000.0);
        EXPECT_NEAR(out[8], expected, 1.0) << row.volume;
        EXPECT_NEAR(out[9], expected, 1.0) << row.volume;
        instance->Release();
    }
    // The manager's volume reaches instances that already exist.
    mManager->SetVolume(1.0);
    mManager->SetBaseVolume(id, 1.0);
    auto* instance = static_cast<DSoundInstance*>(mManager->GetSoundInstance(id));
    instance->Play(true, false);
    mManager->SetVolume(0.5);
    EXPECT_EQ(instance->GetVoiceDecibels(), -605);
    // Pans add up and are clamped.
    mManager->SetBasePan(id, 8000);
    auto* panned = static_cast<DSoundInstance*>(mManager->GetSoundInstance(id));
    panned->SetPan(8000);
    EXPECT_EQ(panned->GetVoicePan(), 10000);
    panned->SetPan(-3000);
    EXPECT_EQ(panned->GetVoicePan(), 5000);

    // The master volume scales everything mixed.
    mManager->SetMasterVolume(0.5);
    EXPECT_NEAR(mManager->GetMasterVolume(), 0.5, 1e-4);
}

TEST_F(DSoundManagerTest, PitchTableOnTheMixedOutput)
{
    WriteConstant("low.wav", 1000, 441, 22050);
    WriteConstant("high.wav", 1000, 441, 44100);
    const int low = mManager->LoadSound("low");
    const int high = mManager->LoadSound("high");
    const struct
    {
        int id;
        double steps;
        uint32_t frequency;
        size_t frames; // output frames until the sound ends
    } table[] = {{low, 0, 22050, 882},    {low, 12, 44100, 441}, {low, -12, 11024, 1764}, {low, -100, 100, 0},
                 {high, 48, 100000, 195}, {high, 7, 66075, 295}, {high, 0, 44100, 441}};
    for (const auto& row : table)
    {
        auto* instance = static_cast<DSoundInstance*>(mManager->GetSoundInstance(row.id));
        instance->AdjustPitch(row.steps);
        EXPECT_EQ(instance->GetVoiceFrequency(), row.frequency) << row.steps;
        instance->Play(false, false);
        if (row.frames == 0)
        {
            instance->Release();
            continue;
        }
        const auto out = Mix(4000);
        size_t sounding = 0;
        while (sounding < 4000 && out[2 * sounding] != 0)
            ++sounding;
        EXPECT_NEAR(static_cast<double>(sounding), static_cast<double>(row.frames), 2.0) << row.steps;
        EXPECT_FALSE(instance->IsPlaying());
        instance->Release();
    }
}

TEST_F(DSoundManagerTest, ASineToneSoundsAtItsPitchLevelAndPan)
{
    // One second of a 441 Hz sine at 22050 Hz (exactly 441 periods, so it loops without a seam),
    // played looping through the whole effect path and measured on one second of mixed output.
    std::vector<uint8_t> data;
    for (int i = 0; i < 22050; ++i)
    {
        const auto v =
            static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * 441.0 * i / 22050.0)));
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    WriteBytes("sine.wav", EncodeWav({1, 16, 22050}, data));
    const int id = mManager->LoadSound("sine");
    ASSERT_GE(id, 0);
    const struct
    {
        double steps, volume;
        int pan;
        double hertz, leftPeak, rightPeak;
    } table[] = {
        {0, 1.0, 0, 441.0, 16000, 16000},     {12, 1.0, 0, 882.0, 16000, 16000}, // an octave up
        {-12, 1.0, 0, 220.5, 16000, 16000},                                      // an octave down
        {7, 1.0, 0, 660.7, 16000, 16000},                                        // a fifth up
        {0, 0.5, 0, 441.0, 7982, 7982},                                          // -6.05 dB
        {0, 1.0, 2000, 441.0, 1600, 16000},   // panned right: left 20 dB down
        {0, 1.0, -10000, 441.0, 16000, 0},    // hard left
        {12, 0.5, -2000, 882.0, 7982, 798.2}, // all three at once
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(testing::Message()
                     << row.steps << " steps, volume " << row.volume << ", pan " << row.pan);
        SoundInstance* instance = mManager->GetSoundInstance(id);
        ASSERT_NE(instance, nullptr);
        instance->AdjustPitch(row.steps);
        instance->SetVolume(row.volume);
        instance->SetPan(row.pan);
        ASSERT_TRUE(instance->Play(true, false));
        const std::vector<int16_t> out = Mix(44100);
        int rising = 0, leftPeak = 0, rightPeak = 0;
        for (size_t i = 0; i < 44100; ++i)
        {
            if (i > 0 && out[2 * (i - 1)] < 0 && out[2 * i] >= 0)
                ++rising;
            leftPeak = std::max(leftPeak, std::abs(static_cast<int>(out[2 * i])));
            rightPeak = std::max(rightPeak, std::abs(static_cast<int>(out[2 * i + 1])));
        }
        EXPECT_NEAR(rising, row.hertz, 1.5);
        EXPECT_NEAR(leftPeak, row.leftPeak, row.leftPeak * 0.01 + 1);
        EXPECT_NEAR(rightPeak, row.rightPeak, row.rightPeak * 0.01 + 1);
        instance->Release();
    }
}

TEST_F(DSoundManagerTest, InstanceLifecycle)
{
    WriteConstant("loop.wav", 500, 100);
    const int id = mManager->LoadSound("loop");
    SoundInstance* instance = mManager->GetSoundInstance(id);
    EXPECT_FALSE(instance->IsPlaying()); // never played
    EXPECT_TRUE(instance->Play(true, false));
    Mix(150);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_EQ(Mix(1)[0], 500);
    EXPECT_TRUE(instance->Play(true, false)); // starts over from the beginning
    EXPECT_EQ(mOutput->GetMixer().GetPosition(1), 0u);
    instance->Release();
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsReleased());

    // Without an output: loads report success and instances are silent.
    DSoundManager silent(nullptr);
    EXPECT_FALSE(silent.Initialized());
    EXPECT_TRUE(silent.LoadSound(3, "missing"));
    SoundInstance* quiet = silent.GetSoundInstance(3);
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->Play(false, true));
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_TRUE(quiet->IsReleased());
    silent.SetMasterVolume(0.25);
    EXPECT_EQ(silent.GetMasterVolume(), 0.25);
}

TEST_F(DSoundManagerTest, DecodedSoundsAreCached)
{
    fs::copy_file(sunny::test::FixturePath("audio/effect.ogg"), "effect.ogg");
    fs::create_directories("sfx");
    fs::copy_file(sunny::test::FixturePath("audio/beep.au"), "sfx/beep.au");

    const int ogg = mManager->LoadSound("effect");
    ASSERT_GE(ogg, 0);
    EXPECT_EQ(mManager->GetDataSize(ogg), 5512u * 2);
    const fs::path oggCache = SoundCachePath("effect");
    ASSERT_TRUE(fs::exists(oggCache));
    const int au = mManager->LoadSound("sfx\\beep");
    ASSERT_GE(au, 0);
    EXPECT_EQ(mManager->GetSoundBuffer(au)->Format().bitsPerSample, 16);
    ASSERT_TRUE(fs::exists(SoundCachePath("sfx\\beep")));

    // A later start reads the cache even when the sources are gone.
    fs::remove("effect.ogg");
    fs::remove("sfx/beep.au");
    DSoundManager later(mOutput);
    const int cached = later.LoadSound("effect");
    ASSERT_GE(cached, 0);
    EXPECT_EQ(later.GetSoundBuffer(cached)->Bytes(), mManager->GetSoundBuffer(ogg)->Bytes());
    EXPECT_GE(later.LoadSound("sfx\\beep"), 0);

    // An absolute name never touches the cache folder.
    fs::remove_all(SoundCacheFolder());
    fs::copy_file(sunny::test::FixturePath("audio/effect.ogg"), mFolder / "abs.ogg");
    EXPECT_GE(later.LoadSound((mFolder / "abs").string()), 0);
    EXPECT_FALSE(fs::exists(SoundCacheFolder()));

    // A corrupt source gives no sound and no cache file, and a corrupt cache file is decoded again.
    WriteBytes("broken.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0});
    EXPECT_EQ(later.LoadSound("broken"), -1);
    EXPECT_FALSE(fs::exists(SoundCachePath("broken")));
    fs::copy_file(sunny::test::FixturePath("audio/effect.ogg"), "again.ogg");
    WriteBytes(SoundCachePath("again"), {'R', 'I', 'F', 'F', 1, 2});
    EXPECT_GE(later.LoadSound("again"), 0);
    EXPECT_EQ(fs::file_size(SoundCachePath("again")), 44u + 5512u * 2);
}

TEST_F(DSoundManagerTest, SoundsAndMusicLoadFromTheArchive)
{
    std::vector<uint8_t> pcm(200);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> zap = EncodeWav({1, 8, 11025}, pcm);
    // The same sound scrambled with an "xor " key, the chunk placed before "data".
    std::vector<uint8_t> scrambled(zap.begin(), zap.begin() + 36);
    scrambled.insert(scrambled.end(), {'x', 'o', 'r', ' ', 1, 0, 0, 0, 0x6B});
    scrambled.insert(scrambled.end(), zap.begin() + 36, zap.begin() + 44);
    for (uint8_t b : pcm)
        scrambled.push_back(static_cast<uint8_t>(b ^ 0x6B));
    scrambled[4] = static_cast<uint8_t>(scrambled.size() - 8);

    std::ifstream oggFile(sunny::test::FixturePath("audio/effect.ogg"), std::ios::binary);
    const std::string ogg((std::istreambuf_iterator<char>(oggFile)), std::istreambuf_iterator<char>());
    sunny::test::WriteBytes(
        mFolder / "main.pak",
        sunny::test::ArchiveBytes({{"sounds\\zap.wav", std::string(scrambled.begin(), scrambled.end())},
                                   {"sounds\\fx.ogg", ogg},
                                   {"music\\theme.ogg", ogg}}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));

    const int id = mManager->LoadSound("Sounds\\ZAP");
    ASSERT_GE(id, 0);
    EXPECT_EQ(mManager->GetSoundBuffer(id)->Bytes(), pcm);
    const int fx = mManager->LoadSound("sounds\\fx");
    ASSERT_GE(fx, 0);
    EXPECT_TRUE(fs::exists(SoundCachePath("sounds\\fx"))); // decoded from the archive, cached on disk

    BassMusicInterface music(mOutput);
    EXPECT_TRUE(music.LoadMusic(0, "music\\theme.ogg"));
    EXPECT_FALSE(music.LoadMusic(1, "music\\other.ogg"));
}
