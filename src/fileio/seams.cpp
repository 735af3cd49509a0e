#include "fileio/seams.h"

#include "fileio/system_names.h"

namespace {

void* AllocateFixedBlock(size_t size)
{
    return GlobalAlloc(GMEM_FIXED, size);
}

void* AllocatePages(size_t size)
{
    return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

// Opens the file the UTF-8 name names, through the system's own form of the name; the calls
// that fail on the way leave their error.
HANDLE WINAPI CreateFileOfName(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                               DWORD disposition, DWORD attributes, HANDLE templateFile)
{
    const WideText system = SystemNameOf(name);
    if (!system) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(system.get(), access, share, security, disposition, attributes, templateFile);
}

}  // namespace

BlockAllocator gAllocateNameBlock = AllocateFixedBlock;
BlockAllocator gAllocateCopyBuffer = AllocatePages;
BlockAllocator gAllocateHandleList = AllocatePages;
ThreadStarter gStartThread = CreateThread;
ThreadStarter gStartStretchThread = CreateThread;
ThreadStarter gStartWriterThread = CreateThread;
FileOpener gCreateFile = CreateFileOfName;
Pause gPause = Sleep;
FileReopener gReOpenFile = ReOpenFile;
FileFlusher gFlushFile = FlushFileBuffers;
FileReader gReadFile = ReadFile;
FileWriter gWriteFile = WriteFile;
ThreadStarter gStartExaminationThread = CreateThread;
MessageGetter gGetMessage = GetMessageW;
