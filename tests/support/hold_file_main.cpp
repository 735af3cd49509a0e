// A program of its own that holds a file open for a while, as antivirus, indexers and sync
// tools do for a moment after a file is written:
//   hold_file PATH MILLISECONDS
// It opens PATH for reading with no sharing, holds it that long, then closes it and ends.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
