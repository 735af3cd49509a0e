// The comparer's worker: the outcome of every kind of pair of files, its error boxes, Cancel,
// and the run that finds no memory.
#include <gtest/gtest.h>

#include <vector>

#include "comparer/comparer_fixture.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "support/file_changes.h"
#include "support/media.h"
#include "support/read_fault.h"

using namespace testsupport;
using namespace comparertest;

namespace {

using Bytes = std::vector<uint8_t>;

// Works on its own by-value copy, so the caller's bytes stay as they were. XOR with a non-zero
// mask changes the byte whatever its value, so the difference is certain. The index must be below
// the size, because operator[] does not check it.
Bytes Changed(Bytes bytes, size_t at)
{
    bytes[at] ^= 0xA5;
    return bytes;
}

// The size must not exceed that of the source, or the iterator range would run past its end.
Bytes Prefix(const Bytes& bytes, size_t size)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Counted in passes of 65536 bytes, as the table's rows do, this is four full passes and a last
// one of 37856 bytes. It has to stand above the table: objects at namespace scope are initialised
// in the order they are defined, and the rows copy it.
const Bytes kLong = PatternBytes(300000, 3);

// The contents of both files and the box their comparison must end with. Text and caption are
// compared whole, so an expected offset needs its exact digits and the trailing h.
struct PairCase {
    const char* what;
    Bytes one;
    Bytes two;
    const char* text;
    const char* caption;
    bool errorIcon;  // else no icon at all
};

// Longer than one read of a file read as one stream; its offset is written out below.
static_assert(kSequentialReadSize == 0x400000);
// The extra 1000 bytes leave a short second read, so the rows using it can place a difference or
// an end just beyond the first.
const Bytes kLonger = PatternBytes(kSequentialReadSize + 1000, 4);

// Offsets count from zero and are written in hex with at least eight digits: byte 1234 is
// 000004D2h, and byte 200000 is 00030D40h. A difference within the shorter length takes precedence
// over the difference in length: with 5000 against 1500 bytes and byte 700 changed, the box must
// give 000002BCh, not an end of file.
const PairCase kPairCases[] = {
    {"two empty files", {}, {}, "Files are equal", "Equal", false},
    {"equal, 2048 bytes", PatternBytes(2048), PatternBytes(2048), "Files are equal", "Equal", false},
    {"equal, one block", PatternBytes(kCompareBlockSize), PatternBytes(kCompareBlockSize), "Files are equal",
     "Equal", false},
    {"equal, three blocks", PatternBytes(3 * kCompareBlockSize), PatternBytes(3 * kCompareBlockSize),
     "Files are equal", "Equal", false},
    {"equal, 300000 bytes", kLong, kLong, "Files are equal", "Equal", false},
    {"first byte differs", PatternBytes(2048), Changed(PatternBytes(2048), 0), "Offset 00000000h",
     "Files aren't Equal", true},
    {"byte 1234 differs", PatternBytes(2048), Changed(PatternBytes(2048), 1234), "Offset 000004D2h",
     "Files aren't Equal", true},
    {"last byte of the first pass differs", kLong, Changed(kLong, 65535), "Offset 0000FFFFh",
     "Files aren't Equal", true},
    {"first byte of the second pass differs", kLong, Changed(kLong, 65536), "Offset 00010000h",
     "Files aren't Equal", true},
    {"byte 200000 differs", kLong, Changed(kLong, 200000), "Offset 00030D40h", "Files aren't Equal", true},
    {"last byte differs", kLong, Changed(kLong, 299999), "Offset 000493DFh", "Files aren't Equal", true},
    {"file one empty", {}, PatternBytes(100), "End OF File One", "Files are Equal Until", true},
    {"file two empty", PatternBytes(100), {}, "End OF File Two", "Files are Equal Until", true},
    {"file two the first 1500 bytes of file one", PatternBytes(5000), Prefix(PatternBytes(5000), 1500),
     "End OF File Two", "Files are Equal Until", true},
    {"file one a prefix ending in a later pass", Prefix(kLong, 200000), kLong, "End OF File One",
     "Files are Equal Until", true},
    {"file one a prefix of exactly one pass", Prefix(kLong, 65536), kLong, "End OF File One",
     "Files are Equal Until", true},
    {"different lengths, differing within the shorter", PatternBytes(5000),
     Changed(Prefix(PatternBytes(5000), 1500), 700), "Offset 000002BCh", "Files aren't Equal", true},
    {"first byte of a stream's second read differs", kLonger, Changed(kLonger, kSequentialReadSize),
     "Offset 00400000h", "Files aren't Equal", true},
    {"file one ends one byte into a stream's second read", Prefix(kLonger, kSequentialReadSize + 1), kLonger,
     "End OF File One", "Files are Equal Until", true},
    {"different lengths, differing in a later pass", Changed(Prefix(kLong, 250000), 131073), kLong,
     "Offset 00020001h", "Files aren't Equal", true},
};

// On a medium read in stretches of kCompareBlockSize and on one read as a single stream of
// long runs, alike.
TEST_F(ComparerTest, EachPairOfFilesGivesItsBox)
{
    for (const MediumFacts& medium : {kSolidStateDisk, kUsbStick}) {
        // Lives for one turn of the outer loop, so the two fakes never exist at the same time.
        const FakeMedia fake(medium);
        for (const PairCase& row : kPairCases) {
            SCOPED_TRACE(std::string(row.what) + (medium.driveType == DRIVE_REMOVABLE ? ", one stream" : ""));
            // The same two names are written again for each row, which relies on the previous run
            // having let go of both files.
            const std::string one = Write("one.bin", row.one);
            const std::string two = Write("two.bin", row.two);
            const Outcome outcome = Compare(comparer_, one, two);
            // Without a box the other fields hold just their defaults, so this ends the test,
            // remaining rows included, instead of comparing them.
            ASSERT_TRUE(outcome.shown);
            EXPECT_EQ(outcome.text, row.text);
            EXPECT_EQ(outcome.caption, row.caption);
            // LoadIconW gives a shared handle for a system icon, so comparing the handles is
            // enough to compare the icons.
            EXPECT_EQ(outcome.icon, row.errorIcon ? ErrorIcon() : nullptr);
            // Sampled by TakeOutcome while the box was still open; once it is answered the window
            // may be enabled again.
            EXPECT_TRUE(outcome.ownerDisabled);
            // Both files are closed again: nobody else holds them.
            EXPECT_TRUE(NobodyHoldsOpen(one));
            EXPECT_TRUE(NobodyHoldsOpen(two));
            // The names stay in the fields for the next run.
            EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), one);
            EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), two);
        }
    }
}

