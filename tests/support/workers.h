// The tools' worker threads and the seams they go through: a watch on the threads started, a
// gate that holds a worker at a memory request, and seams made to fail.
#pragma once

#include <windows.h>

#include <cstddef>

#include <gtest/gtest.h>

#include "support/pump.h"
#include "toolwindow/seams.h"

namespace testsupport {

// The worker threads that tool windows start while the watch lives: each start goes through
// to the real thread start, and the watch keeps a handle of every thread it started.
class WorkerWatch {
public:
    WorkerWatch();
    ~WorkerWatch();
    WorkerWatch(const WorkerWatch&) = delete;
    WorkerWatch& operator=(const WorkerWatch&) = delete;
    size_t started() const;
    HANDLE thread(size_t index) const;
    bool AllEnded() const;
    // Runs the message loop until every thread started so far has ended.
    ::testing::AssertionResult PumpUntilAllEnded(DWORD timeoutMs = kDefaultTimeoutMs);
};

// While the gate lives, a worker that asks for its copy buffer waits at the gate until it is
// opened: the worker is then busy at a known point, with its inputs read and nothing written.
class CopyBufferGate {
public:
    CopyBufferGate();
    ~CopyBufferGate();  // opens the gate
    CopyBufferGate(const CopyBufferGate&) = delete;
    CopyBufferGate& operator=(const CopyBufferGate&) = delete;
    // Runs the message loop until that many workers wait at the gate.
    ::testing::AssertionResult PumpUntilWaiting(long workers, DWORD timeoutMs = kDefaultTimeoutMs);
    void Open();
};

// While the gate lives, every request made through the given allocation seam waits until the
// gate opens: the worker that made it is then busy at a known point. Counts the requests.
// One gate at a time.
class AllocationGate {
public:
    explicit AllocationGate(BlockAllocator* seam) : seam_(seam)
    {
        waiting_ = 0;
        open_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        previous_ = *seam;
        *seam = Gated;
    }
    ~AllocationGate()
    {
        Open();
        *seam_ = previous_;
        // The event stays: a worker let through may not have returned from its wait yet.
    }
    AllocationGate(const AllocationGate&) = delete;
    AllocationGate& operator=(const AllocationGate&) = delete;

    long waiting() const { return waiting_; }
    void Open() { SetEvent(open_); }

private:
    static void* Gated(size_t size)
    {
        InterlockedIncrement(&waiting_);
        WaitForSingleObject(open_, INFINITE);
        return previous_(size);
    }
    BlockAllocator* seam_;
    static inline BlockAllocator previous_ = nullptr;
    static inline HANDLE open_ = nullptr;
    static inline volatile LONG waiting_ = 0;
};

// While it lives, the allocation seam gives nothing.
class FailingAllocation {
public:
    explicit FailingAllocation(BlockAllocator* seam) : seam_(seam), previous_(*seam)
    {
        *seam = [](size_t) -> void* { return nullptr; };
    }
    ~FailingAllocation() { *seam_ = previous_; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

private:
    BlockAllocator* seam_;
    BlockAllocator previous_;
};

// While it lives, no worker thread can be started.
class FailingThreadStart {
public:
    FailingThreadStart() : previous_(gStartThread) { gStartThread = NoThread; }
    ~FailingThreadStart() { gStartThread = previous_; }
    FailingThreadStart(const FailingThreadStart&) = delete;
    FailingThreadStart& operator=(const FailingThreadStart&) = delete;

private:
    static HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                  LPDWORD)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ThreadStarter previous_;
};

}  // namespace testsupport
