// The program's icon on its windows, each image of the size the window's resolution asks for.
#pragma once

#include <windows.h>

// Sizes of the images in the program's icon: the small and big icon at 100, 125, 150 and
// 200 percent, and the one the shell shows largest.
constexpr int kIconImageSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// The icon's image of that size, or the nearest one scaled to it; the caller destroys it.
HICON LoadIconOfSize(HINSTANCE instance, int iconId, int size);
// Gives a top-level window the icon of the module it was created with as its big and small
// icon, each the image of the size the window's resolution asks for, and again whenever that
// resolution changes. The icons go with the window.
void SetWindowIcons(HWND window, int iconId);
// The same with the program's own icon.
void SetProgramIcon(HWND window);
