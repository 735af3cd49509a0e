// A read fault at a chosen offset of a chosen file, injected through the workers' one read
// call: the read that reaches the offset fails, or, as the platform does at an unreadable
// region, gives the bytes before it as a short read and fails the next time. And a count of
// the reads, through the same call.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/call_fakes.h"

namespace testsupport {

enum class ReadFaultKind { Fail, Short };

class ReadFault {
public:
    // From now until this ends, reads of `file` at or past `offset` go wrong as `kind` says.
    ReadFault(const std::string& file, int64_t offset, ReadFaultKind kind);
    ~ReadFault();
    ReadFault(const ReadFault&) = delete;
    ReadFault& operator=(const ReadFault&) = delete;

    // Whether a read of the file reached the offset.
    bool hit() const;

private:
    ptrdiff_t target_ = 0;
    ActiveFake<ReadCall> fake_;
};

// Counts the workers' reads while it lives, for a test that acts once a run is under way.
class ReadWatch {
public:
    ReadWatch();
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;
    long reads() const;

private:
    ActiveFake<ReadCall> fake_;
};

}  // namespace testsupport
