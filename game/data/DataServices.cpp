#include "game/data/DataServices.h"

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
    return gServices.IntConstant ? gServices.IntConstant(name) : 0;
}

int DataSoundId(const std::wstring& name)
{
    return gServices.SoundId ? gServices.SoundId(name) : 0;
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
    DataLog(message);
    if (gServices.ReportError)
        gServices.ReportError(message);
}

void DataLog(const std::wstring& line)
{
    if (gServices.WriteLog)
        gServices.WriteLog(line);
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
