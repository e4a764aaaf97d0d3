/*
 * Checks VolumeControl against fake devices. The first test walks user and automatic mutes and
 * unmutes through a table of expected counts, checking that each step sends the music a volume
 * followed by pause or resume, while the stored volumes stay as set. The second test covers the
 * default volumes, the master volume and sample playback before and after devices are given.
 */
#include "audio/VolumeControl.h"
#include "tests/audio/FakeSoundDevices.h"

#include <gtest/gtest.h>

TEST(VolumeControlTest, MuteAndUnmuteSequence)
{
    FakeSoundManager sounds;
    FakeMusic music, voices;
    VolumeControl control;
    control.SetDevices(&sounds, &music);
    control.SetVoiceChannel(&voices);
    control.SetMusicVolume(0.5);
    control.SetSfxVolume(0.7);
    control.SetVoiceVolume(0.6);

    // A user mute and an automatic mute differ by the flag passed to Mute and Unmute.
    enum Op
    {
        UserMute,
        UserUnmute,
        AutoMute,
        AutoUnmute
    };
    // The expected counts after each step: an automatic mute raises both counts, and a user unmute
    // lowers the mute count only while it exceeds the automatic count. Step 10, for example, has
    // counts 1 and 1, so both stay.
    const struct
    {
        Op op;
        int muteCount, automaticCount;
        bool mutedSetting;
        const char* musicAfter; // the volume the music got, then pause or resume
    } steps[] = {
        {UserMute, 1, 0, true, "volume 0"},
        {UserMute, 2, 0, true, "volume 0"},
        {UserUnmute, 1, 0, true, "volume 0"},
        {AutoMute, 2, 1, true, "volume 0"},
        {AutoUnmute, 1, 0, true, "volume 0"},
        {AutoUnmute, 1, 0, true, "volume 0"}, // no automatic mute held
        {UserUnmute, 0, 0, false, "volume 50"},
        {UserUnmute, 0, 0, false, "volume 50"}, // at 0: counts stay
        {AutoMute, 1, 1, false, "volume 0"},
        {UserUnmute, 1, 1, false, "volume 0"}, // the user's unmute keeps it
        {AutoUnmute, 0, 0, false, "volume 50"},
    };
    for (const auto& step : steps)
    {
        // Clearing the log each step keeps only what this step sent: exactly one volume entry,
        // then pause or resume.
        music.log.clear();
        switch (step.op)
        {
        case UserMute:
            control.Mute(false);
            break;
        case UserUnmute:
            control.Unmute(false);
            break;
        case AutoMute:
            control.Mute(true);
            break;
        case AutoUnmute:
            control.Unmute(true);
            break;
        }
        const bool muting = step.op == UserMute || step.op == AutoMute;
        // The streamed pointer difference gives the failing row's index.
        EXPECT_EQ(control.GetMuteCount(), step.muteCount) << &step - steps;
        EXPECT_EQ(control.GetAutomaticMuteCount(), step.automaticCount) << &step - steps;
        EXPECT_EQ(control.IsMutedByUser(), step.mutedSetting) << &step - steps;
        EXPECT_EQ(music.log, (std::vector<std::string>{step.musicAfter, muting ? "pause" : "resume"}))
            << &step - steps;
        EXPECT_EQ(sounds.volumes.back(), control.IsMuted() ? 0.0 : 0.7) << &step - steps;
        // The voice channel's volume is the entry before last; its stored 0.6 shows as "volume
        // 60".
        EXPECT_EQ(voices.log[voices.log.size() - 2], control.IsMuted() ? "volume 0" : "volume 60");
        // The stored volumes survive every step.
        EXPECT_EQ(control.GetMusicVolume(), 0.5);
        EXPECT_EQ(control.GetSfxVolume(), 0.7);
        EXPECT_EQ(control.GetVoiceVolume(), 0.6);
    }

    // Changing a volume while muted stores it and sends silence.
    control.Mute(false);
    control.SetMusicVolume(0.9);
    EXPECT_EQ(music.log.back(), "volume 0");
    control.Unmute(false);
    // The volume stored while muted is the one sent on unmute: 0.9 shows as "volume 90".
    EXPECT_EQ(music.log[music.log.size() - 2], "volume 90");
}

TEST(VolumeControlTest, MasterVolumeAndSamplePlayback)
{
    FakeSoundManager sounds;
    VolumeControl control;
    EXPECT_EQ(control.GetMusicVolume(), 0.85);
    EXPECT_EQ(control.GetSfxVolume(), 0.85);
    EXPECT_TRUE(control.GetMuteWhenInactive());
    control.PlaySample(1); // no devices yet: nothing
    control.SetDevices(&sounds, nullptr);
    control.SetMasterVolume(0.4);
    EXPECT_EQ(control.GetMasterVolume(), 0.4);
    // The master volume also becomes the sfx volume, so both read 0.4.
    EXPECT_EQ(control.GetSfxVolume(), 0.4);

    control.PlaySample(3);
    // The second argument is passed through as the instance's pan.
    control.PlaySample(4, -2500);
    control.PlaySample(500); // no sound for the id
    ASSERT_EQ(sounds.instances.size(), 2u);
    EXPECT_TRUE(sounds.instances[0]->autoReleased);
    EXPECT_EQ(sounds.instances[0]->plays, 1);
    EXPECT_EQ(sounds.instances[1]->pan, -2500);
    EXPECT_EQ(sounds.instances[1]->plays, 1);
}
