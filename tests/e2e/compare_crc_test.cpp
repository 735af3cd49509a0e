// The real Pelkaron.exe, driven from this process: the CRC32 window's result, and the comparer's
// verdict on a file and the copy that the program's own splitter and joiner made of it.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "checksum/crc32.h"
#include "support/file_fixtures.h"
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

// A visible top-level window of the process, owned by the given window (none for the
// launcher), with the given title; or one of the given class when the title is empty.
struct WindowSearch {
    DWORD processId;
    HWND owner;
    std::string title;
    const char* cls;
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
        (search->title.empty() || WindowText(window) == search->title) &&
        (!search->cls || lstrcmpA(cls, search->cls) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindProcessWindow(DWORD processId, HWND owner, const std::string& title, const char* cls = nullptr)
{
    WindowSearch search = {processId, owner, title, cls, nullptr};
    EnumWindows(FindWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Texts of another process's controls go through WM_SETTEXT and WM_GETTEXT.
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

// Busy flag clear and the idle title back.
bool Idle(HWND tool, const char* title)
{
    return GetWindowLongPtrA(tool, GWLP_USERDATA) == 0 && WindowText(tool) == title;
}

class ProgramTools : public ::testing::Test {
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

    // Presses a launcher button and finds the tool window it opens.
    HWND OpenTool(int button, const char* title)
    {
        PostMessageA(launcher_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        HWND tool = nullptr;
        EXPECT_TRUE(
            PumpUntil([&] { return (tool = FindProcessWindow(process_.dwProcessId, launcher_, title)); },
                      kRunTimeoutMs, title));
        return tool;
    }

    // Presses Ok; the start step has run when the command returns.
    static void PressOk(HWND tool)
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(tool, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0, SMTO_NORMAL, kRunTimeoutMs,
                            &result);
    }

    HWND WaitForBox(HWND owner)
    {
        HWND box = nullptr;
        EXPECT_TRUE(
            PumpUntil([&] { return (box = FindProcessWindow(process_.dwProcessId, owner, "", "#32770")); },
                      kRunTimeoutMs, "a message box of the tool"));
        return box;
    }

    PROCESS_INFORMATION process_ = {};
    HWND launcher_ = nullptr;
};

TEST_F(ProgramTools, CrcOfAFileAndCompareWithItsSplitAndJoinedCopy)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = PatternBytes(2500000, 7);
    const std::string source = dir.File("source.bin");
    ASSERT_TRUE(WriteBytes(source, bytes));

    HWND crc = OpenTool(40, "File CRC32");
    ASSERT_NE(crc, nullptr);
    SetFieldText(crc, 100, source);
    PressOk(crc);
    ASSERT_TRUE(PumpUntil([&] { return Idle(crc, "File CRC32") && !FieldText(crc, 101).empty(); },
                          kRunTimeoutMs, "the CRC32 result"));
    EXPECT_EQ(FieldText(crc, 101), CrcText(Crc32Of(bytes.data(), bytes.size())));

    // Three parts of 1,000,000 bytes or less, named piece.001 to piece.003.
    HWND splitter = OpenTool(10, "File Splitter");
    ASSERT_NE(splitter, nullptr);
    SetFieldText(splitter, 100, source);
    SetFieldText(splitter, 101, dir.File("piece"));
    SendMessageA(GetDlgItem(splitter, 200), CB_SETCURSEL, 0, 0);  // Byte
    SendMessageA(GetDlgItem(splitter, 201), CB_SETCURSEL, 0, 0);  // 001
    SetFieldText(splitter, 300, "1000000");
    PressOk(splitter);
    ASSERT_TRUE(
        PumpUntil([&] { return Idle(splitter, "File Splitter"); }, kRunTimeoutMs, "the end of the split"));
    EXPECT_EQ(FolderNames(dir.path()),
              (std::vector<std::string>{"piece.001", "piece.002", "piece.003", "source.bin"}));

    HWND joiner = OpenTool(20, "File Joiner");
    ASSERT_NE(joiner, nullptr);
    SendMessageA(GetDlgItem(joiner, 120), BM_SETCHECK, BST_UNCHECKED, 0);
    SetFieldText(joiner, 100, dir.File("piece.001"));
    SetFieldText(joiner, 101, dir.File("joined.bin"));
    PressOk(joiner);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Idle(joiner, "File Joiner") &&
                   FileSize(dir.File("joined.bin")) == static_cast<int64_t>(bytes.size());
        },
        kRunTimeoutMs, "the end of the join"));

    HWND comparer = OpenTool(30, "File Comparer");
    ASSERT_NE(comparer, nullptr);
    const struct {
        std::string two;
        const char* text;
        const char* caption;
    } rows[] = {
        {dir.File("joined.bin"), "Files are equal", "Equal"},
        {dir.File("piece.001"), "End OF File Two", "Files are Equal Until"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.two);
        SetFieldText(comparer, 100, source);
        SetFieldText(comparer, 101, row.two);
        PressOk(comparer);
        HWND box = WaitForBox(comparer);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(FieldText(box, 65535), row.text);
        EXPECT_EQ(WindowText(box), row.caption);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(
            PumpUntil([&] { return Idle(comparer, "File Comparer"); }, kRunTimeoutMs, "the comparer idle"));
    }

    PostMessageA(launcher_, WM_COMMAND, MAKEWPARAM(80, BN_CLICKED), 0);
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, kRunTimeoutMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    EXPECT_EQ(code, 1u);
}

}  // namespace
