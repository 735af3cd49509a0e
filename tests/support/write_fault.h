// A write fault at a chosen offset of everything the workers write, injected through their one
// write call: the write that reaches the offset fails with nothing written, or puts down the
// bytes before it and says it wrote fewer than asked. A split counts across its parts, so the
// offset is the input's; a join writes one output, so it is the output's.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/call_fakes.h"

namespace testsupport {

enum class WriteFaultKind { Fail, Short };

class WriteFault {
public:
    // From now until this ends, the write that reaches `offset` goes wrong as `kind` says,
    // and so does every write after it.
    WriteFault(int64_t offset, WriteFaultKind kind);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // Whether a write reached the offset.
    bool hit() const;

private:
    ActiveFake<WriteCall> fake_;
};

}  // namespace testsupport
