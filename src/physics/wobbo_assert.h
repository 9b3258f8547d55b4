#pragma once
// SLIME_ASSERT(condition, message): in checked builds (SLIME_CHECKED, the Debug and sanitizer
// builds) a false condition prints where and why, then aborts, so a broken invariant stops the run at
// the step that broke it rather than frames later as a NaN slime. Release builds compile it away
// without evaluating the condition.
#ifdef SLIME_CHECKED
#include <cstdio>
#include <cstdlib>

namespace slime::detail {
[[noreturn]] inline void assertionFailed(const char* condition, const char* message, const char* file, int line) {
    // Straight to standard error: a quiet log must not hide why the run stopped.
    std::fprintf(stderr, "%s:%d: %s (%s)\n", file, line, message, condition);
    std::abort();
}
}  // namespace slime::detail

#define SLIME_ASSERT(condition, message)                                                  \
    do {                                                                                  \
        if (!(condition)) ::slime::detail::assertionFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
#else
#define SLIME_ASSERT(condition, message) \
    do {                                 \
    } while (false)
#endif
