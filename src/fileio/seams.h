// The calls through which the tools get memory and threads and read and write their files,
// as replaceable pointers so that a test can make each of them fail. Included only where they
// are defined and by the tests; the program's code calls the wrappers in file_io.h and the
// thread starts of tool_window, stretches and write_behind.
#pragma once

#include <windows.h>

#include <cstddef>

using BlockAllocator = void* (*)(size_t size);
using ThreadStarter = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                      LPDWORD);
using FileFlusher = BOOL(WINAPI*)(HANDLE file);
using Pause = void(WINAPI*)(DWORD milliseconds);
using FileOpener = HANDLE(WINAPI*)(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD disposition, DWORD attributes, HANDLE templateFile);
using FileReopener = HANDLE(WINAPI*)(HANDLE file, DWORD access, DWORD share, DWORD flags);
using FileReader = BOOL(WINAPI*)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got,
                                 LPOVERLAPPED overlapped);
using FileWriter = BOOL(WINAPI*)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                                 LPOVERLAPPED overlapped);
using MessageGetter = BOOL(WINAPI*)(LPMSG msg, HWND window, UINT first, UINT last);

// Fixed memory for the workers' names (GlobalAlloc with GMEM_FIXED).
extern BlockAllocator gAllocateNameBlock;
// Page-aligned memory for the workers' copy buffers (VirtualAlloc).
extern BlockAllocator gAllocateCopyBuffer;
// The list of parts a join holds open from their check until they are deleted (VirtualAlloc).
extern BlockAllocator gAllocateHandleList;
// The tools' worker threads (CreateThread).
extern ThreadStarter gStartThread;
// The threads that read the later stretches of a checksum or a comparison (CreateThread).
extern ThreadStarter gStartStretchThread;
// The thread that writes a split's or a join's chunks behind its reads (CreateThread).
extern ThreadStarter gStartWriterThread;
// Every open and creation of the workers' files, by their UTF-8 names (CreateFileW of the
// system's form of the name): a test makes one slow, refused or shared differently.
extern FileOpener gCreateFile;
// Every further handle to a file a worker holds open (ReOpenFile): a test shares it differently,
// or makes it follow the name as a platform might.
extern FileReopener gReOpenFile;
// The pauses between the tries of an open that another program held off (Sleep).
extern Pause gPause;
// The flushes of a join's output before its parts are deleted, and of parts and outputs on a
// removable drive (FlushFileBuffers).
extern FileFlusher gFlushFile;
// Every read of the workers (ReadFile): a test makes one fail or come back short.
extern FileReader gReadFile;
// Every write of the workers (WriteFile): a test makes one fail or come back short.
extern FileWriter gWriteFile;
// The thread on which the splitter window opens the name in its Input File field to tell its
// size, so that a slow drive never holds up the windows (CreateThread).
extern ThreadStarter gStartExaminationThread;
// The message loop's retrieval of the next message (GetMessageW): a test makes it fail as it
// may when the system has no memory left for a message.
extern MessageGetter gGetMessage;
