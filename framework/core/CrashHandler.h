#pragma once
// The crash handler: on a fatal signal it writes the crash report to "crash.txt" in the working
// directory (or, when that cannot be written, in the data folder) from preallocated buffers, then starts the
// report program (the game itself, with SUNNY_CRASH_REPORT naming the report) which shows the report windows
// and offers the upload. Nothing that allocates or opens a window runs on the faulting thread.
#include "framework/core/CrashReport.h"

#include <string>

void InstallCrashFilter();
void RemoveCrashFilter();

// The program started after a crash to show the report; empty (the default) starts nothing. Also
// takes the data folder of this moment as the place for the report when the working directory
// cannot be written.
void SetCrashReportProgram(const std::string& path);
// The application's crash-information text, added to every report until it is replaced; empty
// when there is no application object. Copied into preallocated memory here, because the signal
// handler may neither allocate nor call into the application.
void SetCrashInfoText(const std::string& text);

// The exception code a signal stands for (SIGSEGV: "Access Violation", SIGFPE by its code...).
uint32_t GetExceptionCodeForSignal(int signalNumber, int signalCode);

// "-crash": goes down the crash path as if an access violation had been raised here.
[[noreturn]] void RaiseTestCrash();

// The environment variable that tells a started game to show the report of that file.
constexpr const char* kCrashReportVariable = "SUNNY_CRASH_REPORT";
