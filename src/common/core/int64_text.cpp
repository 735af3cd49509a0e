#include "common/core/int64_text.h"

void FormatInt64(const int64_t& value, char* out)
{
    // The magnitude is taken in unsigned arithmetic so that the most negative value has one too.
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        magnitude = 0 - magnitude;
        *out++ = '-';
    }
    char reversed[kInt64TextSize];
    size_t length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (length > 0) {
        *out++ = reversed[--length];
    }
    *out = '\0';
}
