// Windows that the system cannot make, as when it has run out of memory or of window handles:
// the creations of one thread fail from a chosen one on, through the system's own creation
// hook, so a dialog fails at any of its controls and a message box at any of its parts.
#pragma once

#include <windows.h>

namespace testsupport {

// While it lives, the window creations of the thread, counted from 1, fail from `firstFailing`
// on: all of them when `onlyThatOne` is false, else that one alone. One at a time.
class FailingWindowCreations {
public:
    FailingWindowCreations(int firstFailing, bool onlyThatOne, DWORD threadId = GetCurrentThreadId());
    ~FailingWindowCreations();
    FailingWindowCreations(const FailingWindowCreations&) = delete;
    FailingWindowCreations& operator=(const FailingWindowCreations&) = delete;
    bool installed() const { return hook_ != nullptr; }
    // The creations asked for so far, and how many of them were refused.
    int asked() const;
    int refused() const;
    // How many of the refused ones were message boxes (dialogs of the system's class).
    int boxesRefused() const;

private:
    HHOOK hook_ = nullptr;
};

}  // namespace testsupport
