#include "audio/SoundPlayer.h"
#include "tests/audio/FakeSoundDevices.h"

#include <gtest/gtest.h>

namespace
{
class SoundPlayerTest : public testing::Test
{
  protected:
    FakeSoundManager mManager;
    SoundPlayer mPlayer{[this] { return &mManager; }};

    void Updates(int n)
    {
        for (int i = 0; i < n; ++i)
            mPlayer.Update();
    }
};
} // namespace

TEST_F(SoundPlayerTest, RepeatGuard)
{
    // PlaySample(id, n) starts an id at most once every n + 1 updates.
    const struct
    {
        int updatesBefore, minUpdates, playsAfter;
    } steps[] = {{0, 10, 1}, {0, 10, 1}, {0, 10, 1}, {10, 10, 1},
                 {1, 10, 2}, {0, 0, 2},  {1, 0, 3},  {0, 0, 3}};
    for (const auto& step : steps)
    {
        Updates(step.updatesBefore);
        mPlayer.PlaySample(5, step.minUpdates);
        EXPECT_EQ(mManager.PlaysOf(5), step.playsAfter) << "at update " << mPlayer.GetUpdateCount();
    }
    EXPECT_TRUE(mManager.instances[0]->autoReleased);

    // A start is recorded even when no instance was had; bad ids are ignored.
    mPlayer.PlaySample(500, 0);
    mPlayer.PlaySample(-1, 0);
    mPlayer.PlaySample(1024, 0);
    mPlayer.PlaySample(99999, 0);
    EXPECT_EQ(mManager.instances.size(), 3u);

    // A held instance plays in place of a new one, without auto-release, and is released at the end.
    FakeInstance held(7);
    {
        SoundPlayer player([this] { return &mManager; });
        player.SetHeldInstance(7, &held);
        player.SetHeldInstance(-1, &held);
        player.PlaySample(7, 0);
        EXPECT_EQ(held.plays, 1);
        EXPECT_FALSE(held.autoReleased);
    }
    EXPECT_TRUE(held.released);
}

TEST_F(SoundPlayerTest, SharedLoops)
{
    mPlayer.StartLoop(7);
    mPlayer.StartLoop(7);
    ASSERT_EQ(mManager.instances.size(), 1u);
    FakeInstance& loop = *mManager.instances[0];
    EXPECT_TRUE(loop.looping);
    EXPECT_FALSE(loop.autoReleased);
    mPlayer.StopLoop(7);
    EXPECT_FALSE(loop.released);
    EXPECT_EQ(mPlayer.GetLoopUseCount(7), 1);
    mPlayer.StopLoop(7);
    EXPECT_TRUE(loop.released);
    EXPECT_EQ(mPlayer.GetLoopUseCount(7), 0);
    mPlayer.StopLoop(7); // never looping now: nothing
    mPlayer.StopLoop(3);

    mPlayer.StartLoop(500); // no sound: nothing stored
    EXPECT_EQ(mPlayer.GetLoopUseCount(500), 0);
    mPlayer.StartLoop(1);
    mPlayer.StartLoop(2);
    mPlayer.StopAllLoops();
    EXPECT_TRUE(mManager.instances[1]->released);
    EXPECT_TRUE(mManager.instances[2]->released);
}

TEST_F(SoundPlayerTest, LoopFadesEndOnePerUpdate)
{
    mPlayer.StartLoop(1);
    mPlayer.StartLoop(2);
    FakeInstance& first = *mManager.instances[0];
    FakeInstance& second = *mManager.instances[1];
    mPlayer.FadeOutLoop(1, 0.4f);
    mPlayer.FadeOutLoop(2, 0.4f);
    Updates(2);
    EXPECT_NEAR(first.volume, 0.2, 1e-6);
    EXPECT_NEAR(second.volume, 0.2, 1e-6);
    EXPECT_FALSE(first.released);
    Updates(1); // both would reach 0: the lower id ends now, the other next update
    EXPECT_TRUE(first.released);
    EXPECT_FALSE(second.released);
    Updates(1);
    EXPECT_TRUE(second.released);
}

TEST_F(SoundPlayerTest, DelayedAndChainedPlays)
{
    mPlayer.PlayDelayed(3, 2); // plays on the third update
    mPlayer.PlayDelayed(4, 0); // on the first
    Updates(1);
    EXPECT_EQ(mManager.PlaysOf(4), 1);
    EXPECT_EQ(mManager.PlaysOf(3), 0);
    Updates(1);
    EXPECT_EQ(mManager.PlaysOf(3), 0);
    Updates(1);
    EXPECT_EQ(mManager.PlaysOf(3), 1);

    FakeInstance voice(9);
    voice.Play(false, false);
    mPlayer.PlayAfter(&voice, 6, 2);
    Updates(3);
    EXPECT_EQ(mManager.PlaysOf(6), 0); // still playing
    voice.Stop();
    Updates(1);
    EXPECT_EQ(mManager.PlaysOf(6), 0);
    Updates(1);
    EXPECT_EQ(mManager.PlaysOf(6), 1);
    Updates(3);
    EXPECT_EQ(mManager.PlaysOf(6), 1);
}
