// Custom controls: the owner-drawn hover and link buttons with their process-wide hover
// tracking, the bold caption class and the About box.
#pragma once

#include <windows.h>

// App-private messages.
enum PrivateMessage : UINT {
    // A dialog hands a WM_DRAWITEM to the control named in it, wParam and lParam unchanged,
    // and returns the control's answer.
    UM_DRAWITEM = WM_USER + 10,
};
static_assert(UM_DRAWITEM == 1034, "stored in no file, but other programs may send it");

constexpr char kHoverButtonClass[] = "HoverButton";
constexpr char kLinkButtonClass[] = "LinkButton";
constexpr char kBoldTextClass[] = "BOLDTEXT";

constexpr COLORREF kPressedFill = RGB(192, 199, 220);
constexpr COLORREF kHotFill = RGB(182, 189, 210);
constexpr COLORREF kHotFrame = RGB(10, 36, 106);
constexpr COLORREF kLinkTextColour = RGB(0, 0, 255);

// Text buffers of the two classes, terminator included: longer captions are drawn cut.
constexpr int kHoverTextBuffer = 50;
constexpr int kLinkTextBuffer = 60;
constexpr int kFocusInset = 2;

// Timer of the hover fallback, on the tracked control.
constexpr UINT_PTR kLeaveTimerId = 0;
constexpr UINT kLeaveTimerPeriod = 100;

constexpr char kAboutFirstCaption[] = "Tarnwhistle Presents";
constexpr int kCaptionPoints = 14;

// The maker's web address and mailto: link, settings of the build.
extern const char kWebAddress[];
extern const char kMailLink[];

using TrackMouseEventEntry = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);

// TrackMouseEvent as found at start-up, or none: then a 100 ms timer stands in for it.
extern TrackMouseEventEntry gTrackMouseEvent;
extern WNDPROC gButtonBaseProc;
// The one hover or link button of the process that the mouse is over, or none.
extern HWND gHotControl;

void InitHoverTracking();
void RegisterButtonClasses(HINSTANCE instance);
LRESULT CALLBACK HoverButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LinkButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HotTrackProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TrackLeave(TRACKMOUSEEVENT* request);
VOID CALLBACK LeaveTimerProc(HWND control, UINT message, UINT_PTR timerId, DWORD time);

// The dialog's side of the drawing contract: hands a WM_DRAWITEM to its control.
INT_PTR ForwardDrawItem(WPARAM wParam, LPARAM lParam);

void RegisterBoldTextClass(HINSTANCE instance);
LRESULT CALLBACK BoldTextProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// The text a caption control shows, by its id.
const char* BoldCaptionText(int controlId);
// The caption font for a device context: the current font at 14 points, heavy.
bool MakeCaptionFont(HDC dc, LOGFONTA* font);

INT_PTR ShowAboutBox(HWND owner, const char* secondLine, const char* thirdLine);
INT_PTR CALLBACK AboutDlgProc(HWND about, UINT message, WPARAM wParam, LPARAM lParam);
