// Times the File CRC32 window on one file: from Ok until it is idle with its result, in seconds.
// Usage: crc_bench FILE
#include <windows.h>

#include <cstdio>

#include "bench_support.h"
#include "checksum/checksum.h"
#include "resources/resource.h"
#include "toolwindow/tool_window.h"

namespace {

// The finish step gives the window back; the result is written before it.
bool CrcIdle(HWND crc)
{
    return !IsToolBusy(crc) && IsWindowEnabled(GetDlgItem(crc, IDC_TOOL_CANCEL));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        return Usage("crc_bench FILE");
    }
    HWND crc = OpenTool(CreateCrcWindow, "no CRC32 window");
    if (!crc) {
        return 1;
    }
    SetDlgItemTextA(crc, IDC_FILE_FIRST, argv[1]);

    const LARGE_INTEGER start = PressOk(crc);
    // A box means the file could not be read.
    HWND box = PumpUntilDoneOrBox(crc, ShownBoxOnly, CrcIdle, nullptr, 1);
    const double seconds = SecondsSince(start);
    if (box) {
        return ReportBox(box, false);
    }

    char text[16] = {};
    GetDlgItemTextA(crc, IDC_FILE_SECOND, text, sizeof text);
    DestroyWindow(crc);
    std::printf("%.3f %s\n", seconds, text);
    return text[0] != '\0' ? 0 : 1;
}
