#pragma once
// The optional log of the game's course: when the application's logging switch is on, each call
// appends one line to "<application name>.log" in the user's desktop folder, as UTF-16
// little-endian text without a byte-order mark, with "\r\n" line ends. Every line opens, appends
// and closes the file, so nothing is lost when the program stops abruptly; lines written from two
// threads at once stay whole.
#include <filesystem>
#include <string>

// Starts logging when the switch is on (the path is taken from the desktop folder now).
void OpenLog(bool loggingSwitch, const std::string& appName);
void CloseLog();
bool IsLogging();
// The file that OpenLog chose (empty before).
std::filesystem::path GetLogPath();

// Appends the text as one line, "[MM/DD/YY HH:MM:SS] text" with the local date and time when
// withTime is set. Does nothing while logging is off; a log that cannot be written is skipped.
void WriteLogLine(const std::wstring& text, bool withTime = true);
