/*
 * Owns the fixed set of profile slots: it reads them from profiles.xml in the data folder when
 * built and writes them atomically with a backup on Save. When the file is missing, damaged or of
 * another version, reading falls back on the copy with ".bak" appended. Damaged or mended files
 * are set aside under a new name, and when both fail the manager keeps whatever the damaged file
 * yielded. If a damaged file cannot be moved aside, saving is blocked so that it is never written
 * over. Selecting, renaming and replacing slots keep the process-wide current-profile pointer from
 * pointing into a slot that is reset. One manager at a time can be installed through an atomic
 * pointer.
 */
#include "game/data/ProfileManager.h"

#include "framework/core/StringHelpers.h"
#include "game/data/DataServices.h"
#include "game/data/ProfilesFile.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileAside.h"
#include "platform/files/Folders.h"

#include <system_error>

namespace
{
// Installed manager; the destructor clears it only when it still holds that manager.
std::atomic<ProfileManager*> gInstalled{nullptr};
} // namespace

ProfileManager* GetProfileManager()
{
    return gInstalled.load();
}

void SetProfileManager(ProfileManager* profiles)
{
    gInstalled.store(profiles);
}

ProfileManager::ProfileManager() : ProfileManager(platform::GetDataFolder()) {}

ProfileManager::ProfileManager(const std::filesystem::path& dataFolder) : mFolder(dataFolder)
{
    // Every path below starts from kSlotCount fresh profiles, with no current profile pointing
    // into old slots.
    ResetSlots();

    const std::filesystem::path path = GetProfilesPath();
    std::filesystem::path backup = path;
    backup += ".bak";

    int selected = -1;
    int anomalies = 0;
    // The reader writes straight into mProfiles, so a failed read can leave partly filled slots.
    // The Damaged branch salvages exactly those.
    ReadResult result = ReadProfilesFile(path, selected, anomalies);
    std::error_code code;
    if (result == ReadResult::Missing && std::filesystem::exists(backup, code))
    {
        // The file went missing but its backup is there: a damaged file was set aside and the game
        // ended before it saved again. The backup is the last good save; the next two saves would
        // replace it, so it is read now.
        result = ReadProfilesFile(backup, selected, anomalies);
        if (result == ReadResult::Read)
        {
            DataLog(L"profiles.xml is missing; its backup was loaded.");
            if (anomalies > 0)
                SetAside(backup, "damaged", true);
        }
        else
        {
            // Nothing usable: the backup is copied aside (the next saves replace it) and play
            // starts with free slots.
            SetAside(backup, result == ReadResult::OtherVersion ? "other-version" : "damaged", true);
            DataReportError(
                L"The profiles file is missing and its backup could not be read; it was kept as " +
                Utf8ToWString(mSetAside.string()) + L".");
            // Reset again because the failed read may have partly filled the slots.
            ResetSlots();
            selected = -1;
        }
    }
    else if (result == ReadResult::Read && anomalies > 0)
    {
        // Read, but with parts that had to be left out or mended: the original stays beside it.
        DataLog(L"profiles.xml had " + std::to_wstring(anomalies) +
                L" element(s) out of place; a copy is kept.");
        // Copied, not moved, so the file that was just read stays in place.
        SetAside(path, "damaged", true);
    }
    else if (result == ReadResult::Damaged || result == ReadResult::OtherVersion)
    {
        // What could be read of a damaged file is kept for the case that the backup fails too.
        std::vector<Profile> salvaged;
        int salvagedSelection = -1;
        // ReadProfilesFile returns Damaged before it calls Finish, so Finish runs here before the
        // partly read slots are copied. An other-version file salvages nothing.
        if (result == ReadResult::Damaged && mReader)
        {
            mReader->Finish();
            salvaged = mProfiles;
            salvagedSelection = mReader->SelectedIndex();
        }
        const bool asideOk =
            SetAside(path, result == ReadResult::Damaged ? "damaged" : "other-version", false);
        ResetSlots();
        selected = -1;
        if (!asideOk)
        {
            mSaveBlocked = true;
            DataReportError(L"The profiles file " + Utf8ToWString(path.string()) +
                            L" cannot be read and cannot be moved aside; the game will not save over it.");
        }
        else
        {
            // Reset so that only the backup's anomalies are counted.
            anomalies = 0;
            const ReadResult fromBackup = ReadProfilesFile(backup, selected, anomalies);
            // SetAside below may overwrite mSetAside with the backup's copy. The damaged file's
            // location is kept for the messages and restored at the end.
            const std::filesystem::path damagedCopy = mSetAside;
            if (fromBackup == ReadResult::Read)
            {
                if (anomalies > 0)
                    SetAside(backup, "damaged", true);
                DataReportError(L"The profiles file could not be read; it was kept as " +
                                Utf8ToWString(damagedCopy.string()) + L" and the previous save was loaded.");
            }
            else
            {
                // A missing backup has nothing to set aside.
                if (fromBackup != ReadResult::Missing)
                    SetAside(backup, "damaged", true);
                ResetSlots();
                selected = -1;
                // The salvaged slots are used only when the backup gave nothing, and they are
                // preferred to free slots.
                if (!salvaged.empty())
                {
                    mProfiles = std::move(salvaged);
                    selected = salvagedSelection;
                }
                DataReportError(L"The profiles file could not be read; it was kept as " +
                                Utf8ToWString(damagedCopy.string()) + L".");
            }
            mSetAside = damagedCopy;
        }
    }
    // -1 leaves no profile current and clears the player name.
    SelectProfile(selected);
}

