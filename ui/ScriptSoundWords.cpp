// The script words that play and stop sounds, voices, music and looping sounds.
#include "ui/AnimationWidget.h"
#include "ui/ScriptAudio.h"

// Maps each sound word to one ScriptAudio call and returns Next; any other word returns Unhandled
// and touches no audio.
Animator::Outcome Animation::RunSoundCommand(const ConditionalElement& command)
{
    const std::wstring& word = command.word;
    ScriptAudio& audio = GetScriptAudio();
    // The step for music fades is the "fade" attribute, 0.004 when absent; a zero or negative
    // value becomes 1.
    auto fadeStep = [this]()
    {
        const float fade = GetAttributeFloatOr(L"fade", 0.004f);
        return fade <= 0 ? 1.0f : fade;
    };
    if (word == L"sound")
        audio.PlaySample(GetSoundAttribute(L"name"), GetAttributeIntOr(L"delay", 0));
    else if (word == L"stop-sound")
        audio.StopSound(GetSoundAttribute(L"name"));
    else if (word == L"stop-sounds")
        audio.StopAllSounds();
    else if (word == L"voice")
        audio.PlayVoice(GetVoiceAttribute(L"name"));
    else if (word == L"stop-voice")
        audio.StopVoice(GetVoiceAttribute(L"name"));
    else if (word == L"stop-voices")
        audio.StopAllVoices();
    else if (word == L"play-music")
    {
        // With "sole" absent or true, all music fades out at the fixed 0.004 step before the named
        // track fades in; "loop" defaults to true and is passed inverted.
        if (GetAttributeBoolOr(L"sole", true))
            audio.FadeOutAllMusic(true, 0.004f);
        audio.FadeInMusic(GetMusicAttribute(L"name"), fadeStep(), !GetAttributeBoolOr(L"loop", true));
    }
    else if (word == L"stop-music")
    {
        if (HasAttribute(L"name"))
            audio.FadeOutMusic(GetMusicAttribute(L"name"), true, fadeStep());
        else
            audio.FadeOutAllMusic(true, fadeStep());
    }
    else if (word == L"pause-music")
        audio.PauseMusic();
    else if (word == L"resume-music")
        audio.ResumeMusic();
    else if (word == L"start-soundloop")
    {
        const int soundId = GetSoundAttribute(L"name");
        audio.StartLoopSound(soundId);
        // Counts the starts of each sound id, so a loop started twice needs two stop words before
        // its entry leaves soundLoops.
        soundLoops[soundId] += 1;
    }
    else if (word == L"stop-soundloop")
    {
        const int soundId = GetSoundAttribute(L"name");
        audio.StopLoopSound(soundId);
        auto it = soundLoops.find(soundId);
        // A stop with no recorded start still reaches the audio layer; the count only drops when
        // an entry exists, and the entry is erased once it reaches zero.
        if (it != soundLoops.end() && --it->second <= 0)
            soundLoops.erase(it);
    }
    else
        return Outcome::Unhandled;
    return Outcome::Next;
}
