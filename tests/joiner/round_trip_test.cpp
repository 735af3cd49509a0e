// A file split by the real File Splitter window and joined back by the real File Joiner
// window is the same file, byte for byte, whatever the size, split size and part style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "joiner/joiner_fixture.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"
#include "toolwindow/core/part_names.h"

using namespace testsupport;
using namespace jointest;

namespace {

// One row of the round trip: what the splitter window is given and what it must leave on disk. The
// count in parts leaves out the checksum file.
struct RoundTrip {
    size_t size;
    const char* splitSize;
    SplitUnit unit;
    PartStyle style;
    const char* firstPart;  // the name the splitter gives part 1 of base "p"
    int parts;
};

// The part count is the size divided by the split size, rounded up. 25007 bytes in parts of 1000
// give 25 full parts and one of 7 bytes, so 26; 100000 bytes in parts of 1024 give 97 full ones
// and one of 672, so 98. The row of 3 * 65536 divides evenly and must not gain an empty fourth
// part.
const RoundTrip kRoundTrips[] = {
    {1, "1", SplitUnitByte, PartStyleNumbered, "p.1", 1},
    {65537, "65536", SplitUnitByte, PartStyleFourDigit, "p.0001", 2},
    {3 * 65536, "64", SplitUnitKB, PartStyleFourDigit, "p.0001", 3},
    {25007, "1000", SplitUnitByte, PartStyleNumbered, "p.1", 26},
    {100000, "1", SplitUnitKB, PartStyleThreeDigit, "p.001", 98},
    {1500000, "1", SplitUnitMB, PartStyleThreeDigit, "p.001", 2},
    {3 * 1048576 + 5, "1", SplitUnitMB, PartStyleNumbered, "p.1", 4},
};

class SplitThenJoin : public JoinerTest {};

TEST_F(SplitThenJoin, GivesTheInputBackByteForByte)
{
    for (const RoundTrip& row : kRoundTrips) {
        SCOPED_TRACE(std::to_string(row.size) + " bytes in parts of " + row.splitSize + " " +
                     kUnitTexts[row.unit] + ", style " + kStyleTexts[row.style]);
        const std::string input = dir_.File("in.bin");
        const std::string output = dir_.File("back.bin");
        const auto bytes = PatternBytes(row.size, static_cast<uint32_t>(row.size));
        ASSERT_TRUE(WriteBytes(input, bytes));

        HWND splitter = CreateSplitterWindow(nullptr);
        ASSERT_NE(splitter, nullptr);
        SetItemText(splitter, IDC_FILE_FIRST, input);
        SetItemText(splitter, IDC_FILE_SECOND, dir_.File("p"));
        SetItemText(splitter, IDC_SPLIT_SIZE, row.splitSize);
        // The enum values serve directly as list positions in both combo boxes, so their order
        // must match the order of the entries.
        SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_SETCURSEL, row.unit, 0);
        SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_SETCURSEL, row.style, 0);
        std::vector<SeenBox> seen;
        ClickButton(splitter, IDC_TOOL_OK);
        ASSERT_TRUE(AnswerBoxesUntil(
            splitter, [&] { return IsIdle(splitter, kSplitterStates); }, &seen));
        // The message is evaluated only when the check fails, so seen[0] is not touched while the
        // list is empty.
        EXPECT_TRUE(seen.empty()) << seen[0].text;
        DestroyWindow(splitter);
        EXPECT_EQ(FolderNames(dir_.path()).size(), static_cast<size_t>(row.parts) + 2)
            << "parts, their checksum file and the input";

        // The join writes to a name of its own, so in.bin stays in place beside the result.
        seen = Join(dir_.File(row.firstPart), output, true);

        EXPECT_TRUE(seen.empty()) << seen[0].text;
        EXPECT_EQ(ReadBytes(output), bytes);
        EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"back.bin", "in.bin"}));
        // All rows share one folder, and a file left here would upset the next row's count of
        // names.
        DeleteFileA(input.c_str());
        DeleteFileA(output.c_str());
    }
}

}  // namespace
