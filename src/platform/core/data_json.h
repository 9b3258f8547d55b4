#pragma once
// Parsing data files (templates, scenes, sprite sheets, materials, replays). The parser itself
// does not recurse, but copying, comparing, dumping and freeing a JSON value do, one stack frame
// per level: a hostile file nested thousands deep would overflow the stack long after it parsed.
// So nesting is refused before anything is built.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace slime {

// Far more than any real data needs (an object 64 levels down in a scene file sits about 130 deep).
constexpr int kMaxJsonDepth = 512;

// False with why ("not valid JSON at line 3, column 14: syntax error while parsing object - ...",
// "nested deeper than 512 levels (line 3)") when the text is not JSON or nests deeper than
// maxDepth arrays and objects.
bool parseDataJson(std::string_view text, nlohmann::json& out, std::string& why, int maxDepth = kMaxJsonDepth);

}  // namespace slime
