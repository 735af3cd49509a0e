// Writes a worker's chunks on a thread of its own while the worker reads the next ones: two
// chunk buffers, one filled by the worker while the other is written. Handing a buffer over
// takes a lock and a condition variable in the process, not a kernel event, since a round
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
    // Writes what was handed over, then ends the writer thread.
    ~WriteBehind();

    // False when the buffers could not be had.
    bool ready() const { return static_cast<bool>(buffers_); }
    // The buffer to read the next chunk into, once the writer is done with it.
    unsigned char* NextBuffer();
    // Queues the first `length` bytes of the buffer NextBuffer gave, to be written to `file`.
    // False, with nothing queued, once a write has failed or come back short.
    bool HandOver(HANDLE file, DWORD length);
    // Waits until every chunk handed over is written; false when a write failed.
    bool Drain();
    // Whether a write has failed; no later chunk is written then.
    bool failed();

    // From here on the CRC-32 of the bytes written is kept, each chunk summed on the writer
    // thread after it is written, so that the reads never wait for it.
    void SumWrites() { summing_ = true; }
    // What was written since the last call (or since SumWrites), once every chunk handed over
    // is written: its finished CRC-32 and its count of bytes. The sum starts again from there.
    struct Sum {
        uint32_t crc;
        int64_t bytes;
    };
    Sum TakeSum();

private:
    static DWORD WINAPI WriterThread(LPVOID self);
    void WriteChunks();

    struct Slot {
        bool full;
        bool summed;
        HANDLE file;
        DWORD length;
    };
    // Written, and summed when asked, on the writer thread; `slot` is the slot's index.
    bool WriteSlot(int slot, const Slot& what);
    DWORD chunkSize_;
    PageBuffer buffers_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    Slot slots_[2] = {};
    int filling_ = 0;  // the slot the worker reads into next
    int writing_ = 0;  // the slot the writer writes next
    bool failed_ = false;
    bool closing_ = false;
    bool summing_ = false;  // the worker's own: whether the chunks it hands over are summed
    uint32_t crc_;          // the running register of the bytes written since the last TakeSum
    int64_t summedBytes_ = 0;
    KernelOwner thread_;  // none: chunks are written as they are handed over
};

// The sum of the bytes of `first` followed by those of `next`, from the two sums alone; {0, 0}
// is the sum of no bytes.
WriteBehind::Sum SumOfBoth(const WriteBehind::Sum& first, const WriteBehind::Sum& next);
