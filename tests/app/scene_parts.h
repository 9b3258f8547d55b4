#pragma once
// Prefabs made for a scene, such as a button that plays the scene's "/Audio", cannot be built on
// their own: their absolute references point into the scene that places them. They are checked
// where they are placed, so each one must be placed by a scene of the data folder.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace slime::test {

inline bool needsItsScene(const std::string& buildError) {
    return buildError.find("dangling reference '/") != std::string::npos;
}

// Whether a scene under data/scenes places the prefab data/resources/<prefab>.json, directly or
// through another prefab that a scene places.
inline bool placedByAScene(const std::string& prefab, int depth = 0) {
    namespace fs = std::filesystem;
    if (depth > 8) return false;
    const fs::path data = fs::path(SLIME_SOURCE_DIR) / "data";
    const std::string placement = "\"prefab\": \"" + prefab + "\"";
    for (auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find(placement) == std::string::npos) continue;
        const fs::path rel = fs::relative(entry.path(), data);
        const std::string top = rel.begin()->string();
        if (top == "scenes") return true;
        if (top == "resources" &&
            placedByAScene(fs::relative(entry.path(), data / "resources").replace_extension().generic_string(),
                           depth + 1))
            return true;
    }
    return false;
}

}  // namespace slime::test
