// The join of a series with a checksum file beside it: each part held against its line as it
// is copied, the output cut back to the last good part at the first that differs, the whole
// file held against its own line, and what a checksum file that cannot be trusted changes
// (nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "joiner/joiner.h"
#include "joiner/joiner_fixture.h"
#include "support/media.h"
#include "support/read_log.h"
#include "support/test_support.h"

using namespace testsupport;
using namespace jointest;

namespace {

std::string Tail(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); });
    return text;
}

// The CRC text of bytes, by the test's own reference CRC of a scratch file.
std::string CrcOfBytes(const TempDir& scratch, const std::vector<uint8_t>& bytes)
{
    const std::string file = scratch.File("crc.bin");
    EXPECT_TRUE(WriteBytes(file, bytes));
    const std::string crc = ReferenceFileCrc(file);
    DeleteFileA(file.c_str());
    return crc;
}

class CheckedJoin : public JoinerTest {
public:  // the damage of each row reaches the parts through these
    std::string Base() const { return dir_.File("m.avi"); }
    std::string Part(int number) const { return PartName(Base(), Form::ThreeDigit, number); }

    // Parts of the sizes given, and a checksum file `name` for them as a split writes it: a
    // comment, a line per part and one for the whole file. Gives what the join must give.
    std::vector<uint8_t> MakeCheckedParts(const std::vector<size_t>& sizes,
                                          const std::string& name = "m.avi.sfv")
    {
        sizes_ = sizes;
        const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
        std::string text = "; The parts of m.avi\r\n";
        for (size_t k = 1; k <= sizes.size(); ++k) {
            text += Tail(Part(static_cast<int>(k))) + " " +
                    Upper(ReferenceFileCrc(Part(static_cast<int>(k)))) + "\r\n";
        }
        text += "m.avi " + Upper(CrcOfBytes(scratch_, joined)) + "\r\n";
        checksumFile_ = dir_.File(name);
        EXPECT_TRUE(WriteText(checksumFile_, text));
        return joined;
    }

