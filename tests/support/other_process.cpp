#include "support/other_process.h"

#include <vector>

#include "support/files.h"
#include "support/pump.h"

namespace testsupport {

namespace {

std::string HolderProgram()
{
    return OwnFolder() + "hold_file.exe";
}

// Events of names of their own, one pair for each holder.
std::string EventName(const char* what)
{
    static int counter = 0;
    return "Local\\pelkaron-hold-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) +
           "-" + what;
}

}  // namespace

FileHeldElsewhere::FileHeldElsewhere(const std::string& path)
{
    const std::string held = EventName("held");
    const std::string release = EventName("release");
    held_ = CreateEventA(nullptr, TRUE, FALSE, held.c_str());
    release_ = CreateEventA(nullptr, TRUE, FALSE, release.c_str());
    // Appended piece by piece: GCC 12 warns falsely of overlap in a chain of + here.
    std::string command = "\"";
    command.append(HolderProgram())
        .append("\" \"")
        .append(path)
        .append("\" ")
        .append(held)
        .append(" ")
        .append(release);
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!held_ || !release_ ||
        !CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        ADD_FAILURE() << "could not start " << command << ": error " << GetLastError();
        return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    // Held once the event is set, or never when the holder ended without setting it.
    HANDLE either[] = {held_, process_};
    holding_ = WaitForMultipleObjects(2, either, FALSE, kDefaultTimeoutMs * 3) == WAIT_OBJECT_0;
    EXPECT_TRUE(holding_) << "the other process did not hold " << path;
}

FileHeldElsewhere::~FileHeldElsewhere()
{
    Release();
    if (process_) {
        // One that does not end holds the file on, in the way of the test's cleanup.
        if (WaitForSingleObject(process_, kDefaultTimeoutMs) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the other process did not end; stopped";
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, kDefaultTimeoutMs);
        }
        CloseHandle(process_);
    }
    if (held_) {
        CloseHandle(held_);
    }
    if (release_) {
        CloseHandle(release_);
    }
}

void FileHeldElsewhere::Release()
{
    if (release_) {
        SetEvent(release_);
    }
}

}  // namespace testsupport
