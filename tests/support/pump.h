// Running the program's own message loop from a test: until a condition holds, for a while,
// and a step scheduled to run from inside whatever modal loop is running then.
#pragma once

#include <windows.h>

#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

constexpr DWORD kDefaultTimeoutMs = 10000;

// Runs the program's own message loop step until the condition holds or the time is up.
::testing::AssertionResult PumpUntil(const std::function<bool()>& condition,
                                     DWORD timeoutMs = kDefaultTimeoutMs, const char* what = "condition");
// Handles whatever messages are waiting, for about the given time.
void PumpFor(DWORD milliseconds);
// Runs the message loop until the window's timer of that id has gone off `times` times.
::testing::AssertionResult PumpUntilTimerFired(HWND window, UINT_PTR timerId, int times,
                                               DWORD timeoutMs = kDefaultTimeoutMs);

// Fails the calling test at the caller's line when the condition does not come true in time.
#define ASSERT_EVENTUALLY(condition)                                                   \
    ASSERT_TRUE(::testsupport::PumpUntil([&] { return static_cast<bool>(condition); }, \
                                         ::testsupport::kDefaultTimeoutMs, #condition))
#define EXPECT_EVENTUALLY(condition)                                                   \
    EXPECT_TRUE(::testsupport::PumpUntil([&] { return static_cast<bool>(condition); }, \
                                         ::testsupport::kDefaultTimeoutMs, #condition))

// Runs the step once on this thread after the delay, from whatever message loop is
// running then: the way to act inside a modal loop (the About box, a file chooser).
void ScheduleOnce(DWORD delayMs, std::function<void()> step);

}  // namespace testsupport
