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

// Lengths in pixels at 96 dpi; at other resolutions they are scaled (ScaleToDpi).
constexpr int kBaseDpi = 96;
constexpr int kFrameWidth = 1;
constexpr int kFocusInset = 2;
constexpr int kFocusLineWidth = 1;

// Messages of newer systems than the headers are set for.
constexpr UINT kDpiChangedMessage = 0x02E0;             // WM_DPICHANGED, top-level windows
constexpr UINT kDpiChangedAfterParentMessage = 0x02E3;  // WM_DPICHANGED_AFTERPARENT, children

// Sizes of the images in the program's icon: the small and big icon at 100, 125, 150 and
// 200 percent, and the one the shell shows largest.
constexpr int kIconImageSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// Timer of the hover fallback, on the tracked control.
constexpr UINT_PTR kLeaveTimerId = 0;
constexpr UINT kLeaveTimerPeriod = 100;

constexpr char kAboutFirstCaption[] = "Tarnwhistle Presents";
constexpr int kCaptionPoints = 14;
constexpr int kPointsPerInch = 72;
// The About box's icon control: the template gives it no id of its own.
constexpr int kAboutIconId = -1;

// The maker's web address and mailto: link, settings of the build.
extern const char kWebAddress[];
extern const char kMailLink[];

using TrackMouseEventEntry = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);

// TrackMouseEvent as found at start-up, or none: then a 100 ms timer stands in for it.
extern TrackMouseEventEntry gTrackMouseEvent;
extern WNDPROC gButtonBaseProc;
// The one hover or link button of the process that the mouse is over, or none.
extern HWND gHotControl;

// The resolution a window is shown at: its monitor's where the system scales each monitor
// on its own, the system's otherwise.
int WindowDpi(HWND window);
// A length given in pixels at 96 dpi, at the given resolution (rounded to the nearest).
int ScaleToDpi(int pixelsAt96, int dpi);
// The system's icon size (SM_CXICON or SM_CXSMICON) at the given resolution.
int IconSizeForDpi(int metric, int dpi);
// The icon's image of that size, or the nearest one scaled to it; the caller destroys it.
HICON LoadIconOfSize(HINSTANCE instance, int iconId, int size);
// Gives a top-level window the icon of the module it was created with as its big and small
// icon, each the image of the size the window's resolution asks for, and again whenever that
// resolution changes. The icons go with the window.
void SetWindowIcons(HWND window, int iconId);

void InitHoverTracking();
void RegisterButtonClasses(HINSTANCE instance);
LRESULT CALLBACK HoverButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LinkButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HotTrackProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TrackLeave(TRACKMOUSEEVENT* request);
VOID CALLBACK LeaveTimerProc(HWND control, UINT message, UINT_PTR timerId, DWORD time);

// What the class procedures draw for UM_DRAWITEM, at the given resolution.
void PaintHoverButton(const DRAWITEMSTRUCT& item, int dpi);
void PaintLinkButton(const DRAWITEMSTRUCT& item, int dpi);

// The dialog's side of the drawing contract: hands a WM_DRAWITEM to its control.
INT_PTR ForwardDrawItem(WPARAM wParam, LPARAM lParam);

void RegisterBoldTextClass(HINSTANCE instance);
LRESULT CALLBACK BoldTextProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// The text a caption control shows, by its id.
const char* BoldCaptionText(int controlId);
// The caption font for a device context: its current font at 14 points at the given
// resolution, heavy.
bool MakeCaptionFont(HDC dc, int dpi, LOGFONTA* font);
// Makes a caption control as tall as its font's character cell, about the same middle, when
// the line its template gives it is lower: the centred text is drawn where it always was,
// with nothing cut off at the top or bottom.
void FitCaptionHeight(HWND caption);

INT_PTR ShowAboutBox(HWND owner, const char* secondLine, const char* thirdLine);
INT_PTR CALLBACK AboutDlgProc(HWND about, UINT message, WPARAM wParam, LPARAM lParam);
