// Prints the type the system gives each drive root named on the command line, one line per
// root: "H:\ fixed". bench/media.sh checks with it that the drive letters it maps to its
// device models are of the kind it meant.
// Usage:
//   drive_type ROOT...      (a root is "H:\")
#include <windows.h>

#include <cstdio>

namespace {

const char* DriveTypeName(UINT type)
{
    switch (type) {
    case DRIVE_NO_ROOT_DIR:
        return "no-root";
    case DRIVE_REMOVABLE:
        return "removable";
    case DRIVE_FIXED:
        return "fixed";
    case DRIVE_REMOTE:
        return "remote";
    case DRIVE_CDROM:
        return "cdrom";
    case DRIVE_RAMDISK:
        return "ramdisk";
    default:
        return "unknown";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: drive_type ROOT...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::printf("%s %s\n", argv[i], DriveTypeName(GetDriveTypeA(argv[i])));
    }
    return 0;
}
