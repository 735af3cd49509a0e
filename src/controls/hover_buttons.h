// The owner-drawn hover and link buttons, with their process-wide hover tracking, and the
// dialogs' side of their drawing contract.
#pragma once

#include <windows.h>

#include "common/messages.h"

constexpr wchar_t kHoverButtonClass[] = L"HoverButton";
constexpr wchar_t kLinkButtonClass[] = L"LinkButton";

constexpr COLORREF kPressedFill = RGB(192, 199, 220);
constexpr COLORREF kHotFill = RGB(182, 189, 210);
constexpr COLORREF kHotFrame = RGB(10, 36, 106);
constexpr COLORREF kLinkTextColour = RGB(0, 0, 255);

// Text buffers of the two classes, terminator included: longer captions are drawn cut.
constexpr int kHoverTextBuffer = 50;
constexpr int kLinkTextBuffer = 60;

// Lengths in pixels at 96 dpi, scaled to the control's resolution.
constexpr int kFrameWidth = 1;
constexpr int kFocusInset = 2;
constexpr int kFocusLineWidth = 1;

// Timer of the hover fallback, on the tracked control.
constexpr UINT_PTR kLeaveTimerId = 0;
constexpr UINT kLeaveTimerPeriod = 100;

extern WNDPROC gButtonBaseProc;
// The one hover or link button of the process that the mouse is over, or none.
extern HWND gHotControl;

// Finds TrackMouseEvent (common/system_calls.h); where there is none, a 100 ms timer stands in
// for it.
void InitHoverTracking();
void RegisterButtonClasses(HINSTANCE instance);

// What the class procedures draw for UM_DRAWITEM, at the given resolution.
void PaintHoverButton(const DRAWITEMSTRUCT& item, int dpi);
void PaintLinkButton(const DRAWITEMSTRUCT& item, int dpi);

// The dialog's side of the drawing contract: hands a WM_DRAWITEM to its control.
INT_PTR ForwardDrawItem(WPARAM wParam, LPARAM lParam);
