#include "splitter/core/split_plan.h"

int64_t SplitSizeInBytes(uint32_t number, int unitIndex)
{
    int64_t factor = kSplitUnitFactors[SplitUnitByte];
    if (unitIndex >= 0 && static_cast<size_t>(unitIndex) < kSplitUnitFactors.size()) {
        factor = kSplitUnitFactors[static_cast<size_t>(unitIndex)];
    }
    return static_cast<int64_t>(number) * factor;
}

SplitPlan PlanSplit(int64_t fileSize, int64_t partSize)
{
    const int64_t wholeParts = fileSize / partSize;
    const int64_t remainder = fileSize - wholeParts * partSize;
    if (remainder == 0) {
        return SplitPlan{wholeParts, 0};
    }
    return SplitPlan{wholeParts + 1, remainder};
}

bool PartCountTooMany(int64_t parts, PartStyle style)
{
    // The numbered style's highest number is the largest count there is, so it is never exceeded.
    return parts > HighestPartNumber(style);
}

bool SplitSizeAccepted(uint32_t number)
{
    // The conversion wraps numbers above 2147483647 to negative values, as the worker reads them.
    return static_cast<int32_t>(number) >= 1;
}