std::string OffsetText(size_t offset)
{
    char text[32];
    wsprintfA(text, "Offset %08Xh", static_cast<unsigned>(offset));
    return text;
}

// Large files, read in stretches side by side or as one stream of long runs: the box is the one
// a single reader going from the first byte would have shown.
TEST_F(ComparerTest, LargeFilesGiveTheBoxOfASingleReader)
{
    const size_t large = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;
    const Bytes bytes = PatternBytes(large, 21);
    const std::string one = Write("one.bin", bytes);
    const std::string copy = Write("copy.bin", bytes);
    int64_t begin = 0;
    int64_t end = 0;
    StretchBounds(static_cast<int64_t>(large), kMostStretches, 1, &begin, &end);
    const auto second = static_cast<size_t>(begin);
    // Past the first runs of a stream, and in the second stretch, before a difference in the last.
    const size_t deep = 2 * kSequentialRunSize + kSequentialReadSize + 17;
    Bytes twice = Changed(Changed(bytes, large - 100), second + 7);
    const std::string differing = Write("differing.bin", twice);
    const std::string deeper = Write("deeper.bin", Changed(bytes, deep));
    const std::string shorter = Write("shorter.bin", Prefix(bytes, large - 70000));
    const std::string shorterDiffering =
        Write("shorter-differing.bin", Changed(Prefix(bytes, large - 70000), large / 2));
    const struct {
        const char* what;
        std::string one;
        std::string two;
        std::string text;
    } rows[] = {
        {"equal", one, copy, "Files are equal"},
        {"differing in the second stretch and the last", one, differing, OffsetText(second + 7)},
        {"differing past two runs", one, deeper, OffsetText(deep)},
        {"file two shorter", one, shorter, "End OF File Two"},
        {"file one shorter", shorter, one, "End OF File One"},
        // A difference within the common length comes before the end of either file.
        {"shorter and differing", one, shorterDiffering, OffsetText(large / 2)},
    };
    for (const MediumFacts& medium : {kSolidStateDisk, kUsbStick}) {
        const FakeMedia fake(medium);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (medium.driveType == DRIVE_REMOVABLE ? ", one stream" : ""));
            EXPECT_EQ(Compare(comparer_, row.one, row.two, 60000).text, row.text);
        }
    }
}

