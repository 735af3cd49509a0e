// Another process of this machine that holds one of the test's files open alone until the test
// lets it go.
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

class FileHeldElsewhere {
public:
    // Starts the holder and returns once it holds the file (or the test has failed).
    explicit FileHeldElsewhere(const std::string& path);
    // Lets the file go and waits for the holder to end.
    ~FileHeldElsewhere();
    FileHeldElsewhere(const FileHeldElsewhere&) = delete;
    FileHeldElsewhere& operator=(const FileHeldElsewhere&) = delete;
    bool holding() const { return holding_; }
    // Lets the file go; the holder closes it and ends.
    void Release();

private:
    HANDLE process_ = nullptr;
    HANDLE held_ = nullptr;
    HANDLE release_ = nullptr;
    bool holding_ = false;
};

}  // namespace testsupport
