/*
 * Records reads made through gReadFile by putting LoggingRead in front of the former reader while
 * a ReadLog lives. A call notes its thread, file, offset and size under the lock, then counts
 * itself in and out around the real read to find the peak. This state is global, so one ReadLog at
 * a time can own it.
 */
#include "support/read_log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "fileio/seams.h"
#include "support/files.h"
#include "support/workers.h"

namespace testsupport {

FileKey KeyOfHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) {
        return {};
    }
    // Widened before the shift, as shifting 32 bits by 32 is undefined: high 1 and low 2 give
    // 0x100000002.
    return {info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

namespace {

std::mutex gLogLock;
std::vector<LoggedRead> gLog;
std::atomic<long> gOnTheirWay{0};
std::atomic<long> gMostAtOnce{0};
std::optional<ScopedHook<FileReader>> gLogHook;
FileReader gLoggedRead = nullptr;

BOOL WINAPI LoggingRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    LARGE_INTEGER position = {};
    const LARGE_INTEGER zero = {};
    if (overlapped) {
        position.LowPart = overlapped->Offset;
        position.HighPart = static_cast<LONG>(overlapped->OffsetHigh);
    } else {
        // Moving by zero only asks for the position; it must come before the read, which advances
        // it.
        SetFilePointerEx(file, zero, &position, FILE_CURRENT);
    }
    {
        const std::lock_guard<std::mutex> lock(gLogLock);
        gLog.push_back({GetCurrentThreadId(), KeyOfHandle(file), position.QuadPart, size});
    }
    const long now = ++gOnTheirWay;
    long most = gMostAtOnce;
    // A failed exchange reloads most, so the loop ends once the stored peak is at least now.
    while (now > most && !gMostAtOnce.compare_exchange_weak(most, now)) {
    }
    const BOOL result = gLoggedRead(file, buffer, size, got, overlapped);
    --gOnTheirWay;
    return result;
}

}  // namespace

FileKey KeyOf(const std::string& path)
{
    // Access 0 asks for no data, so a file that another handle holds without sharing can still be
    // identified.
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    const FileKey key = KeyOfHandle(file);
    CloseHandle(file);
    return key;
}

ReadLog::ReadLog()
{
    gLog.clear();
    gOnTheirWay = 0;
    gMostAtOnce = 0;
    gLogHook.emplace(gReadFile, LoggingRead);
    gLoggedRead = gLogHook->previous();
}

ReadLog::~ReadLog()
{
    gLogHook.reset();
}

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
