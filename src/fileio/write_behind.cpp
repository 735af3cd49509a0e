#include "fileio/write_behind.h"

#include "checksum/core/crc32.h"
#include "common/system_calls.h"

namespace {

// A reservation only. The writer needs little stack, under 2 KiB as measured; a default
// reservation would cost 2 MiB of the 32-bit address space per window. 64 KiB is the least
// the system reserves.
constexpr SIZE_T kWriterStack = 64 * 1024;

}  // namespace

WriteBehind::WriteBehind(DWORD chunkSize)
    : chunkSize_(chunkSize), buffers_(AllocatePageBuffer(2 * chunkSize)), crc_(kCrc32Preset)
{
    if (!buffers_) {
        return;
    }
    DWORD id = 0;
    // Without a thread of its own the chunks are still written, one after the other.
    thread_.reset(calls::StartThread(ThreadRole::Writer, kWriterStack, WriterThread, this,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
}

WriteBehind::~WriteBehind()
{
    if (!thread_) {
        return;
    }
    AcquireSRWLockExclusive(&lock_);
    closing_ = true;
    WakeAllConditionVariable(&changed_);
    ReleaseSRWLockExclusive(&lock_);
    WaitForSingleObject(thread_.get(), INFINITE);
}

unsigned char* WriteBehind::NextBuffer()
{
    AcquireSRWLockExclusive(&lock_);
    while (slots_[filling_].full) {
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    }
    const int slot = filling_;
    ReleaseSRWLockExclusive(&lock_);
    return buffers_.get() + static_cast<size_t>(slot) * chunkSize_;
}

bool WriteBehind::HandOver(HANDLE file, DWORD length)
{
    if (!thread_) {
        if (failed_) {
            return false;
        }
        failed_ = !WriteSlot(filling_, {true, summing_, file, length});
        return !failed_;
    }
    AcquireSRWLockExclusive(&lock_);
    const bool accepted = !failed_;
    if (accepted) {
        slots_[filling_] = {true, summing_, file, length};
        filling_ ^= 1;
        WakeAllConditionVariable(&changed_);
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
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    }
    const bool ok = !failed_;
    ReleaseSRWLockExclusive(&lock_);
    return ok;
}

WriteBehind::Sum WriteBehind::TakeSum()
{
    Drain();
    AcquireSRWLockExclusive(&lock_);
    const Sum sum = {~crc_, summedBytes_};
    crc_ = kCrc32Preset;
    summedBytes_ = 0;
    ReleaseSRWLockExclusive(&lock_);
    return sum;
}

bool WriteBehind::WriteSlot(int slot, const Slot& what)
{
    const unsigned char* bytes = buffers_.get() + static_cast<size_t>(slot) * chunkSize_;
    if (!WriteToFile(what.file, bytes, what.length)) {
        return false;
    }
    if (what.summed) {
        // Only this thread changes the register while chunks are queued; the worker reads it
        // once they are all written.
        crc_ = Crc32Update(crc_, bytes, what.length);
        summedBytes_ += what.length;
    }
    return true;
}

bool WriteBehind::failed()
{
    AcquireSRWLockShared(&lock_);
    const bool result = failed_;
    ReleaseSRWLockShared(&lock_);
    return result;
}

DWORD WINAPI WriteBehind::WriterThread(LPVOID self)
{
    static_cast<WriteBehind*>(self)->WriteChunks();
    return 0;
}

void WriteBehind::WriteChunks()
{
    AcquireSRWLockExclusive(&lock_);
    for (;;) {
        while (!slots_[writing_].full && !closing_) {
            SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
        }
        if (!slots_[writing_].full) {
            break;  // closing, and nothing is left to write
        }
        const Slot slot = slots_[writing_];
        const bool skip = failed_;
        ReleaseSRWLockExclusive(&lock_);
        // After a failed write nothing more goes to disk: the chunks behind it would leave a gap.
        const bool written = skip || WriteSlot(writing_, slot);
        AcquireSRWLockExclusive(&lock_);
        failed_ = failed_ || !written;
        slots_[writing_].full = false;
        writing_ ^= 1;
        WakeAllConditionVariable(&changed_);
    }
    ReleaseSRWLockExclusive(&lock_);
}

WriteBehind::Sum SumOfBoth(const WriteBehind::Sum& first, const WriteBehind::Sum& next)
{
    return {Crc32Combine(first.crc, next.crc, static_cast<uint64_t>(next.bytes)), first.bytes + next.bytes};
}
