/*
 * Checks the code that recognises, builds, parses and rewrites the number at the end of a part's
 * name, mostly by running tables of names through it and comparing each result with its row.
 * Recognising and rewriting work inside the caller's buffer, so those tests hand over a fresh copy
 * of the row's name. Building writes behind a base whose length the caller gives. The later tests
 * chain the functions: what building writes for part 1 must be recognised and cut back to the
 * base, and what it writes for a later part must not be recognised.
 */
#include "toolwindow/core/part_names.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A row serves two tests, one without the cut and one with it: the kind must come out the same
// both ways, and `base` matters only to the second.
struct RecogniseCase {
    const char* name;
    PartKind kind;
    const char* base;  // what is left after a cut; the name itself when not recognised
};

// Only the number 1 is recognised, written with one, three or four digits after a dot. Two digits
// (".01"), five ("a.00001"), a missing dot ("a001") or a trailing space give no kind.
const RecogniseCase kRecogniseCases[] = {
    {"report.zip.001", PartKindThreeDigit, "report.zip"},
    {"report.zip.0001", PartKindFourDigit, "report.zip"},
    {"report.zip.1", PartKindNumbered, "report.zip"},
    {"d:\\x\\film.avi.001", PartKindThreeDigit, "d:\\x\\film.avi"},
    {"a.0001", PartKindFourDigit, "a"},  // ends in "001" too, but with a digit before it
    {".1", PartKindNumbered, ""},
    {".001", PartKindThreeDigit, ""},
    {".0001", PartKindFourDigit, ""},
    {"a..1", PartKindNumbered, "a."},  // only the last dot is cut
    {"dir\\.1", PartKindNumbered, "dir\\"},
    {"", PartKindNone, ""},
    {"1", PartKindNone, "1"},
    {".", PartKindNone, "."},
    {".01", PartKindNone, ".01"},
    {"001", PartKindNone, "001"},
    {"0001", PartKindNone, "0001"},
    {"a001", PartKindNone, "a001"},
    {"a0001", PartKindNone, "a0001"},
    {"a.01", PartKindNone, "a.01"},
    {"a.002", PartKindNone, "a.002"},
    {"a.0002", PartKindNone, "a.0002"},
    {"a.00001", PartKindNone, "a.00001"},
    {"a.10", PartKindNone, "a.10"},
    {"a.11", PartKindNone, "a.11"},
    {"a.2", PartKindNone, "a.2"},
    {"a.001 ", PartKindNone, "a.001 "},
};

TEST(RecognisePartName, TellsTheKindAndLeavesTheNameWithoutCut)
{
    for (const RecogniseCase& row : kRecogniseCases) {
        SCOPED_TRACE(row.name);
        std::string name = row.name;
        // For the empty row `&name[0]` is the string's terminator, so the call gets a valid empty
        // text.
        EXPECT_EQ(row.kind, RecognisePartName(&name[0], false));
        EXPECT_STREQ(row.name, name.c_str());
    }
}

TEST(RecognisePartName, CutsRecognisedNamesToTheirBase)
{
    for (const RecogniseCase& row : kRecogniseCases) {
        SCOPED_TRACE(row.name);
        std::string name = row.name;
        EXPECT_EQ(row.kind, RecognisePartName(&name[0], true));
        // The cut ends the text inside the buffer, but the string keeps its old size:
        // "report.zip.001" still counts 14 characters. Only `c_str()`, read up to the terminator,
        // shows the 10 of "report.zip".
        EXPECT_STREQ(row.base, name.c_str());
    }
}

const PartStyle kAllStyles[] = {PartStyleThreeDigit, PartStyleFourDigit, PartStyleNumbered};

struct BuildCase {
    PartStyle style;
    int64_t number;
    const char* name;
};

