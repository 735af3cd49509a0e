// The joiner's table of boxes against the boxes its failures must show, as the user guide
// lists them under the File Joiner and the message boxes.
#include "joiner/core/join_outcome.h"

#include <gtest/gtest.h>

#include "toolwindow/expected_box.h"

using namespace boxtest;

namespace {

// No join runs here and no part files are made: the expected boxes are written out by hand and
// compared with the joiner's table, so a wrong caption or text shows up apart from any file
// handling. Which failure a real join ends with is checked by the join worker's tests.
TEST(JoinOutcome, EachFailureShowsTheBoxTheJoinerMustShow)
{
    // Fixed gives the message itself as the text, under the default caption: LowResource shows
    // "Low Resource" captioned "Error". NamingTheFile gives the caption instead, and the text is
    // the file concerned: a failed read of part 2 shows that part's name under "Read Error". None
    // and Cancelled both expect silence, so a cancelled join must not report an error.
    const std::vector<ExpectedRow<JoinFailure>> rows = {
        {"the series joined: no message", JoinFailure::None, kNoBox},
        {"Cancel, or Cancel at Unable To Create File", JoinFailure::Cancelled, kNoBox},
        {"Input File field empty", JoinFailure::NoInputName, Fixed("Check Input Filename")},
        {"a buffer or the check's memory cannot be had", JoinFailure::LowResource, Fixed("Low Resource")},
        {"input not the name of a first part", JoinFailure::NotFirstPart,
         Fixed("Input Filename must have .1, .001 or .0001 Extension")},
        {"part 1, a part before a later one, or the part joined last cannot be opened",
         JoinFailure::PartNotOpened, NamingTheFile("Unable to open file")},
        {"the output larger than the drive's largest file", JoinFailure::OutputTooLarge,
         NamingTheFile("File Too Large For The Drive")},
        {"less room than the output", JoinFailure::NoRoom, NamingTheFile("Not Enough Room On The Drive")},
        {"a read of a part fails, or gives fewer bytes than it held", JoinFailure::ReadError,
         NamingTheFile("Read Error")},
        {"a write of the output fails or is short, or it lacks a part's bytes", JoinFailure::WriteError,
         NamingTheFile("Error Writing To File")},
        // The part, the system's reason and "Nothing was deleted.", made by the run.
        {"a part cannot be held for the check",
         JoinFailure::PartsNotDeleted,
         {true, BoxText::Detail, nullptr, "Parts Not Deleted", BoxIcon::Error}},
        {"the output would be named after a device (con, nul, com1, ...)", JoinFailure::NameReserved,
         NamingTheFile("Name Reserved By Windows")},
        {"a part, or the joined file, is not what the checksum file says", JoinFailure::PartDamaged,
         NamingTheFile("Part Is Damaged")},
        {"a part past the last one the checksum file lists", JoinFailure::PartNotListed,
         NamingTheFile("Part Not In Checksum File")},
    };
    // The rows repeat the captions and texts as literals instead of taking them from kJoinBoxes,
    // since expectations drawn from the table under test would agree with any mistake in it.
    ExpectTableShows(kJoinBoxes, JoinBox, rows);
}

}  // namespace
