// Large files are compared in stretches side by side: whatever stretch finds what, the box is
// the one a single reader going from the first byte would have shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/system_calls.h"
#include "comparer/comparer_fixture.h"
#include "fileio/stretches.h"
#include "support/media.h"
#include "support/read_fault.h"

using namespace testsupport;
using namespace comparertest;

namespace {

constexpr size_t kMiB = 1024 * 1024;
// Large enough for the most stretches, with a size no stretch divides evenly.
constexpr size_t kLarge = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;

std::string OffsetText(size_t offset)
{
    char text[32];
    wsprintfA(text, "Offset %08Xh", static_cast<unsigned>(offset));
    return text;
}

class CompareStretches : public ComparerTest {
protected:
    void SetUp() override
    {
        ComparerTest::SetUp();
        bytes_ = PatternBytes(kLarge, 21);
    }
    // File two: file one with the bytes at the given offsets changed, cut to `size`.
    std::string Changed(const std::vector<size_t>& offsets, size_t size = kLarge)
    {
        std::vector<uint8_t> two(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(size));
        for (size_t offset : offsets) {
            two[offset] ^= 0x5A;
        }
        return Write("two.bin", two);
    }
    std::vector<uint8_t> bytes_;
    // A medium that serves stretches side by side, whatever the test's own drive says.
    FakeMedia media_{kSolidStateDisk};
};

TEST_F(CompareStretches, TheEarliestDifferenceIsReportedWhereverItLies)
{
    const std::string one = Write("one.bin", bytes_);
    int64_t begin = 0;
    int64_t end = 0;
    StretchBounds(static_cast<int64_t>(kLarge), kMostStretches, 1, &begin, &end);
    const auto second = static_cast<size_t>(begin);
    struct Case {
        const char* name;
        std::vector<size_t> changes;
        size_t expected;
    };
    const Case cases[] = {
        {"first byte", {0}, 0},
        {"last byte", {kLarge - 1}, kLarge - 1},
        {"first byte of the second stretch", {second}, second},
        {"last byte of the first stretch", {second - 1}, second - 1},
        {"in the last stretch and in the second", {kLarge - 100, second + 7}, second + 7},
        {"in every stretch", {kLarge - 5, 3 * kMiB + 1, second + 9, 2 * kLarge / 3}, 3 * kMiB + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Compare(comparer_, one, Changed(c.changes));
        EXPECT_EQ(outcome.text, OffsetText(c.expected));
        EXPECT_EQ(outcome.caption, "Files aren't Equal");
    }
}

// When no thread can be had for the later stretches, each is compared on the worker after the
// first: the same outcomes, the earliest difference still the one reported.
TEST_F(CompareStretches, WithoutStretchThreadsTheWorkerComparesEveryStretch)
{
    const std::string one = Write("one.bin", bytes_);
    const NoThreads noStretchThread(ThreadRole::Stretch);
    const ThreadStarts tries(ThreadRole::Stretch);
    EXPECT_EQ(Compare(comparer_, one, Changed({kLarge - 100, 2 * kMiB + 3})).text, OffsetText(2 * kMiB + 3));
    EXPECT_GT(tries.count(), 0) << "stretch threads were asked for, and none was had";
    EXPECT_EQ(Compare(comparer_, one, Changed({kLarge - 100})).text, OffsetText(kLarge - 100));
    EXPECT_EQ(Compare(comparer_, one, Write("copy.bin", bytes_)).text, "Files are equal");
    EXPECT_EQ(Compare(comparer_, Changed({}, kLarge - 70000), one).text, "End OF File One");
}

TEST_F(CompareStretches, LengthsAndEqualFilesAsASingleReaderSeesThem)
{
    const std::string one = Write("one.bin", bytes_);
    EXPECT_EQ(Compare(comparer_, one, Write("copy.bin", bytes_)).text, "Files are equal");
    const std::string shorter = Changed({}, kLarge - 70000);
    EXPECT_EQ(Compare(comparer_, one, shorter).text, "End OF File Two");
    EXPECT_EQ(Compare(comparer_, shorter, one).text, "End OF File One");
    // A difference within the common length comes before the end of either file.
    EXPECT_EQ(Compare(comparer_, one, Changed({kLarge / 2}, kLarge - 70000)).text, OffsetText(kLarge / 2));
}

TEST_F(CompareStretches, AReadErrorCountsOnlyWhereASingleReaderWouldMeetIt)
{
    const std::string one = Write("one.bin", bytes_);
    const size_t early = 5 * kMiB + 3;
    const size_t late = kLarge - 2 * kMiB;
    {
        // A difference before the unreadable region: the reader never got that far.
        const std::string two = Changed({early});
        ReadFault fault(two, static_cast<int64_t>(late), ReadFaultKind::Fail);
        EXPECT_EQ(Compare(comparer_, one, two).text, OffsetText(early));
    }
    {
        // The unreadable region first: that is the outcome, whatever lies beyond it.
        const std::string two = Changed({late});
        ReadFault fault(two, static_cast<int64_t>(early), ReadFaultKind::Fail);
        const Outcome outcome = Compare(comparer_, one, two);
        EXPECT_EQ(outcome.text, "Reading From File");
        EXPECT_TRUE(fault.hit());
    }
    {
        // Equal over the common length, the longer file unreadable just past it: a single
        // reader reads on there to see which file ends, and meets the fault.
        const size_t common = kLarge - 70000;
        const std::string shorter = Changed({}, common);
        ReadFault fault(one, static_cast<int64_t>(common + 10), ReadFaultKind::Fail);
        const Outcome outcome = Compare(comparer_, shorter, one);
        EXPECT_EQ(outcome.text, "Reading From File");
        EXPECT_TRUE(fault.hit());
    }
}

// The platform gives the bytes before an unreadable region as a read that is merely short. The
// sizes are known, so that is a read error, never the end of a file, in a file compared in one
// stretch as in one compared in several, and whichever file it is.
TEST_F(CompareStretches, ShortReadBeforeTheKnownEndIsAReadError)
{
    const std::string one = Write("one.bin", bytes_);
    const std::string small = Write("small.bin", PatternBytes(200000, 5));
    const std::string smallCopy = Write("small-copy.bin", PatternBytes(200000, 5));
    int64_t begin = 0;
    int64_t end = 0;
    StretchBounds(static_cast<int64_t>(kLarge), kMostStretches, 2, &begin, &end);
    struct Case {
        const char* name;
        bool large;
        bool faultInFileOne;
        int64_t offset;
    };
    const Case cases[] = {
        {"one stretch, file one", false, true, 70000},
        {"one stretch, file two", false, false, 70000},
        {"one stretch, the last block", false, true, 199999},
        {"inside the third of several stretches, file one", true, true, begin + 3 * 65536 + 17},
        {"inside the third of several stretches, file two", true, false, begin + 3 * 65536 + 17},
        {"the last stretch, before its end", true, false, static_cast<int64_t>(kLarge) - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = c.large ? one : small;
        const std::string second = c.large ? Changed({}) : smallCopy;
        ReadFault fault(c.faultInFileOne ? first : second, c.offset, ReadFaultKind::Short);
        const Outcome outcome = Compare(comparer_, first, second);
        EXPECT_TRUE(fault.hit());
        EXPECT_EQ(outcome.text, "Reading From File");
        EXPECT_EQ(outcome.caption, "Error");
    }
}

}  // namespace
