/*
 * Gives the tools memory blocks for names and copy buffers, and opens, creates and flushes their
 * files. Allocation and flushing go through replaceable function pointers, and a failed allocation
 * yields an empty owner that callers must test.
 */
#include "toolwindow/file_io.h"

#include "toolwindow/seams.h"

NameBlock NameBlock::Allocate(size_t size)
{
    NameBlock block;
    block.text_ = static_cast<char*>(gAllocateNameBlock(size));
    if (block.text_) {
        block.text_[0] = '\0';
    }
    return block;
}

NameBlock NameBlock::FromField(HWND window, int id, size_t extraRoom)
{
    return FromControl(GetDlgItem(window, id), extraRoom);
}

NameBlock NameBlock::FromControl(HWND control, size_t extraRoom)
{
    const int length = GetWindowTextLengthA(control);
    // The terminator and the caller's extra room are added to the text length: 10 characters with
    // 5 bytes extra take 16 bytes.
    NameBlock block = Allocate(static_cast<size_t>(length) + 1 + extraRoom);
    if (block) {
        GetWindowTextA(control, block.text_, length + 1);
    }
    return block;
}

void NameBlock::Free()
{
    if (text_) {
        // The pointer is cleared as it is handed over, so a second call frees nothing.
        GlobalFree(std::exchange(text_, nullptr));
    }
}

PageBuffer PageBuffer::Allocate(size_t size)
{
    PageBuffer buffer;
    buffer.data_ = static_cast<unsigned char*>(gAllocateCopyBuffer(size));
    return buffer;
}

void PageBuffer::Release()
{
    if (data_) {
        // MEM_RELEASE requires a size of 0 and the allocation's base address.
        VirtualFree(std::exchange(data_, nullptr), 0, MEM_RELEASE);
    }
}

int FieldTextLength(HWND window, int id)
{
    return GetWindowTextLengthA(GetDlgItem(window, id));
}

FileHandle OpenForReading(const char* name)
{
    return FileHandle(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

FileHandle CreateNewFile(const char* name)
{
    return FileHandle(
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE, nullptr));
}

bool FlushFile(HANDLE file)
{
    return gFlushFile(file) != FALSE;
}
