#pragma once

#include <cstddef>
#include <cstdint>

#include "common/core/int64_text.h"

// Room for the longest size text with its terminator. The longest is that of the largest
// count, "8589934592.00 GB - 9,223,372,036,854,775,807 Bytes", 50 characters.
constexpr size_t kSizeTextSize = 51;

// Writes the size text of a byte count: "N Bytes" for 1024 bytes or fewer, otherwise the count
// in hundredths of KB, MB or GB followed by the exact count with thousands separators, as in
// "1.50 MB - 1,572,864 Bytes". out holds at least kSizeTextSize bytes.
void BuildSizeText(int64_t count, char* out);
