// The real Pelkaron.exe, started as its own process and driven from this one.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "e2e/program_driver.h"
#include "support/caller.h"
#include "support/test_support.h"

using namespace programdriver;
using namespace testsupport;

namespace {

// Tests here start one copy or more of the program; each is stopped at the end if still running.
class Program : public ::testing::Test {
protected:
    RunningProgram& Start(const std::string& arguments, const std::string& folder = "",
                          std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        runs_.emplace_back();
        RunningProgram& run = runs_.back();
        EXPECT_TRUE(run.Start(arguments, folder));
        return run;
    }

    std::deque<RunningProgram> runs_;  // references to its items stay valid
};

TEST_F(Program, LauncherControlsThenExitWithCodeOneAndSavedPosition)
{
    DeleteSetting("PosMain");
    RunningProgram& run = Start("");
    ASSERT_NE(run.launcher(), nullptr);

    EXPECT_TRUE(ControlsAre(run.launcher(), {
                                                {10, "HoverButton", "Split"},
                                                {20, "HoverButton", "Join"},
                                                {30, "HoverButton", "Compare"},
                                                {40, "HoverButton", "CRC32"},
                                                {70, "HoverButton", "About"},
                                                {80, "HoverButton", "Exit"},
                                                {101, "LinkButton", "http://www.tarnwhistle.example/"},
                                            }));

    SetWindowPos(run.launcher(), nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    run.PressExit();
    EXPECT_TRUE(run.ExitsWithCode(1));
    EXPECT_EQ(ReadSetting("PosMain"), PositionBytes(140, 90));
}

// Names on the command line, as Explorer gives them for a file dropped on the program or sent
// to it: quoted when they hold spaces, in any script. Each opens its window prefilled with its
// full name, a relative one (given from a prompt) taken in the folder the program started in;
// nothing starts, and a name that does not exist is in its field all the same.
TEST_F(Program, NamesOnTheCommandLineOpenPrefilledWindows)
{
    TempDir dir;
    const std::string film = dir.File("a film.avi");
    const std::string part = dir.File("Dvo\xc5\x99\xc3\xa1k.avi.001");  // Dvořák, in UTF-8
    const std::string one = dir.File("\xce\xb1\xce\xb2\xce\xb3.bin");   // Greek
    const std::string two = dir.File("\xe6\x97\xa5\xe6\x9c\xac.bin");   // Japanese
    for (const std::string& name : {film, part, one}) {
        ASSERT_TRUE(WriteBytes(name, PatternBytes(1000)));
    }
    struct Row {
        const char* what;
        std::string arguments;
        const char* title;
        std::string first;
        std::string second;
        std::string folder = "";  // where the program starts; empty: the test's own folder
    };
    const Row rows[] = {
        {"a file with spaces: the splitter", "\"" + film + "\"", "File Splitter", film, ""},
        {"a first part: the joiner", "\"" + part + "\"", "File Joiner", part, ""},
        {"two files: the comparer, one not there yet", "\"" + one + "\" \"" + two + "\"", "File Comparer",
         one, two},
        {"a relative name: the splitter", "\"a film.avi\"", "File Splitter", film, "", dir.path()},
        {"relative names: the comparer", "\".\\a film.avi\" other.bin", "File Comparer", film,
         dir.File("other.bin"), dir.path()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunningProgram& run = Start(row.arguments, row.folder);
        ASSERT_NE(run.launcher(), nullptr);
        HWND tool = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                return (tool = FindProcessWindow(GetProcessId(run.process()), run.launcher(), row.title)) !=
                       nullptr;
            },
            kRunTimeoutMs, row.title));
        EXPECT_EQ(FieldText(tool, 100), row.first);
        EXPECT_EQ(FieldText(tool, 101), row.second);
        EXPECT_EQ(GetWindowLongPtrA(tool, GWLP_USERDATA), 0) << "nothing started";
        run.PressExit();
        EXPECT_TRUE(run.ExitsWithCode(1));
    }
    EXPECT_EQ(FolderNames(dir.path()).size(), 3u) << "nothing written";
}

