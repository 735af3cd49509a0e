/*
 * Draws two button classes built on the system's BUTTON procedure and tracks which control is hot.
 * Mouse messages reach HotTrackProc, which updates gHotControl and invalidates the control; the
 * WM_DRAWITEM that follows goes to the dialog, and ForwardDrawItem sends it back to the control as
 * UM_DRAWITEM, painted by what gHotControl then holds. Leaving is reported by TrackMouseEvent or,
 * where there is none, by a timer that sends the same WM_MOUSELEAVE. RegisterButtonClasses must
 * run before such a control is created, since it fills the gButtonBaseProc that their procedures
 * call.
 */
#include "controls/hover_buttons.h"

#include "common/owner.h"
#include "common/system_calls.h"
#include "controls/contrast.h"
#include "controls/dpi.h"

WNDPROC gButtonBaseProc = nullptr;
HWND gHotControl = nullptr;

namespace {

constexpr DWORD kCancelOnly = TME_CANCEL;

bool IsPressed(const DRAWITEMSTRUCT& item)
{
    return (item.itemAction & ODA_SELECT) && (item.itemState & ODS_SELECTED);
}

// The font currently in the device context, made bold; none if it cannot be had.
HFONT CreateBoldFont(HDC dc)
{
    LOGFONTW font;
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    if (!current || !GetObjectW(current, sizeof font, &font)) {
        return nullptr;
    }
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour)
{
    const BrushOwner brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

// A frame of lines as thick as the resolution asks: one pixel at 96 dpi, two at 144 and 192.
void DrawFrame(HDC dc, const RECT& rect, HBRUSH brush, int dpi)
{
    RECT ring = rect;
    // Each pass draws one ring and shrinks the rectangle by a pixel on every side; a button too
    // small for another ring ends the loop early.
    for (int drawn = 0; drawn < ScaleToDpi(kFrameWidth, dpi) && !IsRectEmpty(&ring); ++drawn) {
        FrameRect(dc, &ring, brush);
        InflateRect(&ring, -1, -1);
    }
}

void DrawFocusInset(HDC dc, const DRAWITEMSTRUCT& item, int dpi)
{
    if (!(item.itemState & ODS_FOCUS)) {
        return;
    }
    RECT focus = item.rcItem;
    const int inset = ScaleToDpi(kFocusInset, dpi);
    InflateRect(&focus, -inset, -inset);
    // DrawFocusRect draws lines as thick as the system's focus border, for the system's
    // resolution; rings inside each other make them as thick as this window's asks.
    UINT across = 1;
    UINT down = 1;
    if (!SystemParametersInfoW(SPI_GETFOCUSBORDERWIDTH, 0, &across, 0) || across == 0) {
        across = 1;
    }
    if (!SystemParametersInfoW(SPI_GETFOCUSBORDERHEIGHT, 0, &down, 0) || down == 0) {
        down = 1;
    }
    const int width = ScaleToDpi(kFocusLineWidth, dpi);
    // A ring is as thick as the system's border, so the count rises by that: for a width of 2, a
    // border of 1 takes two rings, a border of 2 just one. Stepping inwards by the full border
    // keeps the rings apart, as DrawFocusRect inverts pixels and an overlap would undo itself.
    for (int drawn = 0; drawn < width && !IsRectEmpty(&focus); drawn += static_cast<int>(across)) {
        DrawFocusRect(dc, &focus);
        InflateRect(&focus, -static_cast<int>(across), -static_cast<int>(down));
    }
}

// What a hover button is drawn in: its own tints, or the system's colours in high contrast,
// where the hot or pressed button is shown as a selection is.
struct HoverColours {
    COLORREF fill;
    COLORREF frame;
    COLORREF text;  // CLR_INVALID: the device context's own
};

HoverColours HoverColoursFor(bool hot, bool pressed)
{
    if (calls::HighContrastOn()) {
        if (hot || pressed) {
            return {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT),
                    GetSysColor(COLOR_HIGHLIGHTTEXT)};
        }
        return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT)};
    }
    // Pressed wins over hot for the fill, while the frame follows hot alone: a button both hot and
    // pressed gets kPressedFill inside kHotFrame.
    const COLORREF fill = pressed ? kPressedFill : (hot ? kHotFill : GetSysColor(COLOR_BTNFACE));
    return {fill, hot ? kHotFrame : GetSysColor(COLOR_BTNHIGHLIGHT), CLR_INVALID};
}

