/*
 * Opens, measures, reads, writes and cuts files through Win32 handles. Opening for reading,
 * opening alone and creating all pass through one function, which waits out sharing conflicts,
 * turns away what is not a disk file and returns an owner. The functions that take a bare handle
 * leave it open and tell failure by their result. Seeking, reading at an offset and cutting move
 * the handle's file pointer, so a later plain read or write goes on from there.
 */
#include "fileio/file_io.h"

#include "common/system_calls.h"
#include "common/text.h"
#include "fileio/system_names.h"

// The calls that fail on the way leave their error.
HANDLE OpenFileOfUtf8Name(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD attributes, HANDLE templateFile)
{
    const WideText system = SystemNameOf(name);
    if (!system) {
        return INVALID_HANDLE_VALUE;
    }
    const RedirectionOff redirection;
    return CreateFileW(system.get(), access, share, security, disposition, attributes, templateFile);
}

// `size` must be at least 1, since the ending zero is written into the block.
NameBlock AllocateNameBlock(size_t size)
{
    NameBlock block(static_cast<char*>(calls::AllocateBlock(BlockRole::Name, size)));
    if (block) {
        block.get()[0] = '\0';
    }
    return block;
}

PageBuffer AllocatePageBuffer(size_t size)
{
    return PageBuffer(static_cast<unsigned char*>(calls::AllocateBlock(BlockRole::Copy, size)));
}

FileList AllocateHandleList(size_t count)
{
    // Without this test the product below could wrap round and give a block too small for `count`
    // handles.
    if (count > SIZE_MAX / sizeof(HANDLE)) {
        return FileList();
    }
    return FileList(static_cast<HANDLE*>(calls::AllocateBlock(BlockRole::HandleList, count * sizeof(HANDLE))),
                    count);
}

namespace {

// The pauses before each new try of an open that another program held off: about two seconds
// in all.
constexpr DWORD kSharedOpenPausesMs[] = {50, 100, 200, 400, 600, 650};

bool HeldByAnotherProgram(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

FileOwner OpenDiskFile(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD attributes)
{
    FileOwner file(calls::CreateFileOfName(name, access, share, disposition, attributes));
    for (DWORD pause : kSharedOpenPausesMs) {
        // Only an existing file is waited for; a failed creation returns at once. The six pauses
        // add up to 2000 ms and allow seven tries in all, the last one after the last pause.
        if (file.valid() || disposition != OPEN_EXISTING || !HeldByAnotherProgram(GetLastError())) {
            break;
        }
        calls::Sleep(pause);
        file.reset(calls::CreateFileOfName(name, access, share, disposition, attributes));
    }
    if (file.valid() && GetFileType(file.get()) != FILE_TYPE_DISK) {
        // Closed before the error is set, so that closing cannot replace the code the caller
        // reads.
        file.reset();
        SetLastError(ERROR_BAD_DEV_TYPE);
    }
    return file;
}

}  // namespace

FileOwner OpenForReading(const char* name)
{
    return OpenDiskFile(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
}

FileOwner ReopenForReading(HANDLE file)
{
    // The sharing asked for must agree with the handles already open: one that holds write access
    // makes this fail.
    return FileOwner(calls::ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ, 0));
}

bool SameFile(HANDLE one, HANDLE two)
{
    FileIdentity first = {};
    FileIdentity second = {};
    return !IdentityOf(one, &first) || !IdentityOf(two, &second) || first == second;
}

FileOwner OpenAlone(const char* name, Deletable deletable)
{
    // Windows marks a file for deletion only through a handle opened with DELETE access, so
    // DeleteWhenClosed depends on this choice.
    const DWORD access = deletable == Deletable::Yes ? GENERIC_READ | DELETE : GENERIC_READ;
    return OpenDiskFile(name, access, 0, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE);
}

bool DeleteWhenClosed(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

FileOwner CreateNewFile(const char* name, ReadBack readBack)
{
    const DWORD access = readBack == ReadBack::Yes ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    // CREATE_NEW makes the test for an existing file and the creation one step, so no other
    // program can slip a file in between.
    return OpenDiskFile(name, access, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE);
}

bool FileSizeOf(HANDLE file, int64_t* size)
{
    LARGE_INTEGER value = {};
    if (!GetFileSizeEx(file, &value)) {
        return false;
    }
    *size = value.QuadPart;
    return true;
}

bool FileSizeByName(const char* name, int64_t* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    const WideText system = SystemNameOf(name);
    if (!system) {
        return false;
    }
    const RedirectionOff redirection;
    if (!GetFileAttributesExW(system.get(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    *size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return true;
}

bool IdentityOf(HANDLE file, FileIdentity* identity)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) {
        return false;
    }
    *identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool NameStillNames(const char* name, const FileIdentity& identity)
{
    const FileOwner file(calls::CreateFileOfName(
        name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0));
    FileIdentity now = {};
    return file && IdentityOf(file.get(), &now) && now == identity;
}

bool ReadFromFile(HANDLE file, void* buffer, DWORD size, DWORD* got)
{
    *got = 0;
    // At the end of the file the read succeeds with `*got` 0, so callers must look at both.
    return calls::ReadFile(file, buffer, size, got, nullptr) != FALSE;
}

bool SeekFile(HANDLE file, int64_t offset)
{
    LARGE_INTEGER position = {};
    position.QuadPart = offset;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != FALSE;
}

bool ReadFileAt(HANDLE file, int64_t offset, void* buffer, DWORD size)
{
    if (!SeekFile(file, offset)) {
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A read may give less than asked: of 10 bytes, 6 may come first and 4 next. A read of 0 bytes
    // is the end of the file and must end the loop, which would otherwise never finish.
    while (size > 0) {
        DWORD got = 0;
        if (!ReadFromFile(file, bytes, size, &got) || got == 0) {
            return false;
        }
        bytes += got;
        size -= got;
    }
    return true;
}

bool WriteToFile(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    // A write that succeeds but comes back short counts as failed; the last error need not explain
    // it then.
    return calls::WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool FlushFile(HANDLE file)
{
    return calls::FlushFileBuffers(file) != FALSE;
}

bool CutFileAt(HANDLE file, int64_t size)
{
    // SetEndOfFile cuts at the file pointer, hence the seek first. A `size` beyond the present end
    // would lengthen the file instead.
    return SeekFile(file, size) && SetEndOfFile(file) != FALSE;
}