// Numbers are padded with zeros to the style's width: 7 gives "007", "0007" or "7". The numbered
// style has no padding and goes up to the largest int64_t.
const BuildCase kBuildCases[] = {
    {PartStyleThreeDigit, 1, "b.001"},     {PartStyleFourDigit, 1, "b.0001"},
    {PartStyleNumbered, 1, "b.1"},         {PartStyleThreeDigit, 7, "b.007"},
    {PartStyleFourDigit, 7, "b.0007"},     {PartStyleNumbered, 7, "b.7"},
    {PartStyleThreeDigit, 12, "b.012"},    {PartStyleFourDigit, 12, "b.0012"},
    {PartStyleNumbered, 12, "b.12"},       {PartStyleThreeDigit, 999, "b.999"},
    {PartStyleFourDigit, 999, "b.0999"},   {PartStyleFourDigit, 9999, "b.9999"},
    {PartStyleNumbered, 10000, "b.10000"}, {PartStyleNumbered, INT64_MAX, "b.9223372036854775807"},
};

TEST(BuildPartName, AppendsTheNumberInTheStyleForm)
{
    for (const BuildCase& row : kBuildCases) {
        SCOPED_TRACE(row.name);
        char name[64];
        // With no zero byte in the buffer beforehand, the base ends only where the given length
        // says, and a terminator left unwritten would show as trailing x's.
        std::memset(name, 'x', sizeof name);
        name[0] = 'b';
        // The length returned includes the base but not the terminator: 5 for "b.001".
        EXPECT_EQ(std::strlen(row.name), BuildPartName(name, 1, row.style, row.number));
        EXPECT_STREQ(row.name, name);
    }
}

TEST(BuildPartName, HighestNumberFitsTheStyleRoomExactly)
{
    const std::string base = "d:\\parts\\report.zip";
    // Indexed by the style's value, so the texts must stand in the order of the PartStyle values.
    const char* const longest[] = {".999", ".9999", ".9223372036854775807"};
    for (PartStyle style : kAllStyles) {
        SCOPED_TRACE(style);
        // A heap block of exactly the room the style asks for, so that the sanitizer sees any
        // byte written beyond it.
        std::vector<char> name(base.size() + PartSuffixRoom(style));
        std::memcpy(name.data(), base.data(), base.size());
        const int64_t highest = HighestPartNumber(style);
        // The room counts the terminator, the returned length does not. For three digits the base
        // of 19 and a room of 5 make a block of 24, and 23 is returned.
        EXPECT_EQ(name.size() - 1, BuildPartName(name.data(), base.size(), style, highest));
        EXPECT_EQ(base + longest[style], std::string(name.data()));
        // A buffer with kPartSuffixRoom to spare therefore suits whichever style is chosen later.
        EXPECT_LE(PartSuffixRoom(style), kPartSuffixRoom);
    }
}

TEST(BuildPartName, ReusedBufferHoldsEachNumberInFull)
{
    char name[32] = "b";
    // Up to 12, so that the number grows from one digit to two on the way.
    for (int64_t number = 1; number <= 12; ++number) {
        BuildPartName(name, 1, PartStyleNumbered, number);
        EXPECT_EQ("b." + std::to_string(number), name);
    }
    // Back from a longer number to a shorter one: nothing of the longer may stay behind.
    BuildPartName(name, 1, PartStyleNumbered, 1);
    EXPECT_STREQ("b.1", name);
}

TEST(PartNames, FirstPartRoundTripsThroughRecognition)
{
    for (PartStyle style : kAllStyles) {
        SCOPED_TRACE(style);
        char name[32] = "film.avi";
        const size_t baseLength = std::strlen(name);
        BuildPartName(name, baseLength, style, 1);
        // Copied now, because the recognition below cuts `name` itself.
        const std::string built = name;

        const PartKind kind = RecognisePartName(name, true);
        ASSERT_NE(PartKindNone, kind);
        EXPECT_EQ(style, StyleOfPartKind(kind));
        EXPECT_STREQ("film.avi", name);

        // `baseLength` still holds, since the cut has brought the name back to its base.
        BuildPartName(name, baseLength, StyleOfPartKind(kind), 1);
        EXPECT_EQ(built, name);
    }
}

