// Times one join in a real File Joiner window: from pressing Ok until the window is idle
// again, in seconds.
// Usage: join_bench FIRST_PART OUTPUT
#include <windows.h>

#include <cstdio>

#include "bench_support.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "toolwindow/tool_window.h"

namespace {

// The finish step has run: busy flag clear, Ok and Cancel usable, the idle title back.
bool JoinerIdle(HWND joiner)
{
    char title[64] = {};
    GetWindowTextA(joiner, title, sizeof title);
    return !IsToolBusy(joiner) && IsWindowEnabled(GetDlgItem(joiner, IDC_TOOL_OK)) &&
           IsWindowEnabled(GetDlgItem(joiner, IDC_TOOL_CANCEL)) && lstrcmpA(title, kJoinerTitle) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return Usage("join_bench FIRST_PART OUTPUT");
    }
    HWND joiner = OpenTool(CreateJoinerWindow, "no File Joiner window");
    if (!joiner) {
        return 1;
    }
    SetDlgItemTextA(joiner, IDC_FILE_FIRST, argv[1]);
    SetDlgItemTextA(joiner, IDC_FILE_SECOND, argv[2]);

    const LARGE_INTEGER start = PressOk(joiner);
    // The worker sets the title once per part through this thread's message loop. A box
    // means the join failed.
    HWND box = PumpUntilDoneOrBox(joiner, AnyBox, JoinerIdle, nullptr, 50);
    const double seconds = SecondsSince(start);
    if (box) {
        return ReportBox(box, true);
    }
    DestroyWindow(joiner);
    std::printf("%.3f\n", seconds);
    return 0;
}
