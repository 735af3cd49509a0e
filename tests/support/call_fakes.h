// One dispatcher for each of the replaceable calls that tests fake most (reads, writes, opens,
// thread starts, memory): it holds every fake active now, so that fakes of one call combine in
// a test, a read fault with a read log and an action at a read. The newest fake sees a call
// first; each one either answers it or hands it, changed or not, to the next, and the last hands
// it to the call the table held when the first fake came.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "common/system_calls.h"

namespace testsupport {

struct ReadCall {
    HANDLE file;
    void* buffer;
    DWORD size;
    DWORD* got;
    OVERLAPPED* overlapped;
};

struct WriteCall {
    HANDLE file;
    const void* data;
    DWORD size;
    DWORD* written;
    OVERLAPPED* overlapped;
};

struct OpenCall {
    const char* name;
    DWORD access;
    DWORD share;
    SECURITY_ATTRIBUTES* security;
    DWORD disposition;
    DWORD attributes;
    HANDLE templateFile;
};

struct ThreadCall {
    ThreadRole role;
    SECURITY_ATTRIBUTES* security;
    SIZE_T stack;
    LPTHREAD_START_ROUTINE routine;
    void* parameter;
    DWORD flags;
    DWORD* id;
};

struct BlockCall {
    BlockRole role;
    size_t size;
};

// How each call is found in the table and passed on.
template <typename Call>
struct CallTraits;

template <>
struct CallTraits<ReadCall> {
    using Result = BOOL;
    using Pointer = ReadFileCall;
    static Pointer& Slot() { return gReadFile; }
    static Pointer Dispatching();
    static Result Pass(Pointer to, const ReadCall& call)
    {
        return to(call.file, call.buffer, call.size, call.got, call.overlapped);
    }
};

template <>
struct CallTraits<WriteCall> {
    using Result = BOOL;
    using Pointer = WriteFileCall;
    static Pointer& Slot() { return gWriteFile; }
    static Pointer Dispatching();
    static Result Pass(Pointer to, const WriteCall& call)
    {
        return to(call.file, call.data, call.size, call.written, call.overlapped);
    }
};

template <>
struct CallTraits<OpenCall> {
    using Result = HANDLE;
    using Pointer = CreateFileCall;
    static Pointer& Slot() { return gCreateFile; }
    static Pointer Dispatching();
    static Result Pass(Pointer to, const OpenCall& call)
    {
        return to(call.name, call.access, call.share, call.security, call.disposition, call.attributes,
                  call.templateFile);
    }
};

template <>
struct CallTraits<ThreadCall> {
    using Result = HANDLE;
    using Pointer = StartThreadCall;
    static Pointer& Slot() { return gCreateThread; }
    static Pointer Dispatching();
    static Result Pass(Pointer to, const ThreadCall& call)
    {
        return to(call.role, call.security, call.stack, call.routine, call.parameter, call.flags, call.id);
    }
};

template <>
struct CallTraits<BlockCall> {
    using Result = void*;
    using Pointer = AllocateBlockCall;
    static Pointer& Slot() { return gAllocateBlock; }
    static Pointer Dispatching();
    static Result Pass(Pointer to, const BlockCall& call) { return to(call.role, call.size); }
};

// The rest of the chain after a fake: the older fakes, then the call itself.
template <typename Call>
using NextOf = std::function<typename CallTraits<Call>::Result(const Call&)>;
template <typename Call>
using FakeOf = std::function<typename CallTraits<Call>::Result(const Call& call, const NextOf<Call>& next)>;

template <typename Call>
class Dispatcher {
public:
    using Result = typename CallTraits<Call>::Result;
    using Pointer = typename CallTraits<Call>::Pointer;
    using Entry = std::shared_ptr<const FakeOf<Call>>;

    // Puts the dispatcher in the table unless it is there already: what the table held then is
    // the end of the chain.
    static void Add(const Entry& fake)
    {
        AcquireSRWLockExclusive(&lock_);
        Pointer& slot = CallTraits<Call>::Slot();
        if (slot != CallTraits<Call>::Dispatching()) {
            end_ = slot;
            slot = CallTraits<Call>::Dispatching();
        }
        fakes_.push_back(fake);
        ReleaseSRWLockExclusive(&lock_);
    }

    // The dispatcher stays in the table: a call on its way may still come through it.
    static void Remove(const Entry& fake)
    {
        AcquireSRWLockExclusive(&lock_);
        fakes_.erase(std::remove(fakes_.begin(), fakes_.end(), fake), fakes_.end());
        ReleaseSRWLockExclusive(&lock_);
    }

    // The fakes active when the call came see it; one removed meanwhile still finishes it, and
    // keeps what it needs alive for that.
    static Result Run(const Call& call)
    {
        AcquireSRWLockShared(&lock_);
        const std::vector<Entry> now = fakes_;
        const Pointer end = end_;
        ReleaseSRWLockShared(&lock_);
        return Step(now, now.size(), end, call);
    }

private:
    static Result Step(const std::vector<Entry>& fakes, size_t left, Pointer end, const Call& call)
    {
        if (left == 0) {
            return CallTraits<Call>::Pass(end, call);
        }
        return (*fakes[left - 1])(call,
                                  [&](const Call& passed) { return Step(fakes, left - 1, end, passed); });
    }

    static inline SRWLOCK lock_ = SRWLOCK_INIT;
    static inline std::vector<Entry> fakes_;
    static inline Pointer end_ = nullptr;
};

// A fake of one call, active while this lives.
template <typename Call>
class ActiveFake {
public:
    explicit ActiveFake(FakeOf<Call> fake) : fake_(std::make_shared<const FakeOf<Call>>(std::move(fake)))
    {
        Dispatcher<Call>::Add(fake_);
    }
    ~ActiveFake() { Dispatcher<Call>::Remove(fake_); }
    ActiveFake(const ActiveFake&) = delete;
    ActiveFake& operator=(const ActiveFake&) = delete;

private:
    std::shared_ptr<const FakeOf<Call>> fake_;
};

// Where a read starts: its overlapped offset, or the file pointer; false when it cannot be told.
bool ReadPosition(const ReadCall& call, int64_t* position);

}  // namespace testsupport
