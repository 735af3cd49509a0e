#pragma once

#include <windows.h>

// Opens a new tool window owned by the launcher; gives its handle, or none.
HWND CreateComparerWindow(HWND owner);
