// The module every dialog, class and icon of the program is loaded from.
#pragma once

#include <windows.h>

// Taken once at start-up, before any window exists.
extern HINSTANCE gAppInstance;
