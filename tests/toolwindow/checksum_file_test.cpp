/*
 * Checks the text format of checksum files, one name and eight hexadecimal digits to a line, from
 * both sides: reading a line and writing one. Table rows pin how a single line is classified, and
 * a round trip shows that what the formatter accepts the parser reads back unchanged. Whole texts
 * are then cut into lines by repeated calls that consume the view, and judged well formed or not.
 * The last test covers where the name begins in a path.
 */
#include "toolwindow/core/checksum_file.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* line;
    ChecksumLineKind kind;
    const char* name;  // Entry only
    uint32_t crc;      // Entry only
};

// The checksum is the last word of a line and the name is all before it, so "my holiday
// film.avi.001 00000000" keeps the spaces inside its name while those around the line and before
// the digits are dropped.
const LineCase kLineCases[] = {
    {"film.avi.001 0A1B2C3D", ChecksumLineKind::Entry, "film.avi.001", 0x0A1B2C3D},
    {"film.avi.001 0a1b2c3d", ChecksumLineKind::Entry, "film.avi.001", 0x0A1B2C3D},
    {"  film.avi.001\t\tFFFFFFFF  ", ChecksumLineKind::Entry, "film.avi.001", 0xFFFFFFFF},
    {"my holiday film.avi.001 00000000", ChecksumLineKind::Entry, "my holiday film.avi.001", 0},
    {"\xCE\xB1\xCE\xB2.001 12345678", ChecksumLineKind::Entry, "\xCE\xB1\xCE\xB2.001", 0x12345678},
    {"", ChecksumLineKind::Blank, nullptr, 0},
    {" \t ", ChecksumLineKind::Blank, nullptr, 0},
    {"; made on 2026-12-24", ChecksumLineKind::Comment, nullptr, 0},
    {"  ;indented comment 12345678", ChecksumLineKind::Comment, nullptr, 0},
    {"film.avi.001", ChecksumLineKind::Malformed, nullptr, 0},                // no checksum
    {"0A1B2C3D", ChecksumLineKind::Malformed, nullptr, 0},                    // no name
    {"film.avi.001 0A1B2C3", ChecksumLineKind::Malformed, nullptr, 0},        // seven digits
    {"film.avi.001 0A1B2C3D4", ChecksumLineKind::Malformed, nullptr, 0},      // nine digits
    {"film.avi.001 0A1B2C3G", ChecksumLineKind::Malformed, nullptr, 0},       // not hexadecimal
    {"film.avi.001 0x1B2C3D", ChecksumLineKind::Malformed, nullptr, 0},       //
    {"sub\\film.avi.001 0A1B2C3D", ChecksumLineKind::Malformed, nullptr, 0},  // a folder
    {"sub/film.avi.001 0A1B2C3D", ChecksumLineKind::Malformed, nullptr, 0},   //
    {"c:film.avi.001 0A1B2C3D", ChecksumLineKind::Malformed, nullptr, 0},     // a drive
};

TEST(ParseChecksumLine, TellsEntriesCommentsAndMalformedLines)
{
    for (const LineCase& row : kLineCases) {
        SCOPED_TRACE(row.line);
        const ChecksumLine line = ParseChecksumLine(row.line);
        EXPECT_EQ(line.kind, row.kind);
        // Rows of the other kinds hold a null name, which must not be compared as text.
        if (row.kind == ChecksumLineKind::Entry) {
            EXPECT_EQ(line.name, row.name);
            EXPECT_EQ(line.crc, row.crc);
        }
    }
}

TEST(FormatChecksumLine, WritesNameSpaceEightUpperCaseDigitsAndCrLf)
{
    char out[64];
    const size_t length = FormatChecksumLine("film.avi.001", 0x0a1b2c3d, out, sizeof out);
    EXPECT_EQ(std::string(out), "film.avi.001 0A1B2C3D\r\n");
    EXPECT_EQ(length, std::string(out).size());
    // The length leaves out the terminating zero and the room counts it: 12 for the name, 1 space,
    // 8 digits and 2 for the line end make 23, so the room is 24.
    EXPECT_EQ(ChecksumLineRoom("film.avi.001"), length + 1);

    EXPECT_EQ(FormatChecksumLine("a", 0, out, sizeof out), 12u);
    EXPECT_EQ(std::string(out), "a 00000000\r\n");
}

TEST(FormatChecksumLine, RefusesWhatCouldNotBeReadBackAndTooLittleRoom)
{
    char out[64] = "unchanged";
    // Read back, an empty name would leave a lone checksum, a leading semicolon would make a
    // comment, and a line end inside the name would cut the line in two.
    EXPECT_EQ(FormatChecksumLine("", 1, out, sizeof out), 0u);
    EXPECT_EQ(FormatChecksumLine(";film.avi.001", 1, out, sizeof out), 0u);
    EXPECT_EQ(FormatChecksumLine("film\r\n.001", 1, out, sizeof out), 0u);
    EXPECT_EQ(FormatChecksumLine("film.avi.001", 1, out, ChecksumLineRoom("film.avi.001") - 1), 0u);
    // Must come before the call that succeeds, since it shows that the refusals left the buffer
    // alone.
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(FormatChecksumLine("film.avi.001", 1, out, ChecksumLineRoom("film.avi.001")), 23u);
}

