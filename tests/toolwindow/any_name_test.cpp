// Every tool on names in any script and of any length, whatever the system's code page: the
// file a tool reads or writes is always the one named. Beside each file lies its twin, the name
// that a conversion through a code page would make of it (best fit: "Dvořák" becomes "Dvorák"), with
// other bytes; a tool that reached the twin would split, join, compare or sum the wrong file.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

constexpr size_t kPartSize = 1000;
constexpr size_t kFileSize = 2500;

struct NameCase {
    const char* label;
    const char* stem;     // UTF-8
    const char* twin;     // what a code page would make of it; none when nothing would
    size_t folderLength;  // 0 for a plain test folder, else the full length of a deep one
};

void PrintTo(const NameCase& name, std::ostream* out)
{
    *out << name.label;
}

const NameCase kNames[] = {
    {"Greek", "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1", nullptr, 0},
    {"Cyrillic", "\xd0\xa4\xd0\xb0\xd0\xb9\xd0\xbb", nullptr, 0},
    {"Cjk", "\xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xb9", nullptr, 0},
    // A folder emoji and a CJK character of the supplementary planes: surrogate pairs.
    {"OutsideTheBasicPlane", "\xf0\x9f\x93\x81-\xf0\xa0\x80\x8b", nullptr, 0},
    // "e" and a combining acute accent; its twin is the precomposed "\xc3\xa9", another name.
    {"CombiningMarks", "cafe\xcc\x81", "caf\xc3\xa9", 0},
    {"BestFitTwin", "Dvo\xc5\x99\xc3\xa1k", "Dvor\xc3\xa1k", 0},
    // Past the 259 characters of the old calls, and past 300.
    {"LongPath", "Dvo\xc5\x99\xc3\xa1k", "Dvor\xc3\xa1k", 310},
};

class AnyName : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        folder_ = GetParam().folderLength ? dir_.Deep(GetParam().folderLength) : dir_.path();
        ASSERT_TRUE(FileExists(folder_));
        content_ = PatternBytes(kFileSize, 3);
        twinContent_ = PatternBytes(kFileSize, 4);
    }
    void TearDown() override { DeleteSettingsKey(); }

    std::string File(const std::string& suffix) const { return folder_ + "\\" + GetParam().stem + suffix; }
    std::string Twin(const std::string& suffix) const
    {
        return GetParam().twin ? folder_ + "\\" + GetParam().twin + suffix : std::string();
    }
    // The named file and its twin, each with its own bytes.
    void MakeFileAndTwin(const std::string& suffix)
    {
        ASSERT_TRUE(WriteBytes(File(suffix), content_));
        if (GetParam().twin) {
            ASSERT_TRUE(WriteBytes(Twin(suffix), twinContent_));
        }
    }
    ::testing::AssertionResult TwinUntouched(const std::string& suffix,
                                             const std::vector<uint8_t>& bytes) const
    {
        if (GetParam().twin && ReadBytes(Twin(suffix)) != bytes) {
            return ::testing::AssertionFailure() << "the twin " << Twin(suffix) << " was changed";
        }
        return ::testing::AssertionSuccess();
    }
    // Presses Ok and runs the window until its run has ended; the boxes it showed.
    std::vector<SeenBox> Run(HWND window, const ToolStates& states)
    {
        WorkerWatch watch;
        std::vector<SeenBox> boxes;
        ClickButton(window, IDC_TOOL_OK);
        EXPECT_TRUE(AnswerBoxesUntil(
            window, [&] { return watch.AllEnded() && IsIdle(window, states); }, &boxes));
        EXPECT_EQ(watch.started(), 1u);
        return boxes;
    }
    // The folder's names, sorted.
    std::vector<std::string> Names() const { return FolderNames(folder_); }

    TempDir dir_;
    std::string folder_;
    std::vector<uint8_t> content_;
    std::vector<uint8_t> twinContent_;
};

std::string Tail(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

TEST_P(AnyName, SplitWritesThePartsOfTheNamedFile)
{
    MakeFileAndTwin(".avi");
    HWND window = CreateSplitterWindow(nullptr);
    ASSERT_NE(window, nullptr);
    SetItemText(window, IDC_SPLIT_SIZE, std::to_string(kPartSize));
    SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitByte);
    SetItemText(window, IDC_FILE_FIRST, File(".avi"));

    const auto boxes = Run(window, kSplitterStates);

    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    std::vector<uint8_t> joined;
    for (int number = 1; number <= 3; ++number) {
        const std::vector<uint8_t> part = ReadBytes(PartName(File(".avi"), PartStyleThreeDigit, number));
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, content_);
    std::vector<std::string> expected = {Tail(File(".avi")), Tail(File(".avi.001")), Tail(File(".avi.002")),
                                         Tail(File(".avi.003")), Tail(File(".avi.sfv"))};
    if (GetParam().twin) {
        expected.push_back(Tail(Twin(".avi")));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected) << "no part of another name";
    EXPECT_TRUE(TwinUntouched(".avi", twinContent_));
    DestroyWindow(window);
}

