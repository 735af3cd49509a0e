#include "fileio/write_behind.h"

#include <utility>

#include "common/system_calls.h"

namespace {

// A reservation only. The writer needs little stack, under 2 KiB as measured; a default
// reservation would cost 2 MiB of the 32-bit address space per window. 64 KiB is the least
// the system reserves.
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
        failed_ = !WriteToFile(file, buffers_.get() + static_cast<size_t>(filling_) * chunkSize_, length);
        return !failed_;
    }
    AcquireSRWLockExclusive(&lock_);
    const bool accepted = !failed_;
    if (accepted) {
        slots_[filling_] = {true, file, length};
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
        const bool written =
            skip ||
            WriteToFile(slot.file, buffers_.get() + static_cast<size_t>(writing_) * chunkSize_, slot.length);
        AcquireSRWLockExclusive(&lock_);
        failed_ = failed_ || !written;
        slots_[writing_].full = false;
        writing_ ^= 1;
        WakeAllConditionVariable(&changed_);
    }
    ReleaseSRWLockExclusive(&lock_);
}
