// Work on a large file cut into consecutive stretches, each on a thread of its own: the
// checksum and the comparison read several stretches at once, which a single reader of the
// page cache cannot match.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "fileio/core/read_budget.h"
#include "fileio/file_io.h"

// Files below this size are worked on in one stretch: threads would cost more than they give.
constexpr int64_t kSmallestSplitFile = 16 * 1024 * 1024;
constexpr int kMostStretches = 4;

// The larger buffers of all runs at once, beyond each run's small ones: the stretches' blocks,
// and one stream's long runs where a medium wants them. Enough for two comparisons in one
// stream, or several runs in stretches, a small share of a 32-bit process's address space.
constexpr size_t kSharedBufferAllowance = 64 * 1024 * 1024;

// The process's one budget for reading: a reader thread per processor beyond the runs' own
// workers, and kSharedBufferAllowance bytes.
ReadBudget& ProcessReadBudget();

// How many stretches a file of `length` bytes is worked on in: one for a small file, else one
// per processor, two at the least and kMostStretches at the most.
int StretchCount(int64_t length);

// Stretch `index` of `count` over [0, length): the bytes from *begin up to *end.
void StretchBounds(int64_t length, int count, int index, int64_t* begin, int64_t* end);

// Works on one stretch; `context` is the caller's.
using StretchWork = void (*)(void* context, int index, int64_t begin, int64_t end);

// Runs `work` over `count` stretches of [0, length) (count at most kMostStretches), the first
// on this thread and each other on a thread of its own, and returns when all are done. A
// stretch whose thread cannot be started is worked on here, after the first.
void RunStretches(int64_t length, int count, void* context, StretchWork work);

// The handles the `count` stretches of one run read `file` through: the first reads `file`
// itself, each later one a handle of its own to that very file, owned by `reopened`; all had
// before anything is read. False when one cannot be had, or holds another file.
bool HandlesForStretches(HANDLE file, int count, std::array<FileOwner, kMostStretches>& reopened,
                         std::array<HANDLE, kMostStretches>& handles);