TEST_F(Program, SecondStartOpensASecondLauncher)
{
    RunningProgram& first = Start("");
    RunningProgram& second = Start("");
    ASSERT_NE(first.launcher(), nullptr);
    ASSERT_NE(second.launcher(), nullptr);
    EXPECT_NE(first.launcher(), second.launcher());

    PostMessageA(first.launcher(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(first.ExitsWithCode(1));
    EXPECT_EQ(WaitForSingleObject(second.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the second copy runs on";
    PostMessageA(second.launcher(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(second.ExitsWithCode(1));
}

TEST_F(Program, SplitFromTheLauncherWritesThePartsOnDisk)
{
    TempDir dir;
    const std::string input = dir.File("movie.avi");
    const std::vector<uint8_t> content = PatternBytes(3 * 1048576 + 1, 5);
    ASSERT_TRUE(WriteBytes(input, content));
    // A part already there holds the split busy at a known point: the box asks about it before
    // anything is written.
    const std::string third = input + ".003";
    ASSERT_TRUE(WriteBytes(third, {'x'}));

    RunningProgram& run = Start("");
    ASSERT_NE(run.launcher(), nullptr);
    HWND splitter = nullptr;
    ASSERT_TRUE(run.OpenTool(10, "File Splitter", &splitter));

    // A selection made by message tells the window nothing; the name typed last is examined.
    SendDlgItemMessageA(splitter, 200, CB_SETCURSEL, 2, 0);  // MB
    SendDlgItemMessageA(splitter, 201, CB_SETCURSEL, 0, 0);  // 001
    SetFieldText(splitter, 300, "1");
    SetFieldText(splitter, 101, "");
    SetFieldText(splitter, 100, input);
    // The name is looked at off the window's thread; its size shows when the look is back.
    EXPECT_TRUE(PumpUntil([&] { return !FieldText(splitter, 310).empty(); }, 10000, "the name looked at"));
    EXPECT_EQ(FieldText(splitter, 310), "3.00 MB - 3,145,729 Bytes") << "the typed name was examined";
    EXPECT_EQ(FieldText(splitter, 311), "4");

    SendDlgItemMessageA(splitter, 1001, BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(run.WaitForBox(splitter, &box)) << "the box about the existing part";
    EXPECT_EQ(MessageBoxCaption(box), "Unable To Create File");
    EXPECT_EQ(MessageBoxText(box), third);
    EXPECT_EQ(WindowText(splitter), "Splitting File...");
    EXPECT_FALSE(FileExists(input + ".001")) << "nothing written before the box";
    EXPECT_EQ(GetWindowLongPtrA(splitter, GWLP_USERDATA), 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(splitter, 1001)));
    ASSERT_TRUE(DeleteFileA(third.c_str()));
    PressMessageBoxButton(box, IDRETRY);
    ASSERT_TRUE(
        PumpUntil([&] { return IsIdle(splitter, kSplitterStates); }, 10000, "the splitter idle again"));

    std::vector<uint8_t> joined;
    for (const char* suffix : {".001", ".002", ".003", ".004"}) {
        const std::vector<uint8_t> part = ReadBytes(input + suffix);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(FileSize(input + ".001"), 1048576);
    EXPECT_EQ(FileSize(input + ".004"), 1);
    EXPECT_FALSE(FileExists(input + ".005"));
    EXPECT_TRUE(joined == content);

    // The same window again, straight through: other base name, numbered parts.
    ASSERT_TRUE(CreateDirectoryA(dir.File("out").c_str(), nullptr));
    const std::string base = dir.File("out\\piece");
    SetFieldText(splitter, 101, base);
    SetFieldText(splitter, 300, "1500");
    SendDlgItemMessageA(splitter, 200, CB_SETCURSEL, 1, 0);  // KB
    SendDlgItemMessageA(splitter, 201, CB_SETCURSEL, 2, 0);  // Numbered
    SendMessageA(splitter, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return IsIdle(splitter, kSplitterStates) && FileExists(base + ".3"); }, 10000,
                          "the second split done"));
    EXPECT_EQ(FolderNames(dir.File("out")),
              (std::vector<std::string>{"piece.1", "piece.2", "piece.3", "piece.sfv"}));
    EXPECT_EQ(FileSize(base + ".1"), 1536000);
    EXPECT_EQ(FileSize(base + ".3"), 3145729 - 2 * 1536000);

    PostMessageA(splitter, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(splitter); }, 10000, "the splitter closed by Cancel"));
    run.PressExit();
    EXPECT_TRUE(run.ExitsWithCode(1));
}

}  // namespace
