/*
 * Puts fakes in the path of thread starts and memory requests that fail a call, count it, hold it
 * or record its result, and otherwise pass it to the next in line. The watches, the gate and the
 * counter keep their records in globals shared with their fakes, so two live objects of one class
 * would mix them. Memory requests may come from worker threads, hence the interlocked counts and
 * the lock around the block list.
 */
#include "support/workers.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "common/messages.h"

namespace testsupport {

NoThreads::NoThreads(ThreadRole role)
    : fake_([role](const ThreadCall& call, const NextOf<ThreadCall>& next) -> HANDLE {
          if (call.role != role) {
              return next(call);
          }
          // The error code is set along with the null handle, so a caller that asks GetLastError
          // finds a fitting cause.
          SetLastError(ERROR_NOT_ENOUGH_MEMORY);
          return nullptr;
      })
{
}

NoBlocks::NoBlocks(BlockRole role)
    : fake_([role](const BlockCall& call, const NextOf<BlockCall>& next) -> void* {
          return call.role == role ? nullptr : next(call);
      })
{
}

namespace {

std::vector<HANDLE> gWatchedThreads;

HANDLE WatchedThreadStart(const ThreadCall& call, const NextOf<ThreadCall>& next)
{
    HANDLE thread = next(call);
    if (call.role != ThreadRole::Worker) {
        return thread;
    }
    // The caller owns the original handle and may close it, so the watch keeps a duplicate that
    // can still be waited on. A failed start adds nothing.
    HANDLE copy = nullptr;
    if (thread && DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS)) {
        gWatchedThreads.push_back(copy);
    }
    return thread;
}

}  // namespace

WorkerWatch::WorkerWatch() : fake_(WatchedThreadStart) {}

// The handles are closed last because the wait for the threads needs them. The result of that wait
// is dropped, so a timeout here fails no test.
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

HANDLE WorkerWatch::thread(size_t index) const
{
    // The handle stays the watch's to close. An index not below started() makes at() throw
    // std::out_of_range.
    return gWatchedThreads.at(index);
}

bool WorkerWatch::AllEnded() const
{
    // A zero timeout asks without blocking. With no thread started, all_of yields true.
    const bool threadsEnded = std::all_of(gWatchedThreads.begin(), gWatchedThreads.end(), [](HANDLE thread) {
        return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    });
    // A worker's thread ends once it has posted its window the end of its run; the run is over
    // when the window has taken that, too.
    MSG pending;
    // The peek comes after the thread check: a thread found ended has already posted its message,
    // so none can slip in between. It sees the calling thread's queue, so this runs on the
    // windows' thread.
    return threadsEnded && !PeekMessageA(&pending, nullptr, UM_WORKERDONE, UM_WORKERDONE, PM_NOREMOVE);
}

::testing::AssertionResult WorkerWatch::PumpUntilAllEnded(DWORD timeoutMs)
{
    return PumpUntil([this] { return AllEnded(); }, timeoutMs, "the end of every worker thread");
}

namespace {

HANDLE gGateOpen = nullptr;
volatile LONG gGateWaiting = 0;

void* GatedAllocation(BlockRole role, const BlockCall& call, const NextOf<BlockCall>& next)
{
    if (call.role == role) {
        // Counted before the wait, so the number can be seen while the request is held. It does
        // not fall when the gate opens.
        InterlockedIncrement(&gGateWaiting);
        WaitForSingleObject(gGateOpen, INFINITE);
    }
    return next(call);
}

}  // namespace

AllocationGate::AllocationGate(BlockRole role) : fake_(std::bind_front(GatedAllocation, role))
{
    gGateWaiting = 0;
    // A manual-reset event: one SetEvent frees all the waiting requests and lets later ones
    // straight through.
    gGateOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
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

volatile LONG gThreadStarts = 0;

HANDLE CountedThreadStart(ThreadRole role, const ThreadCall& call, const NextOf<ThreadCall>& next)
{
    if (call.role == role) {
        // Counted before the call goes on, so a start that then fails is included.
        InterlockedIncrement(&gThreadStarts);
    }
    return next(call);
}

}  // namespace

ThreadStarts::ThreadStarts(ThreadRole role) : fake_(std::bind_front(CountedThreadStart, role))
{
    gThreadStarts = 0;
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

SRWLOCK gWatchedBlocksLock = SRWLOCK_INIT;
std::vector<AskedBlock> gWatchedBlocks;

void* WatchedAllocation(BlockRole role, const BlockCall& call, const NextOf<BlockCall>& next)
{
    // The request is made outside the lock, so a slow one does not hold up other threads. Null
    // results are not recorded, so asked() counts the requests that were met.
    void* block = next(call);
    if (block && call.role == role) {
        AcquireSRWLockExclusive(&gWatchedBlocksLock);
        gWatchedBlocks.push_back({block, call.size});
        ReleaseSRWLockExclusive(&gWatchedBlocksLock);
    }
    return block;
}

// A block given back is no longer valid in the heap; a block the heap has handed out at the
// same address since is of another size, unless by chance.
bool StillHeld(const AskedBlock& asked)
{
    HANDLE heap = GetProcessHeap();
    // HeapValidate goes first because HeapSize needs a valid block. If 4096 bytes were asked for
    // and the address now holds 512, the block counts as given back.
    return HeapValidate(heap, 0, asked.block) && HeapSize(heap, 0, asked.block) == asked.size;
}

}  // namespace

BlockWatch::BlockWatch(BlockRole role) : fake_(std::bind_front(WatchedAllocation, role))
{
    gWatchedBlocks.clear();
}

BlockWatch::~BlockWatch()
{
    AcquireSRWLockExclusive(&gWatchedBlocksLock);
    gWatchedBlocks.clear();
    ReleaseSRWLockExclusive(&gWatchedBlocksLock);
}

size_t BlockWatch::asked() const
{
    AcquireSRWLockShared(&gWatchedBlocksLock);
    const size_t count = gWatchedBlocks.size();
    ReleaseSRWLockShared(&gWatchedBlocksLock);
    return count;
}

size_t BlockWatch::held() const
{
    // A shared lock is enough for reading, and keeps the list from changing during the count.
    AcquireSRWLockShared(&gWatchedBlocksLock);
    const auto count =
        static_cast<size_t>(std::count_if(gWatchedBlocks.begin(), gWatchedBlocks.end(), StillHeld));
    ReleaseSRWLockShared(&gWatchedBlocksLock);
    return count;
}

}  // namespace testsupport
