// Times one join in a real File Joiner window: from pressing Ok until the window is idle
// again, in seconds.
// Usage: join_bench FIRST_PART OUTPUT
#include <windows.h>

#include <cstdio>

#include "app/app.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "toolwindow/tool_window.h"

namespace {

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

// The finish step has run: busy flag clear, Ok and Cancel usable, the idle title back.
bool JoinerIdle(HWND joiner)
{
    char title[64] = {};
    GetWindowTextA(joiner, title, sizeof title);
    return !IsToolBusy(joiner) && IsWindowEnabled(GetDlgItem(joiner, IDC_TOOL_OK)) &&
           IsWindowEnabled(GetDlgItem(joiner, IDC_TOOL_CANCEL)) && lstrcmpA(title, kJoinerTitle) == 0;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: join_bench FIRST_PART OUTPUT\n");
        return 2;
    }
    InitApplication(GetModuleHandleA(nullptr));
    HWND joiner = CreateJoinerWindow(nullptr);
    if (!joiner) {
        std::fprintf(stderr, "no File Joiner window\n");
        return 1;
    }
    SetDlgItemTextA(joiner, IDC_FILE_FIRST, argv[1]);
    SetDlgItemTextA(joiner, IDC_FILE_SECOND, argv[2]);

    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    SendMessageA(joiner, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    // The worker sets the title once per part through this thread's message loop. A box
    // means the join failed; nobody is there to answer it.
    HWND box = nullptr;
    while (!JoinerIdle(joiner)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchAppMessage(msg);
        }
        if ((box = FindBox(joiner)) != nullptr) {
            break;
        }
    }
    QueryPerformanceCounter(&end);
    if (box) {
        char text[MAX_PATH * 3 + 1] = {};
        char caption[64] = {};
        GetDlgItemTextA(box, 65535, text, sizeof text);
        GetWindowTextA(box, caption, sizeof caption);
        std::fprintf(stderr, "error box: %s: %s\n", caption, text);
        return 1;
    }
    DestroyWindow(joiner);
    std::printf("%.3f\n", Seconds(start, end));
    return 0;
}
