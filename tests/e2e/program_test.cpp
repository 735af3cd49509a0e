// The real Pelkaron.exe, started as its own process and driven from this one.
#include <gtest/gtest.h>

#include <string>
#include <deque>

#include "support/test_support.h"

using namespace testsupport;

namespace {

std::string ProgramPath()
{
    char path[MAX_PATH * 3 + 1] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string own = path;
    return own.substr(0, own.find_last_of('\\') + 1) + PELKARON_EXE_NAME;
}

struct Running {
    PROCESS_INFORMATION process = {};
    HWND launcher = nullptr;
};

struct LauncherSearch {
    DWORD processId;
    HWND found;
};

// A visible top-level window of the process with the given title and owner.
struct OwnedSearch {
    DWORD processId;
    HWND owner;
    const char* title;
    HWND found;
};

BOOL CALLBACK FindOwnedProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<OwnedSearch*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->processId && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->owner && WindowText(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindOwnedWindow(DWORD processId, HWND owner, const char* title)
{
    OwnedSearch search = {processId, owner, title, nullptr};
    EnumWindows(FindOwnedProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SetFieldText(HWND window, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// GetWindowText does not ask a control of another process; WM_GETTEXT does.
std::string FieldText(HWND window, int id)
{
    char text[256] = {};
    SendMessageA(GetDlgItem(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

bool Idle(HWND splitter)
{
    return WindowText(splitter) == "File Splitter" && GetWindowLongPtrA(splitter, GWLP_USERDATA) == 0;
}

BOOL CALLBACK FindLauncherProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<LauncherSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && WindowText(window) == "Pelkaron") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

class Program : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (Running& run : runs_) {
            if (WaitForSingleObject(run.process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(run.process.hProcess, 99);
            }
            CloseHandle(run.process.hProcess);
            CloseHandle(run.process.hThread);
        }
    }

    Running& Start(const std::string& arguments)
    {
        runs_.emplace_back();
        Running& run = runs_.back();
        std::string command = "\"" + ProgramPath() + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &run.process))
            << command << ": " << GetLastError();
        LauncherSearch search = {run.process.dwProcessId, nullptr};
        EXPECT_TRUE(PumpUntil(
            [&] {
                EnumWindows(FindLauncherProc, reinterpret_cast<LPARAM>(&search));
                return search.found != nullptr;
            },
            30000, "the launcher of the started program"));
        run.launcher = search.found;
        return run;
    }

    static DWORD WaitForExit(const Running& run)
    {
        EXPECT_EQ(WaitForSingleObject(run.process.hProcess, 30000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(run.process.hProcess, &code);
        return code;
    }

    std::deque<Running> runs_;  // references to its items stay valid
};

TEST_F(Program, LauncherControlsThenExitWithCodeOneAndSavedPosition)
{
    DeleteSetting("PosMain");
    Running& run = Start("--ignored /x C:\\nothing.bin");
    ASSERT_NE(run.launcher, nullptr);

    const struct {
        int id;
        const char* cls;
        const char* text;
    } expected[] = {
        {10, "HoverButton", "Split"}, {20, "HoverButton", "Join"},  {30, "HoverButton", "Compare"},
        {40, "HoverButton", "CRC32"}, {70, "HoverButton", "About"}, {80, "HoverButton", "Exit"},
        {101, "LinkButton", "http://www.tarnwhistle.example/"},
    };
    HWND child = GetWindow(run.launcher, GW_CHILD);
    for (const auto& control : expected) {
        ASSERT_NE(child, nullptr);
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        EXPECT_EQ(GetDlgCtrlID(child), control.id);
        EXPECT_STREQ(cls, control.cls);
        EXPECT_EQ(WindowText(child), control.text);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr);

    SetWindowPos(run.launcher, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(run.launcher, WM_COMMAND, MAKEWPARAM(80, BN_CLICKED), 0);
    EXPECT_EQ(WaitForExit(run), 1u);
    EXPECT_EQ(ReadSetting("PosMain"), PositionBytes(140, 90));
}

TEST_F(Program, SecondStartOpensASecondLauncher)
{
    Running& first = Start("");
    Running& second = Start("");
    ASSERT_NE(first.launcher, nullptr);
    ASSERT_NE(second.launcher, nullptr);
    EXPECT_NE(first.launcher, second.launcher);

    PostMessageA(first.launcher, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(first), 1u);
    EXPECT_EQ(WaitForSingleObject(second.process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the second copy runs on";
    PostMessageA(second.launcher, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(second), 1u);
}

TEST_F(Program, SplitFromTheLauncherWritesThePartsOnDisk)
{
    TempDir dir;
    const std::string input = dir.File("movie.avi");
    const std::vector<uint8_t> content = PatternBytes(3 * 1048576 + 1, 5);
    ASSERT_TRUE(WriteBytes(input, content));
    // A part already there holds the split busy at a known point: the box asks about it.
    const std::string third = input + ".003";
    ASSERT_TRUE(WriteBytes(third, {'x'}));

    Running& run = Start("");
    ASSERT_NE(run.launcher, nullptr);
    PostMessageA(run.launcher, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0);
    HWND splitter = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return (splitter = FindOwnedWindow(run.process.dwProcessId, run.launcher, "File Splitter")) !=
                   nullptr;
        },
        10000, "a File Splitter window of the program"));

    // A selection made by message tells the window nothing; the name typed last is examined.
    SendDlgItemMessageA(splitter, 200, CB_SETCURSEL, 2, 0);  // MB
    SendDlgItemMessageA(splitter, 201, CB_SETCURSEL, 0, 0);  // 001
    SetFieldText(splitter, 300, "1");
    SetFieldText(splitter, 101, "");
    SetFieldText(splitter, 100, input);
    EXPECT_EQ(FieldText(splitter, 310), "3.00 MB - 3,145,729 Bytes") << "the typed name was examined";
    EXPECT_EQ(FieldText(splitter, 311), "4");

    SendDlgItemMessageA(splitter, 1001, BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = FindMessageBox(splitter)) != nullptr; }, 10000,
                          "the box about the existing part"));
    EXPECT_EQ(MessageBoxCaption(box), "Unable To Create File");
    EXPECT_EQ(MessageBoxText(box), third);
    EXPECT_EQ(WindowText(splitter), "Splitting File...Part 3/4");
    EXPECT_EQ(GetWindowLongPtrA(splitter, GWLP_USERDATA), 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(splitter, 1001)));
    ASSERT_TRUE(DeleteFileA(third.c_str()));
    PressMessageBoxButton(box, IDRETRY);
    ASSERT_TRUE(PumpUntil([&] { return Idle(splitter); }, 10000, "the splitter idle again"));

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
    ASSERT_TRUE(
        PumpUntil([&] { return Idle(splitter) && FileExists(base + ".3"); }, 10000, "the second split done"));
    EXPECT_EQ(FolderNames(dir.File("out")), (std::vector<std::string>{"piece.1", "piece.2", "piece.3"}));
    EXPECT_EQ(FileSize(base + ".1"), 1536000);
    EXPECT_EQ(FileSize(base + ".3"), 3145729 - 2 * 1536000);

    PostMessageA(splitter, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(splitter); }, 10000, "the splitter closed by Cancel"));
    PostMessageA(run.launcher, WM_COMMAND, MAKEWPARAM(80, BN_CLICKED), 0);
    EXPECT_EQ(WaitForExit(run), 1u);
}

}  // namespace