ProfileManager::~ProfileManager()
{
    // Clears the global current profile if it points into these slots, which are destroyed with
    // the manager.
    ReleaseCurrentProfile();
    ProfileManager* self = this;
    gInstalled.compare_exchange_strong(self, nullptr);
}

void ProfileManager::ReleaseCurrentProfile()
{
    for (Profile& slot : mProfiles)
        if (GetCurrentProfile() == &slot)
            ClearCurrentProfile();
}

void ProfileManager::ResetSlots()
{
    ReleaseCurrentProfile();
    // One Profile{} is built and copied into every slot, so its constructor, including any
    // no-resorts report, runs once per reset.
    mProfiles.assign(kSlotCount, Profile{});
}

ProfileManager::ReadResult ProfileManager::ReadProfilesFile(const std::filesystem::path& path, int& selected,
                                                            int& anomalies)
{
    std::error_code code;
    // A missing file returns before the slots are touched.
    if (!std::filesystem::exists(path, code))
        return ReadResult::Missing;
    ResetSlots();
    mReader = std::make_unique<ProfilesReader>(mProfiles);
    // While LoadFile runs, HandleElement and HandleEndElement pass each element to mReader.
    const bool loaded = LoadFile(path.string());
    ProfilesReader& reader = *mReader;
    if (!loaded || !GetLoadError().empty())
        return ReadResult::Damaged;
    // The version is checked before the root, so a file of another version is reported as such and
    // not as damaged.
    if (reader.VersionMismatch())
        return ReadResult::OtherVersion;
    if (!reader.SawRoot())
        return ReadResult::Damaged; // an empty or foreign file
    // Finish runs only on the success path; the damaged path in the constructor calls it
    // separately.
    reader.Finish();
    selected = reader.SelectedIndex();
    anomalies = reader.Anomalies();
    return ReadResult::Read;
}

bool ProfileManager::SetAside(const std::filesystem::path& path, const std::string& reason, bool copy)
{
    const std::filesystem::path aside = platform::SetFileAside(path, reason, copy);
    // An empty path means the file could not be set aside; mSetAside then keeps its earlier value.
    if (aside.empty())
        return false;
    mSetAside = aside;
    DataLog(L"Profiles file kept as " + Utf8ToWString(aside.string()));
    return true;
}

int ProfileManager::HandleElement(const std::wstring& name)
{
    // When the reader rejects an element, mStop is set.
    if (mReader && !mReader->StartElement(name, mElement.mAttributes))
        mStop = true;
    return 0;
}

int ProfileManager::HandleEndElement(const std::wstring& name)
{
    if (mReader)
        mReader->EndElement(name);
    return 0;
}

void ProfileManager::SelectProfile(int index)
{
    // mSelected is stored even when out of range; GetSelectedProfile then returns null and the
    // else branch runs.
    mSelected = index;
    if (Profile* profile = GetSelectedProfile())
    {
        MakeCurrentProfile(*profile);
        mPlayerName = profile->name;
    }
    else
    {
        // No player is chosen: nothing may go on reading or counting in the last one's record.
        ClearCurrentProfile();
        mPlayerName.clear();
    }
}

Profile* ProfileManager::GetSelectedProfile()
{
    if (mSelected < 0 || static_cast<size_t>(mSelected) >= mProfiles.size())
        return nullptr;
    return &mProfiles[static_cast<size_t>(mSelected)];
}

bool ProfileManager::IsValidNameChar(const std::wstring& text, wchar_t ch)
{
    const auto code = static_cast<unsigned long>(ch);
    // Rejects any character once the text is kMaxNameLength long, any control character below
    // 0x20, and a space at the start.
    if (text.size() >= kMaxNameLength || code < 0x20 || (code == 0x20 && text.empty()))
        return false;
    // Characters above 0xFFFF and surrogate values are refused, as are '"', '\\', '=' and DEL.
    return ch != L'"' && ch != L'\\' && ch != L'=' && code != 0x7F && code <= 0xFFFF &&
           !(code >= 0xD800 && code <= 0xDFFF);
}

