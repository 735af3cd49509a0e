// Entry point of every Win32 test program: the program's own start-up steps, then the tests.
#include <gtest/gtest.h>

#include "app/app.h"
#include "common/system_calls.h"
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

// An open that another program holds off is tried again over about two seconds. Tests hold
// files off on purpose, so by default the tries follow each other at once; the test of that
// schedule, and the tests whose holder lets go during the tries, put their own pause in place.
void WINAPI NoPause(DWORD) {}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitApplication(GetModuleHandleA(nullptr));
    gPause = NoPause;
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowCleanup);
    return RUN_ALL_TESTS();
}
