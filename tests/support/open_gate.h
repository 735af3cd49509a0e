// A gate on the opens of one file name through the workers' open call, for a
// test that needs an open to be slow at a known point: the open of a name on a slow or
// unreachable drive.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "support/call_fakes.h"
#include "support/pump.h"

namespace testsupport {

// While the gate lives, the first `held` opens of `name` wait at the gate until it opens, and
// every open of the name is counted; the opens of other names go straight through. An open
// waits at most kDefaultTimeoutMs, so that code which waits for it on the test's own thread
// fails its test instead of hanging it. One gate at a time.
class OpenGate {
public:
    explicit OpenGate(const std::string& name, long held = 1);
    ~OpenGate();  // opens the gate
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;
    // The opens of the name so far, held or not.
    long opens() const;
    // Set once an open of the name has come to the gate, for a thread of the test to wait on.
    HANDLE firstArrived() const;
    // Runs the message loop until that many opens of the name have come.
    ::testing::AssertionResult PumpUntilOpens(long opens, DWORD timeoutMs = kDefaultTimeoutMs);
    void Open();

private:
    ActiveFake<OpenCall> fake_;
};

}  // namespace testsupport
