#pragma once
// The few C++20 library pieces the browser build's standard library (libc++ 13) lacks, under one
// name that works with both: coroutine handles, bit casts and float text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace slime::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace slime::coro
#else
#include <experimental/coroutine>
namespace slime::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace slime::coro
#endif

namespace slime {

// std::bit_cast for trivially copyable types of the same size.
template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The shortest text that reads back as the same float ("5", "4.9", "1e+30").
std::string shortestFloatText(float value);

// Reads all of `text` as a float, as std::from_chars does: no leading space or '+', nothing after
// the number. False (and `out` untouched) otherwise.
bool parseFloat(std::string_view text, float& out);

}  // namespace slime
