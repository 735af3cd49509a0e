// Which tool windows the names given on the command line open (a file dropped on the program or
// its shortcut, "Send To", "Open with"), each prefilled, nothing started.
#pragma once

#include <cstddef>
#include <span>

enum class OpeningTool { Splitter, Joiner, Comparer };

struct Opening {
    OpeningTool tool;
    size_t first;   // the index of the name that fills field 100
    size_t second;  // for the comparer, the one that fills field 101
};

// Every first part (a name ending in ".001", ".0001" or ".1") opens a joiner with it; of the
// other names, exactly two open one comparer with both, and any other number opens a splitter
// for each. The windows come in the order of the names (the comparer where the first of its
// two came). `openings` has room for one per name; gives how many were planned.
size_t PlanOpenings(std::span<const char* const> names, std::span<Opening> openings);
