// What a split came to, and the one table that says which box each outcome shows. No Win32
// here, so that the table is checked natively against the boxes the splitter must show.
#pragma once

#include <cstddef>

#include "toolwindow/core/outcome_box.h"

constexpr char kCheckSplitSizeText[] = "Check Split Size!";
constexpr char kTooManyPartsThreeDigitText[] = "Too many Part. Max 999";
constexpr char kTooManyPartsFourDigitText[] = "Too many Part. Max 9999";

enum class SplitFailure : unsigned char {
    None,                    // every part written
    Cancelled,               // at Cancel, or at the Cancel of a part that cannot be created
    BadSplitSize,            // no number, or one below 1 or above 2147483647
    NoInputName,             // the Input File field is empty
    LowResource,             // a name block or the copy buffers cannot be had
    InputNotOpened,          // the input, named
    TooManyPartsThreeDigit,  // more parts than style "001" can name
    TooManyPartsFourDigit,   // more than style "0001" can
    PartTooLarge,            // a part larger than the drive holds in one file; the first part named
    NoRoom,                  // the drive lacks room for the whole input; the first part named
    ReadFailed,              // a read of the input failed or gave fewer bytes than it holds
    WriteFailed,             // a write or flush of a part failed; that part named
    NameReserved,            // the parts' names are a device's on older Windows; the first part named
};

struct SplitOutcome {
    SplitFailure failure;
    const char* file;  // the file a box names, for the failures that name one
};

constexpr OutcomeRow<SplitFailure> kSplitBoxes[] = {
    {SplitFailure::None, NoBox()},
    {SplitFailure::Cancelled, NoBox()},
    {SplitFailure::BadSplitSize, FixedErrorBox(kCheckSplitSizeText)},
    {SplitFailure::NoInputName, FixedErrorBox(kCheckInputText)},
    {SplitFailure::LowResource, FixedErrorBox(kLowResourceText)},
    {SplitFailure::InputNotOpened, FileErrorBox(kUnableToOpenCaption)},
    {SplitFailure::TooManyPartsThreeDigit, FixedErrorBox(kTooManyPartsThreeDigitText)},
    {SplitFailure::TooManyPartsFourDigit, FixedErrorBox(kTooManyPartsFourDigitText)},
    {SplitFailure::PartTooLarge, FileErrorBox(kFileTooLargeCaption)},
    {SplitFailure::NoRoom, FileErrorBox(kNoRoomCaption)},
    {SplitFailure::ReadFailed, FixedErrorBox(kReadingFromFileText)},
    {SplitFailure::WriteFailed, FileErrorBox(kErrorWritingCaption)},
    {SplitFailure::NameReserved, FileErrorBox(kNameReservedCaption)},
};
static_assert(RowsInOrder(kSplitBoxes), "one row per failure, in the failures' order");

constexpr const OutcomeBox& SplitBox(SplitFailure failure)
{
    return kSplitBoxes[static_cast<size_t>(failure)].box;
}
