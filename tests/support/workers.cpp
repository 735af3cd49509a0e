#include "support/workers.h"

#include <algorithm>
#include <vector>

namespace testsupport {

namespace {

ThreadStarter gWatchedStart = nullptr;
std::vector<HANDLE> gWatchedThreads;

HANDLE WINAPI WatchedThreadStart(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                 LPVOID parameter, DWORD flags, LPDWORD id)
{
    HANDLE thread = gWatchedStart(security, stack, routine, parameter, flags, id);
    HANDLE copy = nullptr;
    if (thread && DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS)) {
        gWatchedThreads.push_back(copy);
    }
    return thread;
}

}  // namespace

WorkerWatch::WorkerWatch()
{
    gWatchedStart = gStartThread;
    gStartThread = WatchedThreadStart;
}

WorkerWatch::~WorkerWatch()
{
    // A worker still running would hand its window back later; let it end first.
    (void)PumpUntilAllEnded();
    gStartThread = gWatchedStart;
    for (HANDLE thread : gWatchedThreads) {
        CloseHandle(thread);
    }
    gWatchedThreads.clear();
}

size_t WorkerWatch::started() const
{
    return gWatchedThreads.size();
}

HANDLE WorkerWatch::thread(size_t index) const
{
    return gWatchedThreads.at(index);
}

bool WorkerWatch::AllEnded() const
{
    return std::all_of(gWatchedThreads.begin(), gWatchedThreads.end(),
                       [](HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
}

::testing::AssertionResult WorkerWatch::PumpUntilAllEnded(DWORD timeoutMs)
{
    return PumpUntil([this] { return AllEnded(); }, timeoutMs, "the end of every worker thread");
}

namespace {

BlockAllocator gGatePrevious = nullptr;
HANDLE gGateOpen = nullptr;
volatile LONG gGateWaiting = 0;

void* GatedCopyBuffer(size_t size)
{
    InterlockedIncrement(&gGateWaiting);
    WaitForSingleObject(gGateOpen, INFINITE);
    return gGatePrevious(size);
}

}  // namespace

CopyBufferGate::CopyBufferGate()
{
    gGateWaiting = 0;
    gGateOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gGatePrevious = gAllocateCopyBuffer;
    gAllocateCopyBuffer = GatedCopyBuffer;
}

CopyBufferGate::~CopyBufferGate()
{
    Open();
    gAllocateCopyBuffer = gGatePrevious;
    // The event stays: a worker let through may not have returned from its wait yet.
}

::testing::AssertionResult CopyBufferGate::PumpUntilWaiting(long workers, DWORD timeoutMs)
{
    return PumpUntil([=] { return gGateWaiting >= workers; }, timeoutMs, "workers waiting at the gate");
}

void CopyBufferGate::Open()
{
    SetEvent(gGateOpen);
}

}  // namespace testsupport