    static bool WriteText(const std::string& path, const std::string& text)
    {
        return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string ChecksumText() const
    {
        const auto bytes = ReadBytes(checksumFile_);
        return std::string(bytes.begin(), bytes.end());
    }

    // What the parts of a join of MakeCheckedParts before part `number` give.
    std::vector<uint8_t> JoinedBefore(int number) const
    {
        std::vector<uint8_t> joined;
        for (int k = 1; k < number; ++k) {
            Append(joined, PartBytes(sizes_[static_cast<size_t>(k) - 1], k));
        }
        return joined;
    }

    TempDir scratch_;
    std::vector<size_t> sizes_;
    std::string checksumFile_;
};

// Each kind of damage a part can take on its way gives the box naming it: the output ends with
// the last part before it, the join stops there, and nothing is deleted although Delete Parts
// is checked. A whole-file line that differs names the output, which holds every part.
TEST_F(CheckedJoin, DamagedPartStopsTheJoinAtTheLastGoodPartAndIsNamed)
{
    struct Row {
        const char* what;
        int damaged;  // the part named; 0: the output
        void (*damage)(CheckedJoin& test);
    };
    const Row rows[] = {
        {"one byte of part 2 flipped", 2,
         [](CheckedJoin& t) {
             auto bytes = ReadBytes(t.Part(2));
             bytes[bytes.size() / 2] ^= 0x01;
             ASSERT_TRUE(WriteBytes(t.Part(2), bytes));
         }},
        {"part 3 cut short", 3,
         [](CheckedJoin& t) {
             auto bytes = ReadBytes(t.Part(3));
             bytes.resize(bytes.size() - 1);
             ASSERT_TRUE(WriteBytes(t.Part(3), bytes));
         }},
        {"part 2 replaced by part 2 of another series of the same sizes", 2,
         [](CheckedJoin& t) { ASSERT_TRUE(WriteBytes(t.Part(2), PatternBytes(t.sizes_[1], 99))); }},
        {"the first part damaged", 1,
         [](CheckedJoin& t) {
             auto bytes = ReadBytes(t.Part(1));
             bytes[0] ^= 0x80;
             ASSERT_TRUE(WriteBytes(t.Part(1), bytes));
         }},
        {"the whole file's line damaged", 0,
         [](CheckedJoin& t) {
             std::string text = t.ChecksumText();  // the whole file's line is the last
             char& digit = text[text.size() - 3];
             digit = digit == '0' ? '1' : '0';
             ASSERT_TRUE(WriteText(t.checksumFile_, text));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto joined = MakeCheckedParts({300000, 1048576 + 7, 70000, 5000});
        row.damage(*this);
        const std::vector<uint8_t> damagedPart =
            row.damaged ? ReadBytes(Part(row.damaged)) : std::vector<uint8_t>();
        const std::string text = ChecksumText();
        WindowTextLog titles(joiner_);

        const auto seen = Join(Part(1), "", true);

        const std::string named = row.damaged ? Part(row.damaged) : Base();
        EXPECT_TRUE(IsOneErrorBox(seen, named, "Part Is Damaged"));
        EXPECT_EQ(ReadBytes(Base()), row.damaged ? JoinedBefore(row.damaged) : joined)
            << "the output ends with the last part that matched";
        if (row.damaged) {
            EXPECT_EQ(titles.texts()[titles.texts().size() - 2],
                      "Joining File...Part " + std::to_string(row.damaged))
                << "no part after the damaged one";
            EXPECT_EQ(ReadBytes(Part(row.damaged)), damagedPart);
        }
        EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes_, row.damaged)) << "nothing deleted";
        EXPECT_EQ(ChecksumText(), text) << "the checksum file is kept";
        for (int k = 1; k <= 4; ++k) {
            DeleteFileA(Part(k).c_str());
        }
        DeleteFileA(checksumFile_.c_str());
        DeleteFileA(Base().c_str());
    }
}

// The parts and the whole file match: the join ends silently, each part read once on the way
// (the check is no second pass), and Delete Parts takes the checksum file after the parts.
TEST_F(CheckedJoin, MatchingSeriesIsJoinedReadingEachPartOnceAndDeletedWithItsChecksumFile)
{
    const std::vector<size_t> sizes = {2 * 1048576 + 3, 0, 65536, 1};
    for (bool deleteParts : {false, true}) {
        SCOPED_TRACE(deleteParts ? "Delete Parts" : "parts kept");
        const auto joined = MakeCheckedParts(sizes);
        ASSERT_TRUE(WriteText(dir_.File("other.txt"), "kept"));
        std::vector<LoggedRead> reads;
        std::vector<SeenBox> seen;
        {
            const FakeMedia media(kSolidStateDisk);  // no probe read of part 1's start
            const ReadLog log;
            seen = Join(Part(1), "", deleteParts);
            reads = log.reads();
        }

        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_EQ(ReadBytes(Base()), joined);
        if (deleteParts) {
            EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi", "other.txt"}));
            ASSERT_TRUE(DeleteFileA(Base().c_str()));
            continue;
        }
        // Without Delete Parts nothing reads a part back: each part's reads go on from where
        // the one before ended.
        for (int k = 1; k <= 4; ++k) {
            const FileKey key = KeyOf(Part(k));
            std::vector<int64_t> offsets;
            for (const LoggedRead& read : reads) {
                if (read.file == key) {
                    offsets.push_back(read.offset);
                }
            }
            EXPECT_FALSE(offsets.empty()) << "part " << k;
            EXPECT_EQ(std::adjacent_find(offsets.begin(), offsets.end(),
                                         [](int64_t one, int64_t next) { return next <= one; }),
                      offsets.end())
                << "part " << k << " read once, in order";
        }
        EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
        EXPECT_TRUE(FileExists(checksumFile_));
        ASSERT_TRUE(DeleteFileA(Base().c_str()));
        for (int k = 1; k <= 4; ++k) {
            DeleteFileA(Part(k).c_str());
        }
        DeleteFileA(checksumFile_.c_str());
    }
}

// Checksum files as other programs write them are read too: any mix of line ends, digits in
// either case, comments anywhere, names in another case, lines for other files, and another
// name than the series' own when it lists the first part. Each is shown to be used by a part
// damaged after it was written, and a series that matches it joins silently.
TEST_F(CheckedJoin, ChecksumFilesOfOtherShapesAreUsed)
{
    struct Row {
        const char* what;
        const char* name;
        std::string (*shape)(const std::string& text);
    };
    const Row rows[] = {
        {"LF line ends", "m.avi.sfv",
         [](const std::string& text) {
             std::string out;
             std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                          [](char c) { return c != '\r'; });
             return out;
         }},
        {"lower-case digits and names", "m.avi.sfv",
         [](const std::string& text) {
             std::string out = text;
             std::transform(out.begin(), out.end(), out.begin(),
                            [](char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); });
             return out;
         }},
        {"upper-case names, a byte-order mark, comments and other files' lines between", "m.avi.sfv",
         [](const std::string& text) {
             std::string out = "\xEF\xBB\xBF; made elsewhere\r\nreadme.txt 0BADF00D\r\n";
             size_t at = 0;
             for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
                 std::string line = text.substr(at, end + 1 - at);
                 if (line[0] != ';') {
                     line = Upper(line);
                 }
                 out += line + ";\tbetween\r\n\r\n";
             }
             return out + "m.avi.txt 12345678\r\n";
         }},
        {"another name, listing the first part", "films.SFV", [](const std::string& text) { return text; }},
    };
    for (const Row& row : rows) {
        for (bool damaged : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (damaged ? ", part 2 damaged" : ""));
            const auto joined = MakeCheckedParts({70000, 65536, 3000});
            const std::string text = ChecksumText();
            DeleteFileA(checksumFile_.c_str());
            checksumFile_ = dir_.File(row.name);
            ASSERT_TRUE(WriteText(checksumFile_, row.shape(text)));
            if (damaged) {
                ASSERT_TRUE(WriteBytes(Part(2), PatternBytes(65536, 5)));
            }

            const auto seen = Join(Part(1), "", true);

            if (damaged) {
                EXPECT_TRUE(IsOneErrorBox(seen, Part(2), "Part Is Damaged"));
                EXPECT_EQ(ReadBytes(Base()), JoinedBefore(2));
                EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes_, 2));
            } else {
                EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
                EXPECT_EQ(ReadBytes(Base()), joined);
                EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"m.avi"})
                    << "the parts and the checksum file deleted";
            }
            for (int k = 1; k <= 3; ++k) {
                DeleteFileA(Part(k).c_str());
            }
            DeleteFileA(checksumFile_.c_str());
            DeleteFileA(Base().c_str());
        }
    }
}

