#pragma once
// The application's audio side as the scripts see it: sounds by id, voices, music tracks and
// looping sounds. The application installs its implementation once; until then (and in tests
// that install none) every call does nothing and nothing is playing.
class ScriptAudio
{
  public:
    virtual ~ScriptAudio() = default;
    // The sample play; refused when the same id started within `guardUpdates` updates.
    virtual void PlaySample(int soundId, int guardUpdates) { (void)soundId, (void)guardUpdates; }
    virtual void StopSound(int soundId) { (void)soundId; }
    virtual void StopAllSounds() {}
    virtual bool IsSoundPlaying(int soundId) { return (void)soundId, false; }
    virtual void PlayVoice(int voiceId) { (void)voiceId; }
    virtual void StopVoice(int voiceId) { (void)voiceId; }
    virtual void StopAllVoices() {}
    virtual bool IsVoicePlaying(int voiceId) { return (void)voiceId, false; }
    // Fades a track in from where it stands; `step` is the volume change per update.
    virtual void FadeInMusic(int musicId, float step, bool noLoop)
    {
        (void)musicId, (void)step, (void)noLoop;
    }
    virtual void FadeOutMusic(int musicId, bool stop, float step) { (void)musicId, (void)stop, (void)step; }
    virtual void FadeOutAllMusic(bool stop, float step) { (void)stop, (void)step; }
    virtual void PauseMusic() {}
    virtual void ResumeMusic() {}
    virtual void StartLoopSound(int soundId) { (void)soundId; }
    virtual void StopLoopSound(int soundId) { (void)soundId; }
};

// The installed audio side (a silent default when none is installed).
ScriptAudio& GetScriptAudio();
void SetScriptAudio(ScriptAudio* audio);
