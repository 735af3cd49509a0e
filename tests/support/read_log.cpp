/*
 * Logs each read that passes through the workers' read call and tracks how many are under way
 * together. Files are told apart by volume and index, so two names of one file give equal keys.
 */
#include "support/read_log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include "support/files.h"

namespace testsupport {

FileKey KeyOfHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) {
        return {};
    }
    // The two 32-bit halves make one index: high 1 and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

namespace {

std::mutex gLogLock;
std::vector<LoggedRead> gLog;
std::atomic<long> gOnTheirWay{0};
std::atomic<long> gMostAtOnce{0};

BOOL LoggingRead(const ReadCall& call, const NextOf<ReadCall>& next)
{
    int64_t position = 0;
    (void)ReadPosition(call, &position);
    {
        const std::lock_guard<std::mutex> lock(gLogLock);
        gLog.push_back({GetCurrentThreadId(), KeyOfHandle(call.file), position, call.size});
    }
    const long now = ++gOnTheirWay;
    long most = gMostAtOnce;
    // A failed exchange reloads the current maximum, so the loop ends once this count is stored or
    // another thread has stored one at least as high.
    while (now > most && !gMostAtOnce.compare_exchange_weak(most, now)) {
    }
    const BOOL result = next(call);
    --gOnTheirWay;
    return result;
}

}  // namespace

FileKey KeyOf(const std::string& path)
{
    // Asks for no read or write access, so a file that is open elsewhere without sharing can still
    // be identified.
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    const FileKey key = KeyOfHandle(file);
    CloseHandle(file);
    return key;
}

ReadLog::ReadLog() : fake_(LoggingRead)
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    gLog.clear();
    gOnTheirWay = 0;
    gMostAtOnce = 0;
}

ReadLog::~ReadLog() = default;

std::vector<LoggedRead> ReadLog::reads() const
{
    const std::lock_guard<std::mutex> lock(gLogLock);
    return gLog;
}

long ReadLog::mostAtOnce() const
{
    return gMostAtOnce;
}

}  // namespace testsupport
