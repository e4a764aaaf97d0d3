#include "platform/system/OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>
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
