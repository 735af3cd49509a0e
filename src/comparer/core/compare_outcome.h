// What one pass of the comparison tells, from the two reads and their blocks. No Win32 here.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlockRead {
    bool succeeded;
    uint32_t count;  // bytes read when it succeeded
    bool atEnd;      // failed only because the file had ended
};

enum class CompareOutcome {
    NextPass,      // the blocks are equal so far; read on
    Equal,         // both files ended together
    ReadError,     // a read failed for another reason than the end of its file
    Differ,        // a byte differs: at `index` within the blocks
    EndOfFileOne,  // file one ended, all bytes up to there equal
    EndOfFileTwo,
};

struct PassResult {
    CompareOutcome outcome;
    uint32_t index;
};

// The outcome rows in order; the first whose condition holds decides.
PassResult JudgePass(const BlockRead& one, const BlockRead& two, const uint8_t* blockOne,
                     const uint8_t* blockTwo);

// "Offset " and at least eight upper-case hexadecimal digits, then "h".
constexpr size_t kOffsetTextSize = sizeof "Offset " - 1 + 16 + sizeof "h";
void FormatOffsetText(uint64_t offset, char* out);
