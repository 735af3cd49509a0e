#include "app/app.h"

// The command line is never read; each start opens a launcher of its own.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitApplication(GetModuleHandleA(nullptr));
    RunLauncher();
}
