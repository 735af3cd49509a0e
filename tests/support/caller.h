// For a helper that checks things along the way: its failures also name the line of the test
// that called it. The helper takes `std::source_location caller = std::source_location::current()`
// as its last parameter and makes a CallerTrace of it before anything else.
#pragma once

#include <source_location>

#include <gtest/gtest.h>

namespace testsupport {

class CallerTrace {
public:
    explicit CallerTrace(const std::source_location& caller)
        : trace_(caller.file_name(), static_cast<int>(caller.line()), "called from here")
    {
    }

private:
    ::testing::ScopedTrace trace_;
};

}  // namespace testsupport
