// The real Pelkaron.exe, driven from this process: the CRC32 window's result, and the comparer's
// verdict on a file and the copy that the program's own splitter and joiner made of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checksum/core/crc32.h"
#include "e2e/program_driver.h"
#include "support/test_support.h"

using namespace programdriver;
using namespace testsupport;

namespace {

// The fixture has one copy of the program running before the body starts, so all four tool windows
// below belong to the same process.
class ProgramTools : public OneProgramTest {};

// The steps depend on each other: the split makes the parts, the join makes joined.bin from them,
// and the comparer then reads both joined.bin and piece.001.
TEST_F(ProgramTools, CrcOfAFileAndCompareWithItsSplitAndJoinedCopy)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = PatternBytes(2500000, 7);
    const std::string source = dir.File("source.bin");
    ASSERT_TRUE(WriteBytes(source, bytes));

    HWND crc = nullptr;
    ASSERT_TRUE(program_.OpenTool(40, "File CRC32", &crc));
    SetFieldText(crc, 100, source);
    PressOk(crc);
    // Idle alone could also mean that the run never began, so the wait also needs text in the
    // result field.
    ASSERT_TRUE(PumpUntil([&] { return IsIdle(crc, kCrcStates) && !FieldText(crc, 101).empty(); },
                          kRunTimeoutMs, "the CRC32 result"));
    EXPECT_EQ(FieldText(crc, 101), CrcText(Crc32Of(bytes.data(), bytes.size())));

    // Three parts of 1,000,000 bytes or less, named piece.001 to piece.003.
    HWND splitter = nullptr;
    ASSERT_TRUE(program_.OpenTool(10, "File Splitter", &splitter));
    FillSplitter(splitter, source, dir.File("piece"), 0 /* Byte */, 0 /* 001 */, "1000000");
    PressOk(splitter);
    ASSERT_TRUE(
        PumpUntil([&] { return IsIdle(splitter, kSplitterStates); }, kRunTimeoutMs, "the end of the split"));
    // 2,500,000 bytes give two parts of 1,000,000 and a last one of 500,000; piece.sfv is the
    // checksum file written with them.
    EXPECT_EQ(FolderNames(dir.path()),
              (std::vector<std::string>{"piece.001", "piece.002", "piece.003", "piece.sfv", "source.bin"}));

    HWND joiner = nullptr;
    ASSERT_TRUE(program_.OpenTool(20, "File Joiner", &joiner));
    // Delete Parts is off because piece.001 is compared with the source further down.
    SendMessageA(GetDlgItem(joiner, 120), BM_SETCHECK, BST_UNCHECKED, 0);
    SetFieldText(joiner, 100, dir.File("piece.001"));
    SetFieldText(joiner, 101, dir.File("joined.bin"));
    PressOk(joiner);
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The full size tells a finished join from a window that is idle because nothing was
            // joined.
            return IsIdle(joiner, kJoinerStates) &&
                   FileSize(dir.File("joined.bin")) == static_cast<int64_t>(bytes.size());
        },
        kRunTimeoutMs, "the end of the join"));

    HWND comparer = nullptr;
    ASSERT_TRUE(program_.OpenTool(30, "File Comparer", &comparer));
    // piece.001 holds the first 1,000,000 bytes of the source, so the second row matches until
    // file two runs out.
    const struct {
        std::string two;
        const char* text;
        const char* caption;
    } rows[] = {
        {dir.File("joined.bin"), "Files are equal", "Equal"},
        {dir.File("piece.001"), "End OF File Two", "Files are Equal Until"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.two);
        SetFieldText(comparer, 100, source);
        SetFieldText(comparer, 101, row.two);
        PressOk(comparer);
        HWND box = nullptr;
        ASSERT_TRUE(program_.WaitForBox(comparer, &box));
        EXPECT_EQ(FieldText(box, 65535), row.text);
        EXPECT_EQ(WindowText(box), row.caption);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The comparer must be idle again before the next row refills its fields and presses Ok.
        ASSERT_TRUE(
            PumpUntil([&] { return IsIdle(comparer, kComparerStates); }, kRunTimeoutMs, "the comparer idle"));
    }

    program_.PressExit();
    EXPECT_TRUE(program_.ExitsWithCode(1));
}

}  // namespace
