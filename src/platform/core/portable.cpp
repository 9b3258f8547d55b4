#include "platform/core/portable.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace slime {

// libc++ 13 declares the float overloads of to_chars/from_chars deleted; the C library's
// conversions (always the "C" locale here: the game never sets another) stand in for them.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
std::string shortestFloatText(float value) {
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {  // 9 significant digits always read back exactly
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

bool parseFloat(std::string_view text, float& out) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.size() > 64) return false;
    // Hex floats are not what from_chars' general format reads.
    const std::string copy(text);
    if (copy.find_first_of("xX") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || std::isspace(static_cast<unsigned char>(copy.front())))
        return false;
    out = value;
    return true;
}
#else
std::string shortestFloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool parseFloat(std::string_view text, float& out) {
    float value = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    out = value;
    return true;
}
#endif

}  // namespace slime
