// Which reads the workers make, through their one read call: a log of every read while it
// lives (the thread, the file, the offset and the size), for a test that checks how a tool
// reads a medium.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/call_fakes.h"

namespace testsupport {

// A file as the system tells it apart from every other: its volume and its index there.
struct FileKey {
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator==(const FileKey&) const = default;
};
// The key of the file a name names now; all zero when it cannot be opened.
FileKey KeyOf(const std::string& path);
// The key of the file a handle holds; all zero when the system cannot tell.
FileKey KeyOfHandle(HANDLE file);

struct LoggedRead {
    DWORD thread;
    FileKey file;
    int64_t offset;
    DWORD size;  // asked for
};

class ReadLog {
public:
    ReadLog();
    ~ReadLog();
    ReadLog(const ReadLog&) = delete;
    ReadLog& operator=(const ReadLog&) = delete;
    // Every read so far, in the order they were made.
    std::vector<LoggedRead> reads() const;
    // The most reads that were on their way at the same time.
    long mostAtOnce() const;

private:
    ActiveFake<ReadCall> fake_;
};

}  // namespace testsupport
