#include "fileio/file_io.h"

#include "fileio/seams.h"

NameBlock AllocateNameBlock(size_t size)
{
    NameBlock block(static_cast<char*>(gAllocateNameBlock(size)));
    if (block) {
        block.get()[0] = '\0';
    }
    return block;
}

NameBlock ReadNameField(HWND window, int id, size_t extraRoom)
{
    return ReadNameControl(GetDlgItem(window, id), extraRoom);
}

NameBlock ReadNameControl(HWND control, size_t extraRoom)
{
    const int length = GetWindowTextLengthA(control);
    NameBlock block = AllocateNameBlock(static_cast<size_t>(length) + 1 + extraRoom);
    if (block) {
        GetWindowTextA(control, block.get(), length + 1);
    }
    return block;
}

PageBuffer AllocatePageBuffer(size_t size)
{
    return PageBuffer(static_cast<unsigned char*>(gAllocateCopyBuffer(size)));
}

PageBuffer AllocateHandleList(size_t size)
{
    return PageBuffer(static_cast<unsigned char*>(gAllocateHandleList(size)));
}

int FieldTextLength(HWND window, int id)
{
    return GetWindowTextLengthA(GetDlgItem(window, id));
}

namespace {

FileOwner OpenDiskFile(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD attributes)
{
    FileOwner file(gCreateFile(name, access, share, nullptr, disposition, attributes, nullptr));
    if (file.valid() && GetFileType(file.get()) != FILE_TYPE_DISK) {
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
    return FileOwner(gReOpenFile(file, GENERIC_READ, FILE_SHARE_READ, 0));
}

bool SameFile(HANDLE one, HANDLE two)
{
    BY_HANDLE_FILE_INFORMATION first = {};
    BY_HANDLE_FILE_INFORMATION second = {};
    if (!GetFileInformationByHandle(one, &first) || !GetFileInformationByHandle(two, &second)) {
        return true;
    }
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

FileOwner OpenAlone(const char* name, Deletable deletable)
{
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

bool ReadFromFile(HANDLE file, void* buffer, DWORD size, DWORD* got)
{
    *got = 0;
    return gReadFile(file, buffer, size, got, nullptr) != FALSE;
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
    return gWriteFile(file, data, size, &written, nullptr) && written == size;
}

bool FlushFile(HANDLE file)
{
    return gFlushFile(file) != FALSE;
}
