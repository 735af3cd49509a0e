#include "support/write_fault.h"

#include <atomic>
#include <optional>

#include "fileio/seams.h"
#include "support/workers.h"

namespace testsupport {

namespace {

int64_t gFaultOffset = 0;
WriteFaultKind gFaultKind = WriteFaultKind::Fail;
// Bytes written through the seam since the fault was armed; only a worker's writer adds to it.
std::atomic<int64_t> gWritten{0};
std::atomic<bool> gHit{false};
std::optional<ScopedHook<FileWriter>> gHook;
FileWriter gRealWrite = nullptr;

BOOL WINAPI FaultyWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    const int64_t at = gWritten.load();
    if (at + size <= gFaultOffset) {
        const BOOL ok = gRealWrite(file, data, size, written, overlapped);
        if (ok && written) {
            gWritten += *written;
        }
        return ok;
    }
    gHit = true;
    if (gFaultKind == WriteFaultKind::Short && at < gFaultOffset) {
        // The bytes before the offset go down; the call says it wrote fewer than asked.
        const auto before = static_cast<DWORD>(gFaultOffset - at);
        const BOOL ok = gRealWrite(file, data, before, written, overlapped);
        if (ok && written) {
            gWritten += *written;
        }
        return ok;
    }
    if (written) {
        *written = 0;
    }
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
}

}  // namespace

WriteFault::WriteFault(int64_t offset, WriteFaultKind kind)
{
    gFaultOffset = offset;
    gFaultKind = kind;
    gWritten = 0;
    gHit = false;
    gHook.emplace(gWriteFile, FaultyWrite);
    gRealWrite = gHook->previous();
}

WriteFault::~WriteFault()
{
    gHook.reset();
}

bool WriteFault::hit() const
{
    return gHit;
}

}  // namespace testsupport
