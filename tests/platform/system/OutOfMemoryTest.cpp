#include "platform/system/OutOfMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <sys/resource.h>
#include <thread>
#include <vector>

// Threads that all fail to get memory at once end the process with the out-of-memory exit code,
// and the message is written once.
TEST(OutOfMemoryDeathTest, TheMessageIsWrittenOnceAndTheProcessEndsWithItsCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::InstallOutOfMemoryHandler("Out of memory: nothing is left.");
            std::vector<std::thread> threads;
            for (int i = 0; i < 4; ++i)
                threads.emplace_back([] { std::get_new_handler()(); });
            for (std::thread& thread : threads)
                thread.join();
        },
        testing::ExitedWithCode(platform::kOutOfMemoryExitCode), "^Out of memory: nothing is left\\.\n$");
}

// A process whose address-space limit is below the minimum ends at once with the same message and
// code; a limit at the minimum lets it go on.
TEST(OutOfMemoryDeathTest, AnAddressSpaceLimitBelowTheMinimumEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t kMinimum = std::size_t(192) << 20;
    const auto limitedTo = [](rlim_t bytes)
    {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
        limit.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    };
    EXPECT_EXIT(
        {
            platform::InstallOutOfMemoryHandler("Out of memory: too little room.");
            limitedTo(kMinimum - 1);
            platform::RequireAddressSpace(kMinimum);
            std::_Exit(0);
        },
        testing::ExitedWithCode(platform::kOutOfMemoryExitCode), "^Out of memory: too little room\\.\n$");
    EXPECT_EXIT(
        {
            platform::InstallOutOfMemoryHandler("Out of memory: too little room.");
            limitedTo(kMinimum);
            platform::RequireAddressSpace(kMinimum);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}
