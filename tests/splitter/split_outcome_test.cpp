// The splitter's table of boxes against the boxes its failures must show, as the user guide
// lists them under the File Splitter and the message boxes.
#include "splitter/core/split_outcome.h"

#include <gtest/gtest.h>

#include "toolwindow/expected_box.h"

using namespace boxtest;

namespace {

// None and Cancelled end without a box, while each other value has one. The box for a part name
// already taken has no row here: it asks Retry or Cancel during the run, and its Cancel ends as
// Cancelled.
TEST(SplitOutcome, EachFailureShowsTheBoxTheSplitterMustShow)
{
    // Fixed rows expect a constant text. NamingTheFile rows give the phrase that becomes the
    // caption, since the text of those boxes is the name of the file concerned.
    const std::vector<ExpectedRow<SplitFailure>> rows = {
        {"every part written: no message", SplitFailure::None, kNoBox},
        {"Cancel, or Cancel at Unable To Create File", SplitFailure::Cancelled, kNoBox},
        {"split size no number, below 1 or above 2147483647", SplitFailure::BadSplitSize,
         Fixed("Check Split Size!")},
        {"Input File field empty", SplitFailure::NoInputName, Fixed("Check Input Filename")},
        {"a name buffer or the copy buffer cannot be had", SplitFailure::LowResource, Fixed("Low Resource")},
        {"input cannot be opened", SplitFailure::InputNotOpened, NamingTheFile("Unable to open file")},
        {"more parts than 001 names", SplitFailure::TooManyPartsThreeDigit, Fixed("Too many Part. Max 999")},
        {"more parts than 0001 names", SplitFailure::TooManyPartsFourDigit, Fixed("Too many Part. Max 9999")},
        {"a part larger than the drive's largest file", SplitFailure::PartTooLarge,
         NamingTheFile("File Too Large For The Drive")},
        {"less room than the input", SplitFailure::NoRoom, NamingTheFile("Not Enough Room On The Drive")},
        {"read from the input fails", SplitFailure::ReadFailed, Fixed("Reading From File")},
        {"write to a part fails or is short", SplitFailure::WriteFailed,
         NamingTheFile("Error Writing To File")},
        {"the parts would be named after a device (con, nul, com1, ...)", SplitFailure::NameReserved,
         NamingTheFile("Name Reserved By Windows")},
    };
    // The rows above are written out by hand, not derived from kSplitBoxes, so a changed wording
    // must be changed in both places, and a new SplitFailure needs its own row.
    ExpectTableShows(kSplitBoxes, SplitBox, rows);
}

}  // namespace
