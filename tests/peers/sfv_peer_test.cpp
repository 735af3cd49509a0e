// Checksum files shared with other programs that read and write the SFV format. The cases are
// DISABLED_ and run only from sfv_peers.sh, which hands them a folder (PELKARON_PEER_DIR): it
// checks the files the split writes there with independent SFV checkers, and makes the join's
// folders with those checkers before the join runs on them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

std::string PeerFolder()
{
    const char* folder = std::getenv("PELKARON_PEER_DIR");
    return folder != nullptr ? folder : "";
}

// Runs the window's Ok to its end, answering every box with OK; gives the boxes seen.
std::vector<SeenBox> RunToIdle(HWND window, const ToolStates& states)
{
    std::vector<SeenBox> seen;
    ClickButton(window, IDC_TOOL_OK);
    EXPECT_TRUE(AnswerBoxesUntil(
        window, [&] { return IsIdle(window, states); }, &seen));
    return seen;
}

// film.avi of 3 MiB and 12,345 bytes in a folder of each part style, split beside it into parts
// of 1 MB: four parts and film.avi.sfv.
TEST(PeerFiles, DISABLED_SplitInEachStyle)
{
    ASSERT_FALSE(PeerFolder().empty()) << "PELKARON_PEER_DIR names no folder";
    const struct {
        const char* folder;
        PartStyle style;
    } rows[] = {{"001", PartStyleThreeDigit}, {"0001", PartStyleFourDigit}, {"numbered", PartStyleNumbered}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const std::string folder = PeerFolder() + "\\" + row.folder;
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        const std::string input = folder + "\\film.avi";
        ASSERT_TRUE(WriteBytes(input, PatternBytes(3 * 1048576 + 12345, 5)));
        HWND splitter = CreateSplitterWindow(nullptr);
        ASSERT_NE(splitter, nullptr);
        SetItemText(splitter, IDC_FILE_FIRST, input);
        SetItemText(splitter, IDC_FILE_SECOND, "");
        SetItemText(splitter, IDC_SPLIT_SIZE, "1");
        SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_SETCURSEL, SplitUnitMB, 0);
        SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_SETCURSEL, row.style, 0);

        const auto seen = RunToIdle(splitter, kSplitterStates);

        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_TRUE(FileExists(input + ".sfv"));
        DestroyWindow(splitter);
    }
}

// Each folder holds film.avi.001 to .003 (or fewer) and a film.avi.sfv that a checker wrote;
// the folder's name says what was done to them afterwards. Joined with Delete Parts checked.
TEST(PeerFiles, DISABLED_JoinFoldersTheCheckersMade)
{
    ASSERT_FALSE(PeerFolder().empty()) << "PELKARON_PEER_DIR names no folder";
    struct Row {
        const char* folder;
        const char* caption;  // empty: no box
        int named;            // the part the box names; 0: the output
        int joined;           // the parts the output holds; -1: no output
    };
    const Row rows[] = {
        {"comments-lf-upper", "", 0, 3},
        {"comments-crlf-lower", "", 0, 3},
        {"flipped", "Part Is Damaged", 2, 1},
        {"cut-short", "Part Is Damaged", 3, 2},
        {"replaced", "Part Is Damaged", 2, 1},
        {"missing", "Unable to open file", 3, -1},
        {"whole-line-damaged", "Part Is Damaged", 0, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        const std::string folder = PeerFolder() + "\\" + row.folder;
        const std::string output = folder + "\\film.avi";
        auto part = [&](int number) { return PartName(output, PartStyleThreeDigit, number); };
        const std::vector<std::string> before = FolderNames(folder);
        ASSERT_FALSE(before.empty()) << "no folder " << folder;
        std::vector<uint8_t> expected;
        for (int number = 1; number <= row.joined; ++number) {
            const auto bytes = ReadBytes(part(number));
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        HWND joiner = CreateJoinerWindow(nullptr);
        ASSERT_NE(joiner, nullptr);
        SetItemText(joiner, IDC_FILE_FIRST, part(1));
        SetItemText(joiner, IDC_FILE_SECOND, "");
        CheckDlgButton(joiner, IDC_JOIN_DELETE_PARTS, BST_CHECKED);

        const auto seen = RunToIdle(joiner, kJoinerStates);

        if (row.caption[0] == '\0') {
            EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
            EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"film.avi"})
                << "parts and checksum file deleted";
        } else {
            EXPECT_TRUE(IsOneErrorBox(seen, row.named == 0 ? output : part(row.named), row.caption));
            std::vector<std::string> after = before;
            if (row.joined >= 0) {
                after.insert(after.begin(), "film.avi");
            }
            EXPECT_EQ(FolderNames(folder), after) << "nothing deleted";
        }
        if (row.joined >= 0) {
            EXPECT_EQ(ReadBytes(output), expected) << "the output ends with the last good part";
        }
        DestroyWindow(joiner);
    }
}

}  // namespace