TEST_P(AnyName, JoinMakesTheNamedFileFromItsParts)
{
    const char* const suffixes[] = {".avi.001", ".avi.002", ".avi.003"};
    std::vector<std::vector<uint8_t>> twinParts;
    for (size_t k = 0; k < std::size(suffixes); ++k) {
        const auto from = static_cast<std::ptrdiff_t>(k * kPartSize);
        const auto to = static_cast<std::ptrdiff_t>(std::min(kFileSize, (k + 1) * kPartSize));
        ASSERT_TRUE(WriteBytes(File(suffixes[k]), {content_.begin() + from, content_.begin() + to}));
        twinParts.emplace_back(twinContent_.begin() + from, twinContent_.begin() + to);
        if (GetParam().twin) {
            ASSERT_TRUE(WriteBytes(Twin(suffixes[k]), twinParts.back()));
        }
    }
    HWND window = CreateJoinerWindow(nullptr);
    ASSERT_NE(window, nullptr);
    // With no output named, the output is the parts' base name.
    SetItemText(window, IDC_FILE_FIRST, File(".avi.001"));
    CheckDlgButton(window, IDC_JOIN_DELETE_PARTS, BST_CHECKED);

    const auto boxes = Run(window, kJoinerStates);

    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(ReadBytes(File(".avi")), content_);
    for (const char* suffix : suffixes) {
        EXPECT_FALSE(FileExists(File(suffix))) << "the parts joined are deleted";
    }
    if (GetParam().twin) {
        EXPECT_FALSE(FileExists(Twin(".avi"))) << "no output under the twin's name";
    }
    for (size_t k = 0; k < std::size(suffixes); ++k) {
        EXPECT_TRUE(TwinUntouched(suffixes[k], twinParts[k]));
    }
    DestroyWindow(window);
}

TEST_P(AnyName, CompareReadsTheTwoNamedFiles)
{
    MakeFileAndTwin(".avi");
    ASSERT_TRUE(WriteBytes(File(" 2.avi"), content_));
    HWND window = CreateComparerWindow(nullptr);
    ASSERT_NE(window, nullptr);
    SetItemText(window, IDC_FILE_FIRST, File(".avi"));
    SetItemText(window, IDC_FILE_SECOND, File(" 2.avi"));

    const auto boxes = Run(window, kComparerStates);

    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_EQ(boxes[0].text, "Files are equal") << "the twin's bytes differ";
    DestroyWindow(window);
}

TEST_P(AnyName, CrcSumsTheNamedFile)
{
    MakeFileAndTwin(".avi");
    HWND window = CreateCrcWindow(nullptr);
    ASSERT_NE(window, nullptr);
    SetItemText(window, IDC_FILE_FIRST, File(".avi"));

    const auto boxes = Run(window, kCrcStates);

    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(ItemText(window, IDC_FILE_SECOND), ReferenceFileCrc(File(".avi")));
    if (GetParam().twin) {
        ASSERT_NE(ReferenceFileCrc(File(".avi")), ReferenceFileCrc(Twin(".avi")));
    }
    DestroyWindow(window);
}

// A drop from Explorer gives the fields each name whole, as the shell has it in UTF-16.
TEST_P(AnyName, DropsFillTheFieldsWithTheNamesWhole)
{
    MakeFileAndTwin(".avi");
    ASSERT_TRUE(WriteBytes(File(" 2.avi"), content_));
    ASSERT_TRUE(WriteBytes(File(".avi.001"), content_));
    const struct {
        const char* tool;
        HWND (*create)(HWND owner);
        std::vector<std::string> dropped;
        std::string first;
        std::string second;
    } tools[] = {
        {"splitter", CreateSplitterWindow, {File(".avi")}, File(".avi"), ""},
        {"joiner", CreateJoinerWindow, {File(".avi.001")}, File(".avi.001"), ""},
        {"comparer", CreateComparerWindow, {File(".avi"), File(" 2.avi")}, File(".avi"), File(" 2.avi")},
        {"crc", CreateCrcWindow, {File(".avi")}, File(".avi"), ""},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.tool);
        HWND window = tool.create(nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(DropFilesOn(window, tool.dropped), nullptr);
        EXPECT_EQ(ItemText(window, IDC_FILE_FIRST), tool.first);
        if (!tool.second.empty()) {
            EXPECT_EQ(ItemText(window, IDC_FILE_SECOND), tool.second);
        }
        DestroyWindow(window);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, AnyName, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& row) { return row.param.label; });

}  // namespace