// A checksum file that cannot be trusted or read, or that does not speak for the series, never
// blocks a join: the series is joined as without one, a damaged part and all, and the file
// stays even with Delete Parts.
TEST_F(CheckedJoin, ChecksumFileThatCannotBeTrustedIsPassedOver)
{
    struct Row {
        const char* what;
        const char* text;  // nullptr: a folder of the checksum file's name
        bool held;         // held open by the test, so that the join cannot read it
    };
    const Row rows[] = {
        {"a malformed line", "m.avi.001 12345678\r\nm.avi.002 not-a-crc\r\n", false},
        {"seven digits", "m.avi.001 1234567\r\n", false},
        {"a part listed twice with different checksums", "m.avi.001 12345678\r\nm.avi.001 87654321\r\n",
         false},
        {"no line for the first part", "m.avi.002 12345678\r\nm.avi 12345678\r\n", false},
        {"only comments", "; nothing here\r\n", false},
        {"empty", "", false},
        {"a folder", nullptr, false},
        {"held open by another program", "m.avi.001 12345678\r\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<size_t> sizes = {5000, 6000};
        MakeParts(Base(), Form::ThreeDigit, sizes);
        ASSERT_TRUE(WriteBytes(Part(2), PatternBytes(6000, 77)));  // damaged, unseen
        std::vector<uint8_t> joined = PartBytes(5000, 1);
        Append(joined, PatternBytes(6000, 77));
        const std::string checksumFile = dir_.File("m.avi.sfv");
        if (row.text != nullptr) {
            ASSERT_TRUE(WriteText(checksumFile, row.text));
        } else {
            ASSERT_TRUE(CreateDirectoryA(checksumFile.c_str(), nullptr));
        }
        HANDLE held =
            row.held ? CreateFileA(checksumFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                     : INVALID_HANDLE_VALUE;

        const auto seen = Join(Part(1), "", true);
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }

        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_EQ(ReadBytes(Base()), joined);
        EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi", "m.avi.sfv"}));
        DeleteFileA(Base().c_str());
        if (row.text != nullptr) {
            DeleteFileA(checksumFile.c_str());
        } else {
            RemoveDirectoryA(checksumFile.c_str());
        }
    }
}

// Before the first byte: every part up to the last one listed must be there (the first missing
// one named), and no part of the style past it; else nothing is written.
TEST_F(CheckedJoin, SeriesThatIsNotTheListedOneIsRefusedBeforeTheFirstByte)
{
    struct Row {
        const char* what;
        std::vector<int> removed;
        int extra;  // a part past the last listed, 0 for none
        const char* caption;
        int named;
    };
    const Row rows[] = {
        {"parts 3 and 4 of 5 missing", {3, 4}, 0, "Unable to open file", 3},
        {"the last listed part missing", {5}, 0, "Unable to open file", 5},
        {"part 7 past the last listed", {}, 7, "Part Not In Checksum File", 7},
        {"part 6 past the last listed", {}, 6, "Part Not In Checksum File", 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeCheckedParts({1000, 1000, 1000, 1000, 1000});
        for (int number : row.removed) {
            ASSERT_TRUE(DeleteFileA(Part(number).c_str()));
        }
        if (row.extra != 0) {
            ASSERT_TRUE(WriteBytes(Part(row.extra), {1, 2, 3}));
        }
        const std::vector<std::string> before = FolderNames(dir_.path());

        const auto seen = Join(Part(1), "", true);

        EXPECT_TRUE(IsOneErrorBox(seen, Part(row.named), row.caption));
        EXPECT_EQ(FolderNames(dir_.path()), before) << "nothing written, nothing deleted";
        for (int k = 1; k <= 7; ++k) {
            DeleteFileA(Part(k).c_str());
        }
        DeleteFileA(checksumFile_.c_str());
    }
}

}  // namespace
