// Times the File Comparer on two files: from Ok until its result box shows, in seconds.
// Usage: compare_bench FILE-ONE FILE-TWO
#include <windows.h>

#include <cstdio>

#include "app/app.h"
#include "comparer/comparer.h"
#include "resources/resource.h"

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
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->owner) {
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

// Runs the program's own message loop until the condition holds.
template <typename Condition>
void PumpUntil(Condition condition)
{
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchAppMessage(msg);
        }
        if (condition()) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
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
        std::fprintf(stderr, "usage: compare_bench FILE-ONE FILE-TWO\n");
        return 2;
    }
    InitApplication(GetModuleHandleA(nullptr));
    HWND comparer = CreateComparerWindow(nullptr);
    if (!comparer) {
        std::fprintf(stderr, "no comparer window\n");
        return 1;
    }
    SetDlgItemTextA(comparer, IDC_FILE_FIRST, argv[1]);
    SetDlgItemTextA(comparer, IDC_FILE_SECOND, argv[2]);

    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    SendMessageA(comparer, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    HWND box = nullptr;
    PumpUntil([&] { return (box = FindBox(comparer)) != nullptr; });
    QueryPerformanceCounter(&end);

    char text[64] = {};
    GetDlgItemTextA(box, 65535, text, sizeof text);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PumpUntil([&] { return !IsToolBusy(comparer); });
    DestroyWindow(comparer);
    std::printf("%.3f %s\n", Seconds(start, end), text);
    return lstrcmpA(text, kFilesEqualText) == 0 ? 0 : 1;
}