TEST(PartNames, LaterPartsAreNotTakenForFirstParts)
{
    // 10, 11 and 100 contain the digit 1 without being first parts; 999 is the highest number that
    // three digits hold.
    const int64_t numbers[] = {2, 7, 10, 11, 100, 999};
    for (PartStyle style : kAllStyles) {
        for (int64_t number : numbers) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", part " << number);
            char name[32] = "b";
            BuildPartName(name, 1, style, number);
            EXPECT_EQ(PartKindNone, RecognisePartName(name, true));
        }
    }
}

struct DropCase {
    const char* dropped;
    const char* rewritten;
};

// Three or four digits after the last dot become 1 in the same width, so the name keeps its length
// and fits its buffer. Other digit counts and mixed texts stay as they are.
const DropCase kDropCases[] = {
    {"film.avi.017", "film.avi.001"},
    {"film.avi.001", "film.avi.001"},
    {"film.avi.0123", "film.avi.0001"},
    {"backup.2023", "backup.0001"},  // any four digits, whatever the file is
    {".017", ".001"},                // the shortest names that are rewritten
    {".0123", ".0001"},
    {"film.avi.1", "film.avi.1"},
    {"data.7", "data.7"},
    {"film.avi.12", "film.avi.12"},
    {"film.avi.12345", "film.avi.12345"},
    {"a.0x1", "a.0x1"},
    {"a.01x", "a.01x"},
    {"a0123", "a0123"},
    {".12", ".12"},
    {"123", "123"},
    {"a", "a"},
    {"", ""},
};

TEST(RewriteDroppedPartName, TurnsAPartIntoTheFirstOfItsSeries)
{
    for (const DropCase& row : kDropCases) {
        SCOPED_TRACE(row.dropped);
        std::string name = row.dropped;
        RewriteDroppedPartName(&name[0]);
        EXPECT_STREQ(row.rewritten, name.c_str());
    }
}

struct SuffixCase {
    const char* suffix;
    PartStyle style;
    int64_t number;  // 0: not a part of that style
};

// The width must match the style exactly, and zero, signs and needless leading zeros are refused.
// 9223372036854775808 is one above the largest int64_t; 18446744073709551616 is 2 to the 64th,
// which would wrap to 0 in 64-bit arithmetic.
const SuffixCase kSuffixCases[] = {
    {"001", PartStyleThreeDigit, 1},
    {"007", PartStyleThreeDigit, 7},
    {"999", PartStyleThreeDigit, 999},
    {"7", PartStyleThreeDigit, 0},
    {"0007", PartStyleThreeDigit, 0},
    {"000", PartStyleThreeDigit, 0},
    {"07x", PartStyleThreeDigit, 0},
    {"", PartStyleThreeDigit, 0},
    {"0005", PartStyleFourDigit, 5},
    {"9999", PartStyleFourDigit, 9999},
    {"005", PartStyleFourDigit, 0},
    {"1", PartStyleNumbered, 1},
    {"12", PartStyleNumbered, 12},
    {"012", PartStyleNumbered, 0},
    {"+5", PartStyleNumbered, 0},
    {"-5", PartStyleNumbered, 0},
    {"0", PartStyleNumbered, 0},
    {"9223372036854775807", PartStyleNumbered, INT64_MAX},
    {"9223372036854775808", PartStyleNumbered, 0},
    {"18446744073709551616", PartStyleNumbered, 0},
    {"5 ", PartStyleNumbered, 0},
};

TEST(ParsePartSuffix, TakesOnlyTheTextBuildPartNameWrites)
{
    for (const SuffixCase& c : kSuffixCases) {
        SCOPED_TRACE(std::string(c.suffix) + " in style " + std::to_string(c.style));
        // No accepted number is negative, so a -1 still there afterwards shows that nothing was
        // stored.
        int64_t number = -1;
        EXPECT_EQ(ParsePartSuffix(c.suffix, c.style, &number), c.number != 0);
        if (c.number != 0) {
            EXPECT_EQ(number, c.number);
        } else {
            EXPECT_EQ(number, -1) << "unchanged when not a part";
        }
    }
}

}  // namespace
