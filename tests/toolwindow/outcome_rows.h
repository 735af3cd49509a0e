// The boxes a tool must show, spelled out row by row as the user guide lists them, and the
// check of a tool's table of boxes against them. No Win32 here: the tables are checked
// natively.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "toolwindow/outcome_box.h"

namespace outcometest {

// What a user sees of a box: no box at all, a fixed text under the system's caption, or the
// name of a file (or a text the run made) under a caption that says what went wrong.
struct ExpectedBox {
    bool shown;
    BoxText textFrom;
    const char* text;     // for a fixed text
    const char* caption;  // nullptr: the system's own
};

constexpr ExpectedBox kNoBox = {false, BoxText::Fixed, nullptr, nullptr};

inline ExpectedBox Fixed(const char* text)
{
    return {true, BoxText::Fixed, text, nullptr};
}
inline ExpectedBox NamingTheFile(const char* caption)
{
    return {true, BoxText::FileName, nullptr, caption};
}

template <typename Failure>
struct ExpectedRow {
    const char* what;
    Failure failure;
    ExpectedBox box;
};

// A text the table may leave out, told apart from an empty one.
inline std::string TextOf(const char* text)
{
    return text ? std::string(text) : std::string("(none)");
}

// Every failure of the tool has its row in `expected`, once, and the tool's table gives each
// the box of its row; every box shown carries the error icon, as each of the tool's boxes does.
template <typename Failure, size_t count>
void ExpectTableShows(const OutcomeRow<Failure> (&table)[count], const OutcomeBox& (*boxOf)(Failure),
                      const std::vector<ExpectedRow<Failure>>& expected)
{
    std::set<size_t> seen;
    for (const ExpectedRow<Failure>& row : expected) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(seen.insert(static_cast<size_t>(row.failure)).second) << "a failure listed twice";
        const OutcomeBox& box = boxOf(row.failure);
        EXPECT_EQ(box.shown, row.box.shown);
        if (!row.box.shown) {
            continue;
        }
        EXPECT_EQ(box.textFrom, row.box.textFrom);
        EXPECT_EQ(TextOf(box.text), TextOf(row.box.text));
        EXPECT_EQ(TextOf(box.caption), TextOf(row.box.caption));
        EXPECT_EQ(box.icon, BoxIcon::Error);
    }
    EXPECT_EQ(seen.size(), count) << "the table has rows for failures not listed here";
    for (size_t index = 0; index < count; ++index) {
        EXPECT_EQ(static_cast<size_t>(table[index].failure), index) << "row " << index << " out of order";
    }
}

}  // namespace outcometest