// Another program changes file two while it is compared, as the platform lets it here
// (SharedOpens): the box is that of the files opened, or "Reading From File".
TEST_F(ComparerTest, AFileChangedWhileItIsReadGivesItsOwnBoxOrTheReadError)
{
    const SharedOpens sharedOpens;
    const FakeMedia oneStream(kUsbStick);
    const std::string one = dir_.File("one.bin");
    const std::string two = dir_.File("two.bin");
    for (FileChange change : {FileChange::Replaced, FileChange::CutShort, FileChange::Grown}) {
        SCOPED_TRACE(DescribeChange(change));
        DeleteFileA((two + ".replaced").c_str());
        ASSERT_TRUE(WriteBytes(one, PatternBytes(3 * kSequentialReadSize + 5, 8)));
        ASSERT_TRUE(WriteBytes(two, PatternBytes(3 * kSequentialReadSize + 5, 8)));
        bool changed = false;
        ActionAtRead action(two, kSequentialReadSize, [&] { changed = ChangeFile(two, change); });
        const Outcome outcome = Compare(comparer_, one, two);
        ASSERT_TRUE(changed) << "the platform refused the change";
        if (change == FileChange::Replaced) {
            EXPECT_EQ(outcome.text, "Files are equal");
        } else {
            EXPECT_EQ(outcome.text, "Reading From File");
            EXPECT_EQ(outcome.caption, "Error");
        }
        EXPECT_TRUE(NobodyHoldsOpen(one));
        EXPECT_TRUE(NobodyHoldsOpen(two));
    }
}

TEST_F(ComparerTest, SameFileInBothFieldsIsEqual)
{
    // 70000 bytes go beyond one pass of 65536, so the comparison has to carry on into a second.
    const std::string file = Write("same.bin", PatternBytes(70000));
    const Outcome outcome = Compare(comparer_, file, file);
    EXPECT_EQ(outcome.text, "Files are equal");
    EXPECT_EQ(outcome.caption, "Equal");
    EXPECT_TRUE(NobodyHoldsOpen(file));
}

