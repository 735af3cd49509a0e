// Files for the tests of tools that read files: bytes written at any offset (sparse files of
// several GiB included), a reference CRC-32 of a file, whether anyone still holds a file open,
// named pipes that fail a read, and a gate that holds a worker at a memory request.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checksum/crc32.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/file_io.h"
#include "toolwindow/seams.h"
#include "toolwindow/tool_window.h"

namespace testsupport {

// Writes the bytes at the offset of an existing file, which grows as needed; the bytes
// before the offset that were never written read as zero.
inline bool WriteBytesAt(const std::string& path, int64_t offset, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD written = 0;
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

// True when nobody holds the file open: an open that shares nothing succeeds only then.
inline bool NobodyHoldsOpen(const std::string& path)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

// The CRC-32 of the whole file, read in 1 MiB pieces and computed eight bytes a step, which is
// not the kernel the checksum window runs on a processor with carry-less multiplication.
// The text is "%08x" of the CRC, or empty when the file cannot be read.
inline std::string ReferenceFileCrc(const std::string& path)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::string();
    }
    std::vector<uint8_t> piece(1 << 20);
    uint32_t reg = kCrc32Preset;
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        reg = Crc32UpdateSlicing8(reg, piece.data(), got);
    }
    CloseHandle(file);
    if (!ok) {
        return std::string();
    }
    char text[9];
    wsprintfA(text, "%08x", ~reg);
    return text;
}

inline std::string CrcText(uint32_t crc)
{
    char text[9];
    wsprintfA(text, "%08x", crc);
    return text;
}

// Bytes free for this process on the volume that holds the path.
inline uint64_t FreeBytesAt(const std::string& path)
{
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExA(path.c_str(), &available, nullptr, nullptr)) {
        return 0;
    }
    return available.QuadPart;
}

// A named pipe that a tool opens like a file (read access, existing only) and whose every
// read then fails, since the pipe is broken as soon as the tool has opened it.
class BrokenPipeFile {
public:
    BrokenPipeFile()
    {
        static int counter = 0;
        name_ = "\\\\.\\pipe\\pelkaron-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        connected_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        server_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        overlapped_.hEvent = connected_;
        if (server_ != INVALID_HANDLE_VALUE && !ConnectNamedPipe(server_, &overlapped_) &&
            GetLastError() == ERROR_PIPE_CONNECTED) {
            SetEvent(connected_);
        }
    }
    ~BrokenPipeFile()
    {
        Break();
        CloseHandle(connected_);
    }
    BrokenPipeFile(const BrokenPipeFile&) = delete;
    BrokenPipeFile& operator=(const BrokenPipeFile&) = delete;

    bool made() const { return server_ != INVALID_HANDLE_VALUE; }
    const std::string& name() const { return name_; }
    // True once a client has opened the pipe.
    bool Connected() const { return WaitForSingleObject(connected_, 0) == WAIT_OBJECT_0; }
    // The server goes away: the client's reads fail from now on.
    void Break()
    {
        if (server_ != INVALID_HANDLE_VALUE) {
            CloseHandle(server_);
            server_ = INVALID_HANDLE_VALUE;
        }
    }

private:
    std::string name_;
    HANDLE server_ = INVALID_HANDLE_VALUE;
    HANDLE connected_ = nullptr;
    OVERLAPPED overlapped_ = {};
};

// While the gate lives, every request made through the given allocation seam waits until the
// gate opens: the worker that made it is then busy at a known point. Counts the requests.
// One gate at a time.
class AllocationGate {
public:
    explicit AllocationGate(BlockAllocator* seam) : seam_(seam)
    {
        waiting_ = 0;
        open_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        previous_ = *seam;
        *seam = Gated;
    }
    ~AllocationGate()
    {
        Open();
        *seam_ = previous_;
        // The event stays: a worker let through may not have returned from its wait yet.
    }
    AllocationGate(const AllocationGate&) = delete;
    AllocationGate& operator=(const AllocationGate&) = delete;

    long waiting() const { return waiting_; }
    void Open() { SetEvent(open_); }

private:
    static void* Gated(size_t size)
    {
        InterlockedIncrement(&waiting_);
        WaitForSingleObject(open_, INFINITE);
        return previous_(size);
    }
    BlockAllocator* seam_;
    static inline BlockAllocator previous_ = nullptr;
    static inline HANDLE open_ = nullptr;
    static inline volatile LONG waiting_ = 0;
};

// While it lives, the allocation seam gives nothing.
class FailingAllocation {
public:
    explicit FailingAllocation(BlockAllocator* seam) : seam_(seam), previous_(*seam)
    {
        *seam = [](size_t) -> void* { return nullptr; };
    }
    ~FailingAllocation() { *seam_ = previous_; }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

private:
    BlockAllocator* seam_;
    BlockAllocator previous_;
};

// While it lives, no worker thread can be started.
class FailingThreadStart {
public:
    FailingThreadStart() : previous_(gStartThread) { gStartThread = NoThread; }
    ~FailingThreadStart() { gStartThread = previous_; }
    FailingThreadStart(const FailingThreadStart&) = delete;
    FailingThreadStart& operator=(const FailingThreadStart&) = delete;

private:
    static HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                  LPDWORD)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ThreadStarter previous_;
};

}  // namespace testsupport
