/*
 * Formats and reads checksum lines without allocating: output goes to the caller's buffer, and the
 * names handed back are views into the caller's text, which must outlive them. Reading is layered:
 * the line walker cuts one line off the front of the text and passes it to the line parser, which
 * sorts it into blank, comment, entry or malformed. The check of a whole text drives that walker
 * and stops at the first malformed line. No state is kept between calls, so the caller's shrinking
 * view is the only record of the position.
 */
#include "toolwindow/core/checksum_file.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool ParseCrc(std::string_view digits, uint32_t* crc)
{
    if (digits.size() != 8) {
        return false;
    }
    uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexValue(c);
        if (digit < 0) {
            return false;
        }
        // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    *crc = value;
    return true;
}

// A name that another folder's file could stand behind is never taken for one of the series'.
bool IsBareName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace

size_t FormatChecksumLine(std::string_view name, uint32_t crc, char* out, size_t room)
{
    // Every refusal comes before the first byte is copied, so a return of 0 leaves `out`
    // untouched.
    if (name.empty() || name.front() == ';' || name.find_first_of("\r\n") != std::string_view::npos ||
        room < ChecksumLineRoom(name)) {
        return 0;
    }
    size_t at = name.copy(out, name.size());
    out[at++] = ' ';
    // Highest four bits first, leading zeros kept: 0x1F gives "0000001F".
    for (int shift = 28; shift >= 0; shift -= 4) {
        out[at++] = kHexDigits[(crc >> shift) & 0xF];
    }
    out[at++] = '\r';
    out[at++] = '\n';
    out[at] = '\0';
    return at;
}

ChecksumLine ParseChecksumLine(std::string_view line)
{
    const std::string_view text = Trimmed(line);
    if (text.empty()) {
        return {ChecksumLineKind::Blank, {}, 0};
    }
    if (text.front() == ';') {
        return {ChecksumLineKind::Comment, {}, 0};
    }
    // Splitting at the last white space lets a name hold spaces: "my file.bin 0000001F" gives "my
    // file.bin".
    const size_t gap = text.find_last_of(" \t");
    uint32_t crc = 0;
    if (gap == std::string_view::npos || !ParseCrc(text.substr(gap + 1), &crc)) {
        return {ChecksumLineKind::Malformed, {}, 0};
    }
    const std::string_view name = Trimmed(text.substr(0, gap));
    if (!IsBareName(name)) {
        return {ChecksumLineKind::Malformed, {}, 0};
    }
    return {ChecksumLineKind::Entry, name, crc};
}

bool NextChecksumLine(std::string_view* rest, bool atStart, ChecksumLine* line)
{
    // This comes before the test for an empty text, so a text of nothing but the mark has no lines
    // instead of a malformed one.
    if (atStart && rest->substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        rest->remove_prefix(kByteOrderMark.size());
    }
    if (rest->empty()) {
        return false;
    }
    const size_t end = rest->find_first_of("\r\n");
    if (end == std::string_view::npos) {
        *line = ParseChecksumLine(*rest);
        *rest = {};
        return true;
    }
    *line = ParseChecksumLine(rest->substr(0, end));
    // CR LF is one break; stepping over the CR alone would yield an extra blank line. The size
    // test keeps a CR at the very end from reading past the text.
    const size_t next =
        (*rest)[end] == '\r' && end + 1 < rest->size() && (*rest)[end + 1] == '\n' ? end + 2 : end + 1;
    rest->remove_prefix(next);
    return true;
}

bool IsWellFormedChecksumText(std::string_view text)
{
    bool anyEntry = false;
    ChecksumLine line{};
    for (bool atStart = true; NextChecksumLine(&text, atStart, &line); atStart = false) {
        if (line.kind == ChecksumLineKind::Malformed) {
            return false;
        }
        anyEntry = anyEntry || line.kind == ChecksumLineKind::Entry;
    }
    return anyEntry;
}

size_t FileNameStart(std::string_view path)
{
    // For "C:\a\b.txt" the last separator is at 4, so the name starts at 5; a path that ends in a
    // separator gives its own length.
    const size_t separator = path.find_last_of("/\\:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}
