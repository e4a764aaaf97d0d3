#include "audio/BassMusicInterface.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::MusicBackend;

namespace
{
// Records every channel call as text; channels report the state the calls left them in.
class RecordingBackend : public MusicBackend
{
  public:
    explicit RecordingBackend(std::vector<std::string>& log) : mLog(log) {}
    Handle Create(std::unique_ptr<platform::StreamSource> source, bool module) override
    {
        if (!source)
            return 0;
        mLog.push_back(std::string(module ? "module " : "stream ") + std::to_string(mNext));
        mStates.resize(mNext + 1, State::Stopped);
        return mNext++;
    }
    void Free(Handle h) override { Add("free", h); }
    void Stop(Handle h) override
    {
        Add("stop", h);
        mStates[h] = State::Stopped;
    }
    void Play(Handle h, bool restart) override
    {
        Add(restart ? "restart" : "play", h);
        mStates[h] = State::Playing;
    }
    void Pause(Handle h) override
    {
        Add("pause", h);
        mStates[h] = State::Paused;
    }
    State GetState(Handle h) override { return mStates[h]; }
    void SetVolume(Handle h, int volume) override { Add("volume", h, volume); }
    void SetLooping(Handle h, bool loop) override { Add("loop", h, loop); }
    void SetBytePosition(Handle h, uint64_t bytes) override
    {
        Add("bytes", h, static_cast<long long>(bytes));
    }
    void SetOrder(Handle h, int order) override { Add("order", h, order); }
    void SetAmplify(Handle h, int amount) override { Add("amplify", h, amount); }
    void SetGlobalVolumes(int stream, int module) override
    {
        mLog.push_back("global " + std::to_string(stream) + " " + std::to_string(module));
    }

  private:
    void Add(const char* what, Handle h, long long value = -999)
    {
        mLog.push_back(std::string(what) + " " + std::to_string(h) +
                       (value == -999 ? "" : " " + std::to_string(value)));
    }
    std::vector<std::string>& mLog;
    std::vector<State> mStates;
    Handle mNext = 1;
};

class BassMusicInterfaceTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fs::current_path(sunny::test::MakeTempDir("music"));
        fs::copy_file(sunny::test::FixturePath("audio/music.ogg"), "theme.OGG");
        fs::copy_file(sunny::test::FixturePath("audio/tune.mod"), "tune");
        fs::copy_file(sunny::test::FixturePath("audio/tune.mod"), "tune.it");
        mMusic = std::make_unique<BassMusicInterface>(std::make_unique<RecordingBackend>(mLog));
        ASSERT_TRUE(mMusic->LoadMusic(1, "theme.OGG")); // stream, channel 1
        ASSERT_TRUE(mMusic->LoadMusic(2, "tune"));      // module, channel 2
        ASSERT_TRUE(mMusic->LoadMusic(3, "tune.it"));   // module, channel 3
        EXPECT_EQ(mLog, (std::vector<std::string>{"global 40 40", "stream 1", "module 2", "module 3"}));
        mLog.clear();
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(mLog);
        return out;
    }

    std::vector<std::string> mLog;
    std::unique_ptr<BassMusicInterface> mMusic;
};
} // namespace

