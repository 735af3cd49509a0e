// A file of 5 GiB, with bytes of its own at the start, across every 1 GiB boundary, past 4 GiB
// and at the end, split into parts of 1 GiB by the real splitter, joined back by the real
// joiner, compared with the original by the real comparer and checksummed by the real CRC32
// window: five whole parts, the same file back, "Files are equal" and the CRC the test
// computes from the file's layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "faults/sparse_layout.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;
using namespace faulttest;

namespace {

constexpr int64_t kGiB = 1ll << 30;
constexpr int64_t kSize = 5 * kGiB;
constexpr int kParts = 5;
// Each step reads or writes up to 10 GiB; a busy machine is given much longer than it takes.
constexpr DWORD kStepTimeoutMs = 600000;

// Presses Ok and runs until the window is idle again; gives the boxes it showed, each
// answered with OK.
std::vector<SeenBox> RunTool(HWND window, const char* idleTitle)
{
    std::vector<SeenBox> boxes;
    const DWORD start = GetTickCount();
    ClickButton(window, IDC_TOOL_OK);
    EXPECT_TRUE(AnswerBoxesUntil(
        window, [&] { return !IsToolBusy(window) && WindowText(window) == idleTitle; }, &boxes, {}, nullptr,
        kStepTimeoutMs));
    std::printf("%s: %lu ms\n", idleTitle, static_cast<unsigned long>(GetTickCount() - start));
    return boxes;
}

TEST(Scale, FiveGiBSplitIntoGiBPartsJoinsBackEqualWithItsCrc)
{
    DeleteSettingsKey();
    TempDir dir;
    // The parts and the file joined from them are not sparse: 10 GiB at the most.
    const uint64_t room = FreeBytesAt(dir.path());
    if (room < 12 * static_cast<uint64_t>(kGiB)) {
        GTEST_SKIP() << "only " << (room >> 20) << " MiB free in " << dir.path() << ", 12 GiB needed";
    }
    Layout layout;
    layout.size = kSize;
    layout.stretches = {
        {0, PatternBytes(1000, 1)},          {kGiB - 10, PatternBytes(20, 2)},
        {2 * kGiB - 1, PatternBytes(2, 3)},  {3 * kGiB, PatternBytes(1, 4)},
        {4 * kGiB - 7, PatternBytes(20, 5)}, {4 * kGiB + 1234, PatternBytes(3000, 6)},
        {kSize - 64, PatternBytes(64, 7)},
    };
    const std::string original = dir.File("five.bin");
    ASSERT_TRUE(MakeLayoutFile(original, layout));
    ASSERT_EQ(FileSize(original), kSize);
    const std::string base = dir.File("part");
    const std::string back = dir.File("back.bin");

    HWND splitter = CreateSplitterWindow(nullptr);
    ASSERT_NE(splitter, nullptr);
    SetItemText(splitter, IDC_FILE_FIRST, original);
    SetItemText(splitter, IDC_FILE_SECOND, base);
    SetItemText(splitter, IDC_SPLIT_SIZE, "1024");
    SelectComboItem(splitter, IDC_SPLIT_UNITS, SplitUnitMB);
    SelectComboItem(splitter, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
    std::vector<SeenBox> boxes = RunTool(splitter, kSplitterTitle);
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    DestroyWindow(splitter);
    for (int number = 1; number <= kParts; ++number) {
        EXPECT_EQ(FileSize(PartName(base, PartStyleThreeDigit, number)), kGiB) << number;
    }
    EXPECT_FALSE(FileExists(PartName(base, PartStyleThreeDigit, kParts + 1)));

    HWND joiner = CreateJoinerWindow(nullptr);
    ASSERT_NE(joiner, nullptr);
    SetItemText(joiner, IDC_FILE_FIRST, PartName(base, PartStyleThreeDigit, 1));
    SetItemText(joiner, IDC_FILE_SECOND, back);
    boxes = RunTool(joiner, kJoinerTitle);
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    DestroyWindow(joiner);
    EXPECT_EQ(FileSize(back), kSize);
    // Their room is wanted for nothing more.
    for (int number = 1; number <= kParts; ++number) {
        DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
    }

    HWND comparer = CreateComparerWindow(nullptr);
    ASSERT_NE(comparer, nullptr);
    SetItemText(comparer, IDC_FILE_FIRST, original);
    SetItemText(comparer, IDC_FILE_SECOND, back);
    boxes = RunTool(comparer, kComparerTitle);
    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_EQ(boxes[0].text, "Files are equal");
    EXPECT_EQ(boxes[0].caption, "Equal");
    DestroyWindow(comparer);

    HWND crc = CreateCrcWindow(nullptr);
    ASSERT_NE(crc, nullptr);
    SetItemText(crc, IDC_FILE_FIRST, back);
    boxes = RunTool(crc, kCrcTitle);
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), CrcText(LayoutCrc(layout)));
    DestroyWindow(crc);
    DeleteSettingsKey();
}

}  // namespace
