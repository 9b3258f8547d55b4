#include "platform/core/data_json.h"

#include <algorithm>

namespace slime {
namespace {

// Where nesting first passes maxDepth (an offset into text), or npos. Brackets inside strings do
// not count; invalid text is left to the parser to name.
size_t firstTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool parseDataJson(std::string_view text, nlohmann::json& out, std::string& why, int maxDepth) {
    if (const size_t at = firstTooDeep(text, maxDepth); at != std::string_view::npos) {
        const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
        why = "nested deeper than " + std::to_string(maxDepth) + " levels (line " + std::to_string(line) + ")";
        return false;
    }
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    return true;
}

}  // namespace slime
