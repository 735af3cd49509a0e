/*
 * Counts a thread's window creations in a CBT hook and vetoes the chosen ones, so that the
 * creating call gets null. The hook procedure receives no pointer to its object, so settings and
 * counts sit in one global that the constructor resets.
 */
#include "support/window_faults.h"

namespace testsupport {

namespace {

struct CreationCount {
    int firstFailing = 0;
    bool onlyThatOne = false;
    LONG asked = 0;
    LONG refused = 0;
    LONG boxesRefused = 0;
};
CreationCount gCreations;

bool IsDialogClass(LPCWSTR name)
{
    // The system's dialog class comes as its atom, 32770.
    return IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) == 32770 : lstrcmpW(name, L"#32770") == 0;
}

LRESULT CALLBACK RefuseCreations(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const LONG call = InterlockedIncrement(&gCreations.asked);
        // With firstFailing 3, creations 1 and 2 pass and 3 is refused; 4 and later are refused
        // too unless onlyThatOne is set.
        const bool refuse =
            gCreations.onlyThatOne ? call == gCreations.firstFailing : call >= gCreations.firstFailing;
        if (refuse) {
            InterlockedIncrement(&gCreations.refused);
            const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
            if (IsDialogClass(create->lpcs->lpszClass)) {
                InterlockedIncrement(&gCreations.boxesRefused);
            }
            // A nonzero result makes the system abandon the window; the next hook is not asked.
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

FailingWindowCreations::FailingWindowCreations(int firstFailing, bool onlyThatOne, DWORD threadId)
{
    // Filled in before the hook is set, since the hook reads these values from the first creation
    // on.
    gCreations = {};
    gCreations.firstFailing = firstFailing;
    gCreations.onlyThatOne = onlyThatOne;
    hook_ = SetWindowsHookExW(WH_CBT, RefuseCreations, nullptr, threadId);
}

FailingWindowCreations::~FailingWindowCreations()
{
    if (hook_) {
        UnhookWindowsHookEx(hook_);
    }
}

int FailingWindowCreations::asked() const
{
    return static_cast<int>(gCreations.asked);
}

int FailingWindowCreations::refused() const
{
    return static_cast<int>(gCreations.refused);
}

int FailingWindowCreations::boxesRefused() const
{
    return static_cast<int>(gCreations.boxesRefused);
}

}  // namespace testsupport
