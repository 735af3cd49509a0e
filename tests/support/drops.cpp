/*
 * Builds the memory block behind an HDROP and sends it as WM_DROPFILES: DropFilesOn finds the
 * accepting window and moves the point into its coordinates, and DropFiles has MakeDrop fill the
 * block, which then belongs to the receiver.
 */
#include "support/drops.h"

#include <shlobj.h>  // DROPFILES

#include <cstring>

#include <gtest/gtest.h>

#include "support/caller.h"
#include "support/files.h"

namespace testsupport {

void DropFiles(HWND target, const std::vector<std::string>& names, POINT point, std::source_location caller)
{
    CallerTrace trace(caller);
    HGLOBAL drop = MakeDrop(names, point);
    ASSERT_NE(drop, nullptr);
    // The receiver releases the drop with DragFinish.
    SendMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

HGLOBAL MakeDrop(const std::vector<std::string>& names, POINT point)
{
    // Wide names, as the shell gives them.
    std::vector<std::wstring> wide;
    // Starts at one for the empty name that ends the list; "a.txt" and "b" then need 1 + 6 + 2 = 9
    // characters.
    size_t chars = 1;
    for (const auto& name : names) {
        wide.push_back(Wide(name));
        chars += wide.back().size() + 1;
    }
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (!drop) {
        return nullptr;
    }
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    header->fNC = FALSE;
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(header + 1);
    for (const auto& name : wide) {
        memcpy(out, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        out += name.size() + 1;
    }
    *out = L'\0';
    GlobalUnlock(drop);
    return drop;
}

bool DropReleased(HGLOBAL drop)
{
    // Once the block is freed its handle is no longer valid, and GlobalFlags says so.
    return GlobalFlags(drop) == GMEM_INVALID_HANDLE;
}

HWND DropTargetFor(HWND window)
{
    for (HWND candidate = window; candidate; candidate = GetAncestor(candidate, GA_PARENT)) {
        // The parent of a top-level window is the desktop, which must not count as a target.
        if (candidate == GetDesktopWindow()) {
            break;
        }
        if (GetWindowLongA(candidate, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) {
            return candidate;
        }
    }
    return nullptr;
}

HWND DropFilesOn(HWND window, const std::vector<std::string>& names)
{
    HWND target = DropTargetFor(window);
    if (target) {
        POINT point = {4, 4};
        if (target != window) {
            // Keeps the drop at the same spot on the screen: (4, 4) in a child whose client area
            // starts at (10, 20) in the target becomes (14, 24).
            MapWindowPoints(window, target, &point, 1);
        }
        DropFiles(target, names, point);
    }
    return target;
}

}  // namespace testsupport
