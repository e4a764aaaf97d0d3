#pragma once
// Report mode: after a crash the game is started again with SUNNY_CRASH_REPORT naming the report
// that the crash handler wrote. This process, not the crashed one, does the work that needs memory
// and windows: it adds symbols to the report (from a linker map file in the working directory, and
// by demangling the names the stack walk found), saves it, and shows the fatal-error window.
#include <string>

// The report with its symbols resolved: names from the map text, demangled C++ names.
std::string SymbolizeCrashReport(const std::string& report, const std::string& mapText);

// Runs report mode for the report file; the exit code of the process.
int RunCrashReport(const std::string& reportPath);
