#include "platform/system/CrashSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

// A thread other than the first gets its own alternate signal stack, so that a stack overflow there
// still reaches the crash handler; a second call keeps it, and it is freed when the thread ends (the
// leak check at exit would see it otherwise).
TEST(CrashSignalsTest, EachThreadGetsItsOwnAlternateStackOnce)
{
    for (int run = 0; run < 2; ++run)
        std::thread(
            []
            {
                platform::EnableCrashStackForThread();
                stack_t first{};
                ASSERT_EQ(sigaltstack(nullptr, &first), 0);
                EXPECT_FALSE(first.ss_flags & SS_DISABLE);
                EXPECT_EQ(first.ss_size, 64u * 1024u);
                platform::EnableCrashStackForThread();
                stack_t second{};
                ASSERT_EQ(sigaltstack(nullptr, &second), 0);
                EXPECT_EQ(second.ss_sp, first.ss_sp);
            })
            .join();
}

TEST(CrashSignalsTest, TheSystemIsDescribedByKernelReleaseAndMachine)
{
    const std::string description = platform::DescribeSystem();
    EXPECT_EQ(description.rfind("Linux ", 0), 0u) << description;
    EXPECT_EQ(std::count(description.begin(), description.end(), ' '), 2) << description;
}
