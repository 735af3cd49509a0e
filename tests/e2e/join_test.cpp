// The real Pelkaron.exe, driven from this process: a file split by its File Splitter and
// joined back by its File Joiner, which first refuses a series with a part missing from its
// middle and then, with the part back, rebuilds the file and deletes the parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

using namespace testsupport;

namespace {

constexpr DWORD kRunTimeoutMs = 30000;

std::string ProgramPath()
{
    char path[MAX_PATH * 3 + 1] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string own = path;
    return own.substr(0, own.find_last_of('\\') + 1) + PELKARON_EXE_NAME;
}

struct WindowSearch {
    DWORD processId;
    HWND owner;
    const char* title;  // any title when none
    const char* cls;    // any class when none
    HWND found;
};

BOOL CALLBACK FindWindowProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char cls[32] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (process == search->processId && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->owner &&
        (!search->title || WindowText(window) == search->title) &&
        (!search->cls || lstrcmpA(cls, search->cls) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process owned by the given window.
HWND FindProcessWindow(DWORD processId, HWND owner, const char* title, const char* cls = nullptr)
{
    WindowSearch search = {processId, owner, title, cls, nullptr};
    EnumWindows(FindWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SetFieldText(HWND window, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string FieldText(HWND window, int id)
{
    char text[1024] = {};
    SendMessageA(GetDlgItem(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

class JoinFromTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string command = "\"" + ProgramPath() + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process_))
            << command << ": " << GetLastError();
        ASSERT_TRUE(PumpUntil(
            [&] { return (launcher_ = FindProcessWindow(process_.dwProcessId, nullptr, "Pelkaron")); },
            kRunTimeoutMs, "the launcher of the started program"));
    }

    void TearDown() override
    {
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    HWND OpenTool(int button, const char* title)
    {
        PostMessageA(launcher_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        HWND tool = nullptr;
        EXPECT_TRUE(
            PumpUntil([&] { return (tool = FindProcessWindow(process_.dwProcessId, launcher_, title)); },
                      kRunTimeoutMs, title));
        return tool;
    }

    // Presses Ok; the window is busy when this returns.
    static void PressOk(HWND tool)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(tool, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0, SMTO_NORMAL, kRunTimeoutMs,
                            &result);
    }

    // Busy flag clear, Ok usable and the idle title back.
    static bool Idle(HWND tool, const char* title)
    {
        return GetWindowLongPtrA(tool, GWLP_USERDATA) == 0 && IsWindowEnabled(GetDlgItem(tool, 1001)) &&
               WindowText(tool) == title;
    }

    HWND BoxOf(HWND tool) const { return FindProcessWindow(process_.dwProcessId, tool, nullptr, "#32770"); }

    PROCESS_INFORMATION process_ = {};
    HWND launcher_ = nullptr;
};

TEST_F(JoinFromTheProgram, RefusesAGapThenRebuildsTheFileAndDeletesItsParts)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = PatternBytes(700000, 11);
    const std::string source = dir.File("film.avi");
    ASSERT_TRUE(WriteBytes(source, bytes));

    // Parts of 65,536 bytes numbered .1 to .11 beside the input, named after it.
    HWND splitter = OpenTool(10, "File Splitter");
    ASSERT_NE(splitter, nullptr);
    SetFieldText(splitter, 100, source);
    SetFieldText(splitter, 101, "");
    SendMessageA(GetDlgItem(splitter, 200), CB_SETCURSEL, 0, 0);  // Byte
    SendMessageA(GetDlgItem(splitter, 201), CB_SETCURSEL, 2, 0);  // Numbered
    SetFieldText(splitter, 300, "65536");
    PressOk(splitter);
    ASSERT_TRUE(PumpUntil([&] { return Idle(splitter, "File Splitter") && !BoxOf(splitter); }, kRunTimeoutMs,
                          "the end of the split"));
    ASSERT_EQ(BoxOf(splitter), nullptr);
    ASSERT_EQ(FolderNames(dir.path()).size(), 12u);
    ASSERT_TRUE(FileExists(source + ".11"));
    // The joiner rebuilds film.avi from the parts; the original moves aside to be compared.
    const std::string original = dir.File("original.bin");
    ASSERT_TRUE(MoveFileA(source.c_str(), original.c_str()));
    const std::string fifth = source + ".5";
    const std::string aside = dir.File("aside.5");
    ASSERT_TRUE(MoveFileA(fifth.c_str(), aside.c_str()));

    HWND joiner = OpenTool(20, "File Joiner");
    ASSERT_NE(joiner, nullptr);
    SetFieldText(joiner, 100, source + ".1");
    SetFieldText(joiner, 101, "");
    SendMessageA(GetDlgItem(joiner, 120), BM_SETCHECK, BST_CHECKED, 0);
    PressOk(joiner);
    HWND box = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (box = BoxOf(joiner)) != nullptr; }, kRunTimeoutMs, "the joiner's box"));
    EXPECT_EQ(FieldText(box, 65535), fifth);
    EXPECT_EQ(WindowText(box), "Unable to open file");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return Idle(joiner, "File Joiner"); }, kRunTimeoutMs, "the joiner idle"));
    for (int number : {1, 4, 6, 11}) {
        EXPECT_TRUE(FileExists(source + "." + std::to_string(number))) << "part " << number << " kept";
    }

    // With the part back and the incomplete output gone, the same window joins them all.
    ASSERT_TRUE(MoveFileA(aside.c_str(), fifth.c_str()));
    ASSERT_TRUE(DeleteFileA(source.c_str()));
    PressOk(joiner);
    ASSERT_TRUE(PumpUntil(
        [&] { return (Idle(joiner, "File Joiner") && !FileExists(source + ".1")) || BoxOf(joiner); },
        kRunTimeoutMs, "the end of the join"));
    ASSERT_EQ(BoxOf(joiner), nullptr) << FieldText(BoxOf(joiner), 65535);
    EXPECT_EQ(ReadBytes(source), bytes);
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"film.avi", "original.bin"}));

    PostMessageA(launcher_, WM_COMMAND, MAKEWPARAM(80, BN_CLICKED), 0);
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, kRunTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    EXPECT_EQ(code, 1u);
}

}  // namespace
