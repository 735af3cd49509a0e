// Fuzzes the split arithmetic against models in exact 128-bit arithmetic: the split size in
// bytes, the number of parts and the size of the last part, the part-count limit of each style
// and the split sizes that the split worker accepts.
//
// Input, in order: the split-size number, the unit index, how the part size is chosen, the
// file size, the part size and a part count, each shaped (see fuzz::TakeShaped).

#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "splitter/core/split_plan.h"

namespace {

using fuzz::Wide;

const int64_t kNumberMarks[] = {0, 1, 1024, 2147483647, 2147483648, 4294967295};
const int64_t kSizeMarks[] = {0, 1, 1024, 1048576, 999, 1000, 9999, 10000, INT64_MAX};
const int64_t kCountMarks[] = {0, 1, 999, 1000, 9999, 10000, INT64_MAX};

std::string Text(int64_t value)
{
    return std::to_string(value);
}

std::string Text(bool value)
{
    return value ? "true" : "false";
}

int64_t ModelSplitSizeInBytes(uint32_t number, int unitIndex)
{
    Wide factor = 1;  // bytes, also for an index that names no unit
    if (unitIndex == 1) {
        factor = 1024;
    } else if (unitIndex == 2) {
        factor = 1024 * 1024;
    }
    return static_cast<int64_t>(number * factor);
}

// The fewest parts of partSize bytes that hold the file, and what the last of them holds when
// it is not full.
SplitPlan ModelPlan(int64_t fileSize, int64_t partSize)
{
    const Wide file = static_cast<Wide>(fileSize);
    const Wide part = static_cast<Wide>(partSize);
    const Wide parts = (file + part - 1) / part;
    const Wide lastPart = parts * part == file ? 0 : file - (parts - 1) * part;
    return SplitPlan{static_cast<int64_t>(parts), static_cast<int64_t>(lastPart)};
}

bool ModelTooMany(int64_t parts, PartStyle style)
{
    switch (style) {
    case PartStyleThreeDigit:
        return parts > 999;
    case PartStyleFourDigit:
        return parts > 9999;
    default:
        return false;  // the numbered style has no limit
    }
}

// The worker reads the number as a signed 32-bit value and wants 1 or more.
bool ModelAccepted(uint32_t number)
{
    return number >= 1 && number <= 2147483647u;
}

const PartStyle kStyles[] = {PartStyleThreeDigit, PartStyleFourDigit, PartStyleNumbered};

void CheckTooMany(int64_t parts, const std::string& input)
{
    for (PartStyle style : kStyles) {
        const std::string where = input + ", style " + std::to_string(static_cast<int>(style));
        fuzz::ExpectSame("PartCountTooMany", where, Text(ModelTooMany(parts, style)),
                         Text(PartCountTooMany(parts, style)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in = fuzz::MakeInput(data, size);
    const uint32_t number =
        static_cast<uint32_t>(fuzz::TakeShaped(in, kNumberMarks, std::size(kNumberMarks)));
    // Mostly the three units and the first index past them; now and then any index at all.
    const uint8_t unitChoice = fuzz::TakeByte(in);
    const uint32_t anyIndex = static_cast<uint32_t>(fuzz::TakeBytes(in, 4));
    const int unitIndex =
        (unitChoice & 0x80) != 0 ? static_cast<int>(static_cast<int32_t>(anyIndex)) : unitChoice % 4;
    const bool partSizeFromUnits = (fuzz::TakeByte(in) & 1) != 0;
    // File sizes and part sizes are never negative.
    const int64_t fileSize = fuzz::TakeShaped(in, kSizeMarks, std::size(kSizeMarks)) & INT64_MAX;
    const int64_t anyPartSize = fuzz::TakeShaped(in, kSizeMarks, std::size(kSizeMarks)) & INT64_MAX;
    const int64_t anyCount = fuzz::TakeShaped(in, kCountMarks, std::size(kCountMarks));

    const std::string numberInput =
        "number " + std::to_string(number) + ", unit " + std::to_string(unitIndex);
    fuzz::ExpectSame("SplitSizeAccepted", numberInput, Text(ModelAccepted(number)),
                     Text(SplitSizeAccepted(number)));
    const int64_t bytes = SplitSizeInBytes(number, unitIndex);
    fuzz::ExpectSame("SplitSizeInBytes", numberInput, Text(ModelSplitSizeInBytes(number, unitIndex)),
                     Text(bytes));

    CheckTooMany(anyCount, "parts " + Text(anyCount));

    // Nothing is planned for a split size of 0.
    const int64_t partSize = partSizeFromUnits ? bytes : anyPartSize;
    if (partSize <= 0) {
        return 0;
    }
    const std::string planInput = "file " + Text(fileSize) + ", part size " + Text(partSize);
    const SplitPlan expected = ModelPlan(fileSize, partSize);
    const SplitPlan got = PlanSplit(fileSize, partSize);
    fuzz::ExpectSame("PlanSplit parts", planInput, Text(expected.parts), Text(got.parts));
    fuzz::ExpectSame("PlanSplit last part", planInput, Text(expected.lastPartBytes), Text(got.lastPartBytes));
    CheckTooMany(got.parts, planInput + ", " + Text(got.parts) + " parts");
    return 0;
}
