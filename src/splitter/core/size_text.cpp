#include "splitter/core/size_text.h"

#include <cstring>

namespace {

// Rounds quotient + remainder / divisor to the nearest whole number, a tie going to the even one.
uint64_t RoundToEven(uint64_t quotient, uint64_t remainder, uint64_t divisor)
{
    const uint64_t twice = remainder * 2;
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) {
        return quotient + 1;
    }
    return quotient;
}

char* AppendText(char* out, const char* text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length + 1);
    return out + length;
}

// Writes the digits of a non-negative count in groups of three, "," between groups.
char* AppendGrouped(char* out, uint64_t count)
{
    char digits[kInt64TextSize];
    FormatInt64(static_cast<int64_t>(count), digits);
    const size_t length = std::strlen(digits);
    for (size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) {
            *out++ = ',';
        }
        *out++ = digits[i];
    }
    *out = '\0';
    return out;
}

}  // namespace

void BuildSizeText(int64_t count, char* out)
{
    if (count <= 1024) {
        FormatInt64(count, out);
        AppendText(out + std::strlen(out), " Bytes");
        return;
    }

    const uint64_t bytes = static_cast<uint64_t>(count);
    const char* unit = "KB";
    int steps = 1;
    if (count > 1073741824) {
        unit = "GB";
        steps = 3;
    } else if (count > 1048576) {
        unit = "MB";
        steps = 2;
    }

    // Hundredths of a KB first, then one division by 1024 per larger unit, each step rounded on
    // its own, so that the shown value is what rounding after every step gives. The count is
    // divided before it is scaled by 100, so that no count can overflow.
    const uint64_t scaled = (bytes % 1024) * 100;
    uint64_t hundredths = RoundToEven(bytes / 1024 * 100 + scaled / 1024, scaled % 1024, 1024);
    for (int step = 1; step < steps; ++step) {
        hundredths = RoundToEven(hundredths / 1024, hundredths % 1024, 1024);
    }

    FormatInt64(static_cast<int64_t>(hundredths / 100), out);
    out += std::strlen(out);
    const unsigned fraction = static_cast<unsigned>(hundredths % 100);
    *out++ = '.';
    *out++ = static_cast<char>('0' + fraction / 10);
    *out++ = static_cast<char>('0' + fraction % 10);
    *out++ = ' ';
    out = AppendText(out, unit);
    out = AppendText(out, " - ");
    out = AppendGrouped(out, bytes);
    AppendText(out, " Bytes");
}
