// Another process of this machine that holds one of the test's files open alone for a while.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

class FileHeldElsewhere {
public:
    // Starts the holder and returns once it holds the file (or the test has failed).
    FileHeldElsewhere(const std::string& path, DWORD milliseconds);
    // Waits for the holder to end.
    ~FileHeldElsewhere();
    FileHeldElsewhere(const FileHeldElsewhere&) = delete;
    FileHeldElsewhere& operator=(const FileHeldElsewhere&) = delete;
    bool holding() const { return process_ != nullptr; }

private:
    HANDLE process_ = nullptr;
};

}  // namespace testsupport
