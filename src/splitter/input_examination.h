// The splitter's look at the name in its Input File field: opened and sized on a thread of
// its own, so that a name on a slow or unreachable drive never holds up a window. A window
// has at most one such thread at a time; a change made while it runs is looked at when it is
// back, and what it found then is dropped as out of date.
#pragma once

#include <windows.h>

#include <cstdint>

// What the look at a name found: whether it opened as a file whose size could be told, and
// that size.
struct ExaminedInput {
    bool opened = false;
    int64_t size = 0;
};

// On every change of the Input File text. Starts a look at the text, or leaves it due when one
// is under way. True when it had to look at once on the window's own thread (no thread could
// be had), with what it found in `found`; false when there is nothing to show yet, or no
// memory for the name, in which case nothing changes.
bool ExamineInputText(HWND splitter, ExaminedInput* found);

// On UM_INPUTEXAMINED, with the message's parameters. True when the look that came back is of
// the text the field holds now, with what it found; when the text changed meanwhile, what it
// found is dropped and a look at the latest text starts (true as above if it had to be made at
// once). A message that is not the window's own look coming back is passed over untouched.
bool TakeExaminedInput(HWND splitter, WPARAM wParam, LPARAM lParam, ExaminedInput* found);

// When the window is destroyed: frees a look's result posted and not yet taken. A look still
// under way ends on its own, and its post to the window that has gone fails.
void DropInputExamination(HWND splitter);
