#include "framework/core/CrashHandler.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
[[noreturn]] void CrashWithNullWrite(const std::string& reportProgram = std::string())
{
    // A fork handler that never completes stands for the allocator's lock that a crash inside the
    // allocator still holds: the report program must start without running fork handlers.
    pthread_atfork([] { _exit(42); }, nullptr, nullptr);
    InstallCrashFilter();
    SetCrashInfoText("Product: Test\r\n");
    SetCrashReportProgram(reportProgram);
    setenv("SUNNY_INPUT", "game-input.txt", 1);
    // A page that may not be touched: a real access violation, not one the sanitizers catch first.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    _exit(0);
}
} // namespace

TEST(CrashHandlerTest, SignalCodesMapToExceptionNames)
{
    EXPECT_STREQ(GetExceptionName(GetExceptionCodeForSignal(SIGSEGV, SEGV_MAPERR)), "Access Violation");
    EXPECT_STREQ(GetExceptionName(GetExceptionCodeForSignal(SIGFPE, FPE_INTDIV)), "Integer Divide by Zero");
    EXPECT_STREQ(GetExceptionName(GetExceptionCodeForSignal(SIGILL, ILL_ILLOPC)), "Illegal Instruction");
    EXPECT_EQ(GetExceptionName(GetExceptionCodeForSignal(SIGABRT, 0)), nullptr);
}

TEST(CrashHandlerDeathTest, RealSegfaultLeavesCrashReport)
{
    const std::filesystem::path dir = sunny::test::MakeTempDir("crash");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_EXIT(CrashWithNullWrite(), testing::KilledBySignal(SIGSEGV), "");
    std::filesystem::current_path(previous);

    std::ifstream file(dir / "crash.txt", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nModule: "), std::string::npos);
    EXPECT_NE(report.find("\r\nLogical Address: 0001:"), std::string::npos);
    EXPECT_NE(report.find("OS Ver: "), std::string::npos);
    EXPECT_NE(report.find("\r\nProduct: Test\r\n"), std::string::npos);
}

// The report windows belong to a separate process: the handler starts the report program with
// SUNNY_CRASH_REPORT naming the report it wrote, and without the game's input script.
TEST(CrashHandlerDeathTest, CrashStartsTheReportProgramWithTheReport)
{
    const std::filesystem::path dir = sunny::test::MakeTempDir("crash-program");
    const std::filesystem::path program = dir / "report-program.sh";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\n"
                  "printf '[%s]' \"$SUNNY_INPUT\" > input.seen\n"
                  "cat \"$SUNNY_CRASH_REPORT\" > \"$SUNNY_CRASH_REPORT.part\"\n"
                  "mv \"$SUNNY_CRASH_REPORT.part\" \"$SUNNY_CRASH_REPORT.seen\"\n";
    }
    chmod(program.c_str(), 0755);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_EXIT(CrashWithNullWrite(program.string()), testing::KilledBySignal(SIGSEGV), "");
    std::filesystem::current_path(previous);

    // The program runs on its own after the crashed process ended: wait for what it wrote.
    const std::filesystem::path seen = dir / "crash.txt.seen";
    for (int i = 0; i < 1000 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(seen, std::ios::binary);
    ASSERT_TRUE(file.good()) << "the report program did not run";
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().rfind("Exception: Access Violation", 0), 0u) << text.str();
    std::ifstream input(dir / "input.seen");
    std::string inputSeen;
    std::getline(input, inputSeen);
    EXPECT_EQ(inputSeen, "[]");
}
