// Fuzzes the reading of checksum files against a model that splits the text at line ends
// itself and reads each line by the file's rules with its own simple scan; every entry read is
// written back and must read back as itself.
//
// Input: the text of a checksum file, any bytes.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "toolwindow/core/checksum_file.h"

namespace {

// The name and crc carry a value only for an Entry; every other kind is returned with an empty
// name and 0.
struct ModelLine {
    ChecksumLineKind kind;
    std::string name;
    uint32_t crc;
};

bool ModelBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs only. A text of nothing but blanks comes out empty because begin runs up
// to end.
std::string ModelTrim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && ModelBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && ModelBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Trimming comes first, so a line of blanks counts as Blank and an indented ";" still starts a
// comment. The checksum is then found from the right, which lets a name hold blanks itself: "a
// b.001 0000001F" gives the name "a b.001" and the crc 31.
ModelLine ModelParse(const std::string& raw)
{
    const std::string text = ModelTrim(raw);
    if (text.empty()) {
        return {ChecksumLineKind::Blank, "", 0};
    }
    if (text[0] == ';') {
        return {ChecksumLineKind::Comment, "", 0};
    }
    // The checksum is the last eight characters, after a blank.
    if (text.size() < 10 || !ModelBlank(text[text.size() - 9])) {
        // Ten is the shortest entry: one name character, one blank and eight digits. Testing the
        // size first also keeps size() - 9 from wrapping below zero.
        return {ChecksumLineKind::Malformed, "", 0};
    }
    uint32_t crc = 0;
    for (size_t i = text.size() - 8; i < text.size(); ++i) {
        const std::string digits = "0123456789abcdef";
        const char lower =
            text[i] >= 'A' && text[i] <= 'F' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        const size_t value = digits.find(lower);
        if (value == std::string::npos) {
            return {ChecksumLineKind::Malformed, "", 0};
        }
        // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out.
        crc = crc * 16 + static_cast<uint32_t>(value);
    }
    // Cuts the digits and the one blank before them; the trim removes further blanks between name
    // and checksum.
    const std::string name = ModelTrim(text.substr(0, text.size() - 9));
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos) {
        return {ChecksumLineKind::Malformed, "", 0};
    }
    return {ChecksumLineKind::Entry, name, crc};
}

std::vector<std::string> ModelLines(std::string text)
{
    // Searching from position 0 backwards tests the start alone, so the same three bytes later in
    // the text stay part of a line.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // A line end closes a line even when it is empty: "a\n\nb" gives "a", "" and "b".
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF is one line end, while LF CR is two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += text[i];
        }
    }
    // Text after the last line end is a line only when it has characters, so "a\n" gives one line
    // and an empty text none.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string Describe(ChecksumLineKind kind, std::string_view name, uint32_t crc)
{
    // Indexed by the kind's numeric value, so the order must follow ChecksumLineKind.
    static const char* const kKinds[] = {"blank", "comment", "entry", "malformed"};
    std::string text = kKinds[static_cast<int>(kind)];
    if (kind == ChecksumLineKind::Entry) {
        text += " " + std::string(name) + " " + std::to_string(crc);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = ModelLines(text);
    std::string_view rest = text;
    ChecksumLine line{};
    size_t count = 0;
    bool wellFormed = true;
    bool anyEntry = false;
    // atStart is true for the first call alone, matching the model, which drops a byte-order mark
    // only at the start of the text.
    for (bool atStart = true; NextChecksumLine(&rest, atStart, &line); atStart = false) {
        const std::string at = "line " + std::to_string(count) + " of " + fuzz::Quoted(text);
        // Must come before expected[count] is read; Mismatch does not return, so the index stays
        // in range.
        if (count == expected.size()) {
            fuzz::Mismatch("line count", at, "no more lines", Describe(line.kind, line.name, line.crc));
        }
        const ModelLine model = ModelParse(expected[count]);
        fuzz::ExpectSame("line", at, Describe(model.kind, model.name, model.crc),
                         Describe(line.kind, line.name, line.crc));
        wellFormed = wellFormed && model.kind != ChecksumLineKind::Malformed;
        anyEntry = anyEntry || model.kind == ChecksumLineKind::Entry;
        if (line.kind == ChecksumLineKind::Entry) {
            // The buffer has exactly the size ChecksumLineRoom gives for this name.
            std::string out(ChecksumLineRoom(line.name), '\0');
            const size_t length = FormatChecksumLine(line.name, line.crc, out.data(), out.size());
            const ChecksumLine back =
                length > 2 ? ParseChecksumLine(std::string_view(out.data(), length - 2)) : ChecksumLine{};
            fuzz::ExpectSame("written back", at, Describe(line.kind, line.name, line.crc),
                             length > 2 ? Describe(back.kind, back.name, back.crc) : "not written");
        }
        ++count;
    }
    // Catches too few lines; a surplus line already stopped the run inside the loop.
    if (count != expected.size()) {
        fuzz::Mismatch("line count", fuzz::Quoted(text), std::to_string(expected.size()),
                       std::to_string(count));
    }
    // One malformed line spoils the text, and at least one entry is required, so an empty text or
    // one of comments alone is expected to give false.
    if (IsWellFormedChecksumText(text) != (wellFormed && anyEntry)) {
        fuzz::Mismatch("well formed", fuzz::Quoted(text), wellFormed && anyEntry ? "true" : "false",
                       wellFormed && anyEntry ? "false" : "true");
    }
    return 0;
}
