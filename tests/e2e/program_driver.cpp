/*
 * Finds and operates the windows of a separately started program. Window lookups go through one
 * enumeration that filters by process, owner, title and class, and the waits repeat such a lookup
 * until it gives a window or the time runs out. Start must succeed first, because it stores the
 * process handles and the launcher window that the later calls rely on. Commands to the launcher
 * are posted and return at once, so each needs a wait after it.
 */
#include "e2e/program_driver.h"

#include "support/test_support.h"

namespace programdriver {

namespace {

// Carries the criteria into the enumeration callback and the match back out; found stays null when
// nothing fits.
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
        (!search->title || testsupport::WindowText(window) == search->title) &&
        (!search->cls || lstrcmpA(cls, search->cls) == 0)) {
        search->found = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string ProgramPath()
{
    // The two strings are joined as they are, so the separator has to be part of one of them.
    return testsupport::OwnFolder() + PELKARON_EXE_NAME;
}

HWND FindProcessWindow(DWORD processId, HWND owner, const char* title, const char* cls)
{
    WindowSearch search = {processId, owner, title, cls, nullptr};
    // The return value is not used: EnumWindows also returns zero when the callback stops it on a
    // match.
    EnumWindows(FindWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SetFieldText(HWND window, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string FieldText(HWND window, int id)
{
    // Text beyond 1,023 characters is cut off, and a missing control reads as an empty string.
    char text[1024] = {};
    SendMessageA(GetDlgItem(window, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void FillSplitter(HWND splitter, const std::string& input, const std::string& output, int unit, int style,
                  const std::string& size)
{
    SetFieldText(splitter, 100, input);
    SetFieldText(splitter, 101, output);
    // CB_SETCURSEL sends the parent no selection notice, unlike a choice made by a user.
    SendMessageA(GetDlgItem(splitter, 200), CB_SETCURSEL, unit, 0);
    SendMessageA(GetDlgItem(splitter, 201), CB_SETCURSEL, style, 0);
    SetFieldText(splitter, 300, size);
}

void PressOk(HWND tool)
{
    // A timeout rather than a plain send: a program that hangs fails the wait that follows
    // instead of hanging the test.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tool, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0, SMTO_NORMAL, kRunTimeoutMs,
                        &result);
}

RunningProgram::~RunningProgram()
{
    if (process_.hProcess) {
        // A zero wait only asks whether the process is still running; one that has already ended
        // just has its handles closed.
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
}

::testing::AssertionResult RunningProgram::Start(const std::string& arguments, const std::string& folder)
{
    // The quotes keep a program path with spaces in one piece, since CreateProcessA gets no
    // separate application name and takes it from this line.
    std::string command = "\"";
    command.append(ProgramPath()).append("\"");
    if (!arguments.empty()) {
        command.append(" ").append(arguments);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The command line is passed as a writable buffer, and an empty folder becomes null, which
    // means the test's own current folder.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
        return ::testing::AssertionFailure() << command << ": " << GetLastError();
    }
    // The condition stores the window as it tests it, so launcher_ is null after a timeout; the
    // process handles remain for the destructor.
    return testsupport::PumpUntil(
        [&] { return (launcher_ = FindProcessWindow(process_.dwProcessId, nullptr, "Pelkaron")) != nullptr; },
        kRunTimeoutMs, "the launcher of the started program");
}

::testing::AssertionResult RunningProgram::OpenTool(int button, const char* title, HWND* tool)
{
    PostMessageA(launcher_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    *tool = nullptr;
    // Searching under launcher_ as owner keeps out windows with the same title that belong to
    // something else.
    return testsupport::PumpUntil(
        [&] { return (*tool = FindProcessWindow(process_.dwProcessId, launcher_, title)) != nullptr; },
        kRunTimeoutMs, title);
}

HWND RunningProgram::BoxOf(HWND owner) const
{
    return FindProcessWindow(process_.dwProcessId, owner, nullptr, "#32770");
}

::testing::AssertionResult RunningProgram::WaitForBox(HWND owner, HWND* box) const
{
    *box = nullptr;
    return testsupport::PumpUntil([&] { return (*box = BoxOf(owner)) != nullptr; }, kRunTimeoutMs,
                                  "a message box of the program");
}

void RunningProgram::PressExit() const
{
    PostMessageA(launcher_, WM_COMMAND, MAKEWPARAM(80, BN_CLICKED), 0);
}

::testing::AssertionResult RunningProgram::ExitsWithCode(DWORD expected) const
{
    // The exit code is read only after the process has ended; before that, Windows would report
    // STILL_ACTIVE (259).
    if (WaitForSingleObject(process_.hProcess, kRunTimeoutMs) != WAIT_OBJECT_0) {
        return ::testing::AssertionFailure() << "the program did not end within " << kRunTimeoutMs << " ms";
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.hProcess, &code)) {
        return ::testing::AssertionFailure() << "no exit code: " << GetLastError();
    }
    if (code != expected) {
        return ::testing::AssertionFailure() << "exit code " << code << ", expected " << expected;
    }
    return ::testing::AssertionSuccess() << "exit code " << code;
}

}  // namespace programdriver
