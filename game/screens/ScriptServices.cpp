/*
 * Forwards each script audio request to the game application. Sound effects and their state go to
 * its sound manager, voices to its voice channel and music fades to its music interface. Samples,
 * pausing, resuming and looping sounds go to the application itself. A call that needs a manager,
 * channel or interface the application lacks does nothing, or answers false. The host side reads
 * named values from the application and the player name from the profile manager.
 */
#include "game/screens/ScriptServices.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "framework/app/GameApp.h"
#include "game/data/ProfileManager.h"

namespace
{
// The music offset that continues a track from where it stands.
constexpr int kFromWhereItStands = -1;
} // namespace

void AppScriptAudio::PlaySample(int soundId, int guardUpdates)
{
    mApp.PlaySample(soundId, guardUpdates);
}

void AppScriptAudio::StopSound(int soundId)
{
    if (mApp.mSoundManager)
        mApp.mSoundManager->StopSound(soundId);
}

void AppScriptAudio::StopAllSounds()
{
    // Looping sounds are stopped through the application before the manager check, so they stop
    // even when there is no sound manager.
    mApp.StopAllLoopSounds();
    if (mApp.mSoundManager)
        mApp.mSoundManager->StopAllSounds();
}

bool AppScriptAudio::IsSoundPlaying(int soundId)
{
    // False without a sound manager; otherwise true only while the manager finds a playing
    // instance of the id.
    return mApp.mSoundManager && mApp.mSoundManager->GetPlayingInstance(soundId) != nullptr;
}

void AppScriptAudio::PlayVoice(int voiceId)
{
    mApp.PlayVoice(voiceId);
}

void AppScriptAudio::StopVoice(int voiceId)
{
    if (mApp.mVoiceChannel)
        mApp.mVoiceChannel->StopMusic(voiceId);
}

void AppScriptAudio::StopAllVoices()
{
    if (mApp.mVoiceChannel)
        mApp.mVoiceChannel->StopAllMusic();
}

bool AppScriptAudio::IsVoicePlaying(int voiceId)
{
    return mApp.mVoiceChannel && mApp.mVoiceChannel->IsPlaying(voiceId);
}

void AppScriptAudio::FadeInMusic(int musicId, float step, bool noLoop)
{
    if (mApp.mMusicInterface)
        mApp.mMusicInterface->FadeIn(musicId, kFromWhereItStands, step, noLoop);
}

void AppScriptAudio::FadeOutMusic(int musicId, bool stop, float step)
{
    if (mApp.mMusicInterface)
        mApp.mMusicInterface->FadeOut(musicId, stop, step);
}

void AppScriptAudio::FadeOutAllMusic(bool stop, float step)
{
    if (mApp.mMusicInterface)
        mApp.mMusicInterface->FadeOutAll(stop, step);
}

void AppScriptAudio::PauseMusic()
{
    mApp.PauseMusic();
}

void AppScriptAudio::ResumeMusic()
{
    mApp.ResumeMusic();
}

void AppScriptAudio::StartLoopSound(int soundId)
{
    mApp.StartLoopSound(soundId);
}

void AppScriptAudio::StopLoopSound(int soundId)
{
    mApp.StopLoopSound(soundId);
}

std::wstring AppScriptHost::GetSystemValue(const std::wstring& name)
{
    return mApp.GetNamedValue(name);
}

std::wstring AppScriptHost::GetPlayerName()
{
    const ProfileManager* profiles = GetProfileManager();
    // An empty name when there is no profile manager.
    return profiles != nullptr ? profiles->GetCurrentPlayerName() : std::wstring();
}
