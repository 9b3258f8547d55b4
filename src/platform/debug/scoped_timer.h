#pragma once
// Times a block for the step profile: from construction to destruction, in milliseconds.
//
//   { debug::ScopedTimer t("draw world"); ... }   // reported to debug::profile under that name
//   { debug::ScopedTimer t(totalMs); ... }        // added to a running total instead
#include <chrono>
#include <string_view>

#include "platform/debug/debug_draw.h"

namespace slime::debug {

class ScopedTimer {
public:
    // The name must outlive the timer (a string literal, as profile names are).
    explicit ScopedTimer(std::string_view profileName) : name_(profileName) {}
    explicit ScopedTimer(double& totalMs) : total_(&totalMs) {}
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ~ScopedTimer() {
        if (dismissed_) return;
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        if (total_)
            *total_ += ms;
        else
            profile(name_, ms);
    }
    // Reports nothing (a pass that ended early and should not count).
    void dismiss() { dismissed_ = true; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
    std::string_view name_;
    double* total_ = nullptr;
    bool dismissed_ = false;
};

}  // namespace slime::debug
