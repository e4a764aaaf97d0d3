/*
 * Checks that an instance lock on a file is refused to a second holder while the first holds it,
 * then granted to that second holder once the first releases it.
 */
#include "platform/system/InstanceLock.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using platform::InstanceLock;

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    const auto file = sunny::test::MakeTempDir("lock") / "data" / "instance.lock";
    InstanceLock first, second;
    EXPECT_EQ(first.Acquire(file), InstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire(file), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Acquire(file), InstanceLock::Result::Acquired);
}
