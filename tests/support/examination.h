// The splitter's look at its input, which comes back to the window some time after the Input
// File text has changed: a test makes the change and waits for what the window shows.
#pragma once

#include <windows.h>

#include <functional>
#include <source_location>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// Makes the change (a text set, typed, dropped or chosen into the splitter's Input File field)
// and runs the message loop until the window has shown what it found for the text the field
// holds then: until it has set a FileSize text while the field held that text, since the
// window drops what it found for a text that has changed since it was looked at.
void ChangeInputAndAwait(HWND splitter, const std::function<void()>& change,
                         std::source_location caller = std::source_location::current());
// The same for a text set into the field.
void SetInputAndAwait(HWND splitter, const std::string& text,
                      std::source_location caller = std::source_location::current());

}  // namespace testsupport
