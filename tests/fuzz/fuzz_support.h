#pragma once

// What the fuzz targets share: reading the fuzzer's bytes, shaping them into values near the
// places where the code decides, exact wide arithmetic for the models, and the report of a
// difference between the program's code and its model.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Exact arithmetic for the models: every product and sum they form fits in 128 bits. Unsigned,
// so that no overflow check of the sanitizer needs a helper that the runtime may lack.
__extension__ typedef unsigned __int128 Wide;

// The fuzzer's bytes, taken in order; past the end every read gives zeros, so that every
// input, the empty one included, stands for some case.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

inline Input MakeInput(const uint8_t* data, size_t size)
{
    return Input{data, size, 0};
}

// count bytes (at most 8) as a little-endian number.
inline uint64_t TakeBytes(Input& in, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        uint64_t byte = 0;
        if (in.pos < in.size) {
            byte = in.data[in.pos++];
        }
        value |= byte << (8 * i);
    }
    return value;
}

inline uint8_t TakeByte(Input& in)
{
    return static_cast<uint8_t>(TakeBytes(in, 1));
}

// A 64-bit value in one of three shapes chosen by the first byte: any 64-bit pattern; a
// non-negative value of a chosen bit length, so that small and large counts come equally
// often; or one of the given marks moved by a small signed step (wrapping as two's complement),
// so that the values on both sides of every threshold come often. Takes 10 bytes.
inline int64_t TakeShaped(Input& in, const int64_t* marks, size_t markCount)
{
    const uint8_t shape = TakeByte(in);
    const uint8_t detail = TakeByte(in);
    const uint64_t raw = TakeBytes(in, 8);
    switch (shape % 3) {
    case 0:
        return static_cast<int64_t>(raw);
    case 1: {
        const unsigned bits = detail % 64;  // 0 to 63 bits: never negative
        return static_cast<int64_t>(raw & ((uint64_t{1} << bits) - 1));
    }
    default: {
        const uint64_t mark = static_cast<uint64_t>(marks[detail % markCount]);
        const int64_t step = static_cast<int8_t>(raw & 0xff);
        return static_cast<int64_t>(mark + static_cast<uint64_t>(step));
    }
    }
}

inline std::string WideText(Wide value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// A text's bytes in quotes, with every byte outside printable ASCII as \xNN, so that a report
// shows exactly what went in and came out.
inline std::string Quoted(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out + "\"";
}

// Reports a case where the program's code and the model disagree and stops the run, so that
// libFuzzer keeps the input as a crash file and the run fails.
[[noreturn]] inline void Mismatch(const char* check, const std::string& input, const std::string& expected,
                                  const std::string& got)
{
    std::fprintf(stderr, "\nMODEL MISMATCH in %s\n  input:    %s\n  expected: %s\n  got:      %s\n\n", check,
                 input.c_str(), Quoted(expected).c_str(), Quoted(got).c_str());
    std::fflush(stderr);
    std::abort();
}

// Texts are compared as they are and quoted only for a report.
inline void ExpectSame(const char* check, const std::string& input, const std::string& expected,
                       const std::string& got)
{
    if (expected != got) {
        Mismatch(check, input, expected, got);
    }
}

}  // namespace fuzz
