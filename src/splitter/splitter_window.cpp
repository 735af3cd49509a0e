#include "splitter/splitter.h"

HWND CreateSplitterWindow(HWND)
{
    return nullptr;
}
