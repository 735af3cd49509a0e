/*
 * Stands in for the workers' open call and makes the first opens of one name wait on an event. The
 * constructor stores the name and the number to hold, and Open or the destructor sets the event.
 * Waiting happens on the opening thread, before the real open is made.
 */
#include "support/open_gate.h"

namespace testsupport {

namespace {

FileOpener gGatePreviousOpen = nullptr;
std::string gGatedName;
long gGateHeld = 0;
volatile LONG gGateOpens = 0;
HANDLE gGateOpened = nullptr;
HANDLE gGateFirstArrived = nullptr;

HANDLE WINAPI GatedOpen(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                        DWORD disposition, DWORD attributes, HANDLE templateFile)
{
    if (name && gGatedName == name) {
        // The atomic increment gives each open its own number: with one held, the first gets 1 and
        // waits, the second gets 2 and passes.
        const LONG number = InterlockedIncrement(&gGateOpens);
        SetEvent(gGateFirstArrived);
        if (number <= gGateHeld) {
            WaitForSingleObject(gGateOpened, kDefaultTimeoutMs);
        }
    }
    return gGatePreviousOpen(name, access, share, security, disposition, attributes, templateFile);
}

}  // namespace

OpenGate::OpenGate(const std::string& name, long held) : hook_(gCreateFile, GatedOpen)
{
    gGatePreviousOpen = hook_.previous();
    gGatedName = name;
    gGateHeld = held;
    gGateOpens = 0;
    // The events stay: an open let through may not have returned from its wait yet.
    gGateOpened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Manual-reset, so it stays set and a thread that starts waiting after the arrival still gets
    // through.
    gGateFirstArrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

OpenGate::~OpenGate()
{
    // Runs before hook_ is destroyed, as members go after the destructor's body.
    Open();
}

long OpenGate::opens() const
{
    return gGateOpens;
}

HANDLE OpenGate::firstArrived() const
{
    return gGateFirstArrived;
}

::testing::AssertionResult OpenGate::PumpUntilOpens(long opens, DWORD timeoutMs)
{
    return PumpUntil([=] { return gGateOpens >= opens; }, timeoutMs, "opens of the gated name");
}

void OpenGate::Open()
{
    SetEvent(gGateOpened);
}

}  // namespace testsupport
