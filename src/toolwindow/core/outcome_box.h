// How the outcome of a run is shown to the user: which box, with which text and caption. Each
// tool turns its runs' failures into these through one table of its own; the type holds no
// Win32, so the tables are checked natively against the boxes each tool must show.
#pragma once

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