void DrawCaption(HDC dc, const DRAWITEMSTRUCT& item, int bufferSize, HFONT bold)
{
    // Sized for the larger of the two classes' limits; bufferSize must not exceed it. With no bold
    // font the caption is drawn in whatever font is already selected.
    wchar_t text[kLinkTextBuffer];
    GetWindowTextW(item.hwndItem, text, bufferSize);
    SetBkMode(dc, TRANSPARENT);
    if (bold) {
        SelectObject(dc, bold);
    }
    RECT rect = item.rcItem;
    DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

VOID CALLBACK LeaveTimerProc(HWND control, UINT, UINT_PTR, DWORD)
{
    RECT rect;
    GetClientRect(control, &rect);
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    POINT cursor;
    GetCursorPos(&cursor);

    // A control holding the capture, as a button held down does, stays hot wherever the cursor is,
    // and the timer runs on.
    HWND capture = GetCapture();
    if (capture == control) {
        return;
    }
    // With no capture, the window under the cursor must be this control too, so a button covered
    // by another window counts as left.
    if (!capture && PtInRect(&rect, cursor) && WindowFromPoint(cursor) == control) {
        return;
    }
    // Stopped before the send, so one request gives one leave message.
    KillTimer(control, kLeaveTimerId);
    SendMessageW(control, WM_MOUSELEAVE, 0, 0);
}

BOOL TrackLeave(TRACKMOUSEEVENT* request)
{
    if (calls::HasTrackMouseEvent()) {
        return calls::TrackMouseEvent(request);
    }
    if (request->dwFlags == kCancelOnly) {
        KillTimer(request->hwndTrack, kLeaveTimerId);
    } else {
        SetTimer(request->hwndTrack, kLeaveTimerId, kLeaveTimerPeriod, LeaveTimerProc);
    }
    return TRUE;
}

void RequestLeave(HWND control, DWORD flags)
{
    TRACKMOUSEEVENT request = {};
    request.cbSize = sizeof request;
    request.dwFlags = flags;
    request.hwndTrack = control;
    request.dwHoverTime = HOVER_DEFAULT;
    TrackLeave(&request);
}

void Repaint(HWND control, BOOL erase)
{
    InvalidateRect(control, nullptr, erase);
}

LRESULT OnHotMouseMove(HWND control, WPARAM wParam, LPARAM lParam)
{
    if (gHotControl && gHotControl != control) {
        RequestLeave(gHotControl, kCancelOnly);
    }
    if (gHotControl != control) {
        if (gHotControl) {
            // This only queues a paint. By the time the old control is drawn, gHotControl names
            // the new one, so it comes out plain.
            Repaint(gHotControl, TRUE);
        }
        // Asked once on entry, not on each move: the notice comes once, and WM_MOUSELEAVE clears
        // gHotControl, so the next move over the control asks again.
        RequestLeave(control, TME_LEAVE);
        gHotControl = control;
        Repaint(control, TRUE);
    }
    // The move still goes to BUTTON's procedure, which needs it to follow the cursor in and out of
    // a button held down.
    return CallWindowProcW(gButtonBaseProc, control, WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CALLBACK HotTrackProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        return OnHotMouseMove(control, wParam, lParam);
    case WM_MOUSELEAVE:
        // A late leave can arrive when another control is already hot; clearing gHotControl then
        // would lose that one.
        if (gHotControl == control) {
            gHotControl = nullptr;
        }
        Repaint(control, FALSE);
        return 0;
    default:
        return CallWindowProcW(gButtonBaseProc, control, message, wParam, lParam);
    }
}

LRESULT CALLBACK HoverButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_DRAWITEM) {
        PaintHoverButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), WindowDpi(control));
    }
    return HotTrackProc(control, message, wParam, lParam);
}

