// A program of its own that holds a file open, as antivirus, indexers and sync tools do for a
// moment after a file is written:
//   hold_file PATH HELD-EVENT RELEASE-EVENT
// It opens PATH for reading with no sharing, sets the event named HELD-EVENT, holds the file
// until the event named RELEASE-EVENT is set (a minute at the most), then closes it and ends.
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (file == INVALID_HANDLE_VALUE || !held || !release) {
        return 1;
    }
    SetEvent(held);
    WaitForSingleObject(release, 60000);
    CloseHandle(file);
    CloseHandle(held);
    CloseHandle(release);
    return 0;
}
