#include "framework/core/CrashHandler.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
void ProvideAppText(CrashText& out) { out.Append("Product: Test\r\n"); }

[[noreturn]] void CrashWithNullWrite()
{
    InstallCrashFilter();
    SetCrashInfoProvider(ProvideAppText);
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
