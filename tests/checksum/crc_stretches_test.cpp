// Large files are checksummed in stretches side by side and the stretches' CRCs combined:
// the result is the CRC of the whole file, bytewise, at every size around the cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "checksum/core/crc32.h"
#include "common/system_calls.h"
#include "fileio/stretches.h"
#include "resources/resource.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

class CrcStretches : public ::testing::Test {
protected:
    void SetUp() override
    {
        crc_ = CreateCrcWindow(nullptr);
        ASSERT_NE(crc_, nullptr);
    }
    void TearDown() override { DestroyWindow(crc_); }

    // Runs the window on the file; the boxes it showed are returned, the result is in field 101.
    std::vector<SeenBox> Run(const std::string& file)
    {
        SetItemText(crc_, IDC_FILE_FIRST, file);
        ClickButton(crc_, IDC_TOOL_OK);
        std::vector<SeenBox> boxes;
        EXPECT_TRUE(AnswerBoxesUntil(
            crc_, [&] { return IsIdle(crc_, kCrcStates); }, &boxes, {}, nullptr, 60000));
        return boxes;
    }

    TempDir dir_;
    HWND crc_ = nullptr;
    // A medium that serves stretches side by side, whatever the test's own drive says.
    FakeMedia media_{kSolidStateDisk};
};

TEST_F(CrcStretches, ResultIsTheCrcOfTheWholeFileAtSizesAroundTheCuts)
{
    const auto smallest = static_cast<size_t>(kSmallestSplitFile);
    const size_t sizes[] = {smallest - 1, smallest, smallest + 1, 3 * smallest + 65535, 4 * smallest + 12345};
    uint32_t seed = 40;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = PatternBytes(size, ++seed);
        const std::string file = dir_.File("stretched.bin");
        ASSERT_TRUE(WriteBytes(file, bytes));
        const std::string expected = CrcText(~Crc32UpdateBytewise(kCrc32Preset, bytes.data(), bytes.size()));

        EXPECT_TRUE(Run(file).empty());

        EXPECT_EQ(ItemText(crc_, IDC_FILE_SECOND), expected);
        EXPECT_TRUE(NobodyHoldsOpen(file)) << "every stretch closed the file";
    }
}

// When no thread can be had for the later stretches, each is read on the worker after the
// first, with the same result.
TEST_F(CrcStretches, WithoutStretchThreadsEveryStretchIsReadByTheWorker)
{
    const std::vector<uint8_t> bytes = PatternBytes(4 * static_cast<size_t>(kSmallestSplitFile) + 12345, 77);
    const std::string file = dir_.File("no-threads.bin");
    ASSERT_TRUE(WriteBytes(file, bytes));
    const std::string expected = CrcText(~Crc32UpdateBytewise(kCrc32Preset, bytes.data(), bytes.size()));
    const NoThreads noStretchThread(ThreadRole::Stretch);
    const ThreadStarts tries(ThreadRole::Stretch);

    EXPECT_TRUE(Run(file).empty());

    EXPECT_EQ(ItemText(crc_, IDC_FILE_SECOND), expected);
    EXPECT_GT(tries.count(), 0) << "stretch threads were asked for, and none was had";
    EXPECT_TRUE(NobodyHoldsOpen(file));
}

TEST_F(CrcStretches, AReadErrorInAnyStretchGivesTheBoxAndNoResult)
{
    const size_t size = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;
    const std::string file = dir_.File("faulty.bin");
    ASSERT_TRUE(WriteBytes(file, PatternBytes(size, 9)));
    for (int stretch = 0; stretch < kMostStretches; ++stretch) {
        int64_t begin = 0;
        int64_t end = 0;
        StretchBounds(static_cast<int64_t>(size), kMostStretches, stretch, &begin, &end);
        SCOPED_TRACE(stretch);
        SetDlgItemTextA(crc_, IDC_FILE_SECOND, "earlier");
        ReadFault fault(file, (begin + end) / 2, ReadFaultKind::Short);

        const std::vector<SeenBox> boxes = Run(file);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable To access file");
        EXPECT_TRUE(fault.hit());
        EXPECT_EQ(ItemText(crc_, IDC_FILE_SECOND), "earlier");
    }
}

}  // namespace
