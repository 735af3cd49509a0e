// Copies bytes from one open file to another, a chunk at a time, with the writer thread
// writing behind the reads: the split copies each part this way, the join each part it
// appends. One copy run serves every copy of one split or join, so that a write that failed
// in one copy stops the next before it reads.
#pragma once

#include <windows.h>

#include <cstdint>

#include "fileio/medium.h"
#include "fileio/write_behind.h"

// A copy moves its bytes in reads of this size, or fewer where it has fewer left to move.
constexpr DWORD kChunkSize = 1024 * 1024;

// Where the source or the target lies on a medium best read as one stream (a spinning disk, a
// stick), a copy reads a run of this many bytes, a chunk at a time, before it writes it: two
// turns of a disk's head per run instead of one per request, and a run short enough that a
// stick writes it well within the time Cancel may take.
constexpr DWORD kRunSize = 4 * 1024 * 1024;
static_assert(kRunSize % kChunkSize == 0, "a run is whole chunks");
// The probe of a medium that gives no answer reads into one chunk's buffer.
static_assert(kProbeReadSize <= kChunkSize);

// Whether the volume that holds `target` (a name that need not exist yet) can take `total`
// bytes in files of `largestFile` bytes at the most, as far as it can be known before the
// first byte is written.
enum class TargetRoom : unsigned char { Enough, FileTooLarge, TooLittle };
TargetRoom RoomOnVolumeOf(const char* target, int64_t largestFile, int64_t total);

// How one copy ended.
enum class CopyEnd : unsigned char {
    Done,         // every byte handed to the writer; Drain tells whether all are written
    Cancelled,    // the stop test, made before every chunk, asked to stop
    ReadFailed,   // a read failed; the bytes read before it went to the target
    WriteFailed,  // a write failed or came back short: in this copy, or in an earlier one
    SourceShort,  // the source ended before it gave the bytes it was to give
};

// What each way a copy can end is to a tool: the tool's failure, or none, for each.
template <typename Failure>
struct CopyFailures {
    Failure done;
    Failure cancelled;
    Failure readFailed;  // a read that failed, or a source that ended short
    Failure writeFailed;
};

template <typename Failure>
constexpr Failure FailureOf(CopyEnd end, const CopyFailures<Failure>& failures)
{
    switch (end) {
    case CopyEnd::Done:
        return failures.done;
    case CopyEnd::Cancelled:
        return failures.cancelled;
    case CopyEnd::ReadFailed:
    case CopyEnd::SourceShort:
        return failures.readFailed;
    case CopyEnd::WriteFailed:
        break;
    }
    return failures.writeFailed;
}

// How far a copy reads.
enum class CopyExtent : unsigned char {
    // The bytes it is asked for and no more: a read that gives fewer ends the copy short.
    Exactly,
    // On to the source's end, the first read that gives less than it asked for, which must
    // not come before the bytes it was asked for: a source that grew is copied whole.
    ToTheEnd,
};

// The stop test, asked before every chunk with the handle it was given: true stops the copy.
using StopTest = bool (*)(HWND window);
// Told of every chunk read, with the count of its bytes, on the reading thread.
using ChunkObserver = void (*)(void* context, DWORD bytes);

class CopyRun {
public:
    // The writer and its buffers, with chunks written behind the reads until ChooseReads
    // says otherwise; check ready() before use.
    CopyRun(StopTest stop, HWND stopWindow);
    CopyRun(const CopyRun&) = delete;
    CopyRun& operator=(const CopyRun&) = delete;

    // False when the buffers could not be had.
    bool ready() const { return behind_.ready(); }
    // Runs or chunks written behind, as the media of the source and the target want them,
    // for every copy from here on. Where the media give no answer, how fast the first bytes
    // of `source` (the first file to be copied) come tells, and it is read from its start
    // again; false when it cannot be.
    bool ChooseReads(const MediumFacts& sourceMedium, const MediumFacts& targetMedium, HANDLE source);
    // From here on `observer` is told of every chunk read, with `context`.
    void ObserveChunks(ChunkObserver observer, void* context)
    {
        observer_ = observer;
        observerContext_ = context;
    }
    // Whether the copies move runs, each written before the next is read.
    bool movesRuns() const { return runSize_ > kChunkSize; }

    // Copies `length` bytes, or on to the source's end, from the source's file pointer to the
    // target's. The chunks read for a run are handed over together: a run of one chunk is
    // written while the next is read; a longer run is written before the next is read. After
    // a failed read what was read before it is written before the copy ends.
    CopyEnd Copy(HANDLE source, HANDLE target, int64_t length, CopyExtent extent);
    // Waits until every chunk handed over is written; false when a write failed.
    bool Drain() { return behind_.Drain(); }
    // From here on the bytes the copies write are summed, off the reading thread; TakeSum
    // gives, once they are written, the CRC-32 and the count of those written since it was last
    // asked: the sum of each copy when it is asked after each.
    void SumCopies() { behind_.SumWrites(); }
    WriteBehind::Sum TakeSum() { return behind_.TakeSum(); }

private:
    CopyEnd EndAfterFailedRead(HANDLE target, DWORD filled);

    WriteBehind behind_;
    DWORD runSize_ = kChunkSize;  // read before it is written
    StopTest stop_;
    HWND stopWindow_;
    ChunkObserver observer_ = nullptr;
    void* observerContext_ = nullptr;
};
