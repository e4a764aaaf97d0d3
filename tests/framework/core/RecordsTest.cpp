/*
 * Tests three small records: Ratio reduction with its sign and zero rules, Buffer storing and
 * clearing a copy of bytes, and LeakTracker writing its report text and failing on a path that
 * cannot be written.
 */
#include "framework/core/Buffer.h"
#include "framework/core/LeakTracker.h"
#include "framework/core/Ratio.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

TEST(RatioTest, ReducedTable)
{
    struct Case
    {
        int n, d, numerator, denominator;
    };
    // Ratios are reduced by their common divisor, and the sign moves to the numerator. Any n:0
    // gives 1:0 and 0:d gives 0:1. INT_MIN:-1 stays as it is, since negating either value would
    // overflow, while INT_MIN:INT_MIN gives 1:1.
    const Case cases[] = {
        {640, 480, 4, 3},
        {1920, 1080, 16, 9},
        {5, 0, 1, 0},
        {-5, 0, 1, 0},
        {0, 7, 0, 1},
        {0, 0, 0, 1},
        {-4, 6, -2, 3},
        {4, -6, -2, 3},
        {7, 7, 1, 1},
        {INT_MIN, -1, INT_MIN, -1},
        {INT_MIN, INT_MIN, 1, 1},
    };
    for (const Case& c : cases)
    {
        const Ratio r = MakeRatio(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.numerator) << c.n << ":" << c.d;
        EXPECT_EQ(r.mDenominator, c.denominator) << c.n << ":" << c.d;
    }
    // A default Ratio is 1:1.
    EXPECT_EQ(Ratio(), Ratio(1, 1));
}

TEST(BufferTest, SetDataAndClear)
{
    Buffer buffer;
    EXPECT_EQ(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(buffer.GetDataLen(), 0);
    const char bytes[5] = {1, 2, 3, 4, 5};
    buffer.SetData(bytes, 5);
    EXPECT_EQ(buffer.GetDataLen(), 5);
    ASSERT_NE(buffer.GetDataPtr(), nullptr);
    EXPECT_EQ(buffer.GetDataPtr()[4], 5);
    // A negative length leaves no data.
    buffer.SetData(bytes, -1);
    EXPECT_EQ(buffer.GetDataPtr(), nullptr);
    buffer.SetData(bytes, 2);
    // Clear drops the two stored bytes and returns the length to 0.
    buffer.Clear();
    EXPECT_EQ(buffer.GetDataLen(), 0);
}

TEST(LeakTrackerTest, ReportListsRecordsAndTotal)
{
    LeakTracker tracker;
    // Each record is a file, a line and a size. The report keeps insertion order, writes "byte"
    // for 1, and totals 1 + 64 = 65.
    tracker.AddRecord("widget.cpp", 12, 1);
    tracker.AddRecord("image.cpp", 40, 64);
    const std::string path = (sunny::test::MakeTempDir("leaks") / "mem_leaks.txt").string();
    ASSERT_TRUE(tracker.WriteReport(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    EXPECT_EQ(report.rfind("Memory Leak Report for ", 0), 0u);
    EXPECT_NE(report.find("\n\nwidget.cpp(12) : Leak 1 byte\nimage.cpp(40) : Leak 64 bytes\n"
                          "-----------------------------------------------------------\n"
                          "Total Unfreed: 65 bytes\n\n"),
              std::string::npos)
        << report;
    // A path in a folder that does not exist makes WriteReport return false.
    EXPECT_FALSE(tracker.WriteReport("/nonexistent-folder/mem_leaks.txt"));
}
