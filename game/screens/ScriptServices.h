#pragma once
// What the scripts reach of the game application: its sounds, voices, music and looping sounds
// (ScriptAudio), and the state of its sounds and voices, its named system values and the current
// player's name (ScriptHost). The game application installs both at start-up.
#include "ui/script/ScriptAudio.h"
#include "ui/script/ScriptInterfaces.h"

class GameApp;

class AppScriptAudio : public ScriptAudio
{
  public:
    explicit AppScriptAudio(GameApp& app) : mApp(app) {}
    void PlaySample(int soundId, int guardUpdates) override;
    void StopSound(int soundId) override;
    // Every sound: the playing effects and the looping ones.
    void StopAllSounds() override;
    bool IsSoundPlaying(int soundId) override;
    void PlayVoice(int voiceId) override;
    void StopVoice(int voiceId) override;
    void StopAllVoices() override;
    bool IsVoicePlaying(int voiceId) override;
    // From where the track stands, not from its start.
    void FadeInMusic(int musicId, float step, bool noLoop) override;
    void FadeOutMusic(int musicId, bool stop, float step) override;
    void FadeOutAllMusic(bool stop, float step) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StartLoopSound(int soundId) override;
    void StopLoopSound(int soundId) override;

  private:
    GameApp& mApp;
};

class AppScriptHost : public ScriptHost
{
  public:
    AppScriptHost(GameApp& app, ScriptAudio& audio) : mApp(app), mAudio(audio) {}
    bool IsSoundPlaying(int soundId) override { return mAudio.IsSoundPlaying(soundId); }
    bool IsVoicePlaying(int voiceId) override { return mAudio.IsVoicePlaying(voiceId); }
    std::wstring GetSystemValue(const std::wstring& name) override;
    // The profile manager's current player.
    std::wstring GetPlayerName() override;

  private:
    GameApp& mApp;
    ScriptAudio& mAudio;
};
