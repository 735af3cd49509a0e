// Drives the real Pelkaron.exe from the test process: starts it, finds its windows by owner
// and title, fills fields, presses buttons and waits for it to end. Its windows belong to
// another process, so everything goes through window messages and window searches.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace programdriver {

// The program reads its files and starts its windows in its own time; under a busy Wine
// that can take far longer than a window of the test process would.
constexpr DWORD kRunTimeoutMs = 30000;

// Pelkaron.exe, beside the test program that is running.
std::string ProgramPath();

// A visible top-level window of the process owned by the given window (none for the
// launcher), with the given title and class; any title or class when that is none.
HWND FindProcessWindow(DWORD processId, HWND owner, const char* title, const char* cls = nullptr);

// GetWindowText does not ask a control of another process for its text; the messages do.
void SetFieldText(HWND window, int id, const std::string& text);
std::string FieldText(HWND window, int id);

// Presses Ok (1001) of a tool window and returns when the command has been handled there,
// so that the start step has run: the window is busy when this returns, unless it refused.
void PressOk(HWND tool);

// Fills the File Splitter's fields in the order a user would: input (100), output base
// (101), size unit (200) and part name style (201) by list index, part size (300).
void FillSplitter(HWND splitter, const std::string& input, const std::string& output, int unit, int style,
                  const std::string& size);

// One copy of the program started by the test. The copy still running when this ends is
// stopped, so that a failed test leaves no program behind for the next one.
class RunningProgram {
public:
    RunningProgram() = default;
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Starts the program with the given command line arguments, in `folder` when one is given,
    // and waits for its launcher.
    ::testing::AssertionResult Start(const std::string& arguments = "", const std::string& folder = "");

    HWND launcher() const { return launcher_; }
    HANDLE process() const { return process_.hProcess; }

    // Presses a launcher button and waits for the tool window with the given title it opens.
    ::testing::AssertionResult OpenTool(int button, const char* title, HWND* tool);

    // The visible message box (#32770) of the program owned by the given window, or none.
    HWND BoxOf(HWND owner) const;
    // Waits for that box; fails when none shows in time.
    ::testing::AssertionResult WaitForBox(HWND owner, HWND* box) const;

    // Presses the launcher's Exit button (80).
    void PressExit() const;
    // Fails when the program has not ended in time or ended with another code.
    ::testing::AssertionResult ExitsWithCode(DWORD expected) const;

private:
    PROCESS_INFORMATION process_ = {};
    HWND launcher_ = nullptr;
};

// A test with one copy of the program, started before the test body runs.
class OneProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program_.Start()); }

    RunningProgram program_;
};

}  // namespace programdriver