TEST_F(ComparerTest, EmptyFieldsAreRefusedBeforeAnyFileIsOpened)
{
    const std::string file = Write("some.bin", PatternBytes(10));
    // The rows fix the order of the checks: with both fields empty the box is about the input
    // name, which is field one's. The other field holds an existing file where it is filled, so
    // the empty one is the sole reason for the refusal.
    const struct {
        std::string one;
        std::string two;
        const char* text;
    } rows[] = {
        {"", "", "Check Input Filename"},
        {"", file, "Check Input Filename"},
        {file, "", "Check Output Filename"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const Outcome outcome = Compare(comparer_, row.one, row.two);
        EXPECT_EQ(outcome.text, row.text);
        // No caption of its own: the system's default.
        EXPECT_EQ(outcome.caption, "Error");
        EXPECT_EQ(outcome.icon, ErrorIcon());
    }
}

TEST_F(ComparerTest, FileThatCannotBeOpenedIsNamedInItsBox)
{
    const std::string present = Write("present.bin", PatternBytes(10));
    const std::string missing = dir_.File("missing.bin");
    // Longer than any path, so the open fails, and longer than 512 bytes: shown whole.
    const std::string longName = dir_.path() + "\\" + std::string(700, 'n') + ".bin";
    const std::string locked = Write("locked.bin", PatternBytes(10));
    // A share mode of zero makes other opens of this file fail for as long as the handle stays
    // open, so it is held until the last row has run.
    HANDLE holder = CreateFileA(locked.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    // In the row where both are missing the two names differ, so the text of the box shows which
    // file was tried first. In the rows where file two fails, file one is present and opens, which
    // gives the check on closed files its meaning.
    const struct {
        const char* what;
        std::string one;
        std::string two;
        std::string named;
    } rows[] = {
        {"file one missing", missing, present, missing},
        {"file two missing", present, missing, missing},
        {"both missing: the first is named", missing, longName, missing},
        {"file two with a long name", present, longName, longName},
        {"file one held by a writer", locked, present, locked},
        {"file two held by a writer", present, locked, locked},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome outcome = Compare(comparer_, row.one, row.two);
        EXPECT_EQ(outcome.text, row.named);
        EXPECT_EQ(outcome.caption, "Unable to open file");
        EXPECT_EQ(outcome.icon, ErrorIcon());
        // File one, opened before file two failed, is closed again.
        EXPECT_TRUE(NobodyHoldsOpen(present));
    }
    CloseHandle(holder);
}

// A pipe whose server has gone makes every read fail with an error other than the end of a file.
TEST_F(ComparerTest, FailedReadGivesReadingFromFile)
{
    const std::string file = Write("file.bin", PatternBytes(200000));
    // The number is a set of two bits: 1 breaks file one, 2 breaks file two, and 3 has both bits
    // set.
    for (int brokenSide : {1, 2, 3}) {  // file one, file two, both
        SCOPED_TRACE(brokenSide);
        const bool oneBroken = (brokenSide & 1) != 0;
        const bool twoBroken = (brokenSide & 2) != 0;
        // All three files have the same contents, so no difference can end the run before the
        // failing read does.
        const std::string one = Write("one.bin", PatternBytes(200000));
        const std::string two = Write("two.bin", PatternBytes(200000));
        // Past the first pass, so the failure is not at the files' start.
        ReadFault faultOne(one, oneBroken ? 70000 : INT64_MAX, ReadFaultKind::Fail);
        // 70000 lies past the first 65536 bytes and well inside the 200000 of the file. INT64_MAX
        // lies beyond the end, so a side meant to stay whole never reaches its fault.
        ReadFault faultTwo(two, twoBroken ? 70000 : INT64_MAX, ReadFaultKind::Fail);
        SetItemText(comparer_, IDC_FILE_FIRST, oneBroken ? one : file);
        SetItemText(comparer_, IDC_FILE_SECOND, twoBroken ? two : file);
        ClickButton(comparer_, IDC_TOOL_OK);
        const Outcome outcome = TakeOutcome(comparer_);
        EXPECT_EQ(outcome.text, "Reading From File");
        EXPECT_EQ(outcome.caption, "Error");
        EXPECT_EQ(outcome.icon, ErrorIcon());
        // A side that was not broken passes at once; a broken one must have met its fault, which
        // ties the box to it. When both are broken both must be hit, so file two has to be read
        // even though file one's read fails.
        EXPECT_TRUE(!oneBroken || faultOne.hit());
        EXPECT_TRUE(!twoBroken || faultTwo.hit());
        // Answering the box does not yet mean the run is over, so the checks for closed files wait
        // until the window is idle.
        ASSERT_EVENTUALLY(IsIdle(comparer_, kComparerStates));
        EXPECT_TRUE(NobodyHoldsOpen(file));
        EXPECT_TRUE(NobodyHoldsOpen(one) && NobodyHoldsOpen(two));
    }
}

TEST_F(ComparerTest, CancelDuringALongComparisonEndsWithNoBox)
{
    // Large enough to take seconds, and sparse, so they take no room.
    const std::string one = dir_.File("big-one.bin");
    const std::string two = dir_.File("big-two.bin");
    // The ll suffix matters: 8 GiB does not fit in a 32-bit int, so the shift has to be done in 64
    // bits.
    ASSERT_TRUE(MakeZeroFile(one, 8ll << 30));
    ASSERT_TRUE(MakeZeroFile(two, 8ll << 30));
    SetItemText(comparer_, IDC_FILE_FIRST, one);
    SetItemText(comparer_, IDC_FILE_SECOND, two);
    // Must exist before Ok is pressed, so that the first reads are counted.
    ReadWatch watch;
    ClickButton(comparer_, IDC_TOOL_OK);
    ASSERT_TRUE(IsBusy(comparer_, kComparerStates));
    // Waiting for a read puts Cancel in the middle of the comparison; stopping before the first
    // pass is tested separately.
    ASSERT_EVENTUALLY(watch.reads() > 0);
    ClickButton(comparer_, IDC_TOOL_CANCEL);
    // Cancel while busy is a stop request, not a close: the window is handed back only on this
    // thread, after this press.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(comparer_, IDC_TOOL_CANCEL)));
    std::vector<SeenBox> boxes;
    EXPECT_TRUE(AnswerBoxesUntil(
        comparer_, [&] { return IsIdle(comparer_, kComparerStates); }, &boxes));
    // The message is evaluated just when the check fails, and then the list has an element, so
    // front() is valid here.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_TRUE(IsWindow(comparer_));
    EXPECT_TRUE(NobodyHoldsOpen(one));
    EXPECT_TRUE(NobodyHoldsOpen(two));
}

// Cancel pressed before the worker's first pass stops it there.
TEST_F(ComparerTest, CancelBeforeTheFirstPassEndsWithNoBox)
{
    const std::string one = Write("one.bin", PatternBytes(1000));
    const std::string two = Write("two.bin", PatternBytes(1000));
    AllocationGate gate(BlockRole::Copy);
    ASSERT_TRUE(StartHeld(gate, one, two));
    ClickButton(comparer_, IDC_TOOL_CANCEL);
    gate.Open();
    std::vector<SeenBox> boxes;
    EXPECT_TRUE(AnswerBoxesUntil(
        comparer_, [&] { return IsIdle(comparer_, kComparerStates); }, &boxes));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_TRUE(NobodyHoldsOpen(one));
    EXPECT_TRUE(NobodyHoldsOpen(two));
}

TEST_F(ComparerTest, NoMemoryGivesLowResourceAndClosesWhatWasOpened)
{
    const std::string one = Write("one.bin", PatternBytes(100));
    const std::string two = Write("two.bin", PatternBytes(100));
    for (BlockRole role : {BlockRole::Name, BlockRole::Copy}) {
        SCOPED_TRACE(role == BlockRole::Name ? "name buffer" : "blocks");
        const NoBlocks noMemory(role);
        const Outcome outcome = Compare(comparer_, one, two);
        EXPECT_EQ(outcome.text, "Low Resource");
        EXPECT_EQ(outcome.caption, "Error");
        EXPECT_EQ(outcome.icon, ErrorIcon());
        EXPECT_TRUE(NobodyHoldsOpen(one));
        EXPECT_TRUE(NobodyHoldsOpen(two));
    }
}

}  // namespace
