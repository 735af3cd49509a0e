// The real Open and Save As dialogs, answered from inside their modal loop as a user answers
// them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "support/pump.h"

namespace testsupport {

// Answers the next Open or Save As dialog owned by the window, from inside its modal loop:
// types the name into the dialog's file-name field and confirms it, or cancels when the name
// is empty. Call it before the command that opens the dialog.
struct FileDialogVisit {
    bool seen = false;
    std::string title;
    // The text of the box with which the dialog refused the name, if it did; the box and
    // the dialog are then closed, so that the test goes on instead of waiting in them.
    std::string refusal;
    // Set by the test once it knows no dialog came: the visit then looks no more, so that it
    // cannot take a later box of the window's for the dialog.
    bool stopped = false;
};
std::shared_ptr<FileDialogVisit> AnswerFileDialog(HWND owner, const std::string& name,
                                                  DWORD timeoutMs = kDefaultTimeoutMs);

}  // namespace testsupport
