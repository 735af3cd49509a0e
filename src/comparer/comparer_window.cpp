#include "comparer/comparer.h"

HWND CreateComparerWindow(HWND)
{
    return nullptr;
}
