// What a join came to, and the one table that says which box each outcome shows. No Win32
// here, so that the table is checked natively against the boxes the joiner must show.
#pragma once

#include <cstddef>

#include "toolwindow/core/outcome_box.h"

constexpr char kNotFirstPartText[] = "Input Filename must have .1, .001 or .0001 Extension";
constexpr char kReadErrorCaption[] = "Read Error";
// When the check before "Delete Parts" cannot hold a part: the part's name, the system's
// reason, and this.
constexpr char kPartsNotDeletedCaption[] = "Parts Not Deleted";
constexpr char kNothingDeletedText[] = "\r\nNothing was deleted.";
// A part, or the joined file, whose CRC-32 is not the one the series' checksum file gives it.
constexpr char kPartDamagedCaption[] = "Part Is Damaged";
// A part past the last one the series' checksum file lists.
constexpr char kPartNotListedCaption[] = "Part Not In Checksum File";

enum class JoinFailure : unsigned char {
    None,             // the series joined, and its parts deleted when asked
    Cancelled,        // at Cancel, or at the Cancel of an output that cannot be created
    NoInputName,      // the Input File field is empty
    LowResource,      // a name block, the copy buffers or the check's memory cannot be had
    NotFirstPart,     // the input is not the name of a first part
    PartNotOpened,    // a part that must be there cannot be opened; that part named
    OutputTooLarge,   // the output larger than the drive holds in one file; the output named
    NoRoom,           // the drive lacks room for the output; the output named
    ReadError,        // a part could not be read whole; that part named
    WriteError,       // a write or flush of the output failed, or it lacks a part's bytes now
    PartsNotDeleted,  // the check could not hold a part: its name, the reason, nothing deleted
    NameReserved,     // the output's name is a device's on older Windows; the output named
    PartDamaged,      // a part, or the output, differs from its checksum; that file named
    PartNotListed,    // a part lies past the last one the checksum file lists; that part named
};

struct JoinOutcome {
    JoinFailure failure;
    const char* file;  // the file a box names, for the failures that name one
};

constexpr OutcomeRow<JoinFailure> kJoinBoxes[] = {
    {JoinFailure::None, NoBox()},
    {JoinFailure::Cancelled, NoBox()},
    {JoinFailure::NoInputName, FixedErrorBox(kCheckInputText)},
    {JoinFailure::LowResource, FixedErrorBox(kLowResourceText)},
    {JoinFailure::NotFirstPart, FixedErrorBox(kNotFirstPartText)},
    {JoinFailure::PartNotOpened, FileErrorBox(kUnableToOpenCaption)},
    {JoinFailure::OutputTooLarge, FileErrorBox(kFileTooLargeCaption)},
    {JoinFailure::NoRoom, FileErrorBox(kNoRoomCaption)},
    {JoinFailure::ReadError, FileErrorBox(kReadErrorCaption)},
    {JoinFailure::WriteError, FileErrorBox(kErrorWritingCaption)},
    {JoinFailure::PartsNotDeleted, {true, BoxText::Detail, nullptr, kPartsNotDeletedCaption, BoxIcon::Error}},
    {JoinFailure::NameReserved, FileErrorBox(kNameReservedCaption)},
    {JoinFailure::PartDamaged, FileErrorBox(kPartDamagedCaption)},
    {JoinFailure::PartNotListed, FileErrorBox(kPartNotListedCaption)},
};
static_assert(RowsInOrder(kJoinBoxes), "one row per failure, in the failures' order");

constexpr const OutcomeBox& JoinBox(JoinFailure failure)
{
    return kJoinBoxes[static_cast<size_t>(failure)].box;
}
