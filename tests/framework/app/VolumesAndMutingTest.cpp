// The application's volumes and mutes: what the sound devices get, the mute counts behind the
// "Muted" setting, and sample playback by id.
#include "AppTestSupport.h"
#include "tests/audio/FakeSoundDevices.h"

namespace
{
// The application with recording sound devices.
class VolumesTest : public AppTest
{
  protected:
    void SetUp() override
    {
        AppTest::SetUp();
        auto soundManager = std::make_unique<FakeSoundManager>();
        auto musicInterface = std::make_unique<FakeMusic>();
        sounds = soundManager.get();
        music = musicInterface.get();
        app->mSoundManager = std::move(soundManager);
        app->mMusicInterface = std::move(musicInterface);
    }

    FakeSoundManager* sounds = nullptr;
    FakeMusic* music = nullptr;
};

enum class MuteStep
{
    UserMute,
    UserUnmute,
    AutomaticMute,
    AutomaticUnmute
};
} // namespace

TEST_F(VolumesTest, MutesAndUnmutesKeepTheirCountsAndTheStoredVolumes)
{
    app->SetMusicVolume(0.5);
    app->SetSfxVolume(0.7);
    const struct
    {
        MuteStep step;
        int muteCount, automaticCount;
    } steps[] = {
        {MuteStep::UserMute, 1, 0},
        {MuteStep::UserMute, 2, 0},
        {MuteStep::UserUnmute, 1, 0}, // muted twice, unmuted once: still silent
        {MuteStep::AutomaticMute, 2, 1},
        {MuteStep::AutomaticUnmute, 1, 0},
        {MuteStep::AutomaticUnmute, 1, 0}, // no automatic mute held: the user's stays
        {MuteStep::UserUnmute, 0, 0},
        {MuteStep::UserUnmute, 0, 0}, // at 0: no count moves, never below 0
        {MuteStep::AutomaticMute, 1, 1},
        {MuteStep::UserUnmute, 0, 0}, // the user's unmute takes the automatic share with it
        {MuteStep::AutomaticUnmute, 0, 0},
        {MuteStep::UserMute, 1, 0}, // so a later mute of the user's is the user's
        {MuteStep::AutomaticMute, 2, 1},
        {MuteStep::AutomaticMute, 3, 2}, // minimised and without the focus
        {MuteStep::UserUnmute, 2, 2},
        {MuteStep::AutomaticUnmute, 1, 1},
        {MuteStep::AutomaticUnmute, 0, 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << &s - steps);
        music->log.clear();
        const bool muting = s.step == MuteStep::UserMute || s.step == MuteStep::AutomaticMute;
        const bool automatic = s.step == MuteStep::AutomaticMute || s.step == MuteStep::AutomaticUnmute;
        if (muting)
            app->Mute(automatic);
        else
            app->Unmute(automatic);
        EXPECT_EQ(app->mSound.muteCount, s.muteCount);
        EXPECT_EQ(app->mSound.autoMuteCount, s.automaticCount);
        EXPECT_EQ(app->IsMuted(), s.muteCount > 0);
        // Every step applies both volumes again (silence while muted), then pauses or resumes.
        EXPECT_EQ(music->log, (std::vector<std::string>{s.muteCount > 0 ? "volume 0" : "volume 50",
                                                        muting ? "pause" : "resume"}));
        EXPECT_EQ(sounds->volumes.back(), s.muteCount > 0 ? 0.0 : 0.7);
        EXPECT_EQ(app->GetMusicVolume(), 0.5);
        EXPECT_EQ(app->GetSfxVolume(), 0.7);
    }
}

TEST_F(VolumesTest, AVolumeChangedWhileMutedIsStoredAndHeardOnlyAfterTheUnmute)
{
    app->Mute(false);
    app->SetMusicVolume(0.9);
    app->SetSfxVolume(0.3);
    EXPECT_EQ(music->log.back(), "volume 0");
    EXPECT_EQ(sounds->volumes.back(), 0.0);
    EXPECT_EQ(app->GetMusicVolume(), 0.9);
    EXPECT_EQ(app->GetSfxVolume(), 0.3);
    app->Unmute(false);
    EXPECT_EQ(music->log, (std::vector<std::string>{"volume 0", "pause", "volume 0", "volume 90", "resume"}));
    EXPECT_EQ(sounds->volumes.back(), 0.3);
}

TEST_F(VolumesTest, MasterVolumeAndSamplePlayback)
{
    EXPECT_EQ(app->GetMusicVolume(), 0.85);
    EXPECT_EQ(app->GetSfxVolume(), 0.85);
    app->SetMasterVolume(0.4);
    EXPECT_EQ(app->GetMasterVolume(), 0.4);
    EXPECT_EQ(app->GetSfxVolume(), 0.4);

    app->PlaySample(3);
    app->PlaySample(4, -2500);
    app->PlaySample(500); // no sound for the id
    ASSERT_EQ(sounds->instances.size(), 2u);
    EXPECT_EQ(sounds->instances[0]->soundId, 3);
    EXPECT_TRUE(sounds->instances[0]->autoReleased);
    EXPECT_FALSE(sounds->instances[0]->looping);
    EXPECT_EQ(sounds->instances[0]->plays, 1);
    EXPECT_EQ(sounds->instances[1]->pan, -2500);
    EXPECT_TRUE(sounds->instances[1]->autoReleased);
    EXPECT_EQ(sounds->instances[1]->plays, 1);

    // Without a sound manager nothing is played and no volume is read.
    app->mSoundManager.reset();
    app->PlaySample(3);
    app->PlaySample(4, 10);
    EXPECT_EQ(app->GetMasterVolume(), 0.0);
}
