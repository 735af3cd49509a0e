#include "controls/about_box.h"

#include "common/module.h"
#include "common/owner.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "controls/contrast.h"
#include "controls/dpi.h"
#include "controls/hover_buttons.h"
#include "controls/links.h"
#include "controls/window_icons.h"
#include "resources/resource.h"

namespace {

// The second and third caption lines of the box last shown; they outlive the box.
const char* gAboutSecondLine = "";
const char* gAboutThirdLine = "";

// Draws the caption's own window text, which screen readers read too.
void DrawCaption(HWND control, HDC dc)
{
    const int saved = SaveDC(dc);
    // Released after RestoreDC has put the device context's own font back.
    FontOwner font;
    LOGFONTW logFont;
    if (MakeCaptionFont(dc, WindowDpi(control), &logFont)) {
        font.reset(CreateFontIndirectW(&logFont));
        SelectObject(dc, font.get());
        RECT rect;
        GetClientRect(control, &rect);
        SetBkMode(dc, TRANSPARENT);
        // The captions lie on the dialog's face, whatever the scheme makes of it.
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        wchar_t text[kCaptionTextBuffer] = L"";
        GetWindowTextW(control, text, kCaptionTextBuffer);
        DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    RestoreDC(dc, saved);
}

void PaintCaption(HWND control)
{
    PAINTSTRUCT paint;
    HDC dc = nullptr;
    const PaintingOwner painting = BeginPainting(control, &paint, &dc);
    if (painting) {
        DrawCaption(control, dc);
    }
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
        SendDlgItemMessageW(about, kAboutIconId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

// The icon for the box's new resolution; the one it showed before was one of ours.
void RefitAboutIcon(HWND about)
{
    const IconOwner replaced(ShowAboutIcon(about));
}

void DestroyAboutIcon(HWND about)
{
    const IconOwner shown(
        reinterpret_cast<HICON>(SendDlgItemMessageW(about, kAboutIconId, STM_GETICON, 0, 0)));
}

// The height of the caption font's character cell on the control; 0 when it cannot be told.
int CaptionCellHeight(HWND caption)
{
    const WindowDcOwner dc = TakeWindowDc(caption);
    LOGFONTW logFont;
    if (!dc || !MakeCaptionFont(dc.get().dc, WindowDpi(caption), &logFont)) {
        return 0;
    }
    const FontOwner font(CreateFontIndirectW(&logFont));
    HGDIOBJ previous = SelectObject(dc.get().dc, font.get());
    TEXTMETRICW metrics;
    const int height = GetTextMetricsW(dc.get().dc, &metrics) ? metrics.tmHeight : 0;
    SelectObject(dc.get().dc, previous);
    return height;
}

void FitCaptionHeight(HWND caption)
{
    const int cellHeight = CaptionCellHeight(caption);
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
    case WM_PRINTCLIENT:
        DrawCaption(control, reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(control, message, wParam, lParam);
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

INT_PTR CALLBACK AboutDlgProc(HWND about, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        for (int caption : {IDC_ABOUT_CAPTION_FIRST, IDC_ABOUT_CAPTION_SECOND, IDC_ABOUT_CAPTION_THIRD}) {
            SetItemTextOf(about, caption, BoldCaptionText(caption));
        }
        SetItemTextOf(about, IDC_ABOUT_WEB, kWebAddress);
        SetItemTextOf(about, IDC_ABOUT_MAIL, kMailLink);
        // The template's own icon is the system's shared one, not to be destroyed.
        ShowAboutIcon(about);
        return TRUE;
    case kDpiChangedMessage:
        RefitAboutIcon(about);
        // The dialog manager scales the box and its controls.
        return FALSE;
    case WM_DESTROY:
        DestroyAboutIcon(about);
        return FALSE;
    case WM_DRAWITEM:
        return ForwardDrawItem(wParam, lParam);
    case WM_SYSCOLORCHANGE:
        ForwardSysColorChange(about, wParam, lParam);
        return TRUE;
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

}  // namespace

void RegisterBoldTextClass(HINSTANCE instance)
{
    WNDCLASSW cls = {};
    cls.lpfnWndProc = BoldTextProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.lpszClassName = kBoldTextClass;
    RegisterClassW(&cls);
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

bool MakeCaptionFont(HDC dc, int dpi, LOGFONTW* font)
{
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    if (!current || !GetObjectW(current, sizeof *font, font)) {
        return false;
    }
    // The device's own LOGPIXELSY is the system's resolution for every monitor; the
    // window's may differ.
    font->lfHeight = -MulDiv(kCaptionPoints, dpi, kPointsPerInch);
    // The dialog font's own width belongs to its height; kept, it would squeeze the larger
    // letters tall and narrow.
    font->lfWidth = 0;
    font->lfWeight = FW_HEAVY;
    return true;
}

INT_PTR ShowAboutBox(HWND owner, const char* secondLine, const char* thirdLine)
{
    gAboutSecondLine = secondLine;
    gAboutThirdLine = thirdLine;
    return DialogBoxParamW(gAppInstance, MAKEINTRESOURCEW(IDD_ABOUT), owner, AboutDlgProc, 0);
}
