#include "fileio/seams.h"

namespace {

void* AllocateFixedBlock(size_t size)
{
    return GlobalAlloc(GMEM_FIXED, size);
}

void* AllocatePages(size_t size)
{
    return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

}  // namespace

BlockAllocator gAllocateNameBlock = AllocateFixedBlock;
BlockAllocator gAllocateCopyBuffer = AllocatePages;
BlockAllocator gAllocateHandleList = AllocatePages;
ThreadStarter gStartThread = CreateThread;
ThreadStarter gStartStretchThread = CreateThread;
ThreadStarter gStartWriterThread = CreateThread;
FileOpener gCreateFile = CreateFileA;
FileReopener gReOpenFile = ReOpenFile;
FileFlusher gFlushFile = FlushFileBuffers;
FileReader gReadFile = ReadFile;
FileWriter gWriteFile = WriteFile;
