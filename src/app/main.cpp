#include "app/app.h"

// Each start opens a launcher of its own; the names on its command line open tool windows.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitApplication(GetModuleHandleW(nullptr));
    RunLauncher();
}
