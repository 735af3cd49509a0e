// The checksum file a split writes beside its parts, `<base>.sfv`: comment lines that start
// with ';', then a line for each part and one for the whole file, each a name without a folder,
// a space and the CRC-32 in eight hexadecimal digits. The join reads such files, its own or
// another program's, to tell a damaged part from a good one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The ending of a checksum file's name, added to the series' base name.
constexpr char kChecksumFileEnding[] = ".sfv";

// A line of a checksum file: `name`, then a space, the CRC-32 in eight upper-case digits and
// CR LF, as every tool that reads such files expects; `out` has room for `room` bytes. Gives
// the length written, without the terminator written after it; 0 when it does not fit, or
// when the name is empty, holds a line break or starts with ';' (it could not be read back).
size_t FormatChecksumLine(std::string_view name, uint32_t crc, char* out, size_t room);

// The room a line for `name` needs, terminator included.
constexpr size_t ChecksumLineRoom(std::string_view name)
{
    return name.size() + 1 + 8 + 2 + 1;
}

// What one line of a checksum file holds.
enum class ChecksumLineKind { Blank, Comment, Entry, Malformed };
struct ChecksumLine {
    ChecksumLineKind kind;
    std::string_view name;  // Entry: the file's name as written, without a folder
    uint32_t crc;           // Entry: its CRC-32
};

// Reads one line, without its line break. A line holds a name, white space and eight
// hexadecimal digits in either case; white space at either end is no part of it. A name with a
// folder in it, or a line that holds anything else, is malformed.
ChecksumLine ParseChecksumLine(std::string_view line);

// Walks a checksum file's text line by line: each call takes the next line off the front of
// `*rest` (lines end in LF, CR LF or CR; a UTF-8 byte-order mark at the start is skipped by
// the first call when `atStart`) and gives what it holds. False when nothing is left.
bool NextChecksumLine(std::string_view* rest, bool atStart, ChecksumLine* line);

// Whether a whole text is a checksum file that can be trusted: at least one entry, and no
// malformed line (a file that is not all it seems is never held against a part).
bool IsWellFormedChecksumText(std::string_view text);

// Where a path's file name starts: after its last folder separator or drive colon.
size_t FileNameStart(std::string_view path);
