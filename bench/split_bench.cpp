// Times one split in a real File Splitter window: from pressing Ok until the window is idle
// again, in seconds. The parts go beside the base name as .001, .002 and so on.
// Usage: split_bench INPUT SPLIT_MEGABYTES BASE
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "resources/resource.h"
#include "splitter/split_plan.h"
#include "splitter/splitter.h"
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

struct BoxSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindBox(HWND owner)
{
    BoxSearch search = {owner, nullptr};
    EnumWindows(FindBoxProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: split_bench INPUT SPLIT_MEGABYTES BASE\n");
        return 2;
    }
    InitApplication(GetModuleHandleA(nullptr));
    HWND splitter = CreateSplitterWindow(nullptr);
    if (!splitter) {
        std::fprintf(stderr, "no File Splitter window\n");
        return 1;
    }
    SetDlgItemTextA(splitter, IDC_SPLIT_SIZE, argv[2]);
    SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_SETCURSEL, SplitUnitMB, 0);
    SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_SETCURSEL, PartStyleThreeDigit, 0);
    SetDlgItemTextA(splitter, IDC_FILE_SECOND, argv[3]);
    SetDlgItemTextA(splitter, IDC_FILE_FIRST, argv[1]);
    gRealStart = gStartThread;
    gStartThread = KeepWorker;

    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    SendMessageA(splitter, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    if (!gWorker) {
        std::fprintf(stderr, "no worker started\n");
        return 1;
    }
    // The worker sets the title once per part through this thread's message loop. A box
    // means the split failed; nobody is there to answer it.
    HWND box = nullptr;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &gWorker, FALSE, 100, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            break;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchAppMessage(msg);
        }
        if ((box = FindBox(splitter)) != nullptr) {
            break;
        }
    }
    QueryPerformanceCounter(&end);
    if (box) {
        char text[MAX_PATH * 3 + 1] = {};
        GetDlgItemTextA(box, 65535, text, sizeof text);
        std::fprintf(stderr, "error box: %s\n", text);
        return 1;
    }
    CloseHandle(gWorker);
    DestroyWindow(splitter);
    std::printf("%.3f\n", Seconds(start, end));
    return 0;
}
