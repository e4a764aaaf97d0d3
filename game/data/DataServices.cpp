/*
 * Keeps one process-wide DataServices record whose empty hooks fall back to defaults. The text of
 * the last reported error sits behind a mutex, so it can be set and read from different threads.
 */
#include "game/data/DataServices.h"

#include "framework/core/StringHelpers.h"

#include "ui/script/NamedTables.h"
#include "ui/widgets/WidgetHost.h"

#include <cstdio>
#include <mutex>

namespace
{
DataServices gServices;
std::wstring gLastError;
std::mutex gLastErrorLock;
} // namespace

DataServices& GetDataServices()
{
    return gServices;
}

void ResetDataServices()
{
    gServices = DataServices{};
    ClearLastDataError();
}

int DataIntConstant(const std::wstring& name)
{
    return gServices.IntConstant ? gServices.IntConstant(name) : GetIntegerConstant(name);
}

std::optional<int> DataRegistryReadInteger(const std::wstring& name)
{
    if (!gServices.RegistryReadInteger)
        return std::nullopt;
    return gServices.RegistryReadInteger(name);
}

void DataReportError(const std::wstring& message)
{
    {
        std::lock_guard<std::mutex> guard(gLastErrorLock);
        gLastError = message;
    }
    // The error is stored and logged before it is shown, so it reaches the log whether the report
    // hook or stderr is used.
    DataLog(message);
    if (gServices.ReportError)
        gServices.ReportError(message);
    else
        std::fprintf(stderr, "%s\n", WStringToString(message).c_str());
}

void DataLog(const std::wstring& line)
{
    if (gServices.WriteLog)
        gServices.WriteLog(line);
    else if (WidgetHost* host = GetWidgetHost())
        host->WriteLogLine(line);
}

bool DataIsScreenSaver()
{
    return gServices.IsScreenSaver ? gServices.IsScreenSaver() : false;
}

std::wstring LastDataError()
{
    std::lock_guard<std::mutex> guard(gLastErrorLock);
    return gLastError;
}

void ClearLastDataError()
{
    std::lock_guard<std::mutex> guard(gLastErrorLock);
    gLastError.clear();
}
