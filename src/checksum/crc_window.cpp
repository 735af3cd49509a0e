#include "checksum/checksum.h"

HWND CreateCrcWindow(HWND)
{
    return nullptr;
}
