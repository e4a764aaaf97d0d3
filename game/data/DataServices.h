#pragma once
// What the game data and profile code needs from the layers around it: tuning constants, the
// registry, the error report and the log. The application wires these up where it needs to; a
// hook left empty reads the shared table of integer constants, logs through the widget host,
// writes errors to standard error, and finds no registry value and no screen saver.
#include <functional>
#include <optional>
#include <string>

struct DataServices
{
    // Integer constant of constants.xml; 0 when missing. Never inserts.
    std::function<int(const std::wstring& name)> IntConstant;
    // Integer value under the application's registry key, when present.
    std::function<std::optional<int>(const std::wstring& name)> RegistryReadInteger;
    // An error for the player to see (an "Error" box); the program goes on.
    std::function<void(const std::wstring& message)> ReportError;
    // One line of the game log.
    std::function<void(const std::wstring& line)> WriteLog;
    // True when the program runs as a screen saver: profiles are then never written.
    std::function<bool()> IsScreenSaver;
};

// The process-wide services record.
DataServices& GetDataServices();
// Restores every hook to its default.
void ResetDataServices();

int DataIntConstant(const std::wstring& name);
std::optional<int> DataRegistryReadInteger(const std::wstring& name);
void DataReportError(const std::wstring& message);
void DataLog(const std::wstring& line);
bool DataIsScreenSaver();

// The last error reported through DataReportError (for the title screen and for tests); empty
// when none since the last ClearLastDataError.
std::wstring LastDataError();
void ClearLastDataError();
