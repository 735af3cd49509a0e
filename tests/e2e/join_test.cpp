// The real Pelkaron.exe, driven from this process: a file split by its File Splitter and
// joined back by its File Joiner, which first refuses a series with a part missing from its
// middle and then, with the part back, rebuilds the file and deletes the parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_driver.h"
#include "support/test_support.h"

using namespace programdriver;
using namespace testsupport;

namespace {

class JoinFromTheProgram : public OneProgramTest {};

TEST_F(JoinFromTheProgram, RefusesAGapThenRebuildsTheFileAndDeletesItsParts)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = PatternBytes(700000, 11);
    const std::string source = dir.File("film.avi");
    ASSERT_TRUE(WriteBytes(source, bytes));

    // Parts of 65,536 bytes numbered .1 to .11 beside the input, named after it.
    HWND splitter = nullptr;
    ASSERT_TRUE(program_.OpenTool(10, "File Splitter", &splitter));
    FillSplitter(splitter, source, "", 0 /* Byte */, 2 /* Numbered */, "65536");
    PressOk(splitter);
    ASSERT_TRUE(PumpUntil([&] { return IsIdle(splitter, kSplitterStates) && !program_.BoxOf(splitter); },
                          kRunTimeoutMs, "the end of the split"));
    ASSERT_EQ(program_.BoxOf(splitter), nullptr);
    ASSERT_EQ(FolderNames(dir.path()).size(), 13u) << "the input, its parts and their checksum file";
    ASSERT_TRUE(FileExists(source + ".11"));
    // The joiner rebuilds film.avi from the parts; the original moves aside to be compared.
    const std::string original = dir.File("original.bin");
    ASSERT_TRUE(MoveFileA(source.c_str(), original.c_str()));
    const std::string fifth = source + ".5";
    const std::string aside = dir.File("aside.5");
    ASSERT_TRUE(MoveFileA(fifth.c_str(), aside.c_str()));

    HWND joiner = nullptr;
    ASSERT_TRUE(program_.OpenTool(20, "File Joiner", &joiner));
    SetFieldText(joiner, 100, source + ".1");
    SetFieldText(joiner, 101, "");
    SendMessageA(GetDlgItem(joiner, 120), BM_SETCHECK, BST_CHECKED, 0);
    PressOk(joiner);
    HWND box = nullptr;
    ASSERT_TRUE(program_.WaitForBox(joiner, &box)) << "the joiner's box";
    EXPECT_EQ(FieldText(box, 65535), fifth);
    EXPECT_EQ(WindowText(box), "Unable to open file");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return IsIdle(joiner, kJoinerStates); }, kRunTimeoutMs, "the joiner idle"));
    for (int number : {1, 4, 6, 11}) {
        EXPECT_TRUE(FileExists(source + "." + std::to_string(number))) << "part " << number << " kept";
    }

    // The checksum file lists part 5: the join found it missing before the first byte.
    EXPECT_FALSE(FileExists(source)) << "nothing written";

    // With the part back, the same window joins them all, and Delete Parts takes the checksum
    // file too.
    ASSERT_TRUE(MoveFileA(aside.c_str(), fifth.c_str()));
    PressOk(joiner);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return (IsIdle(joiner, kJoinerStates) && !FileExists(source + ".1")) || program_.BoxOf(joiner);
        },
        kRunTimeoutMs, "the end of the join"));
    ASSERT_EQ(program_.BoxOf(joiner), nullptr) << FieldText(program_.BoxOf(joiner), 65535);
    EXPECT_EQ(ReadBytes(source), bytes);
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"film.avi", "original.bin"}));

    program_.PressExit();
    EXPECT_TRUE(program_.ExitsWithCode(1));
}

}  // namespace
