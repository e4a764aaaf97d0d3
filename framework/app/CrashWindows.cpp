#include "framework/app/CrashWindows.h"

#include "framework/core/CrashReport.h"
#include "framework/core/HTTPTransfer.h"
#include "platform/Window.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
bool ReadWholeFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

// The first "*.map" file of the working directory, as the report has always been symbolised.
std::string ReadMapFile()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error))
    {
        if (entry.path().extension() == ".map" && entry.is_regular_file(error))
        {
            std::string text;
            if (ReadWholeFile(entry.path(), text))
                return text;
        }
    }
    return std::string();
}

// Replaces each mangled C++ name ("_Z..." up to the '+' of its offset) by its readable form.
std::string DemangleNames(const std::string& report)
{
    std::string result;
    size_t p = 0;
    while (p < report.size())
    {
        const bool atWordStart = p == 0 || report[p - 1] == ' ' || report[p - 1] == '\n';
        if (atWordStart && report.compare(p, 2, "_Z") == 0)
        {
            const size_t end = report.find_first_of("+ \r\n", p);
            const std::string name = report.substr(p, end == std::string::npos ? std::string::npos : end - p);
            int status = 0;
            char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
            if (status == 0 && readable != nullptr)
            {
                result += readable;
                std::free(readable);
                p += name.size();
                continue;
            }
            std::free(readable);
        }
        result += report[p++];
    }
    return result;
}

bool SaveReport(const std::string& path, const std::string& report)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(report.data(), std::streamsize(report.size())) || !file.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}
} // namespace

std::string SymbolizeCrashReport(const std::string& report, const std::string& mapText)
{
    std::string result = report;
    if (!mapText.empty())
        SymbolizeFromMapText(result, mapText);
    return DemangleNames(result);
}

int RunCrashReport(const std::string& reportPath)
{
    std::string report;
    if (!ReadWholeFile(reportPath, report))
    {
        std::fprintf(stderr, "Cannot read the crash report '%s'\n", reportPath.c_str());
        return 1;
    }
    const std::string symbolized = SymbolizeCrashReport(report, ReadMapFile());
    if (symbolized != report)
        SaveReport(reportPath, symbolized);

    // The fatal-error window: the headline and the report, closed with its one button. Without
    // a display the text goes to the error stream and the report stays in its file.
    const bool video = std::getenv("SUNNY_HEADLESS") == nullptr && platform::StartVideo(false);
    platform::ShowMessageBox("Fatal Error!", "An unexpected error has occured!\n\n" + symbolized,
                             platform::MessageIcon::Error);
    if (video)
        platform::StopVideo();
    return 0;
}
