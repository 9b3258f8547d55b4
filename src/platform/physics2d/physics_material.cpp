/*
 * Parses physics materials from JSON and registers the loader that fetches them as resources. The
 * loader maps a resource path to a file, reads it and hands the text to parse(), which returns a
 * checked material or nullptr with the reason in error. Fields absent from the JSON keep the
 * struct's defaults. Registration runs during static initialisation.
 */
#include "platform/physics2d/physics_material.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/data_json.h"
#include "platform/core/resources.h"

namespace slime {

const std::shared_ptr<PhysicsMaterial>& PhysicsMaterial::defaultMaterial() {
    // Built on the first call and then shared: a change made through this pointer reaches every
    // holder.
    static const std::shared_ptr<PhysicsMaterial> material = std::make_shared<PhysicsMaterial>();
    return material;
}

std::shared_ptr<PhysicsMaterial> PhysicsMaterial::parse(const std::string& text, const std::string& source,
                                                        std::string& error) {
    using json = nlohmann::json;
    json j;
    std::string why;
    if (!parseDataJson(text, j, why) || !j.is_object()) {
        error = source + ": a physics material is a JSON object {\"friction\": 0.4, \"bounciness\": 0}" +
                (why.empty() ? "" : " (" + why + ")");
        return nullptr;
    }
    auto m = std::make_shared<PhysicsMaterial>();
    for (auto& [key, value] : j.items()) {
        // A null target marks a key that is neither field, so a misspelt name is an error rather
        // than a silently kept default.
        float* target = key == "friction" ? &m->friction : key == "bounciness" ? &m->bounciness : nullptr;
        if (!target) {
            error = source + ": unknown field '" + key + "' (a physics material has 'friction' and 'bounciness')";
            return nullptr;
        }
        if (!value.is_number()) {
            error = source + ": field '" + key + "' expects a number";
            return nullptr;
        }
        *target = value.get<float>();
    }
    // The negated comparison also refuses NaN, which fails >=; infinity passes it and needs its
    // own test.
    if (!(m->friction >= 0) || !std::isfinite(m->friction)) {
        error = source + ": field 'friction' expects a finite number >= 0";
        return nullptr;
    }
    if (!(m->bounciness >= 0 && m->bounciness <= 1)) {
        error = source + ": field 'bounciness' expects a number from 0 to 1";
        return nullptr;
    }
    return m;
}

namespace {
const bool materialLoaderRegistered = [] {
    Resources::setLoader<PhysicsMaterial>(
        [](const std::string& path, std::string& error) -> std::shared_ptr<PhysicsMaterial> {
            // "materials/ice" as resource paths go; a bare "ice" means the same file.
            std::string rel = path.find('/') == std::string::npos ? "materials/" + path : path;
            // A path of "ice" gives rel "materials/ice" and the file resources/materials/ice.json
            // under the data root.
            std::string file = Resources::dataRoot() + "/resources/" + rel + ".json";
            std::string text, why;
            if (!Resources::readTextFile(file, text, &why)) {
                error = !why.empty() ? why : "physics material '" + path + "' not found (looked for " + file + ")";
                return nullptr;
            }
            // Errors name rel, so a bare "ice" is reported as "materials/ice".
            return PhysicsMaterial::parse(text, rel, error);
        });
    return true;
}();
}  // namespace

}  // namespace slime
