/*
 * Sends system calls through replaceable pointers: the wrappers in calls pass their arguments to a
 * pointer that starts at the real function or at one of the program's own. Two pointers start
 * null, for functions that a platform may lack, until FindIsWow64Process2 and FindTrackMouseEvent
 * look them up. DetectWow64 belongs after the first of these, since it prefers the call found
 * there; it keeps its answer in gUnderWow64 for UnderWow64 to return.
 */
#include "common/system_calls.h"

namespace {

HANDLE StartAnyThread(ThreadRole, LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                      LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags, LPDWORD id)
{
    return CreateThread(security, stack, routine, parameter, flags, id);
}

// A name block is fixed memory, freed as such by its owner; copy buffers and handle lists are
// whole pages.
void* AllocateForRole(BlockRole role, size_t size)
{
    // The role also settles how the block must be freed: GlobalFree for a name, VirtualFree for
    // the rest, as the matching traits in common/owner.h do. Either call gives null when there is
    // no memory.
    if (role == BlockRole::Name) {
        return GlobalAlloc(GMEM_FIXED, size);
    }
    return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

// The counter split into whole seconds and the rest, so that neither product overflows.
int64_t MicrosecondsNow()
{
    LARGE_INTEGER now = {};
    LARGE_INTEGER frequency = {};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // At 10,000,000 ticks a second, a count of 25,000,003 gives 2 seconds, or 2,000,000, plus
    // 5,000,003 * 1000000 / 10,000,000 = 500,000, together 2,500,000. Multiplying the whole count
    // first would overflow after about eleven days at that rate.
    return now.QuadPart / frequency.QuadPart * 1000000 +
           now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list)
{
    // The span serves as a cursor: it covers the places still free, and each monitor stored moves
    // its start on by one.
    auto& monitors = *reinterpret_cast<std::span<Monitor>*>(list);
    MONITORINFO info = {};
    // GetMonitorInfoW fails unless the size is set first.
    info.cbSize = sizeof info;
    // A monitor that finds no place left, or whose facts cannot be had, is passed over without
    // leaving a gap.
    if (!monitors.empty() && GetMonitorInfoW(handle, &info)) {
        monitors[0] = {{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom},
                       {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom}};
        monitors = monitors.subspan(1);
    }
    // Goes on even when the span is full: FALSE would make EnumDisplayMonitors report failure, and
    // ListDisplayMonitors would then return 0 instead of the monitors already stored.
    return TRUE;
}

size_t ListDisplayMonitors(std::span<Monitor> monitors)
{
    std::span<Monitor> left = monitors;
    if (!EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&left))) {
        return 0;
    }
    // The places used up: with room for 4 and 2 monitors stored, left has 2 and the result is 2.
    return monitors.size() - left.size();
}

