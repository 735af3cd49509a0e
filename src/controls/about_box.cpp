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
    if (MakeCaptionFont(dc, &logFont)) {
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

bool MakeCaptionFont(HDC dc, LOGFONTA* font)
{
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    if (!current || !GetObjectA(current, sizeof *font, font)) {
        return false;
    }
    font->lfHeight = -MulDiv(kCaptionPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    font->lfWeight = FW_HEAVY;
    return true;
}

LRESULT CALLBACK BoldTextProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintCaption(control);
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
        return TRUE;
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
