#include "bench_support.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/app.h"
#include "resources/resource.h"

namespace {

// How often the memory watch looks: often enough to see a 64 MiB job several times, rarely
// enough that its walk over the address space costs the tool nothing measurable.
constexpr DWORD kMemorySamplePeriodMs = 5;

BOOL CALLBACK FindShownBoxProc(HWND window, LPARAM lParam)
{
    auto* found = reinterpret_cast<HWND*>(lParam);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == *found) {
        *found = window;
        return FALSE;
    }
    return TRUE;
}

// Hands every waiting message to the program's own dispatch, as its message loop would.
void DispatchWaiting()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchAppMessage(msg);
    }
}

// Where a run of the message loop stopped: the tool idle, a box it showed, or neither when
// the time given was up.
struct PumpEnd {
    bool idle;
    HWND box;
};

LONGLONG Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double SecondsBetween(LONGLONG from, LONGLONG to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to - from) / static_cast<double>(frequency.QuadPart);
}

// Runs the message loop until the tool is idle, or shows a box when stopAtBox is set, or the
// performance counter reaches `until` (0: no limit).
PumpEnd Pump(HWND tool, const char* idleTitle, bool stopAtBox, LONGLONG until)
{
    for (;;) {
        DispatchWaiting();
        if (stopAtBox) {
            if (HWND box = FindShownBox(tool)) {
                return {false, box};
            }
        }
        if (ToolIdle(tool, idleTitle)) {
            return {true, nullptr};
        }
        if (until != 0 && Ticks() >= until) {
            return {false, nullptr};
        }
        // The worker's title changes and its finish step are messages sent to this thread,
        // so the wait ends as soon as there is something to look at.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

struct MemoryState {
    uint64_t privateBytes;
    uint64_t addressSpace;
};

// The whole user address space, region by region, as Windows accounts it.
MemoryState MeasureMemory()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto address = reinterpret_cast<uintptr_t>(system.lpMinimumApplicationAddress);
    const auto top = reinterpret_cast<uintptr_t>(system.lpMaximumApplicationAddress);
    MemoryState state = {0, 0};
    MEMORY_BASIC_INFORMATION region;
    while (address < top &&
           VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) == sizeof region) {
        if (region.State != MEM_FREE) {
            state.addressSpace += region.RegionSize;
        }
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            state.privateBytes += region.RegionSize;
        }
        const uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
        if (next <= address) {
            break;
        }
        address = next;
    }
    return state;
}

struct MemoryWatch {
    MemoryState start;
    MemoryState peak;
    HANDLE stop;  // set when the job is over
    HANDLE thread;
};

void NotePeak(MemoryWatch& watch, const MemoryState& now)
{
    if (now.privateBytes > watch.peak.privateBytes) {
        watch.peak.privateBytes = now.privateBytes;
    }
    if (now.addressSpace > watch.peak.addressSpace) {
        watch.peak.addressSpace = now.addressSpace;
    }
}

DWORD WINAPI WatchMemory(LPVOID parameter)
{
    auto* watch = static_cast<MemoryWatch*>(parameter);
    do {
        NotePeak(*watch, MeasureMemory());
    } while (WaitForSingleObject(watch->stop, kMemorySamplePeriodMs) == WAIT_TIMEOUT);
    return 0;
}

void StartWatch(MemoryWatch& watch)
{
    watch.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    watch.thread =
        watch.stop ? CreateThread(nullptr, 0, WatchMemory, &watch, CREATE_SUSPENDED, nullptr) : nullptr;
    // Measured once the watch's own thread and stack exist, so that they are not counted.
    watch.start = MeasureMemory();
    watch.peak = watch.start;
    if (watch.thread) {
        ResumeThread(watch.thread);
    }
}

double GrowthMiB(uint64_t peak, uint64_t start)
{
    return static_cast<double>(peak - start) / (1024.0 * 1024.0);
}

// The growth at the highest seen; negative when there was no watch to see it.
MemoryGrowth StopWatch(MemoryWatch& watch)
{
    if (!watch.thread) {
        if (watch.stop) {
            CloseHandle(watch.stop);
        }
        return {-1.0, -1.0};
    }
    SetEvent(watch.stop);
    WaitForSingleObject(watch.thread, INFINITE);
    CloseHandle(watch.thread);
    CloseHandle(watch.stop);
    return {GrowthMiB(watch.peak.privateBytes, watch.start.privateBytes),
            GrowthMiB(watch.peak.addressSpace, watch.start.addressSpace)};
}

}  // namespace

int Usage()
{
    std::fprintf(stderr,
                 "usage: tool_bench [--seek-penalty] crc FILE\n"
                 "       tool_bench [--seek-penalty] compare FILE-ONE FILE-TWO\n"
                 "       tool_bench [--seek-penalty] split INPUT PART-MiB BASE\n"
                 "       tool_bench [--seek-penalty] join FIRST-PART OUTPUT\n"
                 "       tool_bench [--seek-penalty] cancel JOB JOB-ARGUMENTS... DELAY-MS\n"
                 "       tool_bench many N crc FILE | many N compare FILE-ONE FILE-TWO\n"
                 "--seek-penalty: every file's medium reports a seek penalty\n");
    return 2;
}

