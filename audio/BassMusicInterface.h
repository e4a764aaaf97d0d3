#pragma once
// Music and voices on the music channels of the platform: tracker modules, and WAV, Ogg Vorbis or
// MP3 streams. Each loaded track keeps a volume that Update moves toward its cap (fade in) or
// toward 0 (fade out, optionally stopping the track there). Every interface holds the shared audio
// output, so the music and the voice interfaces can be destroyed in any order.
#include "audio/MusicInterface.h"
#include "platform/audio/MusicBackend.h"

#include <map>
#include <memory>
#include <mutex>

class BassMusicInterface : public MusicInterface
{
  public:
    struct MusicInfo
    {
        platform::MusicBackend::Handle module = 0;
        platform::MusicBackend::Handle stream = 0;
        double volume = 0.0;
        double volumeStep = 0.0;
        double volumeCap = 1.0;
        bool stopWhenFaded = false;

        platform::MusicBackend::Handle Channel() const { return module != 0 ? module : stream; }
    };

    // Plays on the shared audio output.
    explicit BassMusicInterface(std::shared_ptr<platform::AudioOutput> output);
    explicit BassMusicInterface(std::unique_ptr<platform::MusicBackend> backend);
    ~BassMusicInterface() override;
    BassMusicInterface(const BassMusicInterface&) = delete;
    BassMusicInterface& operator=(const BassMusicInterface&) = delete;

    // Extensions "wav", "ogg" and "mp3" (any case) load as streams, anything else as a module.
    // False for an unreadable or undecodable file, and for an id that already holds a track.
    bool LoadMusic(int id, const std::string& name) override;
    void PlayMusic(int id, int offset, bool noLoop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int id, int offset, double step, bool noLoop) override;
    void FadeOut(int id, bool stopWhenDone, double step) override;
    void FadeOutAll(bool stopWhenDone, double step) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongMaxVolume(int id, double cap) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void SetMusicAmplify(int id, double amount) override;
    void Update() override;

    // A copy of a track's record; false when the id holds none.
    bool GetMusicInfo(int id, MusicInfo& info);

  private:
    MusicInfo* Find(int id);
    void PushVolume(const MusicInfo& info);
    void PlayModuleAt(platform::MusicBackend::Handle handle, int order, bool loop);
    void PlayStreamChannel(platform::MusicBackend::Handle handle, bool loop, bool restart);
    void FreeTrack(const MusicInfo& info);

    std::recursive_mutex mMutex;
    std::unique_ptr<platform::MusicBackend> mBackend;
    std::map<int, MusicInfo> mMusicTable;
    int mVolumeScale = 100;
    int mStreamVolume = 40;
};
