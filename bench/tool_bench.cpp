// Times one job in a real tool window, from pressing Ok until the window is idle again (the
// comparer: until its result box shows), and prints one line for the benchmark script:
//   SECONDS PRIVATE-MiB ADDRESS-SPACE-MiB RESULT
// The two MiB figures are how far the process grew during the job at the most; RESULT is
// the CRC text, the comparer's box text, or "done" for a split or a join.
// Usage:
//   tool_bench crc FILE
//   tool_bench compare FILE-ONE FILE-TWO
//   tool_bench split INPUT PART-MiB BASE     (parts BASE.001, BASE.002, ...)
//   tool_bench join FIRST-PART OUTPUT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_support.h"
#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/split_plan.h"
#include "splitter/splitter.h"

namespace {

int BenchCrc(char** args)
{
    HWND crc = OpenTool(CreateCrcWindow, "no File CRC32 window");
    if (!crc) {
        return 1;
    }
    SetDlgItemTextA(crc, IDC_FILE_FIRST, args[0]);
    const ToolRun run = TimeTool(crc, kCrcTitle);
    // A box means the file could not be read.
    if (run.box) {
        return ReportBox(run.box);
    }
    char text[32] = {};
    GetDlgItemTextA(crc, IDC_FILE_SECOND, text, sizeof text);
    DestroyWindow(crc);
    PrintRun(run, text);
    return text[0] != '\0' ? 0 : 1;
}

int BenchCompare(char** args)
{
    HWND comparer = OpenTool(CreateComparerWindow, "no File Comparer window");
    if (!comparer) {
        return 1;
    }
    SetDlgItemTextA(comparer, IDC_FILE_FIRST, args[0]);
    SetDlgItemTextA(comparer, IDC_FILE_SECOND, args[1]);
    const ToolRun run = TimeTool(comparer, kComparerTitle);
    // The comparer tells every result in a box, so the box is the end, not a failure.
    if (!run.box) {
        std::fprintf(stderr, "the comparer went idle without a result box\n");
        return 1;
    }
    char text[MAX_PATH * 3 + 1];
    BoxText(run.box, text, sizeof text);
    PostMessageA(run.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PumpUntilIdle(comparer, kComparerTitle);
    DestroyWindow(comparer);
    PrintRun(run, text);
    return 0;
}

int BenchSplit(char** args)
{
    if (std::atoi(args[1]) <= 0) {
        return Usage();
    }
    HWND splitter = OpenTool(CreateSplitterWindow, "no File Splitter window");
    if (!splitter) {
        return 1;
    }
    SetDlgItemTextA(splitter, IDC_SPLIT_SIZE, args[1]);
    SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_SETCURSEL, SplitUnitMB, 0);
    SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_SETCURSEL, PartStyleThreeDigit, 0);
    SetDlgItemTextA(splitter, IDC_FILE_SECOND, args[2]);
    SetDlgItemTextA(splitter, IDC_FILE_FIRST, args[0]);
    // The worker sets the title once per part through this thread's message loop. A box
    // means the split failed.
    const ToolRun run = TimeTool(splitter, kSplitterTitle);
    if (run.box) {
        return ReportBox(run.box);
    }
    DestroyWindow(splitter);
    PrintRun(run, "done");
    return 0;
}

int BenchJoin(char** args)
{
    HWND joiner = OpenTool(CreateJoinerWindow, "no File Joiner window");
    if (!joiner) {
        return 1;
    }
    SetDlgItemTextA(joiner, IDC_FILE_FIRST, args[0]);
    SetDlgItemTextA(joiner, IDC_FILE_SECOND, args[1]);
    // The parts stay, as they do with the peer, and are read again in the next round.
    CheckDlgButton(joiner, IDC_JOIN_DELETE_PARTS, BST_UNCHECKED);
    const ToolRun run = TimeTool(joiner, kJoinerTitle);
    if (run.box) {
        return ReportBox(run.box);
    }
    DestroyWindow(joiner);
    PrintRun(run, "done");
    return 0;
}

struct Job {
    const char* name;
    int argumentCount;
    int (*bench)(char** args);
};

constexpr Job kJobs[] = {
    {"crc", 1, BenchCrc},
    {"compare", 2, BenchCompare},
    {"split", 3, BenchSplit},
    {"join", 2, BenchJoin},
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Job& job : kJobs) {
        if (argc == job.argumentCount + 2 && std::strcmp(argv[1], job.name) == 0) {
            return job.bench(argv + 2);
        }
    }
    return Usage();
}
