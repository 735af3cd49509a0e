/*
 * Builds the numbered names of parts and recognises them again, in the caller's buffers. The
 * builder alone decides how a number is written: the suffix parser reads the digits, builds the
 * text again from the value and accepts only an exact match. Recognising a first part and
 * rewriting a dropped name look only at the end of the text and work in place, so neither makes a
 * name longer. The builder gets no buffer size, so its caller must provide the room beforehand.
 */
#include "toolwindow/core/part_names.h"

#include <cstring>

#include "common/core/int64_text.h"

namespace {

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True when the text that stops at end finishes in "." and digitCount ASCII digits.
bool EndsInDotAndDigits(const char* end, size_t digitCount)
{
    // Reads digitCount + 1 characters back from end, so the caller must first make sure that the
    // name is that long.
    if (*(end - digitCount - 1) != '.') {
        return false;
    }
    for (size_t i = 1; i <= digitCount; ++i) {
        if (!IsAsciiDigit(*(end - i))) {
            return false;
        }
    }
    return true;
}

PartKind Recognised(char* name, size_t dot, PartKind kind, bool cut)
{
    if (cut) {
        name[dot] = '\0';
    }
    return kind;
}

}  // namespace

int64_t HighestPartNumber(PartStyle style)
{
    switch (style) {
    case PartStyleThreeDigit:
        return 999;
    case PartStyleFourDigit:
        return 9999;
    default:
        return INT64_MAX;
    }
}

size_t PartSuffixRoom(PartStyle style)
{
    switch (style) {
    case PartStyleThreeDigit:
        // sizeof counts the terminator too: 5 bytes here, 6 for the four-digit form.
        return sizeof(".001");
    case PartStyleFourDigit:
        return sizeof(".0001");
    default:
        return kPartSuffixRoom;
    }
}

bool ParsePartSuffix(const char* suffix, PartStyle style, int64_t* number)
{
    constexpr size_t kMostDigits = 19;  // INT64_MAX has 19
    uint64_t value = 0;
    size_t length = 0;
    for (; suffix[length] != '\0'; ++length) {
        // Nineteen digits stay below 10^19, which a uint64_t holds, so value cannot wrap before it
        // is compared with INT64_MAX.
        if (length == kMostDigits || !IsAsciiDigit(suffix[length])) {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(suffix[length] - '0');
    }
    if (length == 0 || value == 0 || value > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    // Only the very text BuildPartName writes for that number names the part.
    char rebuilt[1 + kPartSuffixRoom];
    // With a base length of 0 the dot lands in rebuilt[0], so the digits to compare start at
    // rebuilt + 1. In the three-digit style "7" comes back as "007" and is refused.
    BuildPartName(rebuilt, 0, style, static_cast<int64_t>(value));
    if (std::strcmp(rebuilt + 1, suffix) != 0) {
        return false;
    }
    *number = static_cast<int64_t>(value);
    return true;
}

size_t BuildPartName(char* name, size_t baseLength, PartStyle style, int64_t number)
{
    size_t width = 0;
    if (style == PartStyleThreeDigit) {
        width = 3;
    } else if (style == PartStyleFourDigit) {
        width = 4;
    }

    char digits[kInt64TextSize];
    FormatInt64(number, digits);
    const size_t digitCount = std::strlen(digits);

    char* out = name + baseLength;
    *out++ = '.';
    // Number 7 in the three-digit style has one digit and gets two zeros; the numbered style's
    // width of 0 adds none.
    for (size_t fill = digitCount; fill < width; ++fill) {
        *out++ = '0';
    }
    std::memcpy(out, digits, digitCount + 1);
    // out still points at the first digit after the zeros: with a base of 4 and "007" that is 7,
    // plus 1 digit, giving 8.
    return static_cast<size_t>(out - name) + digitCount;
}

PartKind RecognisePartName(char* name, bool cut)
{
    const size_t n = std::strlen(name);
    if (n <= 1) {
        return PartKindNone;
    }
    // The length tests rise with the endings, so no comparison starts before the name. ".001"
    // cannot match here, since a zero stands before its 1. A name that is only the ending is
    // recognised too, and cutting it leaves an empty base.
    if (name[n - 2] == '.' && name[n - 1] == '1') {
        return Recognised(name, n - 2, PartKindNumbered, cut);
    }
    if (n <= 3) {
        return PartKindNone;
    }
    if (std::strcmp(name + n - 4, ".001") == 0) {
        return Recognised(name, n - 4, PartKindThreeDigit, cut);
    }
    if (n <= 4) {
        return PartKindNone;
    }
    if (std::strcmp(name + n - 5, ".0001") == 0) {
        return Recognised(name, n - 5, PartKindFourDigit, cut);
    }
    return PartKindNone;
}

PartStyle StyleOfPartKind(PartKind kind)
{
    // Only for a recognised kind: PartKindNone would give -1, which is no style.
    return static_cast<PartStyle>(kind - 1);
}

void RewriteDroppedPartName(char* name)
{
    const size_t n = std::strlen(name);
    char* end = name + n;
    // Only digits are overwritten, so the length and terminator stay: "a.017" becomes "a.001".
    if (n >= 4 && EndsInDotAndDigits(end, 3)) {
        std::memcpy(end - 3, "001", 3);
    } else if (n >= 5 && EndsInDotAndDigits(end, 4)) {
        std::memcpy(end - 4, "0001", 4);
    }
}
