#include "support/open_gate.h"

namespace testsupport {

namespace {

std::string gGatedName;
long gGateHeld = 0;
volatile LONG gGateOpens = 0;
HANDLE gGateOpened = nullptr;
HANDLE gGateFirstArrived = nullptr;

HANDLE GatedOpen(const OpenCall& call, const NextOf<OpenCall>& next)
{
    if (call.name && gGatedName == call.name) {
        const LONG number = InterlockedIncrement(&gGateOpens);
        SetEvent(gGateFirstArrived);
        if (number <= gGateHeld) {
            WaitForSingleObject(gGateOpened, kDefaultTimeoutMs);
        }
    }
    return next(call);
}

// The gate is set before its fake is active. The events stay: an open let through may not have
// returned from its wait yet.
FakeOf<OpenCall> SetGate(const std::string& name, long held)
{
    gGatedName = name;
    gGateHeld = held;
    gGateOpens = 0;
    gGateOpened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gGateFirstArrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return GatedOpen;
}

}  // namespace

OpenGate::OpenGate(const std::string& name, long held) : fake_(SetGate(name, held)) {}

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
