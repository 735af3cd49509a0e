// Every call a test may replace, listed once: a pointer per kind of call, typed from the real
// function where it is one, so the compiler checks each replacement against it. Where several
// parts of the program share a kind (thread starts, memory), the call carries the role of the
// one who asks, and a replacement sees it. The program calls the wrappers below, never a
// pointer; a test replaces a pointer for a while and puts it back.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <objbase.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/core/placement.h"

// Who starts a thread.
enum class ThreadRole {
    Worker,       // a tool window's worker
    Stretch,      // a later stretch of a checksum or a comparison
    Writer,       // the writer of a split's or a join's chunks, behind its reads
    Summer,       // the CRC-32 of those chunks, summed beside the writer
    Examination,  // the splitter's look at the name in its Input File field
};

// Who asks for memory, and so which memory it gets.
enum class BlockRole {
    Name,        // a worker's file name: fixed memory (GlobalAlloc with GMEM_FIXED)
    Copy,        // a worker's copy buffer: page-aligned memory (VirtualAlloc)
    HandleList,  // the parts a join holds open from their check until they are deleted (VirtualAlloc)
};

enum class SeekPenalty { No, Yes, Unknown };

// What the drive that holds a name is like, as far as reading and writing it go.
struct MediumFacts {
    UINT driveType;           // as GetDriveType gives it for the volume's root: DRIVE_FIXED, ...
    SeekPenalty seekPenalty;  // what the storage device says; Unknown before Windows 8
};

struct VolumeFacts {
    int64_t largestFile;  // the largest file it can hold; INT64_MAX when it sets none or says nothing
    int64_t freeBytes;    // room left for the calling user; INT64_MAX when it says nothing
};

// A call with the role of its caller before the real function's parameters.
template <typename Role, typename Function>
struct WithRole;
template <typename Role, typename Result, typename... Parameters>
struct WithRole<Role, Result WINAPI(Parameters...)> {
    using Call = Result (*)(Role, Parameters...);
};

using StartThreadCall = WithRole<ThreadRole, decltype(CreateThread)>::Call;
using AllocateBlockCall = void* (*)(BlockRole role, size_t size);
// Opens or creates a file by its UTF-8 name, through the system's form of the name; otherwise
// as CreateFileW.
using CreateFileCall = HANDLE (*)(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD attributes, HANDLE templateFile);
using ReOpenFileCall = decltype(&ReOpenFile);
using ReadFileCall = decltype(&ReadFile);
using WriteFileCall = decltype(&WriteFile);
using FlushFileBuffersCall = decltype(&FlushFileBuffers);
using GetLongPathNameWCall = decltype(&GetLongPathNameW);
using GetDiskFreeSpaceExWCall = decltype(&GetDiskFreeSpaceExW);
using DisableRedirectionCall = decltype(&Wow64DisableWow64FsRedirection);
using RevertRedirectionCall = decltype(&Wow64RevertWow64FsRedirection);
using IsWow64ProcessCall = decltype(&IsWow64Process);
// As Windows 10 version 1709 declares it; the headers of Windows 7 have no IsWow64Process2.
using IsWow64Process2Call = BOOL(WINAPI*)(HANDLE process, USHORT* processMachine, USHORT* nativeMachine);
using SleepCall = decltype(&Sleep);
using QueryMediumCall = MediumFacts (*)(const char* path);
using QueryVolumeCall = VolumeFacts (*)(const char* path);
using ReadClockCall = int64_t (*)();
using GetOpenFileNameWCall = decltype(&GetOpenFileNameW);
using GetSaveFileNameWCall = decltype(&GetSaveFileNameW);
using ListMonitorsCall = size_t (*)(std::span<Monitor> monitors);
using HighContrastCall = bool (*)();
using TrackMouseEventCall = decltype(&TrackMouseEvent);
using GetMessageWCall = decltype(&GetMessageW);
using CoCreateInstanceCall = decltype(&CoCreateInstance);
using FlashWindowExCall = decltype(&FlashWindowEx);

