// The calls through which the tools get memory, threads and durable writes, as replaceable
// pointers so that a test can make each of them fail. Included only where they are defined
// and by the tests; the program's code calls the wrappers in file_io.h and tool_window.h.
#pragma once

#include <windows.h>

#include <cstddef>

using BlockAllocator = void* (*)(size_t size);
using ThreadStarter = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                      LPDWORD);
using FileFlusher = BOOL(WINAPI*)(HANDLE file);
using FileReader = BOOL(WINAPI*)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got,
                                 LPOVERLAPPED overlapped);

// Fixed memory for the workers' names (GlobalAlloc with GMEM_FIXED).
extern BlockAllocator gAllocateNameBlock;
// Page-aligned memory for the workers' copy buffers (VirtualAlloc).
extern BlockAllocator gAllocateCopyBuffer;
// The worker threads (CreateThread).
extern ThreadStarter gStartThread;
// The flush of a join's output before its parts are deleted (FlushFileBuffers).
extern FileFlusher gFlushFile;
// Every read of the workers (ReadFile): a test makes one fail or come back short.
extern FileReader gReadFile;
