#pragma once
// The asset list: reads "assets.xml" and keeps the process-wide tables from names to loaded images
// and to sound, voice and music ids. Entries belong to the "intro" group (released when the start-up
// screens are done), the "persistent" group or the "game" group; game entries whose path contains a
// "dynamic" fragment are loaded later, in sets, by LoadAssetGroup.
//
// Every image has one owner: the image store keyed by the image's own name. The name tables hold
// borrowed pointers, and an alias is resolved by name, so it always shows its target's current
// image and never outlives it. Images released by a group switch are retired, not deleted: a
// widget may still draw them during the frame. A later group that lists them again takes them
// back; PurgeRetiredImages deletes them once no screen uses them.
#include "framework/core/Parser.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Image;

struct ImageAttributes
{
    int cols = 1, rows = 1;
    int offsetX = 0, offsetY = 0, celWidth = 0, celHeight = 0;
    bool premultiply = true;
    bool minSubdivide = false;
    bool singleFrame = false;

    // Image flag bits: 1 for minsubdivide, 8 | 1 for singleframe.
    uint32_t Flags() const;
    // Whether the entry gives a cel rectangle (any of its four values not 0).
    bool HasCelRect() const { return offsetX != 0 || offsetY != 0 || celWidth != 0 || celHeight != 0; }
};

struct AssetEntry
{
    std::wstring name;
    std::string path;
    int id = -1;
    ImageAttributes image;
};

// The deferred assets of one set, by kind.
struct AssetGroup
{
    std::vector<std::wstring> images, sounds, voices;
};

// What the asset list needs from the application: loading and releasing the files.
class AssetLoader
{
  public:
    virtual ~AssetLoader() = default;
    // The image of `path` with the entry's attributes applied (cels, flags, cel rectangle), or none.
    virtual std::unique_ptr<Image> LoadAssetImage(const std::string& path,
                                                  const ImageAttributes& attributes) = 0;
    virtual bool LoadAssetSound(int id, const std::string& path) = 0;
    virtual void ReleaseAssetSound(int id) = 0;
    // Voices and music: the full file name, extension included.
    virtual bool LoadAssetVoice(int id, const std::string& fileName) = 0;
    virtual void ReleaseAssetVoice(int id) = 0;
    virtual bool LoadAssetMusic(int id, const std::string& fileName) = 0;
    // One more loading item is done.
    virtual void AssetLoaded() {}
};

class Assets : public Parser
{
  public:
    // Sound ids are slots of the sound manager: 0 to MaxSoundId.
    static constexpr int MaxSoundId = 1023;

    // Reads "properties/assets.xml", which must exist and list something (else its error is
    // reported). In count-only mode nothing is loaded or registered, entries are only counted.
    // Outside it, the aliases are resolved once the file is read.
    Assets(AssetLoader* loader, bool countOnly);
    // Reads another list file (tests, tools), which may be missing; otherwise as above.
    Assets(AssetLoader* loader, bool countOnly, const std::string& path);

    // The number of entries that load at start-up (the loading steps of the list).
    int GetCount() const { return mCount; }

    // The process-wide lock of the image tables.
    static std::recursive_mutex& ImageLock();

    static void ReleaseIntroAssets(AssetLoader* loader);
    static void CollectAssetGroup(const std::wstring& name, AssetGroup& group);
    // Loads the group's assets and releases those of the group loaded before. When `cancel`
    // becomes true the load stops before the next asset and returns false; the group then counts
    // as not loaded, so asking for it again loads what is still missing.
    static bool LoadAssetGroup(AssetLoader* loader, const std::wstring& name, const AssetGroup& group,
                               const std::atomic<bool>* cancel = nullptr);
    // Releases every image, sound and voice and empties every table.
    static void ReleaseAssets(AssetLoader* loader);
    // Deletes the images retired by group switches; call when no screen draws them any more.
    static void PurgeRetiredImages();
    static Image* GetOrLoadImage(AssetLoader* loader, const std::wstring& name, const std::string& path);
    // The file path (without extension) that the list gives an image name, following an alias to
    // its image; empty when the list names no such image.
    static std::string FindImagePath(const std::wstring& name);

    static bool ImageNeedsLoading(const std::wstring& name);
    static bool SoundNeedsLoading(const std::wstring& name);
    // The name of the set of deferred assets loaded last.
    static std::wstring GetLoadedGroup();

  protected:
    int HandleElement(const std::wstring& name) override;

  private:
    void Read(const std::string& path, bool required);
    void HandleEntry(int kind);
    void HandleMusic();
    bool IsDeferred(const std::string& path) const;

    AssetLoader* mLoader;
    int mGroup = 0;
    bool mCountOnly;
    int mCount = 0;
    std::vector<std::wstring> mDynamicPaths;
};
