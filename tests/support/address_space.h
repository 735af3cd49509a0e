// How much of the process's address space is taken, as VirtualQuery tells it region by region
// inside the process (a figure from outside, such as VmSize under Wine, counts Wine's own
// reservations too), and a hold on the workers' reads that keeps runs busy with their buffers
// and threads in place while it is measured.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "support/call_fakes.h"

namespace testsupport {

struct AddressSpace {
    size_t privateBytes;  // in private regions, committed or reserved: buffers, heaps, stacks
    size_t freeBytes;     // in regions that memory can still be had from
    size_t largestFree;   // the largest of them
};
AddressSpace AddressSpaceNow();

// What the platform takes of the address space for a thread beyond the stack it was asked to
// reserve, measured with a thread of its own: little on Windows (its TEB), about 3 MiB under
// Wine, which reserves at least 1 MiB of stack and a stack of its own for every thread.
int64_t ThreadSurplus(SIZE_T stack);

// While it lives, every read of the workers that starts at or past `from` in its file waits
// until the hold opens, and is counted. One hold at a time.
class ReadHold {
public:
    explicit ReadHold(int64_t from);
    ~ReadHold();  // opens the hold
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;
    long waiting() const;
    void Open();

private:
    ActiveFake<ReadCall> fake_;
};

}  // namespace testsupport