TEST_F(BassMusicInterfaceTest, PlayOffsetsOnStreamsAndModules)
{
    using V = std::vector<std::string>;
    const struct
    {
        int id, offset;
        bool noLoop, fade;
        V calls;
    } table[] = {
        {1, -1, false, false, V{"volume 1 100", "stop 1", "loop 1 1", "play 1"}},
        {1, 0, false, false, V{"volume 1 100", "stop 1", "loop 1 1", "restart 1"}},
        {1, 4000, true, false, V{"volume 1 100", "stop 1", "loop 1 0", "restart 1", "bytes 1 4000"}},
        {2, 3, false, false, V{"volume 2 100", "stop 2", "stop 2", "order 2 3", "loop 2 1", "play 2"}},
        {2, 0, true, false, V{"volume 2 100", "stop 2", "stop 2", "order 2 0", "loop 2 0", "play 2"}},
        {2, -1, false, true, V{"stop 2", "volume 2 0", "restart 2"}},
        {3, 2, true, true, V{"stop 3", "volume 3 0", "stop 3", "order 3 2", "loop 3 0", "play 3"}},
        {1, -1, false, true, V{"stop 1", "volume 1 0", "loop 1 1", "play 1"}},
        {1, 100, false, true, V{"stop 1", "volume 1 0", "loop 1 1", "restart 1", "bytes 1 100"}},
    };
    for (const auto& row : table)
    {
        mMusic->StopAllMusic();
        Take();
        if (row.fade)
            mMusic->FadeIn(row.id, row.offset, 0.1, row.noLoop);
        else
            mMusic->PlayMusic(row.id, row.offset, row.noLoop);
        EXPECT_EQ(Take(), row.calls) << row.id << " " << row.offset;
    }
    mMusic->PlayMusic(9, 0, false); // unknown ids do nothing
    mMusic->FadeIn(9, 0, 0.1, false);
    EXPECT_FALSE(mMusic->IsPlaying(9));
    EXPECT_TRUE(Take().empty());
}

TEST_F(BassMusicInterfaceTest, FadesMoveTheVolumeEachUpdate)
{
    mMusic->FadeIn(1, -1, 0.25, false);
    Take();
    for (int i = 0; i < 6; ++i)
        mMusic->Update();
    // Reaching the cap exactly is not past it: one more step clamps and ends the fade.
    EXPECT_EQ(Take(), (std::vector<std::string>{"volume 1 25", "volume 1 50", "volume 1 75", "volume 1 100",
                                                "volume 1 100"}));

    // A cap lowers a playing track at once, and a later fade stops rising at the cap.
    mMusic->SetSongMaxVolume(1, 0.5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"volume 1 50"}));
    mMusic->StopMusic(1);
    mMusic->FadeIn(1, -1, 0.3, false);
    Take();
    mMusic->Update();
    mMusic->Update();
    mMusic->Update();
    EXPECT_EQ(Take(), (std::vector<std::string>{"volume 1 30", "volume 1 50"}));

    // A fade out with the stop flag stops the track at 0.
    mMusic->FadeOut(1, true, 0.2);
    for (int i = 0; i < 4; ++i)
        mMusic->Update();
    EXPECT_EQ(Take(), (std::vector<std::string>{"volume 1 30", "volume 1 9", "stop 1", "volume 1 0"}));

    // At volume 0 a fade out sets no step but records the stop flag.
    BassMusicInterface::MusicInfo info;
    mMusic->FadeOut(2, true, 0.5);
    ASSERT_TRUE(mMusic->GetMusicInfo(2, info));
    EXPECT_EQ(info.volumeStep, 0.0);
    EXPECT_TRUE(info.stopWhenFaded);
    // Fading out all sets the step whatever the volume.
    mMusic->FadeOutAll(false, 0.5);
    ASSERT_TRUE(mMusic->GetMusicInfo(2, info));
    EXPECT_EQ(info.volumeStep, -0.5);
    EXPECT_FALSE(info.stopWhenFaded);

    // The interface volume scales every track.
    mMusic->SetSongVolume(1, 0.5);
    mMusic->SetSongVolume(2, 1.0);
    Take();
    mMusic->SetVolume(0.3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"volume 1 15", "volume 2 30", "volume 3 0"}));
    mMusic->SetMusicAmplify(2, 0.6);
    EXPECT_EQ(Take(), (std::vector<std::string>{"amplify 2 60"}));
}

