// The script words that play and stop sounds, voices, music and looping sounds.
#include "ui/script/AnimationWidget.h"
#include "ui/script/ScriptAudio.h"

namespace
{
// The fade step of "fade" (a step of 0 or less fades at once).
float FadeStep(const Animator& a)
{
    // With no "fade" attribute the step is 0.004; a given 0 or -1 becomes a step of 1.0.
    const float fade = a.GetAttributeFloatOr(L"fade", 0.004f);
    return fade <= 0 ? 1.0f : fade;
}
} // namespace

Animator::Outcome Animation::RunSoundCommand(const ConditionalElement& command)
{
    // Built once on the first call. It maps each command word to a handler that reads its
    // attributes from the Animation and drives the ScriptAudio handed to Run.
    static const WordTable<void(Animation&, ScriptAudio&)> words = {
        {L"sound", [](Animation& a, ScriptAudio& audio)
         { audio.PlaySample(a.GetSoundAttribute(L"name"), a.GetAttributeIntOr(L"delay", 0)); }},
        {L"stop-sound",
         [](Animation& a, ScriptAudio& audio) { audio.StopSound(a.GetSoundAttribute(L"name")); }},
        {L"stop-sounds", [](Animation&, ScriptAudio& audio) { audio.StopAllSounds(); }},
        {L"voice", [](Animation& a, ScriptAudio& audio) { audio.PlayVoice(a.GetVoiceAttribute(L"name")); }},
        {L"stop-voice",
         [](Animation& a, ScriptAudio& audio) { audio.StopVoice(a.GetVoiceAttribute(L"name")); }},
        {L"stop-voices", [](Animation&, ScriptAudio& audio) { audio.StopAllVoices(); }},
        {L"play-music",
         [](Animation& a, ScriptAudio& audio)
         {
             // Unless "sole" is false, all music already playing fades out at the fixed 0.004 step
             // before the new piece fades in.
             if (a.GetAttributeBoolOr(L"sole", true))
                 audio.FadeOutAllMusic(true, 0.004f);
             // The last argument is the negation of "loop", so the default loop of true passes
             // false.
             audio.FadeInMusic(a.GetMusicAttribute(L"name"), FadeStep(a),
                               !a.GetAttributeBoolOr(L"loop", true));
         }},
        {L"stop-music",
         [](Animation& a, ScriptAudio& audio)
         {
             // Without "name" every music track fades out; both branches use the same "fade" step.
             if (a.HasAttribute(L"name"))
                 audio.FadeOutMusic(a.GetMusicAttribute(L"name"), true, FadeStep(a));
             else
                 audio.FadeOutAllMusic(true, FadeStep(a));
         }},
        {L"pause-music", [](Animation&, ScriptAudio& audio) { audio.PauseMusic(); }},
        {L"resume-music", [](Animation&, ScriptAudio& audio) { audio.ResumeMusic(); }},
        {L"start-soundloop",
         [](Animation& a, ScriptAudio& audio)
         {
             const int soundId = a.GetSoundAttribute(L"name");
             audio.StartLoopSound(soundId);
             // Counts starts per sound id, so a loop started twice keeps its entry until it has
             // been stopped twice.
             a.soundLoops[soundId] += 1;
         }},
        {L"stop-soundloop",
         [](Animation& a, ScriptAudio& audio)
         {
             const int soundId = a.GetSoundAttribute(L"name");
             audio.StopLoopSound(soundId);
             auto it = a.soundLoops.find(soundId);
             // The entry goes once its count reaches 0. A stop for a sound that was never started
             // still reaches StopLoopSound but leaves soundLoops untouched.
             if (it != a.soundLoops.end() && --it->second <= 0)
                 a.soundLoops.erase(it);
         }},
    };
    // The handler chosen by the command's word receives this Animation and the shared audio from
    // GetScriptAudio.
    return words.Run(command.word, *this, GetScriptAudio());
}
