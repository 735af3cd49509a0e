// A real joiner window, part files of the test's own and a way to run a join to its end.
#pragma once

#include <windows.h>

#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/system_calls.h"
#include "fileio/file_io.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "support/caller.h"
#include "support/test_support.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/tool_window.h"

namespace jointest {

// Number forms of part names: "001", "0001" and plain.
enum class Form {
    ThreeDigit = PartStyleThreeDigit,
    FourDigit = PartStyleFourDigit,
    Numbered = PartStyleNumbered
};

inline std::string PartName(const std::string& base, Form form, int number)
{
    return testsupport::PartName(base, static_cast<PartStyle>(form), number);
}

// The bytes MakeParts gives part `number`.
inline std::vector<uint8_t> PartBytes(size_t size, int number)
{
    return testsupport::PatternBytes(size, static_cast<uint32_t>(number) * 7919u);
}

// Every part of the base name, 1 to the count of sizes, still there with the bytes MakeParts
// gave it; all but part `skip`, when that is not 0.
inline ::testing::AssertionResult PartsKept(const std::string& base, Form form,
                                            const std::vector<size_t>& sizes, int skip = 0)
{
    std::string wrong;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (number != skip &&
            testsupport::ReadBytes(PartName(base, form, number)) != PartBytes(sizes[i], number)) {
            wrong.append(" ").append(std::to_string(number));
        }
    }
    if (!wrong.empty()) {
        return ::testing::AssertionFailure() << "parts gone or changed:" << wrong;
    }
    return ::testing::AssertionSuccess();
}

inline void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

class JoinerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        joiner_ = CreateJoinerWindow(nullptr);
        ASSERT_NE(joiner_, nullptr);
    }

    // Writes parts first, first + 1, ... of the base name with the given sizes, each with
    // bytes of its own, and gives what a join of all of them must give.
    std::vector<uint8_t> MakeParts(const std::string& base, Form form, const std::vector<size_t>& sizes,
                                   int first = 1,
                                   std::source_location caller = std::source_location::current())
    {
        testsupport::CallerTrace trace(caller);
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int number = first + static_cast<int>(i);
            const auto bytes = PartBytes(sizes[i], number);
            EXPECT_TRUE(testsupport::WriteBytes(PartName(base, form, number), bytes)) << number;
            Append(joined, bytes);
        }
        return joined;
    }

    void Fill(const std::string& input, const std::string& output, bool deleteParts)
    {
        testsupport::SetItemText(joiner_, IDC_FILE_FIRST, input);
        testsupport::SetItemText(joiner_, IDC_FILE_SECOND, output);
        CheckDlgButton(joiner_, IDC_JOIN_DELETE_PARTS, deleteParts ? BST_CHECKED : BST_UNCHECKED);
    }

    // Presses Ok and runs the message loop until the window is idle again, answering every
    // box with the next of the answers (OK when they have run out). Gives the boxes seen.
    std::vector<testsupport::SeenBox> RunJoin(const std::vector<int>& answers = {},
                                              const std::function<void(size_t)>& between = nullptr,
                                              DWORD timeoutMs = testsupport::kDefaultTimeoutMs,
                                              std::source_location caller = std::source_location::current())
    {
        testsupport::CallerTrace trace(caller);
        std::vector<testsupport::SeenBox> seen;
        testsupport::ClickButton(joiner_, IDC_TOOL_OK);
        EXPECT_TRUE(testsupport::AnswerBoxesUntil(
            joiner_, [&] { return testsupport::IsIdle(joiner_, testsupport::kJoinerStates); }, &seen, answers,
            between, timeoutMs));
        return seen;
    }

    std::vector<testsupport::SeenBox> Join(const std::string& input, const std::string& output = "",
                                           bool deleteParts = false, const std::vector<int>& answers = {},
                                           std::source_location caller = std::source_location::current())
    {
        Fill(input, output, deleteParts);
        return RunJoin(answers, nullptr, testsupport::kDefaultTimeoutMs, caller);
    }

    testsupport::TempDir dir_;
    HWND joiner_ = nullptr;
};

}  // namespace jointest
