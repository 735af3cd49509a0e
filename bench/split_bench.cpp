// Times one split in a real File Splitter window: from pressing Ok until the window is idle
// again, in seconds. The parts go beside the base name as .001, .002 and so on.
// Usage: split_bench INPUT SPLIT_MEGABYTES BASE
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "resources/resource.h"
#include "splitter/split_plan.h"
#include "splitter/splitter.h"
#include "toolwindow/seams.h"
#include "toolwindow/tool_window.h"

namespace {

// The worker's thread, kept so that the end of the split is the end of the thread.
ThreadStarter gRealStart = nullptr;
HANDLE gWorker = nullptr;

HANDLE WINAPI KeepWorker(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                         LPVOID parameter, DWORD flags, LPDWORD id)
{
    HANDLE thread = gRealStart(security, stack, routine, parameter, flags, id);
    if (thread) {
        DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &gWorker, SYNCHRONIZE, FALSE, 0);
    }
    return thread;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::atoi(argv[2]) <= 0) {
        return Usage("split_bench INPUT SPLIT_MEGABYTES BASE");
    }
    HWND splitter = OpenTool(CreateSplitterWindow, "no File Splitter window");
    if (!splitter) {
        return 1;
    }
    SetDlgItemTextA(splitter, IDC_SPLIT_SIZE, argv[2]);
    SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_SETCURSEL, SplitUnitMB, 0);
    SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_SETCURSEL, PartStyleThreeDigit, 0);
    SetDlgItemTextA(splitter, IDC_FILE_SECOND, argv[3]);
    SetDlgItemTextA(splitter, IDC_FILE_FIRST, argv[1]);
    gRealStart = gStartThread;
    gStartThread = KeepWorker;

    const LARGE_INTEGER start = PressOk(splitter);
    if (!gWorker) {
        std::fprintf(stderr, "no worker started\n");
        return 1;
    }
    // The worker sets the title once per part through this thread's message loop. A box
    // means the split failed.
    HWND box = PumpUntilDoneOrBox(splitter, AnyBox, nullptr, gWorker, 100);
    const double seconds = SecondsSince(start);
    if (box) {
        return ReportBox(box, false);
    }
    CloseHandle(gWorker);
    DestroyWindow(splitter);
    std::printf("%.3f\n", seconds);
    return 0;
}
