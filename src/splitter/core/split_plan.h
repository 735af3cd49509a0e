#pragma once

#include <array>
#include <cstdint>

#include "toolwindow/core/part_names.h"

// The unit of the split-size number; the index of the splitter's "Units:" choice.
enum SplitUnit : int {
    SplitUnitByte = 0,
    SplitUnitKB = 1,
    SplitUnitMB = 2,
};

constexpr std::array<int64_t, 3> kSplitUnitFactors = {1, 1024, 1048576};

// Added to the number of parts when the chosen style cannot number that many.
constexpr const char kTooManySuffix[] = " - To Many";

// The split size in bytes: the number times the unit's factor, as a 64-bit product, so that
// even 4294967295 MB fits. An index outside the units counts as bytes.
int64_t SplitSizeInBytes(uint32_t number, int unitIndex);

struct SplitPlan {
    int64_t parts;          // how many parts the file gives; 0 for an empty file
    int64_t lastPartBytes;  // size of the shorter last part, 0 when the size divides exactly
};

// How a file of fileSize bytes falls into parts of partSize bytes; partSize is above 0.
SplitPlan PlanSplit(int64_t fileSize, int64_t partSize);

// True when the style's names cannot number that many parts.
bool PartCountTooMany(int64_t parts, PartStyle style);

// The split worker takes the split-size number as a signed 32-bit value and refuses any that
// is not 1 or more, which leaves out 0 and every number above 2147483647.
bool SplitSizeAccepted(uint32_t number);
