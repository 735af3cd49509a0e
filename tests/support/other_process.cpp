#include "support/other_process.h"

#include <vector>

#include "support/pump.h"

namespace testsupport {

namespace {

std::string HolderProgram()
{
    char self[MAX_PATH * 3 + 1] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    return path.substr(0, path.find_last_of('\\') + 1) + "hold_file.exe";
}

bool HeldAlone(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

FileHeldElsewhere::FileHeldElsewhere(const std::string& path, DWORD milliseconds)
{
    // Appended piece by piece: GCC 12 warns falsely of overlap in a chain of + here.
    std::string command = "\"";
    command.append(HolderProgram())
        .append("\" \"")
        .append(path)
        .append("\" ")
        .append(std::to_string(milliseconds));
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        ADD_FAILURE() << "could not start " << command << ": error " << GetLastError();
        return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    EXPECT_TRUE(
        PumpUntil([&] { return HeldAlone(path); }, kDefaultTimeoutMs, "the other process holding the file"));
}

FileHeldElsewhere::~FileHeldElsewhere()
{
    if (process_) {
        WaitForSingleObject(process_, kDefaultTimeoutMs);
        CloseHandle(process_);
    }
}

}  // namespace testsupport
