// The CRC32 window on a file larger than 4 GiB: the CRC of every byte, past 4 GiB included.
#include <gtest/gtest.h>

#include "checksum/checksum.h"
#include "resources/resource.h"
#include "support/test_support.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;

namespace {

constexpr int64_t kGiB = 1ll << 30;

TEST(CrcLargeFile, FiveGiBWithBytesPastFourGiB)
{
    TempDir dir;
    // A sparse file takes next to no room; a file system without them needs the full size.
    const uint64_t freeBefore = FreeBytesAt(dir.path());
    if (freeBefore < 256ull << 20) {
        GTEST_SKIP() << "less than 256 MiB free in " << dir.path();
    }
    const std::string file = dir.File("five.bin");
    ASSERT_TRUE(MakeZeroFile(file, 5 * kGiB));
    // Non-zero bytes at the start, across the 4 GiB boundary, past it, across a view
    // boundary past it, and at the very end.
    ASSERT_TRUE(WriteBytesAt(file, 0, PatternBytes(1000, 1)));
    ASSERT_TRUE(WriteBytesAt(file, 4 * kGiB - 7, PatternBytes(20, 2)));
    ASSERT_TRUE(WriteBytesAt(file, 4 * kGiB + 1234, PatternBytes(3000, 3)));
    ASSERT_TRUE(WriteBytesAt(file, 4 * kGiB + kCrcReadSize - 2, PatternBytes(5, 4)));
    ASSERT_TRUE(WriteBytesAt(file, 5 * kGiB - 64, PatternBytes(64, 5)));
    ASSERT_EQ(FileSize(file), 5 * kGiB);
    const std::string expected = ReferenceFileCrc(file);
    ASSERT_EQ(expected.size(), 8u);

    HWND crc = CreateCrcWindow(nullptr);
    ASSERT_NE(crc, nullptr);
    SetItemText(crc, IDC_FILE_FIRST, file);
    ClickButton(crc, IDC_TOOL_OK);
    std::vector<SeenBox> boxes;
    EXPECT_TRUE(AnswerBoxesUntil(
        crc, [&] { return IsIdle(crc, kCrcStates); }, &boxes, {}, nullptr, 120000));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), expected);
    EXPECT_TRUE(NobodyHoldsOpen(file));
}

}  // namespace