TEST_F(BassMusicInterfaceTest, PauseResumeUnloadAndLoadErrors)
{
    mMusic->PlayMusic(1, 0, false);
    mMusic->PlayMusic(2, 0, false);
    mMusic->PauseMusic(2);
    Take();
    mMusic->PauseAllMusic(); // only the playing one
    EXPECT_EQ(Take(), (std::vector<std::string>{"pause 1"}));
    mMusic->ResumeAllMusic();
    EXPECT_EQ(Take(), (std::vector<std::string>{"play 1", "play 2"}));
    EXPECT_TRUE(mMusic->IsPlaying(1));

    // Loading under a used id keeps the first track and reports failure.
    EXPECT_FALSE(mMusic->LoadMusic(1, "tune"));
    EXPECT_FALSE(mMusic->LoadMusic(7, "missing.ogg"));
    std::ofstream("broken.ogg") << "OggS but not really";
    EXPECT_FALSE(mMusic->LoadMusic(7, "broken.ogg"));
    std::ofstream("broken.mp3") << "ID3 nothing";
    EXPECT_FALSE(mMusic->LoadMusic(7, "broken.mp3"));
    std::ofstream("broken.wav") << "RIFF";
    EXPECT_FALSE(mMusic->LoadMusic(7, "broken.wav"));
    EXPECT_FALSE(mMusic->LoadMusic(7, "broken")); // not a module either
    EXPECT_TRUE(Take().empty());

    mMusic->UnloadMusic(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"stop 1", "free 1"}));
    BassMusicInterface::MusicInfo info;
    EXPECT_FALSE(mMusic->GetMusicInfo(1, info));
    mMusic.reset(); // frees the remaining tracks
    EXPECT_EQ(Take(), (std::vector<std::string>{"free 2", "free 3"}));
}

TEST(BassMusicInterfaceRealTest, GeneratedOggAndModulePlayLoopAndEnd)
{
    fs::current_path(sunny::test::MakeTempDir("real"));
    auto sink = std::make_unique<platform::CaptureAudioSink>();
    auto* capture = sink.get();
    auto output = std::make_shared<platform::AudioOutput>(std::move(sink));
    auto music = std::make_unique<BassMusicInterface>(output);
    auto voices = std::make_unique<BassMusicInterface>(output);
    ASSERT_TRUE(music->LoadMusic(0, sunny::test::FixturePath("audio/music.ogg").string()));
    ASSERT_TRUE(music->LoadMusic(1, sunny::test::FixturePath("audio/tune.mod").string()));
    ASSERT_TRUE(voices->LoadMusic(0, sunny::test::FixturePath("audio/music.ogg").string()));

    const auto peakOf = [&](uint32_t ms)
    {
        capture->Clear();
        output->AdvanceMilliseconds(ms);
        int peak = 0;
        for (int16_t v : capture->Samples())
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    };

    // The one-second Ogg stream plays once, then ends.
    music->PlayMusic(0, 0, true);
    const int oggPeak = peakOf(500);
    EXPECT_GT(oggPeak, 2000);
    EXPECT_LT(oggPeak, 32767 * 4 / 10 + 1); // at most the 40% music level
    EXPECT_TRUE(music->IsPlaying(0));
    peakOf(700);
    EXPECT_FALSE(music->IsPlaying(0));
    EXPECT_EQ(peakOf(100), 0);

    // Looping, it goes on past its end; paused, it is silent; a stopped fade ends it.
    music->PlayMusic(0, 0, false);
    peakOf(2500);
    EXPECT_TRUE(music->IsPlaying(0));
    music->PauseAllMusic();
    EXPECT_EQ(peakOf(50), 0);
    music->ResumeAllMusic();
    EXPECT_GT(peakOf(300), 1000);
    music->FadeOut(0, true, 0.5);
    music->Update();
    music->Update();
    EXPECT_TRUE(music->IsPlaying(0)); // at 0, not yet below it
    music->Update();
    EXPECT_FALSE(music->IsPlaying(0));

    // The music volume scales the stream linearly: the same stretch at half volume peaks at half.
    music->PlayMusic(0, 0, true);
    const int fullPeak = peakOf(300);
    music->SetVolume(0.5);
    music->PlayMusic(0, 0, true);
    EXPECT_NEAR(peakOf(300), fullPeak / 2.0, fullPeak * 0.01 + 1);
    music->SetVolume(1.0);

    // The tracker module renders, from an order as well.
    music->PlayMusic(1, 1, false);
    EXPECT_GT(peakOf(1000), 1000);
    EXPECT_TRUE(music->IsPlaying(1));

    // The voice interface outlives the music interface on the same output.
    music.reset();
    EXPECT_EQ(peakOf(50), 0);
    voices->PlayMusic(0, 0, true);
    EXPECT_GT(peakOf(300), 1000);
    voices.reset();
    EXPECT_EQ(output->GetMixer().VoiceCount(), 0u);
}
