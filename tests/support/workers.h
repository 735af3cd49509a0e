// The tools' worker threads and the calls they go through: any call of the table replaced for a
// scope, thread starts and memory that fail, a watch on the threads started, and a gate that
// holds a worker at a memory request.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "common/system_calls.h"
#include "support/call_fakes.h"
#include "support/pump.h"

namespace testsupport {

// Replaces one of the calls of the table (common/system_calls.h) for the length of a scope, and
// puts back the pointer it found when the scope ends.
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

// While it lives, every thread start of `role` fails as the platform's does when it has no more
// to give; the starts of other roles go on.
class NoThreads {
public:
    explicit NoThreads(ThreadRole role);

private:
    ActiveFake<ThreadCall> fake_;
};

// While it lives, every request for memory of `role` fails; the others go on.
class NoBlocks {
public:
    explicit NoBlocks(BlockRole role);

private:
    ActiveFake<BlockCall> fake_;
};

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
    ActiveFake<ThreadCall> fake_;
};

// While the gate lives, every request for memory of the role waits at the gate until
// it opens, and is counted: the worker that made it is then busy at a known point. At the copy
// buffer, that point has the worker's inputs read and nothing written. One gate at a time.
class AllocationGate {
public:
    explicit AllocationGate(BlockRole role);
    ~AllocationGate();  // opens the gate
    AllocationGate(const AllocationGate&) = delete;
    AllocationGate& operator=(const AllocationGate&) = delete;
    // The requests that have come to the gate so far.
    long waiting() const;
    // Runs the message loop until that many requests wait at the gate.
    ::testing::AssertionResult PumpUntilWaiting(long requests, DWORD timeoutMs = kDefaultTimeoutMs);
    void Open();

private:
    ActiveFake<BlockCall> fake_;
};

// Counts the thread starts of a role that come to it while it lives: made after a fake that
// fails them, it counts the tries. One at a time.
class ThreadStarts {
public:
    explicit ThreadStarts(ThreadRole role);
    ThreadStarts(const ThreadStarts&) = delete;
    ThreadStarts& operator=(const ThreadStarts&) = delete;
    long count() const;

private:
    ActiveFake<ThreadCall> fake_;
};

// Every block of a role asked for while the watch lives, and how many of
// them are still held: a block counts as held while the process heap holds a block of its size
// at its address. One watch at a time; its blocks are looked at only when asked.
class BlockWatch {
public:
    explicit BlockWatch(BlockRole role);
    ~BlockWatch();
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;
    size_t asked() const;
    size_t held() const;

private:
    ActiveFake<BlockCall> fake_;
};

}  // namespace testsupport
