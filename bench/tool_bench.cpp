// Times one job in a real tool window, from pressing Ok until the window is idle again (the
// comparer: until its result box shows), and prints one line for the benchmark script:
//   SECONDS PRIVATE-MiB ADDRESS-SPACE-MiB RESULT
// The two MiB figures are how far the process grew during the job at the most; RESULT is
// the CRC text, the comparer's box text, or "done" for a split or a join.
// Or starts the job, presses Cancel DELAY-MS milliseconds after Ok, and prints
//   LATENCY-SECONDS SECONDS-TO-CANCEL TITLE-AT-CANCEL
// LATENCY is the time from the Cancel press until the window is idle again (busy flag clear,
// idle title, Ok and Cancel usable); TITLE-AT-CANCEL tells how far the job had got.
// Usage (--seek-penalty first, when given: every file's medium reports a seek penalty, as a
// spinning disk does from Windows 8 on, whatever else the system says of it):
//   tool_bench [--seek-penalty] crc FILE
//   tool_bench compare FILE-ONE FILE-TWO
//   tool_bench split INPUT PART-MiB BASE     (parts BASE.001, BASE.002, ...)
//   tool_bench join FIRST-PART OUTPUT
//   tool_bench [--seek-penalty] cancel JOB JOB-ARGUMENTS... DELAY-MS   (JOB and its arguments as above)
// Or opens N windows of the checksum or the comparer on the same files, times their runs one
// after another and then all at once, and prints
//   N SECONDS-ONE-AFTER-ANOTHER SECONDS-AT-ONCE RESULT
//   tool_bench many N crc FILE
//   tool_bench many N compare FILE-ONE FILE-TWO
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "fileio/medium.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"

namespace {

constexpr char kSeekPenaltyOption[] = "--seek-penalty";

// The medium as the system gives it, but paying for seeks: the answer of a spinning disk on
// Windows 8 and later, which Wine never gives.
QueryMediumCall gSystemMedium = nullptr;
MediumFacts MediumWithSeekPenalty(const char* path)
{
    MediumFacts facts = gSystemMedium(path);
    facts.seekPenalty = SeekPenalty::Yes;
    return facts;
}

// Each Open... opens the job's tool window and fills it in for Ok; null after saying why it
// could not.

HWND OpenCrc(char** args)
{
    HWND crc = OpenTool(CreateCrcWindow, "no File CRC32 window");
    if (crc) {
        SetDlgItemTextA(crc, IDC_FILE_FIRST, args[0]);
    }
    return crc;
}

HWND OpenCompare(char** args)
{
    HWND comparer = OpenTool(CreateComparerWindow, "no File Comparer window");
    if (comparer) {
        SetDlgItemTextA(comparer, IDC_FILE_FIRST, args[0]);
        SetDlgItemTextA(comparer, IDC_FILE_SECOND, args[1]);
    }
    return comparer;
}

HWND OpenSplit(char** args)
{
    if (std::atoi(args[1]) <= 0) {
        Usage();
        return nullptr;
    }
    HWND splitter = OpenTool(CreateSplitterWindow, "no File Splitter window");
    if (splitter) {
        SetDlgItemTextA(splitter, IDC_SPLIT_SIZE, args[1]);
        SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_SETCURSEL, SplitUnitMB, 0);
        SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_SETCURSEL, PartStyleThreeDigit, 0);
        SetDlgItemTextA(splitter, IDC_FILE_SECOND, args[2]);
        SetDlgItemTextA(splitter, IDC_FILE_FIRST, args[0]);
    }
    return splitter;
}

HWND OpenJoin(char** args)
{
    HWND joiner = OpenTool(CreateJoinerWindow, "no File Joiner window");
    if (joiner) {
        SetDlgItemTextA(joiner, IDC_FILE_FIRST, args[0]);
        SetDlgItemTextA(joiner, IDC_FILE_SECOND, args[1]);
        // The parts stay, as they do with the peer, and are read again in the next round.
        CheckDlgButton(joiner, IDC_JOIN_DELETE_PARTS, BST_UNCHECKED);
    }
    return joiner;
}

