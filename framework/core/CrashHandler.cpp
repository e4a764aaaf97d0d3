#include "framework/core/CrashHandler.h"

#include "platform/files/Folders.h"
#include "platform/system/CrashSignals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr size_t kReportSize = 96 * 1024;
constexpr size_t kPathSize = 4096;

// Everything the handler writes into is made before any crash.
char gReport[kReportSize];
char gStack[48 * 1024];
char gRegisters[2048];
char gSystemText[512];
// The application's text, published by SetCrashInfoText: written into the buffer not in use, then
// made current, so a crash on another thread never sees half a text.
char gAppTexts[2][4096];
std::atomic<int> gAppTextIndex{-1}; // -1: none
// "crash.txt" in the working directory of the moment of the crash; the report program inherits it.
// Where that cannot be written, the report goes to "crash.txt" in the data folder.
const char gReportPath[] = "crash.txt";
char gFallbackPath[kPathSize];
char gProgram[kPathSize];
char gEnvironmentEntry[kPathSize + 32];
char gFallbackEnvironmentEntry[kPathSize + 32];
// The report program's environment: the report, and no input script (a crashed game's script
// drives the game, not the report windows).
const char* const gProgramEnvironment[] = {gEnvironmentEntry, "SUNNY_INPUT=", nullptr};
const char* const gFallbackProgramEnvironment[] = {gFallbackEnvironmentEntry, "SUNNY_INPUT=", nullptr};

const char* FileName(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

void WriteStack(CrashText& out, const platform::CrashEvent& event)
{
    for (int i = 0; i < event.frameCount; ++i)
    {
        const platform::CrashFrame& frame = event.frames[i];
        out.AppendHex(frame.sp, 8).Append(" ").AppendHex(frame.pc, 8).Append(" ");
        if (frame.symbolName != nullptr)
            out.Append(frame.symbolName).Append("+").AppendHex(frame.pc - frame.symbolAddress);
        else
            out.AppendHex(1, 4)
                .Append(":")
                .AppendHex(frame.pc - frame.moduleBase, 8)
                .Append(" ")
                .Append(FileName(frame.modulePath));
        out.Append("\r\n");
    }
}

void WriteRegisters(CrashText& out, const platform::CrashEvent& event)
{
    // Six registers a line, as the report has always shown them.
    for (int i = 0; i < event.registerCount; ++i)
    {
        out.Append(event.registers[i].name).Append(":").AppendHex(event.registers[i].value, 16);
        out.Append((i % 6 == 5 || i + 1 == event.registerCount) ? "\r\n" : " ");
    }
}

void OnCrash(const platform::CrashEvent& event)
{
    CrashContext context;
    context.code = GetExceptionCodeForSignal(event.signalNumber, event.signalCode);
    context.threadId = event.threadId;
    if (event.frameCount > 0)
    {
        const platform::CrashFrame& top = event.frames[0];
        context.address = top.pc;
        context.modulePath = top.modulePath ? top.modulePath : "";
        context.section = 1;
        context.offset = top.pc - top.moduleBase;
    }
    CrashText stack(gStack, sizeof gStack);
    WriteStack(stack, event);
    context.stackText = stack.Text();
    CrashText registers(gRegisters, sizeof gRegisters);
    WriteRegisters(registers, event);
    context.registerText = registers.Text();

    const int appText = gAppTextIndex.load();
    CrashText report(gReport, sizeof gReport);
    WriteCrashReport(report, context, gSystemText, appText >= 0 ? gAppTexts[appText] : "");
    report.Append("\r\n");
    const char* const* environment = gProgramEnvironment;
    if (!platform::WriteFileFromSignal(gReportPath, report.Text(), report.Length()))
    {
        // A working folder that cannot be written: the data folder keeps the report, and the report
        // program is told where it went.
        if (gFallbackPath[0] == 0 ||
            !platform::WriteFileFromSignal(gFallbackPath, report.Text(), report.Length()))
            return;
        environment = gFallbackProgramEnvironment;
    }

    if (gProgram[0] != 0)
        platform::SpawnDetached(gProgram, environment);
}

void CopyText(char* out, size_t size, const char* text)
{
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
}
} // namespace

uint32_t GetExceptionCodeForSignal(int signalNumber, int signalCode)
{
    switch (signalNumber)
    {
    case SIGSEGV:
        return kAccessViolation;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (signalCode)
        {
        case FPE_INTDIV:
            return 0xC0000094;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        case FPE_FLTINV:
            return 0xC0000090;
        case FPE_FLTSUB:
            return 0xC000008C;
        default:
            return 0xC0000090;
        }
    case SIGABRT:
        // An abort has no exception of its own: the report calls it unknown, with the signal number.
        return 0xE0000000u | static_cast<uint32_t>(signalNumber);
    default:
        return 0xE0000000u | static_cast<uint32_t>(signalNumber);
    }
}

void InstallCrashFilter()
{
    CrashText system(gSystemText, sizeof gSystemText);
    const std::string description = platform::DescribeSystem();
    if (!description.empty())
        system.Append("OS Ver: ").Append(description.c_str()).Append("\r\n");
    platform::InstallCrashSignals(OnCrash);
}

void RemoveCrashFilter()
{
    platform::RemoveCrashSignals();
}

void SetCrashReportProgram(const std::string& path)
{
    CopyText(gProgram, sizeof gProgram, path.c_str());
    CrashText entry(gEnvironmentEntry, sizeof gEnvironmentEntry);
    entry.Append(kCrashReportVariable).Append("=").Append(gReportPath);
    // A fallback path too long for the buffers is left out rather than cut.
    const std::string fallback = (platform::GetDataFolder() / gReportPath).string();
    gFallbackPath[0] = 0;
    gFallbackEnvironmentEntry[0] = 0;
    if (fallback.size() < sizeof gFallbackPath)
    {
        CopyText(gFallbackPath, sizeof gFallbackPath, fallback.c_str());
        CrashText fallbackEntry(gFallbackEnvironmentEntry, sizeof gFallbackEnvironmentEntry);
        fallbackEntry.Append(kCrashReportVariable).Append("=").Append(gFallbackPath);
    }
}

void SetCrashInfoText(const std::string& text)
{
    if (text.empty())
    {
        gAppTextIndex = -1;
        return;
    }
    const int next = gAppTextIndex.load() == 0 ? 1 : 0;
    CopyText(gAppTexts[next], sizeof gAppTexts[next], text.c_str());
    gAppTextIndex = next;
}

void RaiseTestCrash()
{
    raise(SIGSEGV);
    std::_Exit(128 + SIGSEGV);
}
