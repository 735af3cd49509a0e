// The CRC32 window's table of boxes, row by row against the boxes the window must show.
#include "checksum/core/crc_outcome.h"

#include <gtest/gtest.h>

#include <iterator>

#include "toolwindow/expected_box.h"

namespace {

using boxtest::ExpectedBox;

struct Row {
    // Only labels a failure in the trace; it takes no part in the comparison.
    const char* when;
    CrcEnd end;
    ExpectedBox box;
};

// Texts are spelled out here, not taken from kCrcBoxes, so the table is not compared with itself.
const Row kRows[] = {
    {"the CRC is shown in its field", CrcEnd::Done, boxtest::kNoBox},
    {"Cancel", CrcEnd::Cancelled, boxtest::kNoBox},
    {"the name field is empty",
     CrcEnd::NoFileName,
     {true, BoxText::Fixed, "No FileName entered\r\nCheck Filename", nullptr, BoxIcon::Error}},
    {"no memory", CrcEnd::LowResource, {true, BoxText::Fixed, "Low Resource", nullptr, BoxIcon::Error}},
    {"the file cannot be opened",
     CrcEnd::CannotOpen,
     {true, BoxText::FileName, nullptr, "Unable to open file", BoxIcon::Error}},
    {"the file cannot be read",
     CrcEnd::CannotAccess,
     {true, BoxText::Fixed, "Unable To access file", nullptr, BoxIcon::Error}},
};

TEST(CrcBoxes, EveryEndShowsItsBox)
{
    // Compares counts only: a seventh entry in kCrcBoxes against these six rows stops the test
    // before the loop, so keep one row per end.
    ASSERT_EQ(std::size(kCrcBoxes), std::size(kRows)) << "an end without a row here";
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.when);
        // Looked up by the row's end, so the order of rows is free.
        EXPECT_TRUE(boxtest::IsBox(CrcBoxOf(row.end), row.box));
    }
}

}  // namespace
