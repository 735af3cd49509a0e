#include "splitter/core/size_text.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

struct SizeTextCase {
    int64_t count;
    const char* text;
};

const SizeTextCase kSizeTextCases[] = {
    {0, "0 Bytes"},
    {1, "1 Bytes"},
    {1024, "1024 Bytes"},
    {1025, "1.00 KB - 1,025 Bytes"},
    {1075, "1.05 KB - 1,075 Bytes"},  // the decimals keep their leading zero
    {1152, "1.12 KB - 1,152 Bytes"},  // 112.5 hundredths, a tie, goes to the even 112
    {1153, "1.13 KB - 1,153 Bytes"},
    {1408, "1.38 KB - 1,408 Bytes"},  // 137.5 goes to the even 138
    {1536, "1.50 KB - 1,536 Bytes"},
    {10239, "10.00 KB - 10,239 Bytes"},
    {1048575, "1024.00 KB - 1,048,575 Bytes"},
    {1048576, "1024.00 KB - 1,048,576 Bytes"},
    {1048577, "1.00 MB - 1,048,577 Bytes"},
    {1053819, "1.00 MB - 1,053,819 Bytes"},  // rounded per step; rounding once would give 1.01
    {1572864, "1.50 MB - 1,572,864 Bytes"},
    {123456789, "117.74 MB - 123,456,789 Bytes"},
    {734003200, "700.00 MB - 734,003,200 Bytes"},
    {1073741824, "1024.00 MB - 1,073,741,824 Bytes"},
    {1073741825, "1.00 GB - 1,073,741,825 Bytes"},
    {1079110544, "1.00 GB - 1,079,110,544 Bytes"},  // three steps; rounding once would give 1.01
    {1610612736, "1.50 GB - 1,610,612,736 Bytes"},
    {4294967296, "4.00 GB - 4,294,967,296 Bytes"},
    {999999999999, "931.32 GB - 999,999,999,999 Bytes"},
    {1099511627776, "1024.00 GB - 1,099,511,627,776 Bytes"},
    // Hundredths beyond 32 bits, and a count whose product with 100 would not fit in 64 bits.
    {INT64_C(26843545600000000), "25000000.00 GB - 26,843,545,600,000,000 Bytes"},
    {INT64_MAX, "8589934592.00 GB - 9,223,372,036,854,775,807 Bytes"},
};

TEST(SizeText, GivesTheTextOfEachCount)
{
    for (const SizeTextCase& row : kSizeTextCases) {
        SCOPED_TRACE(row.count);
        char text[kSizeTextSize];
        std::memset(text, 'x', sizeof text);
        BuildSizeText(row.count, text);
        EXPECT_STREQ(row.text, text);
    }
}

TEST(SizeText, LongestTextFitsItsBuffer)
{
    // A buffer of exactly the advertised size, so that the sanitizer sees any byte beyond it.
    std::string text(kSizeTextSize, 'x');
    BuildSizeText(INT64_MAX, &text[0]);
    EXPECT_EQ(kSizeTextSize - 1, std::strlen(text.c_str()));
}

struct Int64TextCase {
    int64_t value;
    const char* text;
};

const Int64TextCase kInt64TextCases[] = {
    {0, "0"},
    {7, "7"},
    {1000, "1000"},  // no separator
    {-1, "-1"},
    {-1000, "-1000"},
    {INT64_MAX, "9223372036854775807"},
    {INT64_MIN, "-9223372036854775808"},
};

TEST(FormatInt64, GivesPlainDecimal)
{
    for (const Int64TextCase& row : kInt64TextCases) {
        SCOPED_TRACE(row.text);
        char text[kInt64TextSize];
        std::memset(text, 'x', sizeof text);
        FormatInt64(row.value, text);
        EXPECT_STREQ(row.text, text);
    }
}

}  // namespace
