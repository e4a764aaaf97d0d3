#pragma once
// The eight player slots, which one is selected, and their file "profiles.xml" in the data
// folder. Building a ProfileManager reads the file (or, when it cannot be read, its backup) and
// selects the saved profile; the slots and the selection are process-wide and outlive it.
//
// A player's saved progress is never lost: a file that cannot be read, or holds another version,
// is set aside under a new name before anything else is written; a file read with elements out
// of place is copied aside; a save goes to a temporary file first and keeps the previous file as
// "profiles.xml.bak".
#include "framework/core/Parser.h"
#include "game/data/Profile.h"
#include "game/data/ProfilesReader.h"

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

    static std::vector<Profile>& GetProfiles();
    static int GetSelectedIndex();
    // Makes the slot's profile current; an index that names no slot leaves no profile current.
    static void SelectProfile(int index);
    static Profile* GetSelectedProfile();
    // Ignored (false) when the index names no slot or the name is refused.
    static bool RenameProfile(int index, const std::wstring& name);
    // The first free slot (or, when all are taken, the last one, whose player is first written
    // aside) gets the name and is selected. Returns the slot, or -1 when the name is refused.
    static int NameFreeProfile(const std::wstring& name);
    // Writes the file. False, with the reason reported, when it could not be written or when
    // an unread file is in the way; nothing is written by a screen saver.
    static bool Save();
    static void ClearProfiles();

    // The one name rule of the name entries and the slots: at most 10 characters, no leading
    // blank, no controls, no '"', '\\' or '=' (which the XML reader cannot keep inside an
    // attribute value), nothing beyond U+FFFF. The empty name is a free slot's.
    static constexpr std::size_t kMaxNameLength = 10;
    static bool IsValidProfileName(const std::wstring& name);
    // Whether `ch` may be added to the end of `text` under that rule.
    static bool IsValidNameChar(const std::wstring& text, wchar_t ch);
    // True when no slot is free and the last one holds another player: NameFreeProfile (name)
    // would replace that player.
    static bool NameWouldReplace(const std::wstring& name);
    // The selected player's name (empty when none), shown where texts name the player.
    static const std::wstring& GetCurrentPlayerName();
    static std::filesystem::path GetProfilesPath();
    // Where the last read file, or its damaged predecessor, was set aside (empty when not).
    static const std::filesystem::path& GetSetAsidePath();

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
    ReadResult ReadProfilesFile(const std::filesystem::path& path, std::vector<Profile>& slots, int& selected,
                                int& anomalies);
    bool SetAside(const std::filesystem::path& path, const std::string& reason, bool copy);

    std::unique_ptr<ProfilesReader> mReader;
};

// The slot takes the name; a different name starts its progress afresh (the current profile is
// made current again, so nothing points into the replaced progress).
bool SetProfileName(int index, const std::wstring& name);
