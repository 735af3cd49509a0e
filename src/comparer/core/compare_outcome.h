// What one pass of the comparison tells, from the two reads and their blocks, and how a run of
// the File Comparer ends, with the box each end shows. No Win32 here: the table is checked
// natively against the boxes the window must show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolwindow/core/outcome_box.h"

constexpr char kCheckOutputText[] = "Check Output Filename";
constexpr char kFilesEqualText[] = "Files are equal";
constexpr char kFilesEqualCaption[] = "Equal";
constexpr char kFilesDifferCaption[] = "Files aren't Equal";
constexpr char kEqualUntilCaption[] = "Files are Equal Until";
constexpr char kEndOfFileOneText[] = "End OF File One";
constexpr char kEndOfFileTwoText[] = "End OF File Two";

struct BlockRead {
    bool succeeded;
    uint32_t count;  // bytes read when it succeeded
    bool atEnd;      // failed only because the file had ended
};

enum class CompareOutcome {
    NextPass,      // the blocks are equal so far; read on
    Equal,         // both files ended together
    ReadError,     // a read failed for another reason than the end of its file
    Differ,        // a byte differs: at `index` within the blocks
    EndOfFileOne,  // file one ended, all bytes up to there equal
    EndOfFileTwo,
};

struct PassResult {
    CompareOutcome outcome;
    uint32_t index;
};

// The outcome rows in order; the first whose condition holds decides.
PassResult JudgePass(const BlockRead& one, const BlockRead& two, const uint8_t* blockOne,
                     const uint8_t* blockTwo);

// "Offset " and at least eight upper-case hexadecimal digits, then "h".
constexpr size_t kOffsetTextSize = sizeof "Offset " - 1 + 16 + sizeof "h";
void FormatOffsetText(uint64_t offset, char* out);

// How a run ends: its result, a failure, or a Cancel.
enum class CompareEnd : unsigned char {
    Cancelled,
    Equal,
    Differ,  // at an offset, the box's text
    EndOfFileOne,
    EndOfFileTwo,
    NoFileOneName,  // field one is empty
    NoFileTwoName,  // field one is filled, field two empty
    LowResource,    // no memory for a name or for the blocks
    CannotOpen,     // a file cannot be opened: the box names it
    ReadError,      // a read failed, or a file changed while it was compared
};

struct CompareRunEnd {
    CompareEnd end;
    int file;         // CannotOpen: 0 for file one, 1 for file two
    uint64_t offset;  // Differ: the first byte that differs
};

constexpr OutcomeRow<CompareEnd> kCompareBoxes[] = {
    {CompareEnd::Cancelled, NoBox()},
    {CompareEnd::Equal, {true, BoxText::Fixed, kFilesEqualText, kFilesEqualCaption, BoxIcon::None}},
    {CompareEnd::Differ, {true, BoxText::Detail, nullptr, kFilesDifferCaption, BoxIcon::Error}},
    {CompareEnd::EndOfFileOne, {true, BoxText::Fixed, kEndOfFileOneText, kEqualUntilCaption, BoxIcon::Error}},
    {CompareEnd::EndOfFileTwo, {true, BoxText::Fixed, kEndOfFileTwoText, kEqualUntilCaption, BoxIcon::Error}},
    {CompareEnd::NoFileOneName, FixedErrorBox(kCheckInputText)},
    {CompareEnd::NoFileTwoName, FixedErrorBox(kCheckOutputText)},
    {CompareEnd::LowResource, FixedErrorBox(kLowResourceText)},
    {CompareEnd::CannotOpen, FileErrorBox(kUnableToOpenCaption)},
    {CompareEnd::ReadError, FixedErrorBox(kReadingFromFileText)},
};
static_assert(RowsInOrder(kCompareBoxes));

constexpr const OutcomeBox& CompareBoxOf(CompareEnd end)
{
    return kCompareBoxes[static_cast<size_t>(end)].box;
}
