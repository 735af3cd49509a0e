// Times the File Comparer on two files: from Ok until its result box shows, in seconds.
// Usage: compare_bench FILE-ONE FILE-TWO
#include <windows.h>

#include <cstdio>

#include "bench_support.h"
#include "comparer/comparer.h"
#include "resources/resource.h"
#include "toolwindow/tool_window.h"

namespace {

bool NotBusy(HWND tool)
{
    return !IsToolBusy(tool);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return Usage("compare_bench FILE-ONE FILE-TWO");
    }
    HWND comparer = OpenTool(CreateComparerWindow, "no comparer window");
    if (!comparer) {
        return 1;
    }
    SetDlgItemTextA(comparer, IDC_FILE_FIRST, argv[1]);
    SetDlgItemTextA(comparer, IDC_FILE_SECOND, argv[2]);

    const LARGE_INTEGER start = PressOk(comparer);
    // The comparer tells its result in a box, so here the box is the end, not a failure.
    HWND box = PumpUntilDoneOrBox(comparer, ShownBoxOnly, nullptr, nullptr, 1);
    const double seconds = SecondsSince(start);

    char text[64] = {};
    GetDlgItemTextA(box, 65535, text, sizeof text);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PumpUntilDone(comparer, NotBusy);
    DestroyWindow(comparer);
    std::printf("%.3f %s\n", seconds, text);
    return lstrcmpA(text, kFilesEqualText) == 0 ? 0 : 1;
}
