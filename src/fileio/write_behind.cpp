#include "fileio/write_behind.h"

#include <utility>

#include "checksum/core/crc32.h"
#include "common/system_calls.h"

namespace {

// A reservation only. The writer needs little stack, under 2 KiB as measured, and the summer
// no more; a default reservation would cost 2 MiB of the 32-bit address space per window.
// 64 KiB is the least the system reserves.
constexpr SIZE_T kWriterStack = 64 * 1024;

}  // namespace

WriteBehind::WriteBehind(DWORD chunkSize) : chunkSize_(chunkSize), buffers_(AllocatePageBuffer(2 * chunkSize))
{
    if (!buffers_) {
        return;
    }
    DWORD id = 0;
    // Without a thread of its own the chunks are still written, one after the other.
    thread_.reset(calls::StartThread(ThreadRole::Writer, kWriterStack, WriterThread, this,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
}

bool WriteBehind::Grow(DWORD chunkSize)
{
    PageBuffer larger = AllocatePageBuffer(2 * static_cast<size_t>(chunkSize));
    if (!larger) {
        return false;
    }
    // Nothing has been handed over yet, so the writer waits and holds no buffer.
    AcquireSRWLockExclusive(&lock_);
    buffers_ = std::move(larger);
    chunkSize_ = chunkSize;
    ReleaseSRWLockExclusive(&lock_);
    return true;
}

WriteBehind::~WriteBehind()
{
    AcquireSRWLockExclusive(&lock_);
    closing_ = true;
    WakeAllConditionVariable(&queued_);
    ReleaseSRWLockExclusive(&lock_);
    if (thread_) {
        WaitForSingleObject(thread_.get(), INFINITE);
    }
    if (summer_) {
        WaitForSingleObject(summer_.get(), INFINITE);
    }
}

void WriteBehind::SumWrites()
{
    summing_ = true;
    AcquireSRWLockExclusive(&lock_);
    adding_ = filling_;  // the first chunk to be summed is the next one handed over
    ReleaseSRWLockExclusive(&lock_);
    if (!thread_ || summer_) {
        return;  // written and summed as they are handed over, or summed already
    }
    DWORD id = 0;
    // Without a summer of its own the writer sums each chunk after writing it.
    summer_.reset(calls::StartThread(ThreadRole::Summer, kWriterStack, SummerThread, this,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
}

unsigned char* WriteBehind::NextBuffer()
{
    AcquireSRWLockExclusive(&lock_);
    while (slots_[filling_].full) {
        SleepConditionVariableSRW(&freed_, &lock_, INFINITE, 0);
    }
    const int slot = filling_;
    ReleaseSRWLockExclusive(&lock_);
    return BufferOf(slot);
}

bool WriteBehind::HandOver(HANDLE file, DWORD length)
{
    if (!thread_) {
        if (failed_) {
            return false;
        }
        failed_ = !WriteToFile(file, BufferOf(filling_), length);
        if (!failed_ && summing_) {
            AddToSum(filling_, length);
        }
        return !failed_;
    }
    AcquireSRWLockExclusive(&lock_);
    const bool accepted = !failed_;
    if (accepted) {
        slots_[filling_] = {true, summing_, false, false, file, length};
        filling_ ^= 1;
        WakeAllConditionVariable(&queued_);
    }
    ReleaseSRWLockExclusive(&lock_);
    return accepted;
}

bool WriteBehind::Drain()
{
    if (!thread_) {
        return !failed_;
    }
    AcquireSRWLockExclusive(&lock_);
    while (slots_[0].full || slots_[1].full) {
        SleepConditionVariableSRW(&freed_, &lock_, INFINITE, 0);
    }
    const bool ok = !failed_;
    ReleaseSRWLockExclusive(&lock_);
    return ok;
}

bool WriteBehind::failed()
{
    AcquireSRWLockShared(&lock_);
    const bool result = failed_;
    ReleaseSRWLockShared(&lock_);
    return result;
}

WriteBehind::Sum WriteBehind::TakeSum()
{
    Drain();
    AcquireSRWLockExclusive(&lock_);
    const Sum sum = {sumCrc_, summedBytes_};
    sumCrc_ = 0;
    summedBytes_ = 0;
    ReleaseSRWLockExclusive(&lock_);
    return sum;
}

void WriteBehind::AddToSum(int slot, DWORD length)
{
    // The chunk is summed on its own, outside the lock, and joined to the sum under it: the
    // sum is never read half made.
    const uint32_t chunk = Crc32Of(BufferOf(slot), length);
    AcquireSRWLockExclusive(&lock_);
    sumCrc_ = Crc32Combine(sumCrc_, chunk, length);
    summedBytes_ += length;
    ReleaseSRWLockExclusive(&lock_);
}

void WriteBehind::FreeWhenDone(int slot)
{
    Slot& done = slots_[slot];
    if (done.written && (done.added || !done.summed)) {
        done.full = false;
        WakeConditionVariable(&freed_);  // only the worker waits for a free slot
    }
}

DWORD WINAPI WriteBehind::WriterThread(LPVOID self)
{
    static_cast<WriteBehind*>(self)->WriteChunks();
    return 0;
}

DWORD WINAPI WriteBehind::SummerThread(LPVOID self)
{
    static_cast<WriteBehind*>(self)->SumChunks();
    return 0;
}

void WriteBehind::WriteChunks()
{
    AcquireSRWLockExclusive(&lock_);
    for (;;) {
        while (!(slots_[writing_].full && !slots_[writing_].written) && !closing_) {
            SleepConditionVariableSRW(&queued_, &lock_, INFINITE, 0);
        }
        if (!(slots_[writing_].full && !slots_[writing_].written)) {
            break;  // closing, and nothing is left to write
        }
        const int slot = writing_;
        const Slot chunk = slots_[slot];
        const bool skip = failed_;
        const bool sumHere = chunk.summed && !summer_;
        ReleaseSRWLockExclusive(&lock_);
        // After a failed write nothing more goes to disk: the chunks behind it would leave a gap.
        const bool written = skip || WriteToFile(chunk.file, BufferOf(slot), chunk.length);
        if (sumHere) {
            AddToSum(slot, chunk.length);
        }
        AcquireSRWLockExclusive(&lock_);
        failed_ = failed_ || !written;
        slots_[slot].written = true;
        slots_[slot].added = slots_[slot].added || sumHere;
        writing_ ^= 1;
        FreeWhenDone(slot);
    }
    ReleaseSRWLockExclusive(&lock_);
}

void WriteBehind::SumChunks()
{
    AcquireSRWLockExclusive(&lock_);
    for (;;) {
        // Every chunk from SumWrites on is summed, in the order handed over.
        while (!(slots_[adding_].full && slots_[adding_].summed && !slots_[adding_].added) && !closing_) {
            SleepConditionVariableSRW(&queued_, &lock_, INFINITE, 0);
        }
        if (!(slots_[adding_].full && slots_[adding_].summed && !slots_[adding_].added)) {
            break;  // closing, and nothing is left to sum
        }
        const int slot = adding_;
        const DWORD length = slots_[slot].length;
        ReleaseSRWLockExclusive(&lock_);
        // Beside the writer, which only reads the same bytes.
        AddToSum(slot, length);
        AcquireSRWLockExclusive(&lock_);
        slots_[slot].added = true;
        adding_ ^= 1;
        FreeWhenDone(slot);
    }
    ReleaseSRWLockExclusive(&lock_);
}

WriteBehind::Sum SumOfBoth(const WriteBehind::Sum& first, const WriteBehind::Sum& next)
{
    return {Crc32Combine(first.crc, next.crc, static_cast<uint64_t>(next.bytes)), first.bytes + next.bytes};
}
