// Message boxes as a user meets them: found by their owner, read, answered, and recorded and
// answered in turn while a run goes on.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pump.h"

namespace testsupport {

// The visible message box (a #32770 window) owned by the window, or none.
HWND FindMessageBox(HWND owner);
// Waits for that box; fails the test if none appears.
HWND WaitForMessageBox(HWND owner, DWORD timeoutMs = kDefaultTimeoutMs,
                       std::source_location caller = std::source_location::current());
std::string MessageBoxText(HWND box);
std::string MessageBoxCaption(HWND box);
// Presses one of the box's buttons (IDOK, IDCANCEL, IDRETRY, ...).
void PressMessageBoxButton(HWND box, int buttonId);
// The icon the box shows, or none.
HICON MessageBoxIcon(HWND box);

// A message box seen while waiting, and the button that answered it.
struct SeenBox {
    std::string caption;
    std::string text;
    bool retryCancel;    // it offered Retry and Cancel
    bool errorIcon;      // it showed the error icon
    bool ownerDisabled;  // its owner was disabled while it was open
};
// Runs the message loop until done() holds; every message box owned by the window that shows
// meanwhile is recorded and answered with the next of the given buttons (IDOK when the list
// has run out). between(i) runs after box i has been seen and before it is answered.
::testing::AssertionResult AnswerBoxesUntil(HWND owner, const std::function<bool()>& done,
                                            std::vector<SeenBox>* seen, const std::vector<int>& answers = {},
                                            const std::function<void(size_t)>& between = nullptr,
                                            DWORD timeoutMs = kDefaultTimeoutMs);

// The boxes seen, as "[caption: text]" each, for a failure message.
std::string DescribeBoxes(const std::vector<SeenBox>& boxes);
// Exactly one box was seen, and it is an error box with this text and caption, without Retry
// and Cancel, modal to its window. A box given no caption of its own shows "Error".
::testing::AssertionResult IsOneErrorBox(const std::vector<SeenBox>& boxes, const std::string& text,
                                         const std::string& caption = "Error");

// Answers the next message box owned by the window from inside whatever modal loop is running
// then (a box shown by a command on this thread); look(box) runs first, while the box is open.
struct MessageBoxVisit {
    bool seen = false;
    SeenBox box = {};
};
std::shared_ptr<MessageBoxVisit> AnswerNextMessageBox(HWND owner, int button,
                                                      std::function<void(HWND box)> look = nullptr,
                                                      DWORD timeoutMs = kDefaultTimeoutMs);

}  // namespace testsupport