LRESULT CALLBACK LinkButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_DRAWITEM:
        PaintLinkButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), WindowDpi(control));
        break;
    case WM_SETCURSOR: {
        HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
        // Returning here keeps the default handling from putting the class cursor back. If the
        // hand cannot be loaded, the message goes on and the usual cursor is shown.
        if (hand) {
            SetCursor(hand);
            return reinterpret_cast<LRESULT>(hand);
        }
        break;
    }
    default:
        break;
    }
    return HotTrackProc(control, message, wParam, lParam);
}

}  // namespace

void PaintHoverButton(const DRAWITEMSTRUCT& item, int dpi)
{
    HDC dc = item.hDC;
    // Covers the font, text colour and background mode changed below, so the device context goes
    // back as it came.
    const int saved = SaveDC(dc);
    const bool hot = item.hwndItem == gHotControl;
    const bool pressed = IsPressed(item);
    // Released after RestoreDC has put the device context's own objects back.
    const FontOwner bold(hot ? CreateBoldFont(dc) : nullptr);
    const HoverColours colours = HoverColoursFor(hot, pressed);
    FillWith(dc, item.rcItem, colours.fill);
    const BrushOwner frame(CreateSolidBrush(colours.frame));
    DrawFrame(dc, item.rcItem, frame.get(), dpi);
    DrawFocusInset(dc, item, dpi);
    if (colours.text != CLR_INVALID) {
        SetTextColor(dc, colours.text);
    }
    DrawCaption(dc, item, kHoverTextBuffer, bold.get());
    RestoreDC(dc, saved);
}

// Has no frame and no pressed look: being hot shows only in the bold font, which is selected here,
// so DrawCaption is given none.
void PaintLinkButton(const DRAWITEMSTRUCT& item, int dpi)
{
    HDC dc = item.hDC;
    const int saved = SaveDC(dc);
    // Released after RestoreDC has put the device context's own objects back.
    const FontOwner bold(item.hwndItem == gHotControl ? CreateBoldFont(dc) : nullptr);
    FillWith(dc, item.rcItem, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    if (bold) {
        SelectObject(dc, bold.get());
    }
    DrawFocusInset(dc, item, dpi);
    SetTextColor(dc, LinkColourOnButtonFace(kLinkTextColour));
    DrawCaption(dc, item, kLinkTextBuffer, nullptr);
    RestoreDC(dc, saved);
}

void InitHoverTracking()
{
    calls::FindTrackMouseEvent();
}

void RegisterButtonClasses(HINSTANCE instance)
{
    WNDCLASSW cls = {};
    GetClassInfoW(instance, L"BUTTON", &cls);
    // Kept before lpfnWndProc is overwritten below; the one structure then serves both
    // registrations, with only the name and procedure changed between them.
    gButtonBaseProc = cls.lpfnWndProc;

    // Everything else stays BUTTON's: its procedure keeps its state in the window bytes.
    cls.hInstance = instance;
    cls.lpszClassName = kLinkButtonClass;
    cls.lpfnWndProc = LinkButtonProc;
    RegisterClassW(&cls);
    cls.lpszClassName = kHoverButtonClass;
    cls.lpfnWndProc = HoverButtonProc;
    RegisterClassW(&cls);
}

INT_PTR ForwardDrawItem(WPARAM wParam, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The structure lives only for this call, so the hand-over is a direct send.
    return SendMessageW(item->hwndItem, UM_DRAWITEM, wParam, lParam);
}
