// Fuzzes the size text and the decimal text of a 64-bit value against a model in exact 128-bit
// arithmetic: the count in hundredths of a KB, then one division by 1024 per larger unit, each
// step rounded to the nearest whole number with a tie going to the even one.
//
// Input: a shaped 64-bit count (see fuzz::TakeShaped), near the unit thresholds and the ends
// of the range as often as anywhere else.

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "splitter/core/size_text.h"

namespace {

using fuzz::Wide;

const int64_t kMarks[] = {0, 1024, 1048576, 1073741824, INT64_MAX, INT64_MIN};

// numerator / denominator rounded to the nearer of the two whole numbers around it; at equal
// distance, to the even one.
Wide NearestEven(Wide numerator, Wide denominator)
{
    const Wide below = numerator / denominator;
    const Wide above = below + 1;
    const Wide belowDistance = numerator - below * denominator;
    const Wide aboveDistance = above * denominator - numerator;
    if (belowDistance != aboveDistance) {
        return belowDistance < aboveDistance ? below : above;
    }
    return below % 2 == 0 ? below : above;
}

// The decimal digits with a "," before every group of three counted from the right.
std::string Grouped(const std::string& digits)
{
    std::string out = digits;
    for (size_t left = digits.size(); left > 3; left -= 3) {
        out.insert(left - 3, ",");
    }
    return out;
}

std::string ModelSizeText(int64_t count)
{
    if (count <= 1024) {
        return std::to_string(count) + " Bytes";
    }
    const char* unit = "KB";
    int divisions = 0;  // by 1024, after the first step to hundredths of a KB
    if (count > 1073741824) {
        unit = "GB";
        divisions = 2;
    } else if (count > 1048576) {
        unit = "MB";
        divisions = 1;
    }
    Wide hundredths = NearestEven(static_cast<Wide>(count) * 100, 1024);
    for (int i = 0; i < divisions; ++i) {
        hundredths = NearestEven(hundredths, 1024);
    }
    const std::string fraction = fuzz::WideText(hundredths % 100);
    return fuzz::WideText(hundredths / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction + " " + unit +
           " - " + Grouped(std::to_string(count)) + " Bytes";
}

// The text up to its terminator, which must lie inside the buffer.
std::string TextIn(const std::vector<char>& buffer)
{
    const void* end = std::memchr(buffer.data(), '\0', buffer.size());
    if (end == nullptr) {
        return "(no terminator in " + std::to_string(buffer.size()) + " bytes)";
    }
    return std::string(buffer.data(), static_cast<const char*>(end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in = fuzz::MakeInput(data, size);
    const int64_t count = fuzz::TakeShaped(in, kMarks, std::size(kMarks));
    const std::string input = "count " + std::to_string(count);

    // Buffers of exactly the advertised sizes, on the heap, so that the sanitizer sees any byte
    // written beyond them.
    std::vector<char> decimal(kInt64TextSize, '\x7f');
    FormatInt64(count, decimal.data());
    fuzz::ExpectSame("FormatInt64", input, std::to_string(count), TextIn(decimal));

    // Callers pass sizes of files, which are never negative; the model covers those.
    if (count >= 0) {
        std::vector<char> text(kSizeTextSize, '\x7f');
        BuildSizeText(count, text.data());
        fuzz::ExpectSame("BuildSizeText", input, ModelSizeText(count), TextIn(text));
    }
    return 0;
}
