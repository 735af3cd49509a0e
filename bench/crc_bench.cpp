// Times the File CRC32 window on one file: from Ok until it is idle with its result, in seconds.
// Usage: crc_bench FILE
#include <windows.h>

#include <cstdio>

#include "app/app.h"
#include "checksum/checksum.h"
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: crc_bench FILE\n");
        return 2;
    }
    InitApplication(GetModuleHandleA(nullptr));
    HWND crc = CreateCrcWindow(nullptr);
    if (!crc) {
        std::fprintf(stderr, "no CRC32 window\n");
        return 1;
    }
    SetDlgItemTextA(crc, IDC_FILE_FIRST, argv[1]);

    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    SendMessageA(crc, WM_COMMAND, MAKEWPARAM(IDC_TOOL_OK, BN_CLICKED), 0);
    // The finish step gives the window back; the result is written before it. A box means
    // the file could not be read.
    HWND box = nullptr;
    PumpUntil([&] {
        box = FindBox(crc);
        return box || (!IsToolBusy(crc) && IsWindowEnabled(GetDlgItem(crc, IDC_TOOL_CANCEL)));
    });
    QueryPerformanceCounter(&end);
    if (box) {
        char text[MAX_PATH * 3 + 1] = {};
        GetDlgItemTextA(box, 65535, text, sizeof text);
        std::fprintf(stderr, "error box: %s\n", text);
        return 1;
    }

    char text[16] = {};
    GetDlgItemTextA(crc, IDC_FILE_SECOND, text, sizeof text);
    DestroyWindow(crc);
    std::printf("%.3f %s\n", Seconds(start, end), text);
    return text[0] != '\0' ? 0 : 1;
}