int BenchCrc(HWND crc)
{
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

int BenchCompare(HWND comparer)
{
    const ToolRun run = TimeTool(comparer, kComparerTitle);
    // The comparer tells every result in a box, so the box is the end, not a failure.
    if (!run.box) {
        std::fprintf(stderr, "the comparer went idle without a result box\n");
        return 1;
    }
    char text[MAX_PATH * 3 + 1];
    TextOfBox(run.box, text, sizeof text);
    PostMessageA(run.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PumpUntilIdle(comparer, kComparerTitle);
    DestroyWindow(comparer);
    PrintRun(run, text);
    return 0;
}

// The split and the join: the worker sets the title once per part through this thread's
// message loop. A box means the job failed.
int BenchWriter(HWND tool, const char* idleTitle)
{
    const ToolRun run = TimeTool(tool, idleTitle);
    if (run.box) {
        return ReportBox(run.box);
    }
    DestroyWindow(tool);
    PrintRun(run, "done");
    return 0;
}

int BenchSplit(HWND splitter)
{
    return BenchWriter(splitter, kSplitterTitle);
}

int BenchJoin(HWND joiner)
{
    return BenchWriter(joiner, kJoinerTitle);
}

struct Job {
    const char* name;
    int argumentCount;
    const char* idleTitle;
    int resultField;  // the field a finished job puts its result in; 0: none
    HWND (*open)(char** args);
    int (*bench)(HWND tool);
};

constexpr Job kJobs[] = {
    {"crc", 1, kCrcTitle, IDC_FILE_SECOND, OpenCrc, BenchCrc},
    {"compare", 2, kComparerTitle, 0, OpenCompare, BenchCompare},
    {"split", 3, kSplitterTitle, 0, OpenSplit, BenchSplit},
    {"join", 2, kJoinerTitle, 0, OpenJoin, BenchJoin},
};

// The job stopped by Cancel. Every tool stops without a box on Cancel, so a box is a failure,
// and so is a result put in all the same: the Cancel did not stop the job.
int BenchCancel(const Job& job, HWND tool, DWORD delayMs)
{
    const CancelRun run = CancelTool(tool, job.idleTitle, delayMs);
    if (run.endedEarly) {
        if (run.box) {
            return ReportBox(run.box);
        }
        std::fprintf(stderr, "the %s job was over after %.4f seconds, before Cancel was due\n", job.name,
                     run.secondsToCancel);
        return 1;
    }
    if (run.box) {
        std::fprintf(stderr, "a box after Cancel: ");
        return ReportBox(run.box);
    }
    if (job.resultField != 0) {
        char text[32] = {};
        GetDlgItemTextA(tool, job.resultField, text, sizeof text);
        if (text[0] != '\0') {
            std::fprintf(stderr, "the result %s was shown after Cancel\n", text);
            return 1;
        }
    }
    DestroyWindow(tool);
    std::printf("%.4f %.4f %s\n", run.seconds, run.secondsToCancel, run.titleAtCancel);
    return 0;
}

// The result of a run that has ended: the CRC text, or the text of the comparer's box, which is
// answered. Empty when the run gave none.
std::string ResultOf(const Job& job, HWND tool, HWND box)
{
    char text[MAX_PATH * 3 + 1] = {};
    if (box) {
        TextOfBox(box, text, sizeof text);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        PumpUntilIdle(tool, job.idleTitle);
    } else if (job.resultField != 0) {
        GetDlgItemTextA(tool, job.resultField, text, sizeof text);
    }
    return text;
}

// N windows of one job: their runs one after another, then all at once. Every run must give the
// first one's result, and a comparison a box.
int BenchMany(const Job& job, int count, char** args)
{
    std::vector<HWND> tools;
    for (int k = 0; k < count; ++k) {
        HWND tool = job.open(args);
        if (!tool) {
            return 1;
        }
        tools.push_back(tool);
    }
    const bool endsInBox = job.resultField == 0;
    double oneAfterAnother = 0;
    std::string first;
    for (HWND tool : tools) {
        const ToolRun run = TimeTool(tool, job.idleTitle);
        oneAfterAnother += run.seconds;
        if (!run.box && endsInBox) {
            std::fprintf(stderr, "the comparer went idle without a result box\n");
            return 1;
        }
        if (run.box && !endsInBox) {
            return ReportBox(run.box);
        }
        const std::string result = ResultOf(job, tool, run.box);
        first = first.empty() ? result : first;
        if (result.empty() || result != first) {
            std::fprintf(stderr, "a run one after another gave \"%s\", the first \"%s\"\n", result.c_str(),
                         first.c_str());
            return 1;
        }
    }
    std::vector<HWND> boxes(tools.size());
    const double atOnce = TimeToolsAtOnce(tools.data(), count, job.idleTitle, endsInBox, boxes.data());
    for (size_t k = 0; k < tools.size(); ++k) {
        if (boxes[k] && !endsInBox) {
            return ReportBox(boxes[k]);
        }
        const std::string result = ResultOf(job, tools[k], boxes[k]);
        if (result != first) {
            std::fprintf(stderr, "a run at once gave \"%s\", the first \"%s\"\n", result.c_str(),
                         first.c_str());
            return 1;
        }
        DestroyWindow(tools[k]);
    }
    std::printf("%d %.4f %.4f %s\n", count, oneAfterAnother, atOnce, first.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && std::strcmp(argv[1], "many") == 0) {
        const int count = std::atoi(argv[2]);
        for (const Job& job : kJobs) {
            const bool reads = job.resultField != 0 || std::strcmp(job.name, "compare") == 0;
            if (reads && count > 0 && std::strcmp(argv[3], job.name) == 0 && argc - 4 == job.argumentCount) {
                return BenchMany(job, count, argv + 4);
            }
        }
        return Usage();
    }
    if (argc > 1 && std::strcmp(argv[1], kSeekPenaltyOption) == 0) {
        gSystemMedium = gQueryMedium;
        gQueryMedium = MediumWithSeekPenalty;
        --argc;
        ++argv;
    }
    const bool cancel = argc > 2 && std::strcmp(argv[1], "cancel") == 0;
    char** words = cancel ? argv + 2 : argv + 1;
    const int count = cancel ? argc - 3 : argc - 1;  // the job's name and arguments
    for (const Job& job : kJobs) {
        if (count != job.argumentCount + 1 || std::strcmp(words[0], job.name) != 0) {
            continue;
        }
        const int delayMs = cancel ? std::atoi(words[count]) : 0;
        if (cancel && delayMs <= 0) {
            return Usage();
        }
        HWND tool = job.open(words + 1);
        if (!tool) {
            return 1;
        }
        return cancel ? BenchCancel(job, tool, static_cast<DWORD>(delayMs)) : job.bench(tool);
    }
    return Usage();
}
