// How the outcome of a run is shown to the user: which box, with which text and caption. Each
// tool turns its runs' failures into these through one table of its own; the type holds no
// Win32, so the tables are checked natively against the boxes each tool must show.
#pragma once

#include <cstddef>

// Texts of the boxes every tool shows.
constexpr char kLowResourceText[] = "Low Resource";
constexpr char kCheckInputText[] = "Check Input Filename";
constexpr char kReadingFromFileText[] = "Reading From File";
constexpr char kUnableToOpenCaption[] = "Unable to open file";
constexpr char kUnableToCreateCaption[] = "Unable To Create File";
constexpr char kErrorWritingCaption[] = "Error Writing To File";
// Refusals before the first byte is written, with the file's name as the text.
constexpr char kFileTooLargeCaption[] = "File Too Large For The Drive";
constexpr char kNoRoomCaption[] = "Not Enough Room On The Drive";

enum class BoxIcon : unsigned char { None, Error };

// Where a box's text comes from: a fixed text of the table's, the name of the file concerned,
// or a detail the run computed (the comparer's offset).
enum class BoxText : unsigned char { Fixed, FileName, Detail };

struct OutcomeBox {
    bool shown;  // false: the outcome shows nothing (success, a Cancel)
    BoxText textFrom;
    const char* text;     // the fixed text; nullptr for the other kinds
    const char* caption;  // nullptr: the system's default caption
    BoxIcon icon;
};

// The shapes the design gives every error box.
constexpr OutcomeBox NoBox()
{
    return {false, BoxText::Fixed, nullptr, nullptr, BoxIcon::None};
}
constexpr OutcomeBox FixedErrorBox(const char* text)
{
    return {true, BoxText::Fixed, text, nullptr, BoxIcon::Error};
}
constexpr OutcomeBox FileErrorBox(const char* caption)
{
    return {true, BoxText::FileName, nullptr, caption, BoxIcon::Error};
}

// One row of a tool's table: a failure of the tool's and the box it shows.
template <typename Failure>
struct OutcomeRow {
    Failure failure;
    OutcomeBox box;
};

// Whether every row of a table stands at the index of its failure, so that the box of a
// failure is the row at its number and no failure is left without one.
template <typename Failure, size_t count>
constexpr bool RowsInFailureOrder(const OutcomeRow<Failure> (&rows)[count])
{
    for (size_t index = 0; index < count; ++index) {
        if (static_cast<size_t>(rows[index].failure) != index) {
            return false;
        }
    }
    return true;
}
