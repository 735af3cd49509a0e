/*
 * Keeps this thread's messages moving while a test waits, and runs stored steps from thread timers
 * so that they fire inside a nested modal loop too. Both waiting functions hand messages to
 * DispatchAppMessage, drop WM_QUIT, and sleep at most 5 ms once the queue is empty. ScheduleOnce
 * files a step under its timer's id, and ScheduledStepProc looks it up by that id. The list of
 * steps has no lock, so scheduling belongs to one thread.
 */
#include "support/pump.h"

#include <utility>
#include <vector>

#include "app/app.h"

namespace testsupport {

::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs,
                                     const char* what)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                DispatchAppMessage(msg);
            }
        }
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        if (GetTickCount() - start > timeoutMs) {
            return ::testing::AssertionFailure() << what << " did not hold within " << timeoutMs << " ms";
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    (void)PumpUntil([&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

::testing::AssertionResult PumpUntilTimerFired(HWND window, UINT_PTR timerId, int times, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    int fired = 0;
    while (fired < times) {
        MSG msg;
        // Takes one message at a time, so that the wait ends right after the wanted firing and
        // leaves later messages queued.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == timerId) {
                ++fired;
            }
            if (msg.message != WM_QUIT) {
                DispatchAppMessage(msg);
            }
            continue;
        }
        if (GetTickCount() - start > timeoutMs) {
            return ::testing::AssertionFailure() << "the timer went off " << fired << " times, not " << times
                                                 << ", within " << timeoutMs << " ms";
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return ::testing::AssertionSuccess();
}

namespace {

std::vector<std::pair<UINT_PTR, std::function<void()>>>& ScheduledSteps()
{
    static std::vector<std::pair<UINT_PTR, std::function<void()>>> steps;
    return steps;
}

VOID CALLBACK ScheduledStepProc(HWND, UINT, UINT_PTR timerId, DWORD)
{
    KillTimer(nullptr, timerId);
    auto& steps = ScheduledSteps();
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (it->first == timerId) {
            // Moved out and erased before it runs: a step may schedule another, and the growing
            // list would invalidate the iterator.
            std::function<void()> step = std::move(it->second);
            steps.erase(it);
            step();
            return;
        }
    }
}

}  // namespace

void ScheduleOnce(DWORD delayMs, std::function<void()> step)
{
    const UINT_PTR id = SetTimer(nullptr, 0, delayMs, ScheduledStepProc);
    ASSERT_NE(id, 0u);
    ScheduledSteps().emplace_back(id, std::move(step));
}

}  // namespace testsupport
