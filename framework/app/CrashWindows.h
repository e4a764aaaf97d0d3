#pragma once
// Report mode: after a crash the game is started again with SUNNY_CRASH_REPORT naming the report
// that the crash handler wrote. This process, not the crashed one, does the work that needs memory
// and windows: it adds symbols to the report (from a linker map file in the working directory, and
// by demangling the names the stack walk found), saves it, and shows the report windows
// (CrashReportWindows.h), from which the user may describe the crash and upload the report to the
// host of the "UploadHost" string in the game's settings key (none when absent or empty).
#include <string>

// The report with its symbols resolved: names from the map text, demangled C++ names.
std::string SymbolizeCrashReport(const std::string& report, const std::string& mapText);

// The upload host of the settings: the "UploadHost" string value of the key; empty when none.
std::string ReadUploadHost(const std::string& settingsKey);

// Runs report mode for the report file, with the game's settings key; the exit code of the
// process. Without a display the report goes to the error stream, and the windows run headless
// only when an input script (SUNNY_INPUT) drives them.
int RunCrashReport(const std::string& reportPath, const std::string& settingsKey);
