// Runs a release step when the enclosing scope ends, on every way out of it:
//     ScopeExit closeKey([&] { RegCloseKey(key); });
#pragma once

#include <utility>

template <typename Release>
class ScopeExit {
public:
    explicit ScopeExit(Release release) : release_(std::move(release)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { release_(); }

private:
    Release release_;
};
