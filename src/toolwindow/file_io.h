// How the tools' workers open, create, read and write files, and the owners that close and
// free what a worker holds on every way out of it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <utility>

// An open file, closed when its owner ends.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            Close();
            handle_ = other.release();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Gives the handle up without closing it.
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    // Closes the file now; its owner then holds none.
    void Close()
    {
        if (valid()) {
            CloseHandle(release());
        }
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Memory released by `Release` when its owner ends.
template <typename T, void (*Release)(T*)>
class OwnedMemory {
public:
    OwnedMemory() = default;
    explicit OwnedMemory(T* data) : data_(data) {}
    OwnedMemory(OwnedMemory&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    OwnedMemory& operator=(OwnedMemory&& other) noexcept
    {
        if (this != &other) {
            Free();
            data_ = std::exchange(other.data_, nullptr);
        }
        return *this;
    }
    OwnedMemory(const OwnedMemory&) = delete;
    OwnedMemory& operator=(const OwnedMemory&) = delete;
    ~OwnedMemory() { Free(); }

    explicit operator bool() const { return data_ != nullptr; }
    T* get() const { return data_; }

private:
    void Free()
    {
        if (data_) {
            Release(std::exchange(data_, nullptr));
        }
    }
    T* data_ = nullptr;
};

void FreeNameBlock(char* text);
void FreePageBuffer(unsigned char* data);

// A file name in fixed memory of its own, sized to the name plus any room a caller asks for
// (a part number built after a base name).
using NameBlock = OwnedMemory<char, FreeNameBlock>;
// Page-aligned memory for a worker's reads and writes: a buffer that starts just past a page
// boundary makes copies out of the page cache several times slower.
using PageBuffer = OwnedMemory<unsigned char, FreePageBuffer>;

// A block of `size` bytes holding the empty name; none when there is no memory for it.
NameBlock AllocateNameBlock(size_t size);
// The whole text of a control, in a block of its length, the terminator and `extraRoom`
// bytes more; none when there is no memory for it.
NameBlock ReadNameField(HWND window, int id, size_t extraRoom = 0);
NameBlock ReadNameControl(HWND control, size_t extraRoom = 0);
// None when the memory cannot be had.
PageBuffer AllocatePageBuffer(size_t size);

// The length of a control's text.
int FieldTextLength(HWND window, int id);

// Every file the tools open or create is a disk file: a device (NUL, COM1), a pipe or a FIFO
// would swallow a split, or block a read that neither Cancel nor a close could end. Opening
// anything else fails with ERROR_BAD_DEV_TYPE.

// Opens a file for reading the way every tool does: others may read it, nobody may write.
FileHandle OpenForReading(const char* name);
// Opens a file for reading that nobody else may open while it is held; with
// `Deletable::Yes` it may also be deleted through the handle (DeleteWhenClosed).
enum class Deletable : bool { No, Yes };
FileHandle OpenAlone(const char* name, Deletable deletable = Deletable::No);
// Marks a file opened deletable for deletion when its handle is closed; false when the
// platform refuses.
bool DeleteWhenClosed(HANDLE file);
// Creates a new file for writing, and for reading back what was written when asked; never
// replaces an existing one.
enum class ReadBack : bool { No, Yes };
FileHandle CreateNewFile(const char* name, ReadBack readBack = ReadBack::No);

// The size of an open file.
bool FileSizeOf(HANDLE file, int64_t* size);

// Moves the file pointer to `offset` from the start.
bool SeekFile(HANDLE file, int64_t offset);
// One read, as ReadFile gives it.
bool ReadFromFile(HANDLE file, void* buffer, DWORD size, DWORD* got);
// Reads `size` bytes at `offset`, however many reads that takes; false when the file ends
// or a read fails before.
bool ReadFileAt(HANDLE file, int64_t offset, void* buffer, DWORD size);

// Puts a file's data on disk.
bool FlushFile(HANDLE file);
