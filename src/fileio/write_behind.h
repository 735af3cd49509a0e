// Writes a worker's chunks on a thread of its own while the worker reads the next ones: two
// chunk buffers, one filled by the worker while the other is written. Handing a buffer over
// takes a lock and condition variables in the process, not a kernel event, since a round
// trip through an event costs the platform tens of microseconds per chunk here.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fileio/file_io.h"

class WriteBehind {
public:
    // Room for two chunks of `chunkSize` bytes; check ready() before use.
    explicit WriteBehind(DWORD chunkSize);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Writes (and sums) what was handed over, then ends the writer and summer threads.
    ~WriteBehind();

    // False when the buffers could not be had.
    bool ready() const { return static_cast<bool>(buffers_); }
    // Makes each of the two buffers `chunkSize` bytes, before the first hand-over; false, with
    // the buffers as they were, when the memory cannot be had.
    bool Grow(DWORD chunkSize);
    // The buffer to read the next chunk into, once the writer is done with it.
    unsigned char* NextBuffer();
    // Queues the first `length` bytes of the buffer NextBuffer gave, to be written to `file`.
    // False, with nothing queued, once a write has failed or come back short.
    bool HandOver(HANDLE file, DWORD length);
    // Waits until every chunk handed over is written; false when a write failed.
    bool Drain();
    // Whether a write has failed; no later chunk is written then.
    bool failed();

    // From here on (asked before the first chunk is handed over) the CRC-32 of the chunks is
    // kept: each chunk is summed on a thread of its own while the writer writes it, so that
    // neither the reads nor the writes wait for the sums. Without that thread the writer sums
    // each chunk after writing it.
    void SumWrites();
    // What was handed over since the last call (or since SumWrites), once every chunk of it is
    // written: its finished CRC-32 and its count of bytes. The sum starts again from there.
    struct Sum {
        uint32_t crc;
        int64_t bytes;
    };
    Sum TakeSum();

private:
    static DWORD WINAPI WriterThread(LPVOID self);
    static DWORD WINAPI SummerThread(LPVOID self);
    void WriteChunks();
    void SumChunks();

    struct Slot {
        bool full;     // handed over, and not yet both written and summed
        bool summed;   // to be summed
        bool written;  // by the writer (or passed over after a failed write)
        bool added;    // to the sum
        HANDLE file;
        DWORD length;
    };
    unsigned char* BufferOf(int slot) const
    {
        return buffers_.get() + static_cast<size_t>(slot) * chunkSize_;
    }
    // Adds the slot's bytes to the sum; outside the lock, on the one thread that sums.
    void AddToSum(int slot, DWORD length);
    // Frees the slot for the worker once it is written and, when asked, summed; under the lock.
    void FreeWhenDone(int slot);

    DWORD chunkSize_;
    PageBuffer buffers_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    // Apart, so that a chunk handed over wakes the writer and the summer alone, and a slot
    // freed wakes the worker alone: every needless wake costs a round trip through the system.
    CONDITION_VARIABLE queued_ = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE freed_ = CONDITION_VARIABLE_INIT;
    Slot slots_[2] = {};
    int filling_ = 0;  // the slot the worker reads into next
    int writing_ = 0;  // the slot the writer writes next
    int adding_ = 0;   // the slot the summer sums next
    bool failed_ = false;
    bool closing_ = false;
    bool summing_ = false;     // the worker's own: whether the chunks it hands over are summed
    uint32_t sumCrc_ = 0;      // the finished CRC-32 of the bytes summed since the last TakeSum
    int64_t summedBytes_ = 0;  // and their count
    KernelOwner thread_;       // none: chunks are written as they are handed over
    KernelOwner summer_;       // none: the writer sums them
};

// The sum of the bytes of `first` followed by those of `next`, from the two sums alone; {0, 0}
// is the sum of no bytes.
WriteBehind::Sum SumOfBoth(const WriteBehind::Sum& first, const WriteBehind::Sum& next);
