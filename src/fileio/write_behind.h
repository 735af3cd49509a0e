// Writes a worker's chunks on a thread of its own while the worker reads the next ones: two
// chunk buffers, one filled by the worker while the other is written. Handing a buffer over
// takes a lock and a condition variable in the process, not a kernel event, since a round
// trip through an event costs the platform tens of microseconds per chunk here.
#pragma once

#include <windows.h>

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

private:
    static DWORD WINAPI WriterThread(LPVOID self);
    void WriteChunks();

    struct Slot {
        bool full;
        HANDLE file;
        DWORD length;
    };
    DWORD chunkSize_;
    PageBuffer buffers_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    Slot slots_[2] = {};
    int filling_ = 0;  // the slot the worker reads into next
    int writing_ = 0;  // the slot the writer writes next
    bool failed_ = false;
    bool closing_ = false;
    KernelOwner thread_;  // none: chunks are written as they are handed over
};
