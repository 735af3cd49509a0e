#include "joiner/joiner.h"

HWND CreateJoinerWindow(HWND)
{
    return nullptr;
}
