// The scripts' audio and host as the game application installs them: sounds stop one by one or
// all together (looping ones too), a sound counts as playing while it plays, music fades in from
// where it stands, and the host answers with the application's values and the current player.
#include "game/screens/ScriptServices.h"
#include "game/data/ProfileManager.h"
#include "tests/audio/FakeSoundDevices.h"
#include "tests/support/TestPaths.h"

#include "audio/SoundPlayer.h"
#include "framework/app/GameApp.h"

#include <gtest/gtest.h>

namespace
{
class QuietGame : public GameApp
{
  public:
    QuietGame() : GameApp("Script Services Test", "1.0", 1024, 768) {}
    Widget* CreateFirstScreen() override { return nullptr; }
};

class ScriptServicesTest : public testing::Test
{
  protected:
    ScriptServicesTest()
    {
        // The application owns (and deletes) its sound manager and music.
        sounds = new FakeSoundManager();
        music = new FakeMusic();
        game.mSoundManager = sounds;
        game.mMusicInterface = music;
        game.mSoundPlayer = std::make_unique<SoundPlayer>([this] { return sounds; });
    }

    QuietGame game;
    FakeSoundManager* sounds;
    FakeMusic* music;
    AppScriptAudio audio{game};
    AppScriptHost host{game, audio};
};
} // namespace

TEST_F(ScriptServicesTest, SoundsStopOneByOneOrAllTogether)
{
    audio.PlaySample(3, 0);
    audio.PlaySample(4, 0);
    audio.StartLoopSound(5);
    EXPECT_TRUE(host.IsSoundPlaying(3));
    EXPECT_TRUE(host.IsSoundPlaying(4));
    EXPECT_FALSE(host.IsSoundPlaying(6));

    audio.StopSound(3);
    EXPECT_FALSE(host.IsSoundPlaying(3));
    EXPECT_TRUE(host.IsSoundPlaying(4));

    audio.StopAllSounds();
    for (int id : {3, 4, 5})
        EXPECT_FALSE(host.IsSoundPlaying(id)) << id;
    EXPECT_EQ(game.mSoundPlayer->GetLoopUseCount(5), 0) << "the loop is released too";
}

TEST_F(ScriptServicesTest, MusicFadesInFromWhereItStands)
{
    audio.FadeInMusic(7, 0.01f, false);
    ASSERT_FALSE(music->log.empty());
    EXPECT_EQ(music->log.back(), "fade-in 7 from -1");
}

TEST_F(ScriptServicesTest, HostAnswersSystemValuesAndTheCurrentPlayer)
{
    EXPECT_EQ(host.GetSystemValue(L"debug"), L"0");
    EXPECT_EQ(host.GetPlayerName(), L"") << "no profiles installed";
    ProfileManager profiles(sunny::test::MakeTempDir("script-host"));
    SetProfileManager(&profiles);
    EXPECT_EQ(host.GetPlayerName(), L"");
    ASSERT_EQ(profiles.NameFreeProfile(L"Ann"), 0);
    EXPECT_EQ(host.GetPlayerName(), L"Ann");
    profiles.SelectProfile(-1);
    EXPECT_EQ(host.GetPlayerName(), L"");
    SetProfileManager(nullptr);
}
