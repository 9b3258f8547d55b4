#include "platform/core/data_json.h"

#include <algorithm>
#include <string>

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

// Finds where the text stops being JSON. Only run once a parse has failed: it builds nothing.
struct SyntaxErrorFinder : nlohmann::json_sax<nlohmann::json> {
    size_t position = 0;
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    std::string token;
    bool parse_error(std::size_t at, const std::string& lastToken, const nlohmann::detail::exception& e) override {
        position = at;
        token = lastToken;
        // The library's text reads "[json.exception...] parse error at line 1, column 2: what"; keep "what".
        message = e.what();
        if (const size_t colon = message.rfind(": "); colon != std::string::npos) message = message.substr(colon + 2);
        return false;
    }
};

// "line 3, column 14: syntax error while parsing object - unexpected '}'; expected string literal"
std::string describeSyntaxError(std::string_view text) {
    SyntaxErrorFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    // The position counts bytes from 1 and points at the last byte read: the end of the offending
    // token. Its start is where a reader looks.
    size_t at = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    const std::string& token = finder.token;
    if (!token.empty() && at + 1 >= token.size() && text.substr(at + 1 - token.size(), token.size()) == token)
        at = at + 1 - token.size();
    const auto before = text.substr(0, at);
    const size_t line = 1 + size_t(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    std::string out = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!finder.message.empty()) out += ": " + finder.message;
    return out;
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
        why = describeSyntaxError(text);
        return false;
    }
    return true;
}

}  // namespace slime
