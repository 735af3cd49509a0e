// Fuzzes the recognition of a first part's name, with and without the cut, and the building of
// part names, against a model that looks for the three first-part endings as whole strings.
//
// Input: the name, up to the first zero byte; after it, up to 8 bytes of a part number (little
// endian) for the names built from that name as a base. Without them the number is 1.

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "toolwindow/core/part_names.h"

namespace {

struct FirstPartEnding {
    const char* text;
    PartKind kind;
};

// A first part's name ends in one of these; nothing before the ending counts.
const FirstPartEnding kFirstPartEndings[] = {
    {".1", PartKindNumbered},
    {".001", PartKindThreeDigit},
    {".0001", PartKindFourDigit},
};

bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The kind of a name and, when recognised, the length of its base (the name without the
// ending); a name that is not recognised keeps its whole length.
PartKind ModelKind(const std::string& name, size_t* baseLength)
{
    for (const FirstPartEnding& ending : kFirstPartEndings) {
        if (EndsWith(name, ending.text)) {
            *baseLength = name.size() - std::strlen(ending.text);
            return ending.kind;
        }
    }
    *baseLength = name.size();
    return PartKindNone;
}

struct StyleModel {
    PartStyle style;
    PartKind kind;    // the kind of its first part
    size_t width;     // digits the number is padded to; 0 for none
    int64_t highest;  // the highest part number it can name
};

const StyleModel kStyles[] = {
    {PartStyleThreeDigit, PartKindThreeDigit, 3, 999},
    {PartStyleFourDigit, PartKindFourDigit, 4, 9999},
    {PartStyleNumbered, PartKindNumbered, 0, INT64_MAX},
};

std::string ModelPartName(const std::string& base, const StyleModel& style, int64_t number)
{
    std::string digits = std::to_string(number);
    if (digits.size() < style.width) {
        digits.insert(0, style.width - digits.size(), '0');
    }
    return base + "." + digits;
}

std::string KindText(PartKind kind)
{
    return "kind " + std::to_string(static_cast<int>(kind));
}

// A buffer of exactly the bytes given, on the heap, so that the sanitizer sees any byte read
// or written outside it.
std::vector<char> ExactBuffer(const std::string& text, size_t size)
{
    std::vector<char> buffer(size, '\x7f');
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    return buffer;
}

std::string Whole(const std::vector<char>& buffer)
{
    return std::string(buffer.data(), buffer.size());
}

// quoted is the name as a report shows it.
void CheckRecognition(const std::string& name, const std::string& quoted, bool cut)
{
    const std::string input = quoted + (cut ? ", cut" : ", no cut");
    size_t baseLength = 0;
    const PartKind expected = ModelKind(name, &baseLength);

    std::vector<char> buffer = ExactBuffer(name, name.size() + 1);
    const std::string before = Whole(buffer);
    const PartKind got = RecognisePartName(buffer.data(), cut);
    if (got != expected) {
        fuzz::Mismatch("RecognisePartName kind", input, KindText(expected), KindText(got));
    }

    if (!cut || expected == PartKindNone) {
        // Never changed: no byte of the buffer may differ.
        fuzz::ExpectSame("RecognisePartName leaves the name", input, before, Whole(buffer));
        return;
    }
    fuzz::ExpectSame("RecognisePartName cut", input, name.substr(0, baseLength), std::string(buffer.data()));
}

// A recognised first part, cut to its base and built again as part 1 of its style, is the
// name it was.
void CheckFirstPartRoundTrip(const std::string& name, const std::string& quoted)
{
    size_t baseLength = 0;
    const PartKind kind = ModelKind(name, &baseLength);
    if (kind == PartKindNone) {
        return;
    }
    const StyleModel& style = kStyles[static_cast<int>(kind) - 1];
    const PartStyle got = StyleOfPartKind(kind);
    if (got != style.style) {
        fuzz::Mismatch("StyleOfPartKind", quoted, "style " + std::to_string(static_cast<int>(style.style)),
                       "style " + std::to_string(static_cast<int>(got)));
    }

    std::vector<char> buffer = ExactBuffer(name, baseLength + PartSuffixRoom(style.style));
    RecognisePartName(buffer.data(), true);
    const size_t length = BuildPartName(buffer.data(), baseLength, got, 1);
    fuzz::ExpectSame("first part round trip", quoted, name, std::string(buffer.data()));
    if (length != name.size()) {
        fuzz::Mismatch("first part round trip length", quoted, std::to_string(name.size()),
                       std::to_string(length));
    }
}

// The name as a base: each style builds the model's name for a number in its range, in the room
// the style asks for, and only part 1 of it is recognised, as the base it was built from.
void CheckBuiltName(const std::string& base, const std::string& quoted, const StyleModel& style,
                    uint64_t rawNumber)
{
    const int64_t number = 1 + static_cast<int64_t>(rawNumber % static_cast<uint64_t>(style.highest));
    const auto input = [&] {
        return "base " + quoted + ", style " + std::to_string(static_cast<int>(style.style)) + ", part " +
               std::to_string(number);
    };

    if (HighestPartNumber(style.style) != style.highest) {
        fuzz::Mismatch("HighestPartNumber", input(), std::to_string(style.highest),
                       std::to_string(HighestPartNumber(style.style)));
    }

    std::vector<char> buffer = ExactBuffer(base, base.size() + PartSuffixRoom(style.style));
    const size_t length = BuildPartName(buffer.data(), base.size(), style.style, number);
    const std::string expected = ModelPartName(base, style, number);
    const std::string built(buffer.data());
    if (built != expected || length != expected.size()) {
        fuzz::Mismatch("BuildPartName", input(), expected + " (" + std::to_string(expected.size()) + ")",
                       built + " (" + std::to_string(length) + ")");
    }

    const PartKind kind = RecognisePartName(buffer.data(), true);
    const PartKind expectedKind = number == 1 ? style.kind : PartKindNone;
    if (kind != expectedKind) {
        fuzz::Mismatch("RecognisePartName of a built name", input(), KindText(expectedKind), KindText(kind));
    }
    const std::string left(buffer.data());
    const std::string expectedLeft = number == 1 ? base : expected;
    if (left != expectedLeft) {
        fuzz::Mismatch("RecognisePartName cut of a built name", input(), expectedLeft, left);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* end = size == 0 ? nullptr : static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t nameLength = end == nullptr ? size : static_cast<size_t>(end - data);
    const std::string name(reinterpret_cast<const char*>(data), nameLength);

    fuzz::Input rest = fuzz::MakeInput(data + nameLength, size - nameLength);
    fuzz::TakeByte(rest);  // the zero byte that ends the name
    const uint64_t rawNumber = fuzz::TakeBytes(rest, 8);

    const std::string quoted = fuzz::Quoted(name);
    CheckRecognition(name, quoted, false);
    CheckRecognition(name, quoted, true);
    CheckFirstPartRoundTrip(name, quoted);
    for (const StyleModel& style : kStyles) {
        CheckBuiltName(name, quoted, style, rawNumber);
    }
    return 0;
}
