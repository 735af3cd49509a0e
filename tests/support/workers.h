// The tools' worker threads and the seams they go through: any seam replaced for a scope, the
// replacements that fail, a watch on the threads started, and a gate that holds a worker at a
// memory request.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "fileio/seams.h"
#include "support/pump.h"

namespace testsupport {

// Replaces one of the seams (fileio/seams.h) for the length of a scope, and puts back
// the pointer it found when the scope ends.
template <typename Pointer>
class ScopedHook {
public:
    ScopedHook(Pointer& seam, Pointer replacement) : seam_(seam), previous_(seam) { seam_ = replacement; }
    ~ScopedHook() { seam_ = previous_; }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    // The pointer it replaced, for a replacement that passes calls on.
    Pointer previous() const { return previous_; }

private:
    Pointer& seam_;
    Pointer previous_;
};

// Replacements that fail as the platform does when it has nothing more to give.
HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
void* NoBlock(size_t size);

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
    // Every thread started so far has ended, and its window has run its finish step.
    bool AllEnded() const;
    // Runs the message loop until every thread started so far has ended and handed its
    // window back.
    ::testing::AssertionResult PumpUntilAllEnded(DWORD timeoutMs = kDefaultTimeoutMs);

private:
    ScopedHook<ThreadStarter> hook_;
};

// While the gate lives, every request made through the allocation seam waits at the gate until
// it opens, and is counted: the worker that made it is then busy at a known point. At the copy
// buffer, that point has the worker's inputs read and nothing written. One gate at a time.
class AllocationGate {
public:
    explicit AllocationGate(BlockAllocator& seam);
    ~AllocationGate();  // opens the gate
    AllocationGate(const AllocationGate&) = delete;
    AllocationGate& operator=(const AllocationGate&) = delete;
    // The requests that have come to the gate so far.
    long waiting() const;
    // Runs the message loop until that many requests wait at the gate.
    ::testing::AssertionResult PumpUntilWaiting(long requests, DWORD timeoutMs = kDefaultTimeoutMs);
    void Open();

private:
    ScopedHook<BlockAllocator> hook_;
};

// Counts the threads started through a seam while it lives; each start goes through to the
// start the seam held before. One at a time.
class ThreadStarts {
public:
    explicit ThreadStarts(ThreadStarter& seam);
    ThreadStarts(const ThreadStarts&) = delete;
    ThreadStarts& operator=(const ThreadStarts&) = delete;
    long count() const;

private:
    ScopedHook<ThreadStarter> hook_;
};

// Every block asked for through an allocation seam while the watch lives, and how many of
// them are still held: a block counts as held while the process heap holds a block of its size
// at its address. One watch at a time; its blocks are looked at only when asked.
class BlockWatch {
public:
    explicit BlockWatch(BlockAllocator& seam);
    ~BlockWatch();
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;
    size_t asked() const;
    size_t held() const;

private:
    ScopedHook<BlockAllocator> hook_;
};

}  // namespace testsupport
