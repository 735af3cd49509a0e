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
// A file to be made whose name older Windows take for a device (con, nul, com1, ...), refused
// before it is made, with the file's name as the text.
constexpr char kNameReservedCaption[] = "Name Reserved By Windows";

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

// The shapes of the error boxes: a fixed text under the system's caption, or a file's name under
// the error as the caption.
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

// A row of a tool's table: one way its runs end, and the box that end shows.
template <typename End>
struct OutcomeRow {
    End end;
    OutcomeBox box;
};

// Whether each row stands at the place of its end's value, so that an end finds its box by it.
template <typename End, size_t N>
constexpr bool RowsInOrder(const OutcomeRow<End> (&rows)[N])
{
    for (size_t k = 0; k < N; ++k) {
        if (static_cast<size_t>(rows[k].end) != k) {
            return false;
        }
    }
    return true;
}
