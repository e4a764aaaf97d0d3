/*
 * Reads an XML asset list and loads its images, sounds and voices through an AssetLoader,
 * publishing each one by name in process-wide tables (named images, named sounds, voices, music),
 * and recording sound and voice ids. All state lives in one static AssetStore that every Assets
 * object shares, guarded by one recursive mutex per kind; code that needs more than one kind takes
 * the locks together with scoped_lock. Entries in the "game" section whose path contains a
 * "dynamic" fragment are only recorded at read time; LoadAssetGroup later loads a chosen set of
 * them and unloads the previous set. The store owns every image; an image that is replaced or
 * dropped by a group switch moves to a retired map and stays alive until PurgeRetiredImages or
 * ReleaseAssets. ReleaseAssets resets everything, ids included.
 */
#include "framework/app/AssetList.h"

#include "framework/core/NameIdTable.h"
#include "framework/core/StringHelpers.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

namespace
{
// The values index AssetStore::deferred and the image, sound, voice arrays in CollectAssetGroup,
// so they must stay 0 to 2 in that order.
enum Kind
{
    KindImage = 0,
    KindSound = 1,
    KindVoice = 2
};

struct AssetStore
{
    std::map<std::wstring, AssetEntry> deferred[3];         // entries loaded on demand, by kind
    std::map<std::wstring, std::unique_ptr<Image>> images;  // the one owner of every loaded image
    std::map<std::wstring, std::unique_ptr<Image>> retired; // released by a group switch
    // Each maps an alias name to its target name; the sync functions re-apply them after every
    // change to the targets.
    std::map<std::wstring, std::wstring> imageAliases, soundAliases;
    std::map<std::wstring, std::string> imagePaths; // every image entry read, by name
    // Names loaded while reading the intro section, so that ReleaseIntroAssets can unload exactly
    // those.
    std::vector<std::wstring> introImages, introSounds;
    // Empty whenever no group load has finished completely.
    std::wstring loadedGroup;
    AssetGroup loadedSet;                           // what the last group load loaded
    std::map<std::wstring, int> soundIds, voiceIds; // every name ever registered keeps its id
    int nextSoundId = 0, nextVoiceId = 0;
    // Recursive, so a caller already holding a kind's lock (ImageLock is handed out) can call
    // functions here that lock it again.
    std::recursive_mutex imageLock, soundLock, voiceLock;
};

AssetStore& Store()
{
    // Built on first use and shared by every Assets object and every static function in this file.
    static AssetStore store;
    return store;
}

// The id a sound or voice name keeps for the whole run: a name read again reuses its id.
int AssignId(std::map<std::wstring, int>& ids, int& next, const std::wstring& name, int limit)
{
    auto it = ids.find(name);
    if (it != ids.end())
        return it->second;
    // A limit of -1 means no limit; otherwise ids run from 0 to limit inclusive, so with a limit
    // of 255 the 257th new name gets -1. A refused name is not recorded, so each later read tries
    // again.
    if (limit >= 0 && next > limit)
        return -1;
    ids[name] = next;
    return next++;
}

// Image aliases follow their targets: an alias shows the target's current image, or nothing.
void SyncImageAliases(AssetStore& s)
{
    for (const auto& [alias, target] : s.imageAliases)
    {
        // When the target is missing, the alias is erased only if no image is registered under the
        // alias name itself.
        auto it = s.images.find(target);
        if (it != s.images.end())
            NamedImages().Set(alias, it->second.get());
        else if (s.images.find(alias) == s.images.end())
            NamedImages().Erase(alias);
    }
}

void SyncSoundAliases(AssetStore& s)
{
    for (const auto& [alias, target] : s.soundAliases)
    {
        // The target's id is copied even when it is -1, so an alias of a sound that failed to load
        // also reads -1.
        if (GetNamedSoundTable().Contains(target))
            GetNamedSoundTable().Set(alias, GetNamedSoundTable().Find(target));
        else
            GetNamedSoundTable().Erase(alias);
    }
}

void RegisterImage(AssetStore& s, const std::wstring& name, std::unique_ptr<Image> image)
{
    Image* raw = image.get();
    // The image carries its asset name (the cursor hotspots and the image dump go by it).
    if (raw->mWideName.empty())
    {
        raw->mWideName = name;
        raw->mName = WStringToString(name);
    }
    auto old = s.images.find(name);
    // The previous image is retired rather than destroyed because it may still be drawn; a second
    // replacement of the same name overwrites the retired slot and destroys the older one.
    if (old != s.images.end() && old->second)
        s.retired[name] = std::move(old->second); // a repeated name may still be drawn
    s.images[name] = std::move(image);
    // The raw pointer was taken before the move, because afterwards the map owns the image.
    NamedImages().Set(name, raw);
}

void DropImage(AssetStore& s, const std::wstring& name, bool retire)
{
    auto it = s.images.find(name);
    if (it == s.images.end())
        return;
    NamedImages().Erase(name);
    // With retire, the image stays alive in retired; otherwise it is destroyed when its entry is
    // erased on the next line.
    if (retire)
        s.retired[name] = std::move(it->second);
    s.images.erase(it);
}

bool LoadImageEntry(AssetStore& s, AssetLoader* loader, const AssetEntry& entry)
{
    // An image retired by a group switch is put back without calling the loader at all.
    auto back = s.retired.find(entry.name);
    if (back != s.retired.end())
    {
        std::unique_ptr<Image> image = std::move(back->second);
        s.retired.erase(back);
        RegisterImage(s, entry.name, std::move(image));
        return true;
    }
    std::unique_ptr<Image> image = loader ? loader->LoadAssetImage(entry.path, entry.image) : nullptr;
    if (!image)
        return false;
    RegisterImage(s, entry.name, std::move(image));
    return true;
}

void LoadSoundEntry(AssetLoader* loader, const AssetEntry& entry)
{
    // With no loader, or an id of -1 from a full id range, the name is published with -1, so
    // SoundNeedsLoading treats it as handled and does not retry it.
    bool loaded = entry.id >= 0 && loader && loader->LoadAssetSound(entry.id, entry.path);
    GetNamedSoundTable().Set(entry.name, loaded ? entry.id : -1);
}

void LoadVoiceEntry(AssetLoader* loader, const AssetEntry& entry)
{
    // Voices are tried as .ogg first, then as .wav.
    bool loaded = entry.id >= 0 && loader &&
                  (loader->LoadAssetVoice(entry.id, entry.path + ".ogg") ||
                   loader->LoadAssetVoice(entry.id, entry.path + ".wav"));
    GetVoiceTable().Set(entry.name, loaded ? entry.id : -1);
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

// minSubdivide sets bit 1; singleFrame sets both 8 and 1, so singleFrame alone gives 9.
uint32_t ImageAttributes::Flags() const
{
    uint32_t flags = 0;
    if (minSubdivide)
        flags |= 1;
    if (singleFrame)
        flags |= 8 | 1;
    return flags;
}

Assets::Assets(AssetLoader* loader, bool countOnly) : mLoader(loader), mCountOnly(countOnly)
{
    // The default list must exist; a list read from another path through the second constructor
    // may be missing.
    Read("properties/assets.xml", true);
}

Assets::Assets(AssetLoader* loader, bool countOnly, const std::string& path)
    : mLoader(loader), mCountOnly(countOnly)
{
    Read(path, false);
}

void Assets::Read(const std::string& path, bool required)
{
    LoadFile(path, required);
    // A count-only read records no aliases, so there is nothing to sync.
    if (mCountOnly)
        return;
    AssetStore& s = Store();
    {
        std::lock_guard<std::recursive_mutex> guard(s.imageLock);
        // The image lock is released before the sound lock is taken, so this function never holds
        // both at once.
        SyncImageAliases(s);
    }
    std::lock_guard<std::recursive_mutex> guard(s.soundLock);
    SyncSoundAliases(s);
}

std::recursive_mutex& Assets::ImageLock()
{
    return Store().imageLock;
}

bool Assets::IsDeferred(const std::string& path) const
{
    // Only entries in the game section can be deferred; each dynamic path is a substring test, so
    // "levels" defers "images/levels/a.png".
    if (mGroup != 2)
        return false;
    for (const std::wstring& fragment : mDynamicPaths)
        if (path.find(WStringToString(fragment)) != std::string::npos)
            return true;
    return false;
}

int Assets::HandleElement(const std::wstring& name)
{
    // The section elements switch mGroup for the entries that follow; dynamic paths pile up for
    // the whole read.
    if (name == L"intro")
        mGroup = 0;
    else if (name == L"persistent")
        mGroup = 1;
    else if (name == L"game")
        mGroup = 2;
    else if (name == L"dynamic")
        mDynamicPaths.push_back(GetAttribute(L"path"));
    else if (name == L"image")
        HandleEntry(KindImage);
    else if (name == L"sound")
        HandleEntry(KindSound);
    else if (name == L"voice")
        HandleEntry(KindVoice);
    else if (name == L"music")
        HandleMusic();
    else if (name == L"alias" && !mCountOnly)
    {
        const std::wstring& alias = GetAttribute(L"name");
        if (HasAttribute(L"image"))
            Store().imageAliases[alias] = GetAttribute(L"image");
        else if (HasAttribute(L"sound"))
            Store().soundAliases[alias] = GetAttribute(L"sound");
    }
    return 0;
}

void Assets::HandleEntry(int kind)
{
    AssetStore& s = Store();
    AssetEntry entry;
    entry.name = GetAttribute(L"name");
    entry.path = WStringToString(GetAttribute(L"path"));
    if (kind == KindImage)
    {
        ImageAttributes& a = entry.image;
        a.cols = GetAttributeIntOr(L"cols", 1);
        a.rows = GetAttributeIntOr(L"rows", 1);
        a.offsetX = GetAttributeIntOr(L"offset-x", 0);
        a.offsetY = GetAttributeIntOr(L"offset-y", 0);
        a.celWidth = GetAttributeIntOr(L"cel-width", 0);
        a.celHeight = GetAttributeIntOr(L"cel-height", 0);
        a.premultiply = GetAttributeBoolOr(L"premultiply", true);
        a.minSubdivide = GetAttributeBoolOr(L"minsubdivide", false);
        a.singleFrame = GetAttributeBoolOr(L"singleframe", false);
    }

    // The count covers exactly the entries that a full read would load and report through
    // AssetLoaded.
    bool deferred = IsDeferred(entry.path);
    if (mCountOnly)
    {
        if (!deferred)
            ++mCount;
        return;
    }
    if (kind == KindImage)
    {
        std::lock_guard<std::recursive_mutex> guard(s.imageLock);
        // The path is recorded for deferred images too, so FindImagePath answers before the image
        // is loaded.
        s.imagePaths[entry.name] = entry.path;
    }
    else if (kind == KindSound)
    {
        std::lock_guard<std::recursive_mutex> guard(s.soundLock);
        // Ids are assigned at read time even for deferred entries, so a name's id is fixed before
        // it is ever loaded.
        entry.id = AssignId(s.soundIds, s.nextSoundId, entry.name, MaxSoundId);
    }
    else if (kind == KindVoice)
    {
        std::lock_guard<std::recursive_mutex> guard(s.voiceLock);
        entry.id = AssignId(s.voiceIds, s.nextVoiceId, entry.name, -1);
    }

    if (deferred)
    {
        std::recursive_mutex& lock = kind == KindImage   ? s.imageLock
                                     : kind == KindSound ? s.soundLock
                                                         : s.voiceLock;
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Stored under the kind's own lock; a name read twice overwrites its earlier entry.
        s.deferred[kind][entry.name] = entry;
        return;
    }

    if (kind == KindImage)
    {
        std::lock_guard<std::recursive_mutex> guard(s.imageLock);
        LoadImageEntry(s, mLoader, entry);
        // Intro names are recorded only once, even when the list is read again.
        if (mGroup == 0 && !Contains(s.introImages, entry.name))
            s.introImages.push_back(entry.name);
    }
    else if (kind == KindSound)
    {
        std::lock_guard<std::recursive_mutex> guard(s.soundLock);
        LoadSoundEntry(mLoader, entry);
        if (mGroup == 0 && !Contains(s.introSounds, entry.name))
            s.introSounds.push_back(entry.name);
    }
    else
    {
        std::lock_guard<std::recursive_mutex> guard(s.voiceLock);
        LoadVoiceEntry(mLoader, entry);
    }
    // Reported after every entry loaded now, whether the load worked or not.
    if (mLoader)
        mLoader->AssetLoaded();
}

void Assets::HandleMusic()
{
    if (mCountOnly)
        return;
    const std::wstring name = GetAttribute(L"name");
    const std::string path = WStringToString(GetAttribute(L"path"));
    NameIdTable& music = GetMusicTable();
    // A name read again keeps its id; a new one takes the next free id.
    int id =
        music.Contains(name) && music.Find(name) >= 0 ? music.Find(name) : static_cast<int>(music.Size());
    // A path with its own extension (a tracker module) is loaded as written; otherwise the Ogg
    // stream, then the MP3.
    const size_t dot = path.find_last_of('.');
    // A dot counts as an extension only when no path separator follows it: "music/theme.mod" has
    // one, but "music.v2/theme" does not.
    const bool hasExtension = dot != std::string::npos && path.find_first_of("\\/", dot) == std::string::npos;
    bool loaded =
        mLoader && ((hasExtension && mLoader->LoadAssetMusic(id, path)) ||
                    mLoader->LoadAssetMusic(id, path + ".ogg") || mLoader->LoadAssetMusic(id, path + ".mp3"));
    music.Set(name, loaded ? id : -1);
}

void Assets::ReleaseIntroAssets(AssetLoader* loader)
{
    AssetStore& s = Store();
    {
        std::lock_guard<std::recursive_mutex> guard(s.imageLock);
        for (const std::wstring& name : s.introImages)
            DropImage(s, name, false);
        s.introImages.clear();
        SyncImageAliases(s);
    }
    std::lock_guard<std::recursive_mutex> guard(s.soundLock);
    for (const std::wstring& name : s.introSounds)
    {
        int id = GetNamedSoundTable().Find(name);
        // The loader is asked to release only sounds whose table id shows that they actually
        // loaded.
        if (id >= 0 && loader)
            loader->ReleaseAssetSound(id);
        GetNamedSoundTable().Erase(name);
    }
    s.introSounds.clear();
    SyncSoundAliases(s);
}

void Assets::CollectAssetGroup(const std::wstring& name, AssetGroup& group)
{
    AssetStore& s = Store();
    const std::string fragment = WStringToString(name);
    // Both arrays follow the Kind order; a deferred entry joins the group when its path contains
    // the group name, and it is added to whatever the lists already hold.
    std::vector<std::wstring>* lists[3] = {&group.images, &group.sounds, &group.voices};
    std::recursive_mutex* locks[3] = {&s.imageLock, &s.soundLock, &s.voiceLock};
    for (int kind = 0; kind < 3; ++kind)
    {
        std::lock_guard<std::recursive_mutex> guard(*locks[kind]);
        for (const auto& [entryName, entry] : s.deferred[kind])
            if (entry.path.find(fragment) != std::string::npos)
                lists[kind]->push_back(entryName);
    }
}

bool Assets::LoadAssetGroup(AssetLoader* loader, const std::wstring& name, const AssetGroup& group,
                            const std::atomic<bool>* cancel)
{
    AssetStore& s = Store();
    {
        std::scoped_lock all(s.imageLock, s.soundLock, s.voiceLock);
        // Asking again for the group that is already complete does nothing; an empty name never
        // takes this shortcut.
        if (!name.empty() && name == s.loadedGroup)
            return true;
        // Until the whole group is in, no group counts as loaded.
        s.loadedGroup.clear();
    }
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    {
        std::lock_guard<std::recursive_mutex> guard(s.imageLock);
        // Images leaving the group are retired rather than destroyed, since they may still be on
        // screen.
        for (const std::wstring& old : s.loadedSet.images)
            if (!Contains(group.images, old))
                DropImage(s, old, true);
        for (const std::wstring& image : group.images)
        {
            if (cancelled())
                break;
            auto entry = s.deferred[KindImage].find(image);
            // Only deferred names that are not loaded yet are loaded; names that were never
            // deferred are skipped.
            if (entry != s.deferred[KindImage].end() && s.images.find(image) == s.images.end())
                LoadImageEntry(s, loader, entry->second);
        }
        // The requested list is stored even after a cancel, so the next switch drops from this
        // set.
        s.loadedSet.images = group.images;
        SyncImageAliases(s);
    }
    if (cancelled())
        return false;
    {
        std::lock_guard<std::recursive_mutex> guard(s.soundLock);
        for (const std::wstring& old : s.loadedSet.sounds)
            if (!Contains(group.sounds, old))
            {
                // Sounds leaving the group are released through the loader and erased from the
                // table.
                int id = GetNamedSoundTable().Find(old);
                if (id >= 0 && loader)
                    loader->ReleaseAssetSound(id);
                GetNamedSoundTable().Erase(old);
            }
        for (const std::wstring& sound : group.sounds)
        {
            if (cancelled())
                break;
            auto entry = s.deferred[KindSound].find(sound);
            if (entry != s.deferred[KindSound].end() && !GetNamedSoundTable().Contains(sound))
                LoadSoundEntry(loader, entry->second);
        }
        s.loadedSet.sounds = group.sounds;
        SyncSoundAliases(s);
    }
    if (cancelled())
        return false;
    {
        std::lock_guard<std::recursive_mutex> guard(s.voiceLock);
        for (const std::wstring& old : s.loadedSet.voices)
            if (!Contains(group.voices, old))
            {
                // Voices leaving the group are released the same way as sounds.
                int id = GetVoiceTable().Find(old);
                if (id >= 0 && loader)
                    loader->ReleaseAssetVoice(id);
                GetVoiceTable().Erase(old);
            }
        for (const std::wstring& voice : group.voices)
        {
            if (cancelled())
                break;
            auto entry = s.deferred[KindVoice].find(voice);
            if (entry != s.deferred[KindVoice].end() && !GetVoiceTable().Contains(voice))
                LoadVoiceEntry(loader, entry->second);
        }
        s.loadedSet.voices = group.voices;
    }
    if (cancelled())
        return false;
    // The group is marked loaded only after all three kinds finished without a cancel.
    std::scoped_lock all(s.imageLock, s.soundLock, s.voiceLock);
    s.loadedGroup = name;
    return true;
}

void Assets::ReleaseAssets(AssetLoader* loader)
{
    AssetStore& s = Store();
    // All three locks are taken together, so no other function here can run on any kind while the
    // store is emptied.
    std::scoped_lock all(s.imageLock, s.soundLock, s.voiceLock);
    for (const auto& [name, image] : s.images)
        NamedImages().Erase(name);
    for (const auto& [alias, target] : s.imageAliases)
        NamedImages().Erase(alias);
    s.images.clear();
    s.retired.clear();
    for (const auto& [name, id] : s.soundIds)
    {
        // Only names whose table id is valid are passed to the loader to be released.
        if (loader && GetNamedSoundTable().Find(name) >= 0)
            loader->ReleaseAssetSound(id);
        GetNamedSoundTable().Erase(name);
    }
    for (const auto& [alias, target] : s.soundAliases)
        GetNamedSoundTable().Erase(alias);
    for (const auto& [name, id] : s.voiceIds)
    {
        if (loader && GetVoiceTable().Find(name) >= 0)
            loader->ReleaseAssetVoice(id);
        GetVoiceTable().Erase(name);
    }
    // The music table is emptied without any release call to the loader.
    GetMusicTable().Clear();
    for (auto& table : s.deferred)
        table.clear();
    s.imageAliases.clear();
    s.imagePaths.clear();
    s.soundAliases.clear();
    s.introImages.clear();
    s.introSounds.clear();
    s.loadedGroup.clear();
    s.loadedSet = AssetGroup();
    s.soundIds.clear();
    s.voiceIds.clear();
    // Ids restart at 0, so the next read numbers every name afresh.
    s.nextSoundId = 0;
    s.nextVoiceId = 0;
}

void Assets::PurgeRetiredImages()
{
    std::lock_guard<std::recursive_mutex> guard(Store().imageLock);
    // Pointers handed out earlier to retired images no longer point to live images after this
    // call.
    Store().retired.clear();
}

Image* Assets::GetOrLoadImage(AssetLoader* loader, const std::wstring& name, const std::string& path)
{
    AssetStore& s = Store();
    std::lock_guard<std::recursive_mutex> guard(s.imageLock);
    // An image already published under this name, alias included, is returned without a load.
    if (Image* image = NamedImages().FindOr(name, nullptr))
        return image;
    AssetEntry entry;
    entry.name = name;
    entry.path = path;
    // A name that is not in the list can be loaded on demand; a retired copy is reused before the
    // loader is asked.
    if (!LoadImageEntry(s, loader, entry))
        return nullptr;
    // Looked up again because RegisterImage has just published the new image under this name.
    return NamedImages().FindOr(name, nullptr);
}

std::string Assets::FindImagePath(const std::wstring& name)
{
    AssetStore& s = Store();
    std::lock_guard<std::recursive_mutex> guard(s.imageLock);
    auto alias = s.imageAliases.find(name);
    // An alias is followed one step to its target's path.
    auto it = s.imagePaths.find(alias != s.imageAliases.end() ? alias->second : name);
    return it != s.imagePaths.end() ? it->second : std::string();
}

bool Assets::ImageNeedsLoading(const std::wstring& name)
{
    AssetStore& s = Store();
    std::lock_guard<std::recursive_mutex> guard(s.imageLock);
    // A retired image counts as not loaded, because it is no longer in the images map.
    return s.deferred[KindImage].count(name) != 0 && s.images.count(name) == 0;
}

bool Assets::SoundNeedsLoading(const std::wstring& name)
{
    AssetStore& s = Store();
    std::lock_guard<std::recursive_mutex> guard(s.soundLock);
    // A sound published with -1 counts as loaded here.
    return s.deferred[KindSound].count(name) != 0 && !GetNamedSoundTable().Contains(name);
}

std::wstring Assets::GetLoadedGroup()
{
    AssetStore& s = Store();
    // loadedGroup is written while all three locks are held, so it is read under all three as
    // well.
    std::scoped_lock all(s.imageLock, s.soundLock, s.voiceLock);
    return s.loadedGroup;
}
