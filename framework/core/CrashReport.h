#pragma once
// The text of a crash report and the pieces it is made of: the exception-name table, the header
// lines, the register block, symbols from a linker map file, and the multipart upload request.
// Everything here is plain text work; the signal side lives in the crash handler.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The name of an exception code ("Access Violation" for 0xC0000005), or null when unknown.
const char* GetExceptionName(uint32_t code);

// The exception codes the POSIX signals stand for.
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kStackOverflow = 0xC00000FD;

// Text built into a fixed buffer with no allocation and no library formatting, so that it can be
// used inside a signal handler. Text beyond the capacity is cut; the buffer always ends with 0.
class CrashText
{
  public:
    CrashText(char* buffer, size_t capacity);
    CrashText& Append(const char* text);
    CrashText& Append(const char* text, size_t length);
    // Upper-case hexadecimal with at least minDigits digits ("%08X" is AppendHex(v, 8)).
    CrashText& AppendHex(uint64_t value, int minDigits = 1, bool upper = true);
    CrashText& AppendDec(int64_t value);
    const char* Text() const { return mBuffer; }
    size_t Length() const { return mLength; }

  private:
    char* mBuffer;
    size_t mCapacity;
    size_t mLength = 0;
};

// What a crash gives the report: the exception, where it happened and the stack text. The texts
// are plain C strings so that the record can live in preallocated memory.
struct CrashContext
{
    uint32_t code = kAccessViolation;
    uint64_t address = 0;
    uint64_t threadId = 0;
    const char* modulePath = ""; // the file of the module holding the address, empty when unknown
    uint32_t section = 0;
    uint64_t offset = 0;
    const char* stackText = "";
    // Register lines ("RAX:... RBX:...\r\n" ...), empty when the context has none.
    const char* registerText = "";
};

// "Exception at %04X:%08X" for the context's logical address.
void WriteCrashErrorTitle(CrashText& out, const CrashContext& context);
std::string GetCrashErrorTitle(const CrashContext& context);

// The whole report: exception line, module, logical address, stack, registers, then the system
// text and, when not empty, the application's crash-information text. Lines end with "\r\n".
// Safe inside a signal handler.
void WriteCrashReport(CrashText& out, const CrashContext& context, const char* systemText,
                      const char* appText);
std::string BuildCrashReport(const CrashContext& context, const std::string& systemText,
                             const std::string& appText);

// The title a report was written with, read back from its "Logical Address: " line.
std::string GetCrashErrorTitleFromReport(const std::string& report);

// Replaces every section:offset text ("0001:00001234") of the report by the symbol and source line
// that the linker map text names for it; a report with no match is left unchanged.
void SymbolizeFromMapText(std::string& report, const std::string& mapText);

// The upload: a multipart/form-data POST to "/velour_error.php".
struct CrashUploadInfo
{
    std::string host; // the upload host setting
    std::string productName;
    std::string productVersion;
    std::string userText;
    std::string errorTitle;
    std::string errorText;
    std::vector<std::pair<std::string, std::string>> extraFields; // in order
    bool hasExtraFile = false;
    std::string extraFileBytes;
};

std::string BuildCrashUploadRequest(const CrashUploadInfo& info);
