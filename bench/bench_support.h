// What the benchmark programs share: opening one tool window, pressing its Ok, running the
// program's own message loop until the tool is done, and finding the boxes it shows.
#pragma once

#include <windows.h>

// A box is any dialog the tool window owns. Some programs count a box only once it shows,
// because the result box of a tool is created before it is shown.
enum BoxSearchKind { AnyBox, ShownBoxOnly };

// Tells the tool has finished from its own window.
using ToolDone = bool (*)(HWND tool);

// Prints the usage line and gives the exit code for wrong arguments.
int Usage(const char* line);

// Sets up the application as the program would and opens one tool window with the given
// procedure; prints the missing text and gives null when the window cannot be made.
HWND OpenTool(HWND (*create)(HWND owner), const char* missing);

// Presses the tool's Ok and gives the moment just before, to time from.
LARGE_INTEGER PressOk(HWND tool);

// The seconds from start until now; called right when the tool is done.
double SecondsSince(const LARGE_INTEGER& start);

// The first box owned by owner, or null.
HWND FindBox(HWND owner, BoxSearchKind kind);

// Runs the message loop until done says so (when given), the worker thread ends (when
// given) or a box owned by the tool turns up, and gives that box or null. Between rounds it
// sleeps until a message comes or waitMs pass; the sleep decides how often the state is
// looked at, so each program keeps the wait it has always been timed with.
HWND PumpUntilDoneOrBox(HWND tool, BoxSearchKind kind, ToolDone done, HANDLE worker, DWORD waitMs);

// Runs the message loop until done says so, looking at it every millisecond at the latest.
void PumpUntilDone(HWND tool, ToolDone done);

// Prints the text of an error box, with its caption in front when asked, and gives the exit
// code for a failed run. Nobody is there to answer the box, so the run ends here.
int ReportBox(HWND box, bool withCaption);
