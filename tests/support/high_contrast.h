// High contrast as a test wants it: on or off, whatever the system's setting.
#pragma once

#include "common/system_calls.h"
#include "support/workers.h"

namespace testsupport {

// While it lives, the controls see high contrast as `on`, until told otherwise.
class HighContrast {
public:
    explicit HighContrast(bool on);
    HighContrast(const HighContrast&) = delete;
    HighContrast& operator=(const HighContrast&) = delete;
    void Set(bool on);

private:
    ScopedHook<HighContrastCall> hook_;
};

}  // namespace testsupport
