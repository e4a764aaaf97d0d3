#pragma once
// Where the program keeps its files, following the XDG base-directory conventions:
//   data:    $XDG_DATA_HOME/Tarvel/Vessa's Sunny Harbor/   (default ~/.local/share)
//   config:  $XDG_CONFIG_HOME/Tarvel/Vessa's Sunny Harbor/ (default ~/.config)
//   desktop: $XDG_DESKTOP_DIR, else XDG_DESKTOP_DIR of the user-dirs file, else ~/Desktop when
//            it exists, else the home folder.
// A relative value of an XDG variable is ignored, as the conventions require. The folders are
// computed on each call, so the environment (for example a test's temporary folders) decides.
#include <filesystem>

namespace platform
{
// The studio and title that name the program's own folders.
inline constexpr const char* kStudioName = "Tarvel";
inline constexpr const char* kTitleName = "Vessa's Sunny Harbor";

std::filesystem::path GetHomeFolder();
std::filesystem::path GetDataFolder();
std::filesystem::path GetConfigFolder();
std::filesystem::path GetDesktopFolder();

// Creates the folder and any missing parents. Folders that this call creates are private to the
// user (mode 0700); an existing folder is left as it is. True when the folder exists afterwards.
bool CreatePrivateFolder(const std::filesystem::path& folder);

// The running program's own file; empty when the system does not say.
std::filesystem::path GetProgramPath();
} // namespace platform
