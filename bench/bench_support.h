// What the benchmark program needs around one tool window: opening it as the program would,
// pressing its Ok, running the program's own message loop until the tool is idle again or
// shows a box, timing that, and watching how much memory the process takes meanwhile.
// Everything here goes through what a user or another program sees of a window: its
// fields, its Ok button, its busy flag, its title and the boxes it owns.
#pragma once

#include <windows.h>

// Prints the usage lines and gives the exit code for wrong arguments.
int Usage();

// Sets up the application as the program would and opens one tool window with the given
// procedure; prints the missing text and gives null when the window cannot be made.
HWND OpenTool(HWND (*create)(HWND owner), const char* missing);

// The window has handed itself back: busy flag clear, its idle title, Ok and Cancel usable.
bool ToolIdle(HWND tool, const char* idleTitle);

// The first shown box owned by owner, or null. A box counts once it shows, since a tool
// creates its result box before showing it.
HWND FindShownBox(HWND owner);

// Runs the message loop until the tool is idle or shows a box, and gives that box or null.
// It wakes for every message the worker sends and at least once a millisecond.
HWND PumpUntilIdleOrBox(HWND tool, const char* idleTitle);

// Runs the message loop until the tool is idle, boxes or not.
void PumpUntilIdle(HWND tool, const char* idleTitle);

// Growth of the process's memory over its state when the watch started, at the highest
// the watch saw: committed private bytes (buffers, heaps, stacks) and address space in use
// (reserved or committed, mapped views included), which decides how many windows fit.
struct MemoryGrowth {
    double privateMiB;
    double addressSpaceMiB;
};

// One timed run of a tool: the seconds from Ok to the end, the memory it took, and the box
// it showed, if any.
struct ToolRun {
    double seconds;
    MemoryGrowth memory;
    HWND box;
};

// Presses Ok and times the tool until it is idle again or shows a box, watching the
// memory meanwhile.
ToolRun TimeTool(HWND tool, const char* idleTitle);

// One run stopped by Cancel: the seconds from Ok to the Cancel press and from the press
// until the tool was idle again, the title the tool showed at the press, and the box it
// showed, if any. endedEarly: the tool was idle again or showed a box before the press was
// due, so Cancel was never pressed.
struct CancelRun {
    double secondsToCancel;
    double seconds;
    char titleAtCancel[128];
    HWND box;
    bool endedEarly;
};

// Presses Ok, runs the message loop for delayMs milliseconds, presses Cancel as a click on
// it would, and times the tool until it is idle again or shows a box.
CancelRun CancelTool(HWND tool, const char* idleTitle, DWORD delayMs);

// Presses Ok in each of `count` tools, one right after the other, and runs the message loop
// until every one has ended: shown a box, or idle again unless endsInBox (the comparer, which
// tells every result in a box). Gives the seconds from the first press until the last end, and
// the boxes, one per tool (null where none), left open for the caller.
double TimeToolsAtOnce(const HWND* tools, int count, const char* idleTitle, bool endsInBox, HWND* boxes);

// The text of a box.
void TextOfBox(HWND box, char* text, int size);

// Prints the caption and text of an error box and gives the exit code for a failed run.
// Nobody is there to answer the box, so the run ends here.
int ReportBox(HWND box);

// Prints the result line the benchmark script reads: seconds, memory growth, result text.
void PrintRun(const ToolRun& run, const char* result);
