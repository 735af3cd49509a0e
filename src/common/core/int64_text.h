// Decimal text of 64-bit numbers: part numbers, part counts and byte counts in titles and names.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the decimal text of any signed 64-bit value: a sign, 19 digits and the terminator.
constexpr size_t kInt64TextSize = 21;

// Writes value in plain decimal: a leading '-' when negative, no leading zeros, no grouping.
// out holds at least kInt64TextSize bytes.
void FormatInt64(const int64_t& value, char* out);