bool QueryHighContrast()
{
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof contrast;
    // A failed query counts as high contrast being off.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// Written once at start-up, before any thread.
bool gUnderWow64 = false;

// A function a module may lack, looked up by its name; none when the module or the function
// is not there.
template <typename Call>
Call EntryOf(HMODULE module, const char* name)
{
    // The cast checks nothing, so Call must match the function's real signature and calling
    // convention.
    return module ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

// Out here a name such as ReadFile means the system's function, but inside calls it means the
// wrapper. A wrapper that used the plain name instead of its pointer would call itself without
// end.
StartThreadCall gCreateThread = StartAnyThread;
AllocateBlockCall gAllocateBlock = AllocateForRole;
CreateFileCall gCreateFile = OpenFileOfUtf8Name;
ReOpenFileCall gReOpenFile = ReOpenFile;
ReadFileCall gReadFile = ReadFile;
WriteFileCall gWriteFile = WriteFile;
FlushFileBuffersCall gFlushFile = FlushFileBuffers;
GetLongPathNameWCall gGetLongPathName = ::GetLongPathNameW;
GetDiskFreeSpaceExWCall gGetDiskFreeSpace = ::GetDiskFreeSpaceExW;
DisableRedirectionCall gDisableRedirection = Wow64DisableWow64FsRedirection;
RevertRedirectionCall gRevertRedirection = Wow64RevertWow64FsRedirection;
IsWow64Process2Call gIsWow64Process2 = nullptr;
IsWow64ProcessCall gIsWow64Process = IsWow64Process;
SleepCall gPause = Sleep;
QueryMediumCall gQueryMedium = MediumOfName;
QueryVolumeCall gQueryVolume = VolumeOfName;
ReadClockCall gReadClock = MicrosecondsNow;
GetOpenFileNameWCall gOpenDialog = GetOpenFileNameW;
GetSaveFileNameWCall gSaveDialog = GetSaveFileNameW;
ListMonitorsCall gListMonitors = ListDisplayMonitors;
HighContrastCall gHighContrastOn = QueryHighContrast;
TrackMouseEventCall gTrackMouseEvent = nullptr;
GetMessageWCall gGetMessage = ::GetMessageW;
CoCreateInstanceCall gCreateComObject = ::CoCreateInstance;
FlashWindowExCall gFlashWindow = ::FlashWindowEx;

namespace calls {

HANDLE StartThread(ThreadRole role, SIZE_T stack, LPTHREAD_START_ROUTINE routine, void* parameter,
                   DWORD flags, DWORD* id)
{
    // The null stands for default security, so child processes do not inherit the thread's handle.
    return gCreateThread(role, nullptr, stack, routine, parameter, flags, id);
}

void* AllocateBlock(BlockRole role, size_t size)
{
    return gAllocateBlock(role, size);
}

HANDLE CreateFileOfName(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD attributes)
{
    // The two nulls are the security attributes and the template file, which callers of this
    // wrapper cannot set.
    return gCreateFile(name, access, share, nullptr, disposition, attributes, nullptr);
}

HANDLE ReOpenFile(HANDLE file, DWORD access, DWORD share, DWORD flags)
{
    return gReOpenFile(file, access, share, flags);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* got, OVERLAPPED* overlapped)
{
    return gReadFile(file, buffer, size, got, overlapped);
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, OVERLAPPED* overlapped)
{
    return gWriteFile(file, data, size, written, overlapped);
}

BOOL FlushFileBuffers(HANDLE file)
{
    return gFlushFile(file);
}

DWORD GetLongPathNameW(const wchar_t* shortName, wchar_t* longName, DWORD room)
{
    return gGetLongPathName(shortName, longName, room);
}

BOOL GetDiskFreeSpaceExW(const wchar_t* folder, ULARGE_INTEGER* available, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* free)
{
    return gGetDiskFreeSpace(folder, available, total, free);
}

// Redirection is a state of the calling thread: the value stored through old has to go back to
// RevertRedirection on the same thread.
BOOL DisableRedirection(void** old)
{
    return gDisableRedirection(old);
}

BOOL RevertRedirection(void* old)
{
    return gRevertRedirection(old);
}

void FindIsWow64Process2()
{
    // Every Win32 process has kernel32 loaded, so its handle is enough and no reference is taken.
    gIsWow64Process2 = EntryOf<IsWow64Process2Call>(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2");
}

void DetectWow64()
{
    // IsWow64Process is documented to answer false for a 32-bit process on 64-bit Windows 10 on
    // ARM, which redirects all the same; its successor tells every kind of guest.
    USHORT processMachine = IMAGE_FILE_MACHINE_UNKNOWN;
    USHORT nativeMachine = IMAGE_FILE_MACHINE_UNKNOWN;
    // When the newer call is absent or fails, the older one below decides.
    if (gIsWow64Process2 && gIsWow64Process2(GetCurrentProcess(), &processMachine, &nativeMachine)) {
        // The process machine is UNKNOWN for a process that is no WOW64 guest: an x86 program on
        // x64 gets I386 and so true, a native x64 one UNKNOWN and so false.
        gUnderWow64 = processMachine != IMAGE_FILE_MACHINE_UNKNOWN;
        return;
    }
    BOOL wow64 = FALSE;
    gUnderWow64 = gIsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// Answers false until DetectWow64 has run.
bool UnderWow64()
{
    return gUnderWow64;
}

void Sleep(DWORD milliseconds)
{
    gPause(milliseconds);
}

MediumFacts QueryMedium(const char* path)
{
    return gQueryMedium(path);
}

VolumeFacts QueryVolume(const char* path)
{
    return gQueryVolume(path);
}

// Only the difference between two readings means anything.
int64_t ReadClock()
{
    return gReadClock();
}

// FALSE means a cancelled dialog as well as a failed one; CommDlgExtendedError tells them apart.
BOOL GetOpenFileNameW(OPENFILENAMEW* chooser)
{
    return gOpenDialog(chooser);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* chooser)
{
    return gSaveDialog(chooser);
}

size_t ListMonitors(std::span<Monitor> monitors)
{
    return gListMonitors(monitors);
}

bool HighContrastOn()
{
    return gHighContrastOn();
}

void FindTrackMouseEvent()
{
    // The reference that LoadLibraryW takes is kept, so the address found stays valid.
    gTrackMouseEvent = EntryOf<TrackMouseEventCall>(LoadLibraryW(L"user32.dll"), "TrackMouseEvent");
}

bool HasTrackMouseEvent()
{
    return gTrackMouseEvent != nullptr;
}

// Call only when HasTrackMouseEvent is true, since the pointer is null otherwise.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    return gTrackMouseEvent(request);
}

// Not a plain yes or no: 0 means WM_QUIT and -1 an error, so a loop that tests only for nonzero
// would run on after a failure.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last)
{
    return gGetMessage(msg, window, first, last);
}

HRESULT CoCreateInstance(REFCLSID type, IUnknown* outer, DWORD context, REFIID asked, void** object)
{
    return gCreateComObject(type, outer, context, asked, object);
}

// The result is whether the window was drawn as active before the call, not whether the flash
// succeeded.
BOOL FlashWindowEx(FLASHWINFO* flash)
{
    return gFlashWindow(flash);
}

}  // namespace calls
