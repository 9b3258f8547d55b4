/*
 * Turns material JSON into shared Material objects and registers the loader through which
 * Resources finds them by path. The loader reads the file's text and hands it to the parser, which
 * checks each field and fetches the main texture through Resources in turn. Parsing is all or
 * nothing: the first bad field ends it with a null result and a message that starts with the
 * source.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include "platform/core/data_json.h"
#include "platform/core/resources.h"

namespace slime {
using json = nlohmann::json;

std::shared_ptr<Material> Material::parse(const std::string& text, const std::string& source, std::string& error) {
    json j;
    std::string why;
    if (!parseDataJson(text, j, why) || !j.is_object()) {
        error = source + ": a material must be a JSON object" + (why.empty() ? "" : " (" + why + ")");
        return nullptr;
    }
    // Fields absent from the JSON keep the struct's defaults, so {} gives a white, untextured
    // material.
    auto m = std::make_shared<Material>();
    m->name = source;
    for (auto& [key, v] : j.items()) {
        if (key == "color") {
            bool ok = false;
            if (v.is_string()) ok = Color::fromHex(v.get<std::string>().c_str(), m->color);
            else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                ok = true;
                // Alpha starts at 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). Numbers are not
                // clamped here.
                float c[4] = {1, 1, 1, 1};
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_number()) ok = false;
                    else c[i] = v[i].get<float>();
                }
                m->color = {c[0], c[1], c[2], c[3]};
            }
            if (!ok) {
                error = source + ": \"color\" expects \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
                return nullptr;
            }
        } else if (key == "mainTexture") {
            // An explicit null means the same as leaving the field out: no texture.
            if (v.is_null()) continue;
            if (!v.is_string()) {
                error = source + ": \"mainTexture\" expects a texture path such as \"textures/slime\"";
                return nullptr;
            }
            std::string err;
            m->mainTexture = Resources::load<Texture>(v.get<std::string>(), err);
            if (!m->mainTexture) {
                error = source + ": " + err;
                return nullptr;
            }
        } else if (key == "shader") {
            if (!v.is_string()) {
                error = source + ": \"shader\" expects a name";
                return nullptr;
            }
            m->shader = v.get<std::string>();
        } else {
            // A misspelt key such as "colour" is reported here instead of being silently ignored.
            error = source + ": unknown field '" + key + "' (a material has color, mainTexture and shader)";
            return nullptr;
        }
    }
    return m;
}

namespace {
// Initialising this constant runs the lambda, which registers the loader without an explicit call.
const bool materialLoaderRegistered = [] {
    Resources::setLoader<Material>([](const std::string& path, std::string& error) -> std::shared_ptr<Material> {
        std::string file = Resources::dataRoot() + "/" + path + ".material.json";
        std::string text, why;
        if (!Resources::readTextFile(file, text, &why)) {
            error = !why.empty() ? why : "material '" + path + "' not found (looked for " + file + ")";
            return nullptr;
        }
        return Material::parse(text, path, error);
    });
    return true;
}();
}  // namespace

}  // namespace slime
