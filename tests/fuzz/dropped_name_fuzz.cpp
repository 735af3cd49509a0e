// Fuzzes the rewrite of a dropped part's name to the first part of its series against a model
// that reads the name's ending character by character.
//
// Input: the dropped name, up to the first zero byte.

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "toolwindow/core/part_names.h"

namespace {

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True when the name ends in "." followed by exactly the last digitCount characters, all of
// them ASCII digits.
bool EndsInDotDigits(const std::string& name, size_t digitCount)
{
    if (name.size() < digitCount + 1) {
        return false;
    }
    const size_t dot = name.size() - digitCount - 1;
    if (name[dot] != '.') {
        return false;
    }
    for (size_t i = dot + 1; i < name.size(); ++i) {
        if (!IsAsciiDigit(name[i])) {
            return false;
        }
    }
    return true;
}

// Three digits after the dot become "001"; otherwise four become "0001"; any other name stays.
std::string ModelRewrite(const std::string& name, PartKind* firstPartKind)
{
    if (EndsInDotDigits(name, 3)) {
        *firstPartKind = PartKindThreeDigit;
        return name.substr(0, name.size() - 3) + "001";
    }
    if (EndsInDotDigits(name, 4)) {
        *firstPartKind = PartKindFourDigit;
        return name.substr(0, name.size() - 4) + "0001";
    }
    *firstPartKind = PartKindNone;
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* end = size == 0 ? nullptr : static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t length = end == nullptr ? size : static_cast<size_t>(end - data);
    const std::string name(reinterpret_cast<const char*>(data), length);
    const std::string input = fuzz::Quoted(name);

    PartKind expectedKind = PartKindNone;
    const std::string expected = ModelRewrite(name, &expectedKind);

    // Exactly the name and its terminator, on the heap, so that the sanitizer sees any byte read
    // or written outside it.
    std::vector<char> buffer(name.c_str(), name.c_str() + name.size() + 1);
    RewriteDroppedPartName(buffer.data());
    // The whole buffer, terminator included: the rewrite keeps the name's length.
    fuzz::ExpectSame("RewriteDroppedPartName", input, expected + '\0',
                     std::string(buffer.data(), buffer.size()));

    // A rewritten name is the name of a first part, which the joiner then recognises.
    if (expectedKind != PartKindNone) {
        const PartKind kind = RecognisePartName(buffer.data(), false);
        fuzz::ExpectSame("RecognisePartName of a rewritten name", input,
                         "kind " + std::to_string(static_cast<int>(expectedKind)),
                         "kind " + std::to_string(static_cast<int>(kind)));
    }
    return 0;
}
