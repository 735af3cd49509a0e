// How the checksum and the comparison read their files: one file or two read side by side, in
// stretches on threads of their own where the media serve them at once, or as one stream where
// a seek costs, each block handed to the tool's own work. The engine decides how the files are
// read, holds the buffers and the further handles the stretches read through, tests Cancel
// before every read, and turns a file that changes under the read into a read error.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

// A checksum reads one file, a comparison two.
constexpr int kMostReadFiles = 2;

// One file of a run, open for reading.
struct FileToRead {
    HANDLE file;
    const char* name;  // asked for its medium
    int64_t size;      // when it was opened: what the run reads, and what it must still be at the end
};

// What one read of a block gave: `count` bytes at `bytes`, fewer than asked only where the file
// has ended.
struct FileBlock {
    const unsigned char* bytes;
    DWORD count;
};

// The tool's work on one pass of stretch `stretch`: the block of each file read at `offset`, in
// the order of the files. True when the pass decides the run; otherwise the next pass starts
// where the first file's block ended.
using PassWork = bool (*)(void* context, int stretch, int64_t offset, const FileBlock* blocks);

// Whether the user asked to stop, as the window's Cancel button tells.
struct CancelTest {
    HWND button;
    bool (*pressed)(HWND button);
};

// Where the last stretch ends: at the end of the shortest file, or, for a comparison that must
// learn which file ends first, wherever a pass decides.
enum class LastStretch : bool { EndsWithShortest, ReadsOnUntilDecided };

struct ReadRequest {
    std::span<const FileToRead> files;  // one or two (kMostReadFiles)
    CancelTest cancel;
    DWORD pageCacheReadSize;  // bytes per read of a stretch, the tool's own size for the page cache
    LastStretch lastStretch;
    PassWork work;
    void* context;
};

enum class ReadEnd {
    Complete,   // every byte read and given to the work, nothing decided; no file changed
    Decided,    // a pass decided, the earliest of all in file order; no file changed
    ReadError,  // a read failed, a file was cut short, grew or was replaced, before any decision
    NoMemory,   // not even the least buffers could be had
    Cancelled,  // Cancel was pressed before anything was decided
};

struct ReadOutcome {
    ReadEnd end;
    int stretches;   // how many the files were read in
    int stretch;     // Decided: the stretch whose pass decided
    int64_t offset;  // Decided: where that pass starts, in every file
};

// Reads the files as their media want, as far as the process's budget goes, and as a single
// reader going from the first byte would have met what it finds: the earliest decision or read
// error in file order, or a Cancel before it, ends the run. Stretch k of the shortest file
// (StretchBounds) goes to the work with `stretch` k; the stretches run at the same time, so the
// work keeps what it learns per stretch. The plan is made before the blocks are had, and they are
// no larger than it reads with. Threads for stretches beyond the caller's own, and blocks larger
// than one of pageCacheReadSize per file, come from ProcessReadBudget: a run that finds less
// there reads in fewer stretches, or in one stream in such blocks.
ReadOutcome ReadFiles(const ReadRequest& request);
