// The comparer on files larger than 4 GiB: equal throughout, and a first difference past 4 GiB
// reported with every digit of its offset.
#include <gtest/gtest.h>

#include "comparer/comparer_fixture.h"

using namespace testsupport;
using namespace comparertest;

namespace {

constexpr int64_t kGiB = 1ll << 30;
// Reading 10 GiB takes seconds when the machine is idle; it is given much longer.
constexpr DWORD kLongRunMs = 120000;

TEST_F(ComparerTest, FilesOfFiveGiBDifferingPastFourGiB)
{
    // Sparse files take next to no room; a file system without them needs the full size.
    const uint64_t freeBefore = FreeBytesAt(dir_.path());
    if (freeBefore < 256ull << 20) {
        GTEST_SKIP() << "less than 256 MiB free in " << dir_.path();
    }
    const std::string one = dir_.File("five-one.bin");
    const std::string two = dir_.File("five-two.bin");
    // The same few non-zero stretches in both: at the start, across the 4 GiB boundary,
    // around the byte that will differ, and at the very end.
    const struct {
        int64_t offset;
        std::vector<uint8_t> bytes;
    } stretches[] = {
        {0, PatternBytes(4096, 1)},
        {4 * kGiB - 5, PatternBytes(10, 2)},
        {4 * kGiB + 1000, PatternBytes(500, 3)},
        {5 * kGiB - 100, PatternBytes(100, 4)},
    };
    ASSERT_TRUE(MakeZeroFile(one, 5 * kGiB));
    if (freeBefore - FreeBytesAt(dir_.path()) > kGiB &&
        FreeBytesAt(dir_.path()) < 6 * static_cast<uint64_t>(kGiB)) {
        GTEST_SKIP() << "no sparse files here, and no room for a second 5 GiB file";
    }
    ASSERT_TRUE(MakeZeroFile(two, 5 * kGiB));
    for (const auto& stretch : stretches) {
        ASSERT_TRUE(WriteBytesAt(one, stretch.offset, stretch.bytes));
        ASSERT_TRUE(WriteBytesAt(two, stretch.offset, stretch.bytes));
    }
    ASSERT_EQ(FileSize(one), 5 * kGiB);

    Outcome outcome = Compare(comparer_, one, two, kLongRunMs);
    EXPECT_EQ(outcome.text, "Files are equal");
    EXPECT_EQ(outcome.caption, "Equal");

    std::vector<uint8_t> changed = {static_cast<uint8_t>(stretches[2].bytes[234] ^ 0x01)};
    ASSERT_TRUE(WriteBytesAt(two, 4 * kGiB + 1234, changed));
    outcome = Compare(comparer_, one, two, kLongRunMs);
    EXPECT_EQ(outcome.text, "Offset 1000004D2h");
    EXPECT_EQ(outcome.caption, "Files aren't Equal");
    EXPECT_EQ(outcome.icon, ErrorIcon());
}

}  // namespace
