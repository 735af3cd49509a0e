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

}  // namespace
