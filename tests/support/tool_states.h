// The idle and busy states of the four tool windows as the tests expect them. The titles and
// enable sets are spelled out here, from what the user sees, rather than taken from the
// program's own tables: a wrong table in the program then fails the tests instead of agreeing
// with them.
#pragma once

#include <windows.h>

#include <span>

#include <gtest/gtest.h>

namespace testsupport {

struct ToolStates {
    const char* idleTitle;
    const char* busyTitle;
    std::span<const int> inputs;      // the enable set
    std::span<const int> dropFields;  // fields that take drops of their own, beside the window
};

// Each enable set in the order the window switches it.
inline constexpr int kSplitterInputIds[] = {1001, 100, 101, 110, 111, 200, 201, 300, 310, 311, 312};
inline constexpr int kFileInputIds[] = {1001, 100, 101, 110, 111};
inline constexpr int kCrcInputIds[] = {1001, 100, 110};
inline constexpr int kComparerDropFieldIds[] = {100, 101};

inline constexpr ToolStates kSplitterStates = {"File Splitter", "Splitting File...", kSplitterInputIds, {}};
inline constexpr ToolStates kJoinerStates = {"File Joiner", "Joining File...", kFileInputIds, {}};
inline constexpr ToolStates kComparerStates = {"File Comparer", "File Comparer - Comparing", kFileInputIds,
                                               kComparerDropFieldIds};
inline constexpr ToolStates kCrcStates = {"File CRC32", "File CRC32 - Calculating", kCrcInputIds, {}};

// The window takes dropped files.
bool TakesDrops(HWND window);
// The busy flag: the window's user-data word.
LONG_PTR BusyFlag(HWND window);

// Idle as the finish step leaves it: busy flag 0, the idle title, every input and Cancel
// enabled, drops taken by the window and its drop fields. A failure names what differs.
::testing::AssertionResult IsIdle(HWND window, const ToolStates& tool);
// Busy as the start step leaves it: busy flag 1, the busy title, every input disabled, drops
// refused by the window and its drop fields. Cancel is not looked at, since a stop request
// disables it.
::testing::AssertionResult IsBusy(HWND window, const ToolStates& tool);

}  // namespace testsupport