HWND OpenTool(HWND (*create)(HWND owner), const char* missing)
{
    InitApplication(GetModuleHandleA(nullptr));
    HWND tool = create(nullptr);
    if (!tool) {
        std::fprintf(stderr, "%s\n", missing);
    }
    return tool;
}

bool ToolIdle(HWND tool, const char* idleTitle)
{
    if (GetWindowLongPtrA(tool, GWLP_USERDATA) != 0) {
        return false;
    }
    char title[128] = {};
    GetWindowTextA(tool, title, sizeof title);
    return lstrcmpA(title, idleTitle) == 0 && IsWindowEnabled(GetDlgItem(tool, IDC_TOOL_OK)) &&
           IsWindowEnabled(GetDlgItem(tool, IDC_TOOL_CANCEL));
}

HWND FindShownBox(HWND owner)
{
    HWND found = owner;
    EnumWindows(FindShownBoxProc, reinterpret_cast<LPARAM>(&found));
    return found == owner ? nullptr : found;
}

HWND PumpUntilIdleOrBox(HWND tool, const char* idleTitle)
{
    return Pump(tool, idleTitle, true, 0).box;
}

void PumpUntilIdle(HWND tool, const char* idleTitle)
{
    Pump(tool, idleTitle, false, 0);
}

ToolRun TimeTool(HWND tool, const char* idleTitle)
{
    MemoryWatch watch = {};
    StartWatch(watch);
    const LONGLONG start = Ticks();
    SendMessageA(tool, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    ToolRun run = {};
    run.box = PumpUntilIdleOrBox(tool, idleTitle);
    // The end is read first, so that nothing after the tool is done counts.
    const LONGLONG end = Ticks();
    run.memory = StopWatch(watch);
    run.seconds = SecondsBetween(start, end);
    return run;
}

CancelRun CancelTool(HWND tool, const char* idleTitle, DWORD delayMs)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const LONGLONG ok = Ticks();
    SendMessageA(tool, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    CancelRun run = {};
    const PumpEnd early = Pump(tool, idleTitle, true, ok + frequency.QuadPart * delayMs / 1000);
    if (early.idle || early.box) {
        run.endedEarly = true;
        run.box = early.box;
        run.secondsToCancel = SecondsBetween(ok, Ticks());
        return run;
    }
    GetWindowTextA(tool, run.titleAtCancel, sizeof run.titleAtCancel);
    const LONGLONG cancel = Ticks();
    // As the button does when it is clicked: its command goes to the window at once.
    SendMessageA(tool, WM_COMMAND, MAKEWPARAM(IDC_TOOL_CANCEL, BN_CLICKED), 0);
    run.box = PumpUntilIdleOrBox(tool, idleTitle);
    const LONGLONG end = Ticks();
    run.secondsToCancel = SecondsBetween(ok, cancel);
    run.seconds = SecondsBetween(cancel, end);
    return run;
}

double TimeToolsAtOnce(const HWND* tools, int count, const char* idleTitle, bool endsInBox, HWND* boxes)
{
    const LONGLONG start = Ticks();
    for (int k = 0; k < count; ++k) {
        boxes[k] = nullptr;
        SendMessageA(tools[k], WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    }
    int left = count;
    std::vector<char> ended(static_cast<size_t>(count), 0);
    while (left > 0) {
        DispatchWaiting();
        for (int k = 0; k < count; ++k) {
            if (ended[static_cast<size_t>(k)]) {
                continue;
            }
            // A tool that ends idle ends with a box only when it fails.
            boxes[k] = FindShownBox(tools[k]);
            if (boxes[k] || (!endsInBox && ToolIdle(tools[k], idleTitle))) {
                ended[static_cast<size_t>(k)] = 1;
                --left;
            }
        }
        if (left > 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
    }
    const LONGLONG end = Ticks();
    return SecondsBetween(start, end);
}

void TextOfBox(HWND box, char* text, int size)
{
    text[0] = '\0';
    GetDlgItemTextA(box, 65535, text, size);
}

int ReportBox(HWND box)
{
    char text[MAX_PATH * 3 + 1];
    TextOfBox(box, text, sizeof text);
    char caption[64] = {};
    GetWindowTextA(box, caption, sizeof caption);
    std::fprintf(stderr, "error box: %s: %s\n", caption, text);
    return 1;
}

void PrintRun(const ToolRun& run, const char* result)
{
    std::printf("%.4f %.1f %.1f %s\n", run.seconds, run.memory.privateMiB, run.memory.addressSpaceMiB,
                result);
}
