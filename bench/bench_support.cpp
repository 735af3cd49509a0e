#include "bench_support.h"

#include <cstdio>

#include "app/app.h"
#include "resources/resource.h"

namespace {

struct BoxSearch {
    HWND owner;
    BoxSearchKind kind;
    HWND found;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && (search->kind == AnyBox || IsWindowVisible(window)) &&
        GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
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

}  // namespace

int Usage(const char* line)
{
    std::fprintf(stderr, "usage: %s\n", line);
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

LARGE_INTEGER PressOk(HWND tool)
{
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    SendMessageA(tool, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    return start;
}

double SecondsSince(const LARGE_INTEGER& start)
{
    // The end is read first, so that nothing after the tool is done counts.
    LARGE_INTEGER end;
    QueryPerformanceCounter(&end);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND FindBox(HWND owner, BoxSearchKind kind)
{
    BoxSearch search = {owner, kind, nullptr};
    EnumWindows(FindBoxProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND PumpUntilDoneOrBox(HWND tool, BoxSearchKind kind, ToolDone done, HANDLE worker, DWORD waitMs)
{
    const DWORD handles = worker ? 1 : 0;
    for (;;) {
        DispatchWaiting();
        if (HWND box = FindBox(tool, kind)) {
            return box;
        }
        if (done && done(tool)) {
            return nullptr;
        }
        // The end of the worker thread is the end of the run; the messages it left behind
        // are not part of what is timed.
        if (MsgWaitForMultipleObjects(handles, &worker, FALSE, waitMs, QS_ALLINPUT) == WAIT_OBJECT_0 &&
            handles == 1) {
            return nullptr;
        }
    }
}

void PumpUntilDone(HWND tool, ToolDone done)
{
    for (;;) {
        DispatchWaiting();
        if (done(tool)) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

int ReportBox(HWND box, bool withCaption)
{
    char text[MAX_PATH * 3 + 1] = {};
    GetDlgItemTextA(box, 65535, text, sizeof text);
    if (withCaption) {
        char caption[64] = {};
        GetWindowTextA(box, caption, sizeof caption);
        std::fprintf(stderr, "error box: %s: %s\n", caption, text);
    } else {
        std::fprintf(stderr, "error box: %s\n", text);
    }
    return 1;
}
