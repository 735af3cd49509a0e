/*
 * Replacement functions stand in for the thread start and allocation seams, so a test can fail,
 * count, record or hold what passes through them. The seams are plain function pointers that carry
 * no object, so the state behind each replacement sits in file-level variables shared with its
 * class. A constructor installs the replacement through its hook and keeps the previous pointer,
 * to which the replacement forwards. The hook member is destroyed after the destructor's body, so
 * the replacement is still in place while that body runs.
 */
#include "support/workers.h"

#include <algorithm>
#include <vector>

#include "common/messages.h"

namespace testsupport {

HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    // Set for a caller that asks GetLastError why the start failed.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

void* NoBlock(size_t)
{
    return nullptr;
}

namespace {

ThreadStarter gWatchedStart = nullptr;
std::vector<HANDLE> gWatchedThreads;

HANDLE WINAPI WatchedThreadStart(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                 LPVOID parameter, DWORD flags, LPDWORD id)
{
    HANDLE thread = gWatchedStart(security, stack, routine, parameter, flags, id);
    HANDLE copy = nullptr;
    // The watch needs a handle of its own, since the starter may close the one it gets back. A
    // failed start, or a failed duplication, adds nothing to the list, yet the caller still gets
    // the real result.
    if (thread && DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS)) {
        gWatchedThreads.push_back(copy);
    }
    return thread;
}

}  // namespace

WorkerWatch::WorkerWatch() : hook_(gStartThread, WatchedThreadStart)
{
    gWatchedStart = hook_.previous();
}

WorkerWatch::~WorkerWatch()
{
    // A worker still running would hand its window back later; let it end first.
    (void)PumpUntilAllEnded();
    for (HANDLE thread : gWatchedThreads) {
        CloseHandle(thread);
    }
    gWatchedThreads.clear();
}

size_t WorkerWatch::started() const
{
    return gWatchedThreads.size();
}

// Index 0 is the first thread started; an index past the end throws std::out_of_range. The watch
// owns the handle and closes it at its end.
HANDLE WorkerWatch::thread(size_t index) const
{
    return gWatchedThreads.at(index);
}

// The threads are checked before the queue: a message posted between the two checks in the other
// order would be missed. The peek sees only the calling thread's queue, so call this on the thread
// that owns the windows. With no thread started, the first check holds.
bool WorkerWatch::AllEnded() const
{
    const bool threadsEnded = std::all_of(gWatchedThreads.begin(), gWatchedThreads.end(), [](HANDLE thread) {
        return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    });
    // A worker's thread ends once it has posted its window the end of its run; the run is over
    // when the window has taken that, too.
    MSG pending;
    return threadsEnded && !PeekMessageA(&pending, nullptr, UM_WORKERDONE, UM_WORKERDONE, PM_NOREMOVE);
}

::testing::AssertionResult WorkerWatch::PumpUntilAllEnded(DWORD timeoutMs)
{
    return PumpUntil([this] { return AllEnded(); }, timeoutMs, "the end of every worker thread");
}

namespace {

BlockAllocator gGatePrevious = nullptr;
HANDLE gGateOpen = nullptr;
volatile LONG gGateWaiting = 0;

void* GatedAllocation(size_t size)
{
    // Counted before the wait, so the pumping thread can see a request that is blocked. The count
    // never goes down when the gate opens.
    InterlockedIncrement(&gGateWaiting);
    WaitForSingleObject(gGateOpen, INFINITE);
    return gGatePrevious(size);
}

}  // namespace

AllocationGate::AllocationGate(BlockAllocator& seam) : hook_(seam, GatedAllocation)
{
    gGateWaiting = 0;
    // Manual reset and initially closed: one SetEvent releases every waiter and lets later
    // requests straight through.
    gGateOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gGatePrevious = hook_.previous();
}

AllocationGate::~AllocationGate()
{
    Open();
    // The event stays: a request let through may not have returned from its wait yet.
}

long AllocationGate::waiting() const
{
    return gGateWaiting;
}

::testing::AssertionResult AllocationGate::PumpUntilWaiting(long requests, DWORD timeoutMs)
{
    return PumpUntil([=] { return gGateWaiting >= requests; }, timeoutMs, "requests waiting at the gate");
}

void AllocationGate::Open()
{
    SetEvent(gGateOpen);
}

namespace {

ThreadStarter gCountedStart = nullptr;
volatile LONG gThreadStarts = 0;

HANDLE WINAPI CountedThreadStart(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                 LPVOID parameter, DWORD flags, LPDWORD id)
{
    // Counted before the call goes on, so a start that fails counts too, unlike in WorkerWatch.
    InterlockedIncrement(&gThreadStarts);
    return gCountedStart(security, stack, routine, parameter, flags, id);
}

}  // namespace

ThreadStarts::ThreadStarts(ThreadStarter& seam) : hook_(seam, CountedThreadStart)
{
    gThreadStarts = 0;
    gCountedStart = hook_.previous();
}

long ThreadStarts::count() const
{
    return gThreadStarts;
}

namespace {

struct AskedBlock {
    void* block;
    size_t size;
};

BlockAllocator gWatchedAllocator = nullptr;
SRWLOCK gWatchedBlocksLock = SRWLOCK_INIT;
std::vector<AskedBlock> gWatchedBlocks;

void* WatchedAllocation(size_t size)
{
    void* block = gWatchedAllocator(size);
    if (block) {
        // The lock covers only the list, as requests may come from several threads; the allocation
        // itself runs outside it.
        AcquireSRWLockExclusive(&gWatchedBlocksLock);
        gWatchedBlocks.push_back({block, size});
        ReleaseSRWLockExclusive(&gWatchedBlocksLock);
    }
    return block;
}

// A block given back is no longer valid in the heap; a block the heap has handed out at the
// same address since is of another size, unless by chance.
bool StillHeld(const AskedBlock& asked)
{
    HANDLE heap = GetProcessHeap();
    // The size is asked only of a block that validates. If 64 bytes were asked for and freed, and
    // the address now holds 4096, the sizes differ and the block is not held.
    return HeapValidate(heap, 0, asked.block) && HeapSize(heap, 0, asked.block) == asked.size;
}

}  // namespace

BlockWatch::BlockWatch(BlockAllocator& seam) : hook_(seam, WatchedAllocation)
{
    gWatchedAllocator = hook_.previous();
    gWatchedBlocks.clear();
}

BlockWatch::~BlockWatch()
{
    AcquireSRWLockExclusive(&gWatchedBlocksLock);
    gWatchedBlocks.clear();
    ReleaseSRWLockExclusive(&gWatchedBlocksLock);
}

// Freed blocks stay listed, so this counts every successful request since the watch began.
size_t BlockWatch::asked() const
{
    AcquireSRWLockShared(&gWatchedBlocksLock);
    const size_t count = gWatchedBlocks.size();
    ReleaseSRWLockShared(&gWatchedBlocksLock);
    return count;
}

size_t BlockWatch::held() const
{
    AcquireSRWLockShared(&gWatchedBlocksLock);
    const auto count =
        static_cast<size_t>(std::count_if(gWatchedBlocks.begin(), gWatchedBlocks.end(), StillHeld));
    ReleaseSRWLockShared(&gWatchedBlocksLock);
    return count;
}

}  // namespace testsupport
