#include "toolwindow/file_fields.h"

#include <commdlg.h>

#include "common/owner.h"

namespace {

// Filter lists: pairs of description and pattern, ended by one more zero byte.
constexpr char kAllFilesFilter[] = "All Files (*.*)\0*.*\0";
constexpr char kPartFilesFilter[] =
    "Supported Types (*.1;*.001,*.0001)\0*.1;*.001;*.0001\0"
    "1 Files (*.1)\0*.1\0"
    "001 Files (*.001)\0*.001\0"
    "0001 Files(*.0001)\0*.0001\0";
constexpr char kPartDefaultExtension[] = "1";

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_HIDEREADONLY;
static_assert(kOpenFlags == 0x81004 && kSaveFlags == 0x80004, "the choosers' flags");

// Written once, by the first field that gets the procedure; all fields are edits.
WNDPROC gPreviousFieldProc = nullptr;

OPENFILENAMEA DescribeChooser(HWND owner, char* buffer, DWORD size, const char* filter, DWORD flags)
{
    OPENFILENAMEA chooser = {};
    // The size of the structure without the members added in Windows 2000.
    chooser.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    chooser.hwndOwner = owner;
    chooser.lpstrFilter = filter;
    chooser.nFilterIndex = 0;
    chooser.lpstrFile = buffer;
    chooser.nMaxFile = size;
    chooser.Flags = flags;
    buffer[0] = '\0';
    return chooser;
}

LRESULT CALLBACK FileNameEditProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        const DropOwner drop(reinterpret_cast<HDROP>(wParam));
        char name[kNameBufferSize];
        // A disabled field (its window busy) refuses drops; one already on its way goes unused.
        if (IsWindowEnabled(field) && QueryDroppedName(drop.get(), 0, name)) {
            SetWindowTextA(field, name);
        }
        return 0;
    }
    return CallWindowProcA(gPreviousFieldProc, field, message, wParam, lParam);
}

// Runs the dialog and puts the process's current folder back as it was: the dialogs make the
// chosen folder current, which would keep a stick from being ejected and resolve later relative
// names against it (OFN_NOCHANGEDIR does not do it for the Open dialog).
BOOL RunChooser(OPENFILENAMEA& chooser, ChooserDialog dialog)
{
    char current[kNameBufferSize];
    const DWORD length = GetCurrentDirectoryA(sizeof current, current);
    const BOOL chosen = dialog(&chooser);
    if (length > 0 && length < sizeof current) {
        SetCurrentDirectoryA(current);
    }
    return chosen;
}

}  // namespace

ChooserDialog gOpenDialog = GetOpenFileNameA;
ChooserDialog gSaveDialog = GetSaveFileNameA;

BOOL ChooseOpenFile(HWND owner, char* buffer, DWORD size)
{
    OPENFILENAMEA chooser = DescribeChooser(owner, buffer, size, kAllFilesFilter, kOpenFlags);
    return RunChooser(chooser, gOpenDialog);
}

BOOL ChooseSaveFile(HWND owner, char* buffer, DWORD size)
{
    OPENFILENAMEA chooser = DescribeChooser(owner, buffer, size, kAllFilesFilter, kSaveFlags);
    return RunChooser(chooser, gSaveDialog);
}

BOOL ChoosePartFile(HWND owner, char* buffer, DWORD size)
{
    OPENFILENAMEA chooser = DescribeChooser(owner, buffer, size, kPartFilesFilter, kOpenFlags);
    chooser.lpstrDefExt = kPartDefaultExtension;
    return RunChooser(chooser, gOpenDialog);
}

bool QueryDroppedName(HDROP drop, UINT index, char* buffer)
{
    buffer[0] = '\0';
    // A name that would not fit whole is not used at all: a cut name names another file.
    const UINT length = DragQueryFileA(drop, index, nullptr, 0);
    if (length == 0 || length >= kNameBufferSize) {
        return false;
    }
    return DragQueryFileA(drop, index, buffer, kNameBufferSize) == length;
}

void InstallFileNameEditProc(HWND window, int fieldId)
{
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        GetDlgItem(window, fieldId), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FileNameEditProc)));
    if (!gPreviousFieldProc) {
        gPreviousFieldProc = previous;
    }
}

void AcceptDrops(HWND window, std::span<const int> fieldIds, BOOL accept)
{
    for (int id : fieldIds) {
        DragAcceptFiles(GetDlgItem(window, id), accept);
    }
    DragAcceptFiles(window, accept);
}
