// Files dropped on a window as the shell drops them: a real HDROP, delivered to the window that
// the platform's rule picks.
#pragma once

#include <windows.h>

#include <source_location>
#include <string>
#include <vector>

namespace testsupport {

// Sends the window a real shell drop (an HDROP in global memory) of the given names,
// dropped at a point in the window's client area.
void DropFiles(HWND target, const std::vector<std::string>& names, POINT point = {4, 4},
               std::source_location caller = std::source_location::current());
// The window that gets a drop made on the given one, by the platform's rule: the nearest
// window, from it outwards through its parents, that accepts drops; none if no window does.
HWND DropTargetFor(HWND window);
// A drop made on the window as the shell makes it: delivered to DropTargetFor(window), or
// nowhere. Answers where it went.
HWND DropFilesOn(HWND window, const std::vector<std::string>& names);
// A drop as DropFiles makes it, without sending it; the receiver is to release it.
HGLOBAL MakeDrop(const std::vector<std::string>& names, POINT point = {4, 4});
// True when a drop made by MakeDrop has been released (DragFinish).
bool DropReleased(HGLOBAL drop);

}  // namespace testsupport
