// A File Comparer window for one test, and a run of it from Ok to its one message box.
#pragma once

#include <windows.h>

#include <source_location>
#include <string>

#include "comparer/comparer.h"
#include "resources/resource.h"
#include "support/caller.h"
#include "support/test_support.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/tool_window.h"

namespace comparertest {

// The box a run ended with, as the user saw it.
struct Outcome {
    bool shown = false;
    std::string text;
    std::string caption;
    HICON icon = nullptr;
    bool ownerDisabled = false;  // the window was disabled while the box was open
};

inline HICON ErrorIcon()
{
    return LoadIconW(nullptr, IDI_ERROR);
}

// Waits for the window's box, notes what it shows and answers it.
inline Outcome TakeOutcome(HWND comparer, DWORD timeoutMs = testsupport::kDefaultTimeoutMs,
                           std::source_location caller = std::source_location::current())
{
    testsupport::CallerTrace trace(caller);
    Outcome outcome;
    HWND box = testsupport::WaitForMessageBox(comparer, timeoutMs);
    if (!box) {
        return outcome;
    }
    outcome.shown = true;
    outcome.text = testsupport::MessageBoxText(box);
    outcome.caption = testsupport::MessageBoxCaption(box);
    outcome.icon = testsupport::MessageBoxIcon(box);
    outcome.ownerDisabled = !IsWindowEnabled(comparer);
    testsupport::PressMessageBoxButton(box, IDOK);
    return outcome;
}

// Names the two files, presses Ok and answers the box the run ends with; the window is
// idle again afterwards, or the calling test fails.
inline Outcome Compare(HWND comparer, const std::string& one, const std::string& two,
                       DWORD timeoutMs = testsupport::kDefaultTimeoutMs,
                       std::source_location caller = std::source_location::current())
{
    testsupport::CallerTrace trace(caller);
    testsupport::SetItemText(comparer, IDC_FILE_FIRST, one);
    testsupport::SetItemText(comparer, IDC_FILE_SECOND, two);
    testsupport::ClickButton(comparer, IDC_TOOL_OK);
    const Outcome outcome = TakeOutcome(comparer, timeoutMs, caller);
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return testsupport::IsIdle(comparer, testsupport::kComparerStates); },
                               testsupport::kDefaultTimeoutMs, "the comparer idle again"));
    return outcome;
}

class ComparerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        comparer_ = CreateComparerWindow(nullptr);
        ASSERT_NE(comparer_, nullptr);
        ASSERT_TRUE(testsupport::IsIdle(comparer_, testsupport::kComparerStates));
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes,
                      std::source_location caller = std::source_location::current())
    {
        testsupport::CallerTrace trace(caller);
        const std::string path = dir_.File(name);
        EXPECT_TRUE(testsupport::WriteBytes(path, bytes)) << path;
        return path;
    }

    // Names the two files, presses Ok and waits until the worker waits at the gate, before its
    // first pass.
    ::testing::AssertionResult StartHeld(const testsupport::AllocationGate& gate, const std::string& one,
                                         const std::string& two)
    {
        testsupport::SetItemText(comparer_, IDC_FILE_FIRST, one);
        testsupport::SetItemText(comparer_, IDC_FILE_SECOND, two);
        testsupport::ClickButton(comparer_, IDC_TOOL_OK);
        return testsupport::PumpUntil([&] { return gate.waiting() == 1; }, testsupport::kDefaultTimeoutMs,
                                      "the worker at the gate");
    }

    testsupport::TempDir dir_;
    HWND comparer_ = nullptr;
};

}  // namespace comparertest
