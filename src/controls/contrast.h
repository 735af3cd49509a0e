// Colours in any scheme: while the user has high contrast on, the program's own controls draw
// in the system's colours instead of their fixed tints, as every other window then does; in
// any scheme, dark ones included, their texts read on the face they are drawn on.
#pragma once

#include <windows.h>

// The colour a link is drawn in on the button face: its own (the hot-light colour in high
// contrast) where that reads there, else the first of the hot-light, button-text and
// window-text colours that does.
COLORREF LinkColourOnButtonFace(COLORREF own);

// Hands a change of the system's colours, which only top-level windows are told of, on to the
// dialog's controls (the common controls keep colours of their own), and repaints them all.
void ForwardSysColorChange(HWND dialog, WPARAM wParam, LPARAM lParam);
