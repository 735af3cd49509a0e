// A box as a tool's table must give it, spelled out by a test, and the check of a table's row
// against it. No Win32: the tables are checked natively.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolwindow/core/outcome_box.h"

namespace boxtest {

struct ExpectedBox {
    bool shown;
    BoxText textFrom;
    const char* text;     // the fixed text; nullptr for a name or a detail
    const char* caption;  // nullptr: the system's default
    BoxIcon icon;
};

constexpr ExpectedBox kNoBox = {false, BoxText::Fixed, nullptr, nullptr, BoxIcon::None};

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

}  // namespace boxtest
