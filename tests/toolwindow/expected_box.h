// A box as a tool's table must give it, spelled out by a test, and the check of a whole table
// against such rows. No Win32: the tables are checked natively.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "toolwindow/core/outcome_box.h"

namespace boxtest {

// What a user sees of a box: none at all, a fixed text, the name of a file or a text the run
// made, under the system's caption or one that says what went wrong.
struct ExpectedBox {
    bool shown;
    BoxText textFrom;
    const char* text;     // the fixed text; nullptr for a name or a detail
    const char* caption;  // nullptr: the system's default
    BoxIcon icon;
};

constexpr ExpectedBox kNoBox = {false, BoxText::Fixed, nullptr, nullptr, BoxIcon::None};

// The two shapes of the error boxes.
constexpr ExpectedBox Fixed(const char* text)
{
    return {true, BoxText::Fixed, text, nullptr, BoxIcon::Error};
}
constexpr ExpectedBox NamingTheFile(const char* caption)
{
    return {true, BoxText::FileName, nullptr, caption, BoxIcon::Error};
}

// A text in quotes, or "none".
inline std::string Shown(const char* text)
{
    std::string shown = text ? text : "none";
    if (text) {
        shown.insert(shown.begin(), '\'');
        shown.push_back('\'');
    }
    return shown;
}

inline ::testing::AssertionResult IsBox(const OutcomeBox& box, const ExpectedBox& expected)
{
    if (box.shown != expected.shown) {
        return ::testing::AssertionFailure() << (box.shown ? "a box is shown" : "no box is shown");
    }
    if (!expected.shown) {
        return ::testing::AssertionSuccess();
    }
    if (box.textFrom != expected.textFrom || Shown(box.text) != Shown(expected.text)) {
        return ::testing::AssertionFailure()
               << "text " << Shown(box.text) << " from kind " << static_cast<int>(box.textFrom) << ", not "
               << Shown(expected.text) << " from kind " << static_cast<int>(expected.textFrom);
    }
    if (Shown(box.caption) != Shown(expected.caption)) {
        return ::testing::AssertionFailure()
               << "caption " << Shown(box.caption) << ", not " << Shown(expected.caption);
    }
    if (box.icon != expected.icon) {
        return ::testing::AssertionFailure() << (box.icon == BoxIcon::Error ? "the error icon" : "no icon");
    }
    return ::testing::AssertionSuccess();
}

// One way a tool's runs end, said in words, and the box it must show.
template <typename End>
struct ExpectedRow {
    const char* when;
    End end;
    ExpectedBox box;
};

// Every end of the tool has its row in `expected`, once, and the tool's table gives each the
// box of its row, with every row of the table at the place of its end's value.
template <typename End, size_t count>
void ExpectTableShows(const OutcomeRow<End> (&table)[count], const OutcomeBox& (*boxOf)(End),
                      const std::vector<ExpectedRow<End>>& expected)
{
    std::set<size_t> seen;
    for (const ExpectedRow<End>& row : expected) {
        SCOPED_TRACE(row.when);
        EXPECT_TRUE(seen.insert(static_cast<size_t>(row.end)).second) << "an end listed twice";
        EXPECT_TRUE(IsBox(boxOf(row.end), row.box));
    }
    EXPECT_EQ(seen.size(), count) << "the table has rows for ends not listed here";
    for (size_t index = 0; index < count; ++index) {
        EXPECT_EQ(static_cast<size_t>(table[index].end), index) << "row " << index << " out of order";
    }
}

}  // namespace boxtest
