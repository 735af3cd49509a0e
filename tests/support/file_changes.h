// What other programs do to a file while a tool reads it, and a platform that lets them: the
// file replaced by another under its name, cut short or grown, between two steps of a run or
// in the middle of a read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "common/system_calls.h"
#include "support/call_fakes.h"
#include "support/workers.h"

namespace testsupport {

// While it lives, every open and reopen the workers make of a file also lets others write,
// rename and delete it: a platform that cannot hold other programs off a file being read, as
// Wine cannot hold off the other programs of the machine.
class SharedOpens {
public:
    SharedOpens();
    SharedOpens(const SharedOpens&) = delete;
    SharedOpens& operator=(const SharedOpens&) = delete;

private:
    ActiveFake<OpenCall> open_;
    ScopedHook<ReOpenFileCall> reopen_;
};

// While it lives, a worker's reopen of the file that `path` names now opens whatever that name
// names by then, as a platform might that reopens a file by its name.
class ReopenByName {
public:
    explicit ReopenByName(const std::string& path);
    ~ReopenByName();
    ReopenByName(const ReopenByName&) = delete;
    ReopenByName& operator=(const ReopenByName&) = delete;

private:
    ScopedHook<ReOpenFileCall> reopen_;
};

enum class FileChange {
    Replaced,  // renamed to its name and ".replaced", a file of other bytes, twice as long, put in its place
    CutShort,  // cut to half its length
    Grown,     // 1 MiB appended
};
const char* DescribeChange(FileChange change);
// Does it to the file; false when the platform refused.
bool ChangeFile(const std::string& path, FileChange change);

// When a worker's read of the file that `path` names now first reaches `offset`, `action` runs
// on the reading thread before the read goes on; once.
class ActionAtRead {
public:
    ActionAtRead(const std::string& path, int64_t offset, std::function<void()> action);
    ~ActionAtRead();
    ActionAtRead(const ActionAtRead&) = delete;
    ActionAtRead& operator=(const ActionAtRead&) = delete;
    bool done() const;

private:
    ActiveFake<ReadCall> fake_;
};

}  // namespace testsupport
