/*
 * Judges one pair of block reads by testing conditions in a fixed order, from both files ended,
 * through failed reads, to the bytes themselves. It also writes a file offset as hexadecimal text.
 */
#include "comparer/compare_outcome.h"

#include <cstring>

namespace {

// Index of the first byte that differs among the first `count`, or `count` if none does.
uint32_t FirstDifference(const uint8_t* a, const uint8_t* b, uint32_t count)
{
    if (std::memcmp(a, b, count) == 0) {
        return count;
    }
    uint32_t i = 0;
    // No bound is needed: memcmp has just shown that a differing byte lies before `count`.
    while (a[i] == b[i]) {
        ++i;
    }
    return i;
}

}  // namespace

PassResult JudgePass(const BlockRead& one, const BlockRead& two, const uint8_t* blockOne, const uint8_t* blockTwo)
{
    if (!one.succeeded && one.atEnd && !two.succeeded && two.atEnd) {
        return {CompareOutcome::Equal, 0};
    }
    if (one.succeeded && two.succeeded && one.count == 0 && two.count == 0) {
        return {CompareOutcome::Equal, 0};
    }
    // Past this row at most one read has failed, and only by reaching the end of its file; the
    // next two rows rely on that.
    if ((!one.succeeded && !two.succeeded) || (!one.succeeded && !one.atEnd) || (!two.succeeded && !two.atEnd)) {
        return {CompareOutcome::ReadError, 0};
    }
    if (!one.succeeded) {
        return {CompareOutcome::EndOfFileOne, 0};
    }
    if (!two.succeeded) {
        return {CompareOutcome::EndOfFileTwo, 0};
    }
    // With 100 and 60 bytes, 60 are compared; if they match, file two has ended first.
    const uint32_t shorter = one.count < two.count ? one.count : two.count;
    const uint32_t index = FirstDifference(blockOne, blockTwo, shorter);
    if (index < shorter) {
        return {CompareOutcome::Differ, index};
    }
    if (one.count == two.count) {
        return {CompareOutcome::NextPass, 0};
    }
    return {one.count < two.count ? CompareOutcome::EndOfFileOne : CompareOutcome::EndOfFileTwo, 0};
}

void FormatOffsetText(uint64_t offset, char* out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    char digits[16];
    int count = 0;
    do {
        digits[count++] = kDigits[offset & 0xF];
        offset >>= 4;
    } while (offset != 0);
    // Digits are stored lowest first, so zeros added here come out in front: 0x1A3 becomes "Offset
    // 000001A3h".
    while (count < 8) {
        digits[count++] = '0';
    }
    std::memcpy(out, "Offset ", 7);
    out += 7;
    while (count > 0) {
        *out++ = digits[--count];
    }
    *out++ = 'h';
    *out = '\0';
}
