// How a run of the CRC32 window ends, and the box each end shows. No Win32 here: the table is
// checked natively against the boxes the window must show.
#pragma once

#include <cstddef>

#include "toolwindow/core/outcome_box.h"

constexpr char kNoFileNameText[] = "No FileName entered\r\nCheck Filename";
constexpr char kUnableToAccessText[] = "Unable To access file";

enum class CrcEnd : unsigned char {
    Done,  // the CRC, or 0 for an empty file, is in the result field
    Cancelled,
    NoFileName,    // the name field is empty
    LowResource,   // no memory for the name or for the read buffers
    CannotOpen,    // the file named cannot be opened
    CannotAccess,  // its size cannot be had, a read failed, or the file changed while it was read
};

constexpr OutcomeRow<CrcEnd> kCrcBoxes[] = {
    {CrcEnd::Done, NoBox()},
    {CrcEnd::Cancelled, NoBox()},
    {CrcEnd::NoFileName, FixedErrorBox(kNoFileNameText)},
    {CrcEnd::LowResource, FixedErrorBox(kLowResourceText)},
    {CrcEnd::CannotOpen, FileErrorBox(kUnableToOpenCaption)},
    {CrcEnd::CannotAccess, FixedErrorBox(kUnableToAccessText)},
};
static_assert(RowsInOrder(kCrcBoxes));

constexpr const OutcomeBox& CrcBoxOf(CrcEnd end)
{
    return kCrcBoxes[static_cast<size_t>(end)].box;
}
