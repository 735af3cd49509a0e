#include "support/write_fault.h"

#include <atomic>

namespace testsupport {

namespace {

int64_t gFaultOffset = 0;
WriteFaultKind gFaultKind = WriteFaultKind::Fail;
// Bytes written through the seam since the fault was armed; only a worker's writer adds to it.
std::atomic<int64_t> gWritten{0};
std::atomic<bool> gHit{false};

BOOL FaultyWrite(const WriteCall& call, const NextOf<WriteCall>& next)
{
    const int64_t at = gWritten.load();
    if (at + call.size <= gFaultOffset) {
        const BOOL ok = next(call);
        if (ok && call.written) {
            gWritten += *call.written;
        }
        return ok;
    }
    gHit = true;
    if (gFaultKind == WriteFaultKind::Short && at < gFaultOffset) {
        // The bytes before the offset go down; the call says it wrote fewer than asked.
        WriteCall shorter = call;
        shorter.size = static_cast<DWORD>(gFaultOffset - at);
        const BOOL ok = next(shorter);
        if (ok && call.written) {
            gWritten += *call.written;
        }
        return ok;
    }
    if (call.written) {
        *call.written = 0;
    }
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
}

// The fault is set before its fake is active.
FakeOf<WriteCall> SetFault(int64_t offset, WriteFaultKind kind)
{
    gFaultOffset = offset;
    gFaultKind = kind;
    gWritten = 0;
    gHit = false;
    return FaultyWrite;
}

}  // namespace

WriteFault::WriteFault(int64_t offset, WriteFaultKind kind) : fake_(SetFault(offset, kind)) {}

WriteFault::~WriteFault() = default;

bool WriteFault::hit() const
{
    return gHit;
}

}  // namespace testsupport