// Every thread the program starts (CreateThread).
extern StartThreadCall gCreateThread;
// The workers' names, copy buffers and handle lists, each as its role says.
extern AllocateBlockCall gAllocateBlock;
// Every open and creation of the workers' files: a test makes one slow, refused or shared
// differently.
extern CreateFileCall gCreateFile;
// Every further handle to a file a worker holds open: a test shares it differently, or makes it
// follow the name as a platform might.
extern ReOpenFileCall gReOpenFile;
// Every read and write of the workers: a test makes one fail or come back short.
extern ReadFileCall gReadFile;
extern WriteFileCall gWriteFile;
// The flushes of a join's output before its parts are deleted, and of parts and outputs on a
// removable drive.
extern FlushFileBuffersCall gFlushFile;
// The long form of a name (8.3 aliases such as HOLIDA~2.001 written out), asked before a part
// name is recognised or built: a test gives an alias that Wine does not make.
extern GetLongPathNameWCall gGetLongPathName;
// The room left in the folder a run writes to: a test gives a folder a quota of its own.
extern GetDiskFreeSpaceExWCall gGetDiskFreeSpace;
// The file system redirection of a 32-bit program on 64-bit Windows, turned off around each of
// the workers' own opens on the thread that opens: a test records each turn.
extern DisableRedirectionCall gDisableRedirection;
extern RevertRedirectionCall gRevertRedirection;
// Whether the process runs under WOW64: IsWow64Process2 where the platform has it (found at
// start-up, none before Windows 10 version 1709), else IsWow64Process. A test gives either.
extern IsWow64Process2Call gIsWow64Process2;
extern IsWow64ProcessCall gIsWow64Process;
// The pauses between the tries of an open that another program held off.
extern SleepCall gPause;
// The medium and the volume that hold a name, which need not exist yet: a test gives any.
extern QueryMediumCall gQueryMedium;
extern QueryVolumeCall gQueryVolume;
// Microseconds from a fixed start (QueryPerformanceCounter), for timing a medium's probe read.
extern ReadClockCall gReadClock;
// The platform's Open and Save As dialogs: Windows makes the chosen folder the process's current
// one, which Wine does not; a test does.
extern GetOpenFileNameWCall gOpenDialog;
extern GetSaveFileNameWCall gSaveDialog;
// The monitors there are now, with their work areas, as many as the span holds.
extern ListMonitorsCall gListMonitors;
// Whether high contrast is on now (SPI_GETHIGHCONTRAST).
extern HighContrastCall gHighContrastOn;
// TrackMouseEvent as found at start-up (FindTrackMouseEvent), or none.
extern TrackMouseEventCall gTrackMouseEvent;
// The message loop's retrieval of the next message: a test makes it fail as it may when the
// system has no memory left for a message.
extern GetMessageWCall gGetMessage;
// The making of the shell's taskbar object, and the flash of a taskbar button: a test gives a
// taskbar of its own, or none, and records the flashes.
extern CoCreateInstanceCall gCreateComObject;
extern FlashWindowExCall gFlashWindow;

// The wrappers, one per pointer, named after the real function where there is one. A thread
// starts with no security attributes of its own.
namespace calls {
HANDLE StartThread(ThreadRole role, SIZE_T stack, LPTHREAD_START_ROUTINE routine, void* parameter,
                   DWORD flags, DWORD* id);
void* AllocateBlock(BlockRole role, size_t size);
HANDLE CreateFileOfName(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD attributes);
HANDLE ReOpenFile(HANDLE file, DWORD access, DWORD share, DWORD flags);
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped);
BOOL FlushFileBuffers(HANDLE file);
DWORD GetLongPathNameW(const wchar_t* shortName, wchar_t* longName, DWORD room);
BOOL GetDiskFreeSpaceExW(const wchar_t* folder, ULARGE_INTEGER* available, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* free);
BOOL DisableRedirection(void** old);
BOOL RevertRedirection(void* old);
// Looks IsWow64Process2 up in kernel32, where a platform may lack it.
void FindIsWow64Process2();
// Asks whether the process runs under WOW64; at start-up, before any thread, and again by a
// test that replaced either call.
void DetectWow64();
// What DetectWow64 found: true for a 32-bit process on 64-bit Windows, x64 or ARM64.
bool UnderWow64();
void Sleep(DWORD milliseconds);
MediumFacts QueryMedium(const char* path);
VolumeFacts QueryVolume(const char* path);
int64_t ReadClock();
BOOL GetOpenFileNameW(OPENFILENAMEW* chooser);
BOOL GetSaveFileNameW(OPENFILENAMEW* chooser);
size_t ListMonitors(std::span<Monitor> monitors);
bool HighContrastOn();
// Looks TrackMouseEvent up in user32, where a platform may lack it.
void FindTrackMouseEvent();
// Whether TrackMouseEvent was found; without it a hover needs a timer of its own.
bool HasTrackMouseEvent();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID asked, void** object);
BOOL FlashWindowEx(FLASHWINFO* flash);
}  // namespace calls

// What the table starts with for the program's own calls whose work lies in the file layer,
// which knows names and volumes; each is defined there and called only through its pointer.
HANDLE OpenFileOfUtf8Name(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD attributes, HANDLE templateFile);
MediumFacts MediumOfName(const char* path);
VolumeFacts VolumeOfName(const char* path);
