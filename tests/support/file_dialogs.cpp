/*
 * Answers a modal file dialog by one-shot timers, which run inside the dialog's own message loop
 * while the test's thread is held in it. VisitFileDialog looks again every 20 ms until the dialog
 * is there, then confirms the name or cancels; after a confirmation WatchConfirmedFileDialog takes
 * over until the dialog closes, refuses the name or runs out of time. What they see goes into the
 * shared visit, which the timers keep alive even if the test lets go of it.
 */
#include "support/file_dialogs.h"

#include "support/files.h"
#include "support/message_boxes.h"
#include "support/ui.h"

namespace testsupport {

namespace {

HWND FileNameFieldOf(HWND dialog)
{
    HWND comboEx = GetDlgItem(dialog, 1148);
    HWND combo = comboEx ? FindWindowExA(comboEx, nullptr, "ComboBox", nullptr) : nullptr;
    HWND edit = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
    if (!edit && comboEx) {
        // Without the extended combo box the field is the combo box's own edit.
        edit = FindWindowExA(comboEx, nullptr, "Edit", nullptr);
    }
    return edit;
}

// A dialog that stays open after its name was confirmed has refused it with a box of its own.
void WatchConfirmedFileDialog(HWND dialog, std::shared_ptr<FileDialogVisit> visit, DWORD deadline)
{
    // Gone or hidden means that the dialog took the name, so the refusal stays empty.
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) {
        return;
    }
    HWND box = FindMessageBox(dialog);
    // The signed difference holds when the tick count wraps: with a deadline of 0x10 and a count
    // of 0xFFFFFFF0 it is -32, so there is still time.
    if (box || static_cast<LONG>(GetTickCount() - deadline) >= 0) {
        if (box) {
            visit->refusal = MessageBoxText(box);
            SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    ScheduleOnce(20, [=] { WatchConfirmedFileDialog(dialog, visit, deadline); });
}

void VisitFileDialog(HWND owner, std::string name, std::shared_ptr<FileDialogVisit> visit, DWORD deadline)
{
    if (visit->stopped) {
        return;
    }
    HWND dialog = FindMessageBox(owner);
    HWND field = dialog ? FileNameFieldOf(dialog) : nullptr;
    // Cancelling needs no field, but a name does: a dialog found before its field exists is looked
    // at again on the next round.
    if (dialog && (field || name.empty())) {
        visit->seen = true;
        visit->title = WindowText(dialog);
        if (name.empty()) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            SetWindowTextW(field, Wide(name).c_str());
            // Posted rather than sent, so that this callback returns and the watch below is
            // scheduled before the dialog acts on the button.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            const DWORD watchUntil = GetTickCount() + 5000;
            ScheduleOnce(20, [=] { WatchConfirmedFileDialog(dialog, visit, watchUntil); });
        }
        return;
    }
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
        if (dialog) {
            // A dialog without the field is not left open: the test would hang in it.
            visit->seen = true;
            visit->title = WindowText(dialog);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return;
    }
    ScheduleOnce(20, [=] { VisitFileDialog(owner, name, visit, deadline); });
}

}  // namespace

std::shared_ptr<FileDialogVisit> AnswerFileDialog(HWND owner, const std::string& name, DWORD timeoutMs)
{
    auto visit = std::make_shared<FileDialogVisit>();
    const DWORD deadline = GetTickCount() + timeoutMs;
    ScheduleOnce(20, [=] { VisitFileDialog(owner, name, visit, deadline); });
    return visit;
}

}  // namespace testsupport
