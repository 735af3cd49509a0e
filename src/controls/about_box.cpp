#include <windows.h>

#include <shellapi.h>

#include "app/app.h"
#include "controls/controls.h"
#include "resources/resource.h"

const char kWebAddress[] = PELKARON_WEB_ADDRESS;
const char kMailLink[] = PELKARON_MAIL_LINK;

namespace {

// The second and third caption lines of the box last shown; they outlive the box.
const char* gAboutSecondLine = "";
const char* gAboutThirdLine = "";

void PaintCaption(HWND control)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    if (!dc) {
        return;
    }
    const int saved = SaveDC(dc);
    HFONT font = nullptr;
    LOGFONTA logFont;
    if (MakeCaptionFont(dc, WindowDpi(control), &logFont)) {
        font = CreateFontIndirectA(&logFont);
        SelectObject(dc, font);
        RECT rect;
        GetClientRect(control, &rect);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, BoldCaptionText(GetDlgCtrlID(control)), -1, &rect,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    RestoreDC(dc, saved);
    if (font) {
        DeleteObject(font);
    }
    EndPaint(control, &paint);
}

// The template's icon control shows the icon at the system's size; it gets the image of the
// size that the box's resolution asks for. Gives the icon it had before.
HICON ShowAboutIcon(HWND about)
{
    HICON icon = LoadIconOfSize(gAppInstance, IDI_PELKARON, IconSizeForDpi(SM_CXICON, WindowDpi(about)));
    if (!icon) {
        return nullptr;
    }
    return reinterpret_cast<HICON>(
        SendDlgItemMessageA(about, kAboutIconId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

void DestroyIconHandle(HICON icon)
{
    if (icon) {
        DestroyIcon(icon);
    }
}

void OpenShellLink(const char* link)
{
    ShellExecuteA(nullptr, "open", link, nullptr, nullptr, SW_SHOW);
}

void OnAboutCommand(HWND about, int id)
{
    switch (id) {
    case IDC_ABOUT_OK:
        EndDialog(about, 0);
        break;
    case IDC_ABOUT_WEB:
        OpenShellLink(kWebAddress);
        break;
    case IDC_ABOUT_MAIL:
        OpenShellLink(kMailLink);
        break;
    default:
        // Esc arrives here as IDCANCEL and leaves the box open.
        break;
    }
}

}  // namespace

void RegisterBoldTextClass(HINSTANCE instance)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = BoldTextProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    cls.lpszClassName = kBoldTextClass;
    RegisterClassA(&cls);
}

const char* BoldCaptionText(int controlId)
{
    switch (controlId) {
    case IDC_ABOUT_CAPTION_FIRST:
        return kAboutFirstCaption;
    case IDC_ABOUT_CAPTION_SECOND:
        return gAboutSecondLine;
    default:
        return gAboutThirdLine;
    }
}

bool MakeCaptionFont(HDC dc, int dpi, LOGFONTA* font)
{
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    if (!current || !GetObjectA(current, sizeof *font, font)) {
        return false;
    }
    // The device's own LOGPIXELSY is the system's resolution for every monitor; the
    // window's may differ.
    font->lfHeight = -MulDiv(kCaptionPoints, dpi, kPointsPerInch);
    font->lfWeight = FW_HEAVY;
    return true;
}

void FitCaptionHeight(HWND caption)
{
    HDC dc = GetDC(caption);
    if (!dc) {
        return;
    }
    int cellHeight = 0;
    LOGFONTA logFont;
    if (MakeCaptionFont(dc, WindowDpi(caption), &logFont)) {
        HFONT font = CreateFontIndirectA(&logFont);
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICA metrics;
        if (GetTextMetricsA(dc, &metrics)) {
            cellHeight = metrics.tmHeight;
        }
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    ReleaseDC(caption, dc);

    RECT rect;
    GetWindowRect(caption, &rect);
    MapWindowPoints(nullptr, GetParent(caption), reinterpret_cast<POINT*>(&rect), 2);
    const int height = rect.bottom - rect.top;
    if (cellHeight <= height) {
        return;
    }
    // The captions' lines then overlap; they draw without erasing, so neither hides the other.
    SetWindowPos(caption, nullptr, rect.left, rect.top - (cellHeight - height) / 2, rect.right - rect.left,
                 cellHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK BoldTextProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case kDpiChangedAfterParentMessage:
        FitCaptionHeight(control);
        break;
    case WM_PAINT:
        PaintCaption(control);
        break;
    default:
        break;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

INT_PTR ShowAboutBox(HWND owner, const char* secondLine, const char* thirdLine)
{
    gAboutSecondLine = secondLine;
    gAboutThirdLine = thirdLine;
    return DialogBoxParamA(gAppInstance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutDlgProc, 0);
}

INT_PTR CALLBACK AboutDlgProc(HWND about, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(about, IDC_ABOUT_WEB, kWebAddress);
        SetDlgItemTextA(about, IDC_ABOUT_MAIL, kMailLink);
        // The template's own icon is the system's shared one, not to be destroyed.
        ShowAboutIcon(about);
        return TRUE;
    case kDpiChangedMessage:
        DestroyIconHandle(ShowAboutIcon(about));
        // The dialog manager scales the box and its controls.
        return FALSE;
    case WM_DESTROY:
        DestroyIconHandle(
            reinterpret_cast<HICON>(SendDlgItemMessageA(about, kAboutIconId, STM_GETICON, 0, 0)));
        return FALSE;
    case WM_DRAWITEM:
        return ForwardDrawItem(wParam, lParam);
    case WM_COMMAND:
        OnAboutCommand(about, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        EndDialog(about, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
