#include "toolwindow/file_fields.h"

#include <commdlg.h>

#include "common/owner.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "fileio/system_names.h"

namespace {

// Filter lists: pairs of description and pattern, ended by one more zero character.
constexpr wchar_t kAllFilesFilter[] = L"All Files (*.*)\0*.*\0";
constexpr wchar_t kPartFilesFilter[] =
    L"Supported Types (*.1;*.001,*.0001)\0*.1;*.001;*.0001\0"
    L"1 Files (*.1)\0*.1\0"
    L"001 Files (*.001)\0*.001\0"
    L"0001 Files(*.0001)\0*.0001\0";
constexpr wchar_t kPartDefaultExtension[] = L"1";

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_HIDEREADONLY;
static_assert(kOpenFlags == 0x81004 && kSaveFlags == 0x80004, "the choosers' flags");

// Written once, by the first field that gets the procedure; all fields are edits.
WNDPROC gPreviousFieldProc = nullptr;

LRESULT CALLBACK FileNameEditProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        const DropOwner drop(reinterpret_cast<HDROP>(wParam));
        // A disabled field (its window busy) refuses drops; one already on its way goes unused.
        if (IsWindowEnabled(field)) {
            const NameBlock name = DroppedName(drop.get(), 0);
            if (name) {
                SetWindowTextOf(field, name.get());
            }
        }
        return 0;
    }
    return CallWindowProcW(gPreviousFieldProc, field, message, wParam, lParam);
}

// Runs the dialog and puts the process's current folder back as it was: the dialogs make the
// chosen folder current, which would keep a stick from being ejected and resolve later relative
// names against it (OFN_NOCHANGEDIR does not do it for the Open dialog). The name confirmed is
// had in full, in a chooser room of the longest path's size.
bool RunChooser(HWND owner, const wchar_t* filter, DWORD flags, const wchar_t* defaultExtension,
                BOOL (*dialog)(OPENFILENAMEW*), NameBlock* chosen)
{
    const WideText room = AllocateWide(kChooserRoom);
    const DWORD currentLength = GetCurrentDirectoryW(0, nullptr);
    const WideText current = AllocateWide(currentLength + 1);
    if (!room || !current) {
        return false;
    }
    const bool keepsCurrent = GetCurrentDirectoryW(currentLength + 1, current.get()) > 0;
    room.get()[0] = L'\0';
    OPENFILENAMEW chooser = {};
    // The size of the structure without the members added in Windows 2000.
    chooser.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    chooser.hwndOwner = owner;
    chooser.lpstrFilter = filter;
    chooser.nFilterIndex = 0;
    chooser.lpstrFile = room.get();
    chooser.nMaxFile = kChooserRoom;
    chooser.Flags = flags;
    chooser.lpstrDefExt = defaultExtension;
    const BOOL confirmed = dialog(&chooser);
    if (keepsCurrent) {
        SetCurrentDirectoryW(current.get());
    }
    if (!confirmed) {
        return false;
    }
    *chosen = Utf8Of(room.get());
    return static_cast<bool>(*chosen);
}

}  // namespace

bool ChooseOpenFile(HWND owner, NameBlock* chosen)
{
    return RunChooser(owner, kAllFilesFilter, kOpenFlags, nullptr, calls::GetOpenFileNameW, chosen);
}

bool ChooseSaveFile(HWND owner, NameBlock* chosen)
{
    return RunChooser(owner, kAllFilesFilter, kSaveFlags, nullptr, calls::GetSaveFileNameW, chosen);
}

bool ChoosePartFile(HWND owner, NameBlock* chosen)
{
    return RunChooser(owner, kPartFilesFilter, kOpenFlags, kPartDefaultExtension, calls::GetOpenFileNameW,
                      chosen);
}

NameBlock ReadNameField(HWND window, int id, size_t extraRoom)
{
    const NameBlock text = WindowTextOf(GetDlgItem(window, id));
    return text ? SettledNameOf(text.get(), extraRoom) : NameBlock();
}

int FieldTextLength(HWND window, int id)
{
    return GetWindowTextLengthW(GetDlgItem(window, id));
}

NameBlock DroppedName(HDROP drop, UINT index)
{
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0) {
        return NameBlock();
    }
    const WideText wide = AllocateWide(length + 1);
    if (!wide || DragQueryFileW(drop, index, wide.get(), length + 1) != length) {
        return NameBlock();
    }
    return Utf8Of(wide.get());
}

void InstallFileNameEditProc(HWND window, int fieldId)
{
    // A procedure of the wide kind, so that the field's text never passes through a code page.
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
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
