/*
 * Compares a live tool window with a ToolStates table and turns what differs into a gtest result.
 * IsIdle and IsBusy both go through Differences, which reads the window afresh and gathers its
 * findings into one string, so a single failure shows them together. An empty string is success,
 * and nothing is kept between calls.
 */
#include "support/tool_states.h"

#include <string>

#include "resources/resource.h"
#include "support/ui.h"

namespace testsupport {

bool TakesDrops(HWND window)
{
    // DragAcceptFiles switches this style bit. A null window reads as 0, so a missing control
    // counts as refusing drops.
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

LONG_PTR BusyFlag(HWND window)
{
    return GetWindowLongPtrA(window, GWLP_USERDATA);
}

namespace {

// What differs between the window and the state it should be in; empty when nothing does.
std::string Differences(HWND window, const ToolStates& tool, bool busy)
{
    std::string wrong;
    // The flag has to be exactly 1 while busy; another nonzero value is a difference too.
    if (BusyFlag(window) != (busy ? 1 : 0)) {
        wrong.append("busy flag ").append(std::to_string(BusyFlag(window))).append("; ");
    }
    const std::string title = WindowText(window);
    const char* expected = busy ? tool.busyTitle : tool.idleTitle;
    if (title != expected) {
        wrong.append("title \"").append(title).append("\" instead of \"").append(expected).append("\"; ");
    }
    std::string inputs;
    for (int id : tool.inputs) {
        // Enabled and busy should be opposites, so equality is the mismatch: an enabled input
        // while busy gives true == true and its id is listed. A missing control counts as
        // disabled, so it shows up in the idle check only.
        if ((IsWindowEnabled(GetDlgItem(window, id)) != FALSE) == busy) {
            inputs.append(" ").append(std::to_string(id));
        }
    }
    if (!inputs.empty()) {
        wrong.append(busy ? "inputs still enabled:" : "inputs still disabled:").append(inputs).append("; ");
    }
    if (!busy && !IsWindowEnabled(GetDlgItem(window, IDC_TOOL_CANCEL))) {
        wrong.append("Cancel disabled; ");
    }
    if (TakesDrops(window) == busy) {
        wrong.append(busy ? "the window takes drops; " : "the window refuses drops; ");
    }
    for (int id : tool.dropFields) {
        if (TakesDrops(GetDlgItem(window, id)) == busy) {
            wrong.append("field ")
                .append(std::to_string(id))
                .append(busy ? " takes drops; " : " refuses drops; ");
        }
    }
    return wrong;
}

}  // namespace

::testing::AssertionResult IsIdle(HWND window, const ToolStates& tool)
{
    const std::string wrong = Differences(window, tool, false);
    if (!wrong.empty()) {
        return ::testing::AssertionFailure() << tool.idleTitle << " not idle: " << wrong;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsBusy(HWND window, const ToolStates& tool)
{
    const std::string wrong = Differences(window, tool, true);
    if (!wrong.empty()) {
        return ::testing::AssertionFailure() << tool.idleTitle << " not busy: " << wrong;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
