#pragma once
// Music and voice tracks addressed by ids the caller chooses. This plain interface plays nothing
// (the application uses it when music is switched off); BassMusicInterface plays.
#include <string>

class MusicInterface
{
  public:
    virtual ~MusicInterface() = default;
    virtual bool LoadMusic(int /*id*/, const std::string& /*name*/) { return false; }
    virtual void PlayMusic(int /*id*/, int /*offset*/, bool /*noLoop*/) {}
    virtual void StopMusic(int /*id*/) {}
    virtual void PauseMusic(int /*id*/) {}
    virtual void ResumeMusic(int /*id*/) {}
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int /*id*/) {}
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    virtual void FadeIn(int /*id*/, int /*offset*/, double /*step*/, bool /*noLoop*/) {}
    virtual void FadeOut(int /*id*/, bool /*stopWhenDone*/, double /*step*/) {}
    virtual void FadeOutAll(bool /*stopWhenDone*/, double /*step*/) {}
    virtual void SetSongVolume(int /*id*/, double /*volume*/) {}
    virtual void SetSongMaxVolume(int /*id*/, double /*cap*/) {}
    virtual bool IsPlaying(int /*id*/) { return false; }
    virtual void SetVolume(double /*volume*/) {}
    virtual void SetMusicAmplify(int /*id*/, double /*amount*/) {}
    virtual void Update() {}
};
