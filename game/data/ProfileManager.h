#pragma once
// The eight player slots, which one is selected, and their file "profiles.xml" in the data
// folder. Building a ProfileManager reads the file (or, when it cannot be read, its backup) and
// selects the saved profile. Each manager keeps its own slots; the game's application object owns
// the one the running game uses and installs it (GetProfileManager) for the screens.
//
// A player's saved progress is never lost: a file that cannot be read, or holds another version,
// is set aside under a new name before anything else is written; a file read with elements out
// of place is copied aside; a save goes to a temporary file first and keeps the previous file as
// "profiles.xml.bak".
#include "framework/core/Parser.h"
#include "game/data/Profile.h"
#include "game/data/ProfilesReader.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ProfileManager : public Parser
{
  public:
    static constexpr int kSlotCount = 8;

    // Reads `dataFolder`/profiles.xml into fresh slots and selects the saved profile.
    explicit ProfileManager(const std::filesystem::path& dataFolder);
    // The same on the program's data folder.
    ProfileManager();

    // No current profile is left pointing into the slots.
    ~ProfileManager() override;
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    std::vector<Profile>& GetProfiles() { return mProfiles; }
    int GetSelectedIndex() const { return mSelected; }
    // Makes the slot's profile current; an index that names no slot leaves no profile current.
    void SelectProfile(int index);
    Profile* GetSelectedProfile();
    // Ignored (false) when the index names no slot or the name is refused. The slot takes the
    // name; a different name starts its progress afresh (the current profile is made current
    // again, so nothing points into the replaced progress).
    bool RenameProfile(int index, const std::wstring& name);
    // The first free slot (or, when all are taken, the last one, whose player is first written
    // aside) gets the name and is selected. Returns the slot, or -1 when the name is refused.
    int NameFreeProfile(const std::wstring& name);
    // Writes the file. False, with the reason reported, when it could not be written or when
    // an unread file is in the way; nothing is written by a screen saver.
    bool Save();

    // The one name rule of the name entries and the slots: at most 10 characters, no leading
    // blank, no controls, no '"', '\\' or '=' (which the XML reader cannot keep inside an
    // attribute value), nothing beyond U+FFFF. The empty name is a free slot's.
    static constexpr std::size_t kMaxNameLength = 10;
    static bool IsValidProfileName(const std::wstring& name);
    // Whether `ch` may be added to the end of `text` under that rule.
    static bool IsValidNameChar(const std::wstring& text, wchar_t ch);
    // True when no slot is free and the last one holds another player: NameFreeProfile (name)
    // would replace that player.
    bool NameWouldReplace(const std::wstring& name) const;
    // The selected player's name (empty when none), shown where texts name the player.
    const std::wstring& GetCurrentPlayerName() const { return mPlayerName; }
    std::filesystem::path GetProfilesPath() const { return mFolder / "profiles.xml"; }
    // Where the last read file, or its damaged predecessor, was set aside (empty when not).
    const std::filesystem::path& GetSetAsidePath() const { return mSetAside; }

  protected:
    int HandleElement(const std::wstring& name) override;
    int HandleEndElement(const std::wstring& name) override;

  private:
    enum class ReadResult
    {
        Missing,
        Read,
        Damaged,
        OtherVersion
    };
    // Reads the file into fresh slots.
    ReadResult ReadProfilesFile(const std::filesystem::path& path, int& selected, int& anomalies);
    bool SetAside(const std::filesystem::path& path, const std::string& reason, bool copy);
    // Eight free slots; no current profile is left pointing into the old ones.
    void ResetSlots();
    void ReleaseCurrentProfile();

    std::vector<Profile> mProfiles;
    int mSelected = -1;
    std::wstring mPlayerName;
    std::filesystem::path mFolder;
    std::filesystem::path mSetAside;
    // An unread file stands at the profiles path: saving would destroy it.
    bool mSaveBlocked = false;
    std::unique_ptr<ProfilesReader> mReader;
};

// The profiles of the running game; null when none is installed. The application object installs
// its manager once it is read (on the loading thread) and takes it away before freeing it.
ProfileManager* GetProfileManager();
void SetProfileManager(ProfileManager* profiles);
