/*
 * Checks the arithmetic of a split on plain numbers, without a file or a window. A number and a
 * unit give the part size, which with the file size gives the part count and the last part's
 * length; separate tests cover the limit of each naming style and the sizes refused. Each test
 * walks a table with non-fatal checks, so one failing row does not hide those after it, and the
 * trace tells which row it was.
 */
#include "splitter/core/split_plan.h"

#include <gtest/gtest.h>

namespace {

struct PlanCase {
    int64_t fileSize;
    uint32_t number;
    SplitUnit unit;
    int64_t parts;
    // The remainder after the full parts: 0 means that the last part is full too, or that there is
    // no part.
    int64_t lastPartBytes;
};

// 10485760 bytes in parts of 3145728 make three full parts and 1048576 bytes over, so 4 parts. In
// the last row 2048 full parts leave 2147483647 bytes; rounding up by adding the part size before
// dividing would overflow there.
const PlanCase kPlanCases[] = {
    {10485760, 1, SplitUnitMB, 10, 0},
    {10485760, 3, SplitUnitMB, 4, 1048576},
    {10485761, 1, SplitUnitMB, 11, 1},
    {INT64_C(10737418240), 4096, SplitUnitMB, 3, INT64_C(2147483648)},
    {0, 1, SplitUnitMB, 0, 0},      // an empty file has no parts
    {500, 1, SplitUnitMB, 1, 500},  // the whole file is the last part
    {1048576, 1024, SplitUnitKB, 1, 0},
    {1023, 1, SplitUnitKB, 1, 1023},
    {1, 1, SplitUnitByte, 1, 0},
    {7, 2, SplitUnitByte, 4, 1},
    {999, 1, SplitUnitByte, 999, 0},
    {INT64_MAX, 1, SplitUnitByte, INT64_MAX, 0},
    {INT64_MAX, 4294967295u, SplitUnitMB, 2049, 2147483647},
};

TEST(PlanSplit, CountsPartsAndTheLastPart)
{
    for (const PlanCase& row : kPlanCases) {
        SCOPED_TRACE(testing::Message()
                     << row.fileSize << " bytes in parts of " << row.number << " in unit " << row.unit);
        // No row has number 0, which would give a part size of 0 to divide by.
        const SplitPlan plan = PlanSplit(row.fileSize, SplitSizeInBytes(row.number, row.unit));
        EXPECT_EQ(row.parts, plan.parts);
        EXPECT_EQ(row.lastPartBytes, plan.lastPartBytes);
    }
}

struct SizeCase {
    uint32_t number;
    // A plain int, so that rows can hold 3 and -1, which are no SplitUnit.
    int unitIndex;
    int64_t bytes;
};

const SizeCase kSizeCases[] = {
    {1048576, SplitUnitByte, 1048576},
    {3, SplitUnitKB, 3072},
    {4096, SplitUnitMB, INT64_C(4294967296)},  // beyond 32 bits
    {4294967295u, SplitUnitKB, INT64_C(4398046510080)},
    {4294967295u, SplitUnitMB, INT64_C(4503599626321920)},  // the largest product
    {0, SplitUnitMB, 0},
    {5, 3, 5},  // an unknown unit counts as bytes
    {5, -1, 5},
};

TEST(SplitSizeInBytes, MultipliesByTheUnitIn64Bits)
{
    for (const SizeCase& row : kSizeCases) {
        SCOPED_TRACE(testing::Message() << row.number << " in unit " << row.unitIndex);
        EXPECT_EQ(row.bytes, SplitSizeInBytes(row.number, row.unitIndex));
    }
}

struct TooManyCase {
    int64_t parts;
    PartStyle style;
    bool tooMany;
};

// The limits are inclusive: 999 and 9999 still fit their styles.
const TooManyCase kTooManyCases[] = {
    {999, PartStyleThreeDigit, false},     {1000, PartStyleThreeDigit, true},
    {10000, PartStyleThreeDigit, true},    {1000, PartStyleFourDigit, false},
    {9999, PartStyleFourDigit, false},     {10000, PartStyleFourDigit, true},
    {1000, PartStyleNumbered, false},      {10000, PartStyleNumbered, false},
    {INT64_MAX, PartStyleNumbered, false}, {0, PartStyleThreeDigit, false},
};

TEST(PartCountTooMany, FlagsCountsAboveTheStyleLimit)
{
    for (const TooManyCase& row : kTooManyCases) {
        SCOPED_TRACE(testing::Message() << row.parts << " parts in style " << row.style);
        EXPECT_EQ(row.tooMany, PartCountTooMany(row.parts, row.style));
    }
}

struct AcceptedCase {
    uint32_t number;
    bool accepted;
};

const AcceptedCase kAcceptedCases[] = {
    {0, false},           {1, true},
    {2147483647u, true},  {2147483648u, false},  // negative as a signed 32-bit number
    {3000000000u, false}, {4294967295u, false},
};

TEST(SplitSizeAccepted, RefusesWhatIsNotPositiveAsSigned32Bit)
{
    for (const AcceptedCase& row : kAcceptedCases) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.accepted, SplitSizeAccepted(row.number));
    }
}

}  // namespace