bool ProfileManager::IsValidProfileName(const std::wstring& name)
{
    // The accepted prefix is passed so the length and leading-space rules apply at each position.
    // Example: " a" fails at its first character.
    std::wstring accepted;
    for (const wchar_t c : name)
    {
        if (!IsValidNameChar(accepted, c))
            return false;
        accepted.push_back(c);
    }
    return true;
}

bool ProfileManager::NameWouldReplace(const std::wstring& name) const
{
    // A free slot means nothing is replaced. When every slot is taken, NameFreeProfile uses the
    // last one, which is replaced unless it already has this name.
    for (const Profile& profile : mProfiles)
        if (profile.name.empty())
            return false;
    return !mProfiles.empty() && mProfiles.back().name != name;
}

bool ProfileManager::RenameProfile(int index, const std::wstring& name)
{
    if (index < 0 || static_cast<size_t>(index) >= mProfiles.size() || !IsValidProfileName(name))
        return false;
    Profile& slot = mProfiles[static_cast<size_t>(index)];
    // The same name keeps the slot's progress; any other name resets it.
    if (slot.name == name)
        return true;
    // The current pointer is cleared before the slot is overwritten and set again afterwards, so
    // it never points into replaced resort records.
    const bool wasCurrent = GetCurrentProfile() == &slot;
    if (wasCurrent)
        ClearCurrentProfile();
    slot = Profile{};
    slot.name = name;
    if (wasCurrent)
        MakeCurrentProfile(slot);
    if (index == mSelected)
        mPlayerName = name;
    return true;
}

int ProfileManager::NameFreeProfile(const std::wstring& name)
{
    if (mProfiles.empty() || !IsValidProfileName(name))
        return -1;
    // The last slot is the default when no slot is free.
    int index = static_cast<int>(mProfiles.size()) - 1;
    for (size_t i = 0; i < mProfiles.size(); ++i)
        if (mProfiles[i].name.empty())
        {
            index = static_cast<int>(i);
            break;
        }
    Profile& slot = mProfiles[static_cast<size_t>(index)];
    if (!slot.name.empty() && slot.name != name)
    {
        // Every slot is taken: the player who gives way is written to a file of its own first.
        Profile leaving = slot;
        for (auto& [resortName, record] : leaving.resorts)
            UndoPendingPurchases(leaving, record);
        const std::filesystem::path aside = platform::FreeAsidePath(GetProfilesPath(), "replaced");
        const platform::AtomicWriteResult written =
            aside.empty()
                ? platform::AtomicWriteResult{"no free file name", {}}
                : platform::WriteFileAtomically(aside, EncodeUtf16LE(FormatProfilesText({leaving}, 0)),
                                                platform::KeepBackup::Yes);
        if (written.Written())
            DataLog(L"The replaced player was kept as " + Utf8ToWString(aside.string()));
        else
            DataLog(L"The replaced player could not be written aside: " + Utf8ToWString(written.error));
    }
    // The slot is reset before it becomes current, so nothing points into replaced progress.
    RenameProfile(index, name);
    // Selecting makes the renamed slot the current profile and sets the player name.
    SelectProfile(index);
    return index;
}

bool ProfileManager::Save()
{
    // With no slots, or while running as a screen saver, nothing is written and success is
    // reported.
    if (mProfiles.empty() || DataIsScreenSaver())
        return true;
    const std::filesystem::path path = GetProfilesPath();
    if (mSaveBlocked)
    {
        DataReportError(L"The profiles were not saved: " + Utf8ToWString(path.string()) +
                        L" could not be read and is kept as it is.");
        return false;
    }
    // Pending purchases are never stored: they are taken back first, in memory too.
    for (Profile& profile : mProfiles)
        for (auto& [resortName, record] : profile.resorts)
            UndoPendingPurchases(profile, record);

    // The folder is created before the write because the atomic write needs it.
    platform::CreatePrivateFolder(mFolder);
    const platform::AtomicWriteResult written = platform::WriteFileAtomically(
        path, EncodeUtf16LE(FormatProfilesText(mProfiles, mSelected)), platform::KeepBackup::Yes);
    if (!written.Written())
    {
        DataReportError(L"The profiles could not be saved: " + Utf8ToWString(written.error));
        return false;
    }
    // A failed backup is only logged, because the profiles themselves were written.
    if (!written.backupError.empty())
        DataLog(Utf8ToWString(written.backupError));
    return true;
}
