// Entry point of every Win32 test program: the program's own start-up steps, then the tests.
#include <gtest/gtest.h>

#include "app/app.h"
#include "controls/hover_buttons.h"
#include "support/test_support.h"

namespace {

// Each test starts with no window of an earlier one and nothing hot.
class WindowCleanup : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        testsupport::DestroyWindowsOfThisThread();
        testsupport::PumpFor(0);
        gHotControl = nullptr;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitApplication(GetModuleHandleA(nullptr));
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowCleanup);
    return RUN_ALL_TESTS();
}
