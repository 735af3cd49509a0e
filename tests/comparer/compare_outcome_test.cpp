#include "comparer/core/compare_outcome.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <iterator>

#include "toolwindow/expected_box.h"

namespace {

constexpr uint32_t kBlock = 65536;

BlockRead Read(uint32_t count)
{
    return {true, count, false};
}

BlockRead FailedAtEnd()
{
    return {false, 0, true};
}

BlockRead Failed()
{
    return {false, 0, false};
}

constexpr uint32_t kNone = UINT32_MAX;

struct PassCase {
    const char* what;
    BlockRead one;
    BlockRead two;
    uint32_t differAt;  // a byte of block two changed here, or kNone
    CompareOutcome outcome;
    uint32_t index;  // looked at for Differ only
};

// One row per line of the outcome table, and the cases at its edges: the first of its rows
// whose condition holds decides, so a row is also tried where a later one would hold too.
const PassCase kPassCases[] = {
    {"both ended with an end-of-file error", FailedAtEnd(), FailedAtEnd(), kNone, CompareOutcome::Equal, 0},
    {"both read zero bytes", Read(0), Read(0), kNone, CompareOutcome::Equal, 0},
    {"both failed, one at its end", FailedAtEnd(), Failed(), kNone, CompareOutcome::ReadError, 0},
    {"both failed, two at its end", Failed(), FailedAtEnd(), kNone, CompareOutcome::ReadError, 0},
    {"both failed, neither at its end", Failed(), Failed(), kNone, CompareOutcome::ReadError, 0},
    {"one failed, two read", Failed(), Read(100), kNone, CompareOutcome::ReadError, 0},
    {"one failed, two read nothing", Failed(), Read(0), kNone, CompareOutcome::ReadError, 0},
    {"two failed, one read", Read(100), Failed(), kNone, CompareOutcome::ReadError, 0},
    {"full blocks, equal", Read(kBlock), Read(kBlock), kNone, CompareOutcome::NextPass, 0},
    {"one byte each, equal", Read(1), Read(1), kNone, CompareOutcome::NextPass, 0},
    {"full blocks, first byte differs", Read(kBlock), Read(kBlock), 0, CompareOutcome::Differ, 0},
    {"full blocks, byte 1234 differs", Read(kBlock), Read(kBlock), 1234, CompareOutcome::Differ, 1234},
    {"full blocks, last byte differs", Read(kBlock), Read(kBlock), kBlock - 1, CompareOutcome::Differ,
     kBlock - 1},
    {"short equal counts, last byte differs", Read(777), Read(777), 776, CompareOutcome::Differ, 776},
    {"one ended with an error, two read", FailedAtEnd(), Read(100), kNone, CompareOutcome::EndOfFileOne, 0},
    {"one ended with an error, two read nothing", FailedAtEnd(), Read(0), kNone, CompareOutcome::EndOfFileOne,
     0},
    {"two ended with an error, one read", Read(100), FailedAtEnd(), kNone, CompareOutcome::EndOfFileTwo, 0},
    {"one read nothing, two read", Read(0), Read(100), kNone, CompareOutcome::EndOfFileOne, 0},
    {"one read, two read nothing", Read(100), Read(0), kNone, CompareOutcome::EndOfFileTwo, 0},
    {"one shorter, equal so far", Read(1500), Read(kBlock), kNone, CompareOutcome::EndOfFileOne, 0},
    {"two shorter, equal so far", Read(kBlock), Read(1500), kNone, CompareOutcome::EndOfFileTwo, 0},
    {"two shorter, differs within it", Read(kBlock), Read(1500), 1499, CompareOutcome::Differ, 1499},
    {"one shorter, differs within it", Read(1500), Read(kBlock), 3, CompareOutcome::Differ, 3},
    // Bytes past the shorter count are not compared: they are not part of file one.
    {"one shorter, differs past it", Read(1500), Read(kBlock), 1500, CompareOutcome::EndOfFileOne, 0},
};

TEST(JudgePass, FollowsTheOutcomeTableRowByRow)
{
    // Whole blocks of the same varied bytes; block two differs from block one only where the
    // row changes a byte.
    for (const PassCase& row : kPassCases) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> blockOne(kBlock);
        for (uint32_t i = 0; i < kBlock; ++i) {
            blockOne[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        }
        std::vector<uint8_t> blockTwo = blockOne;
        if (row.differAt != kNone) {
            blockTwo[row.differAt] ^= 0x5A;
        }
        const PassResult result = JudgePass(row.one, row.two, blockOne.data(), blockTwo.data());
        EXPECT_EQ(static_cast<int>(row.outcome), static_cast<int>(result.outcome));
        if (row.outcome == CompareOutcome::Differ) {
            EXPECT_EQ(row.index, result.index);
        }
    }
}

// The first difference wins wherever it lies, also when later bytes differ as well.
TEST(JudgePass, ReportsTheFirstOfSeveralDifferences)
{
    std::vector<uint8_t> blockOne(kBlock, 0x11);
    for (uint32_t first : {0u, 1u, 7u, 8u, 9u, 4095u, 4096u, 40000u, kBlock - 2}) {
        SCOPED_TRACE(first);
        std::vector<uint8_t> blockTwo = blockOne;
        blockTwo[first] = 0x22;
        blockTwo[first + 1] = 0x33;
        blockTwo[kBlock - 1] = 0x44;
        const PassResult result = JudgePass(Read(kBlock), Read(kBlock), blockOne.data(), blockTwo.data());
        EXPECT_EQ(static_cast<int>(CompareOutcome::Differ), static_cast<int>(result.outcome));
        EXPECT_EQ(first, result.index);
    }
}

struct OffsetCase {
    uint64_t offset;
    const char* text;
};

const OffsetCase kOffsetCases[] = {
    {0, "Offset 00000000h"},
    {1234, "Offset 000004D2h"},
    {0xABCDEF, "Offset 00ABCDEFh"},
    {0xFFFFFFFFu, "Offset FFFFFFFFh"},
    {0x100000000ull, "Offset 100000000h"},
    {0x100000000ull + 1234, "Offset 1000004D2h"},
    {0x0123456789ABCDEFull, "Offset 123456789ABCDEFh"},
    {UINT64_MAX, "Offset FFFFFFFFFFFFFFFFh"},
};

TEST(FormatOffsetText, EightDigitsBelowFourGiBAndAllThatAreNeededBeyond)
{
    for (const OffsetCase& row : kOffsetCases) {
        SCOPED_TRACE(row.text);
        // Exactly the documented room, on the heap, so that a longer text shows under the
        // address sanitizer.
        std::vector<char> text(kOffsetTextSize);
        FormatOffsetText(row.offset, text.data());
        EXPECT_EQ(std::string(row.text), std::string(text.data()));
    }
}

// The comparer's results and failures, each with the box the window must show.
const std::vector<boxtest::ExpectedRow<CompareEnd>> kEndRows = {
    {"Cancel", CompareEnd::Cancelled, boxtest::kNoBox},
    {"equal", CompareEnd::Equal, {true, BoxText::Fixed, "Files are equal", "Equal", BoxIcon::None}},
    {"a byte differs",
     CompareEnd::Differ,
     {true, BoxText::Detail, nullptr, "Files aren't Equal", BoxIcon::Error}},
    {"file one ends first",
     CompareEnd::EndOfFileOne,
     {true, BoxText::Fixed, "End OF File One", "Files are Equal Until", BoxIcon::Error}},
    {"file two ends first",
     CompareEnd::EndOfFileTwo,
     {true, BoxText::Fixed, "End OF File Two", "Files are Equal Until", BoxIcon::Error}},
    {"field one empty",
     CompareEnd::NoFileOneName,
     {true, BoxText::Fixed, "Check Input Filename", nullptr, BoxIcon::Error}},
    {"field two empty",
     CompareEnd::NoFileTwoName,
     {true, BoxText::Fixed, "Check Output Filename", nullptr, BoxIcon::Error}},
    {"no memory", CompareEnd::LowResource, {true, BoxText::Fixed, "Low Resource", nullptr, BoxIcon::Error}},
    {"a file cannot be opened",
     CompareEnd::CannotOpen,
     {true, BoxText::FileName, nullptr, "Unable to open file", BoxIcon::Error}},
    {"a read fails",
     CompareEnd::ReadError,
     {true, BoxText::Fixed, "Reading From File", nullptr, BoxIcon::Error}},
};

TEST(CompareBoxes, EveryEndShowsItsBox)
{
    boxtest::ExpectTableShows(kCompareBoxes, CompareBoxOf, kEndRows);
}

}  // namespace