TEST(FormatChecksumLine, EveryLineItWritesReadsBack)
{
    const char* const names[] = {"film.avi.001", "my film.avi.0001", "a.1", "x y z.7", "\xE6\x97\xA5.001"};
    const uint32_t crcs[] = {0, 1, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu};
    for (const char* name : names) {
        for (uint32_t crc : crcs) {
            char out[64];
            const size_t length = FormatChecksumLine(name, crc, out, sizeof out);
            // A refusal returns 0, and the subtraction below would then wrap round to a huge size.
            ASSERT_GT(length, 2u);
            const ChecksumLine line = ParseChecksumLine(std::string_view(out, length - 2));
            EXPECT_EQ(line.kind, ChecksumLineKind::Entry) << out;
            EXPECT_EQ(line.name, name);
            EXPECT_EQ(line.crc, crc);
        }
    }
}

std::vector<ChecksumLine> LinesOf(std::string_view text)
{
    std::vector<ChecksumLine> lines;
    ChecksumLine line{};
    // Each call moves the local view past the line it took; only the first may skip a byte order
    // mark.
    for (bool atStart = true; NextChecksumLine(&text, atStart, &line); atStart = false) {
        lines.push_back(line);
    }
    return lines;
}

TEST(NextChecksumLine, SplitsAtEveryKindOfLineEndAndSkipsAByteOrderMark)
{
    const auto lines = LinesOf(
        "\xEF\xBB\xBF; comment\r\na.001 00000001\nb.002 00000002\rc.003 00000003\r\n\r\nd.004 00000004");
    // CR LF counts as one line end, so only the doubled pair yields a blank line, and the last
    // line counts without any end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].kind, ChecksumLineKind::Comment);
    EXPECT_EQ(lines[1].name, "a.001");
    EXPECT_EQ(lines[2].name, "b.002");
    EXPECT_EQ(lines[3].name, "c.003");
    EXPECT_EQ(lines[4].kind, ChecksumLineKind::Blank);
    EXPECT_EQ(lines[5].name, "d.004");
    EXPECT_EQ(lines[5].crc, 4u);
    // A mark anywhere but at the start is part of the line.
    const auto later = LinesOf(
        "a.001 00000001\n\xEF\xBB\xBF"
        "b.002 00000002");
    ASSERT_EQ(later.size(), 2u);
    // The literal is in two pieces because a hex escape takes in every hex digit after it, and the
    // "b" is one.
    EXPECT_EQ(later[1].name,
              "\xEF\xBB\xBF"
              "b.002");
    EXPECT_TRUE(LinesOf("").empty());
    EXPECT_TRUE(LinesOf("\xEF\xBB\xBF").empty());
}

TEST(IsWellFormedChecksumText, NeedsAnEntryAndNoMalformedLine)
{
    EXPECT_TRUE(IsWellFormedChecksumText("; parts\r\nfilm.avi.001 0A1B2C3D\r\nfilm.avi 01020304\r\n"));
    EXPECT_TRUE(IsWellFormedChecksumText("film.avi.001 0a1b2c3d\n\n"));
    EXPECT_FALSE(IsWellFormedChecksumText(""));
    // Nothing here is malformed; the text fails for want of an entry.
    EXPECT_FALSE(IsWellFormedChecksumText("; only comments\r\n\r\n"));
    EXPECT_FALSE(IsWellFormedChecksumText("film.avi.001 0A1B2C3D\r\ngarbage\r\n"));
    EXPECT_FALSE(IsWellFormedChecksumText("\x89PNG\r\n\x1a\n"));
}

}  // namespace

namespace {

// A checksum file's lines name files without their folder: what of a path such a line holds.
TEST(FileNameStart, IsAfterTheLastFolderOrDrive)
{
    const struct {
        const char* path;
        const char* name;
    } rows[] = {
        {"C:\\data\\film.avi", "film.avi"}, {"film.avi", "film.avi"},         {"C:film.avi", "film.avi"},
        {"\\\\server\\share\\a.b", "a.b"},  {"sub/dir/film.avi", "film.avi"}, {"C:\\data\\", ""},
    };
    for (const auto& row : rows) {
        const std::string_view path(row.path);
        // For a path ending in a backslash the start equals the length, which substr accepts and
        // answers with an empty name.
        EXPECT_EQ(path.substr(FileNameStart(path)), row.name) << row.path;
    }
}

}  // namespace
