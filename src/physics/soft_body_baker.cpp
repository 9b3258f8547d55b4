#include "physics/soft_body_baker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "physics/wobbo_spring_body.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"

namespace slime {

namespace {

// Keys stay in the order the designer wrote them.
using Json = nlohmann::ordered_json;

constexpr size_t kLineWidth = 100;

// Numbers as the floats they are, in the fewest digits that read back as the same float
// (0.965926, not 0.9659259915351868).
std::string number(const Json& j) {
    if (!j.is_number_float()) return j.dump();
    const float value = float(j.get<double>());
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // Still a float to a JSON reader: "1.0", not "1".
    std::string out = text;
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

std::string inlineText(const Json& j) {
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + inlineText(j[i]);
        return out + "]";
    }
    if (j.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            out += (first ? "" : ", ") + Json(key).dump() + ": " + inlineText(value);
            first = false;
        }
        return out + "}";
    }
    return number(j);
}

// One value per line where a line would get too long, else the whole value on one line: a point, a
// spring or a short list reads at a glance, and a diff shows which spring changed.
void writeReadable(const Json& j, int indent, std::string& out) {
    const std::string flat = inlineText(j);
    if ((!j.is_array() && !j.is_object()) || j.empty() || flat.size() + size_t(indent) <= kLineWidth) {
        out += flat;
        return;
    }
    const std::string pad(size_t(indent) + 1, ' ');
    const bool flatList =
        j.is_array() && std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
    if (flatList) {  // a long list of numbers (the triangles): filled lines
        std::string line;
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string item = number(j[i]) + (i + 1 < j.size() ? "," : "");
            if (!line.empty() && pad.size() + line.size() + 1 + item.size() > kLineWidth) {
                out += pad + line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + item;
        }
        out += pad + line + "\n" + std::string(size_t(indent), ' ') + "]";
        return;
    }
    out += j.is_array() ? "[\n" : "{\n";
    size_t i = 0;
    for (const auto& [key, value] : j.items()) {
        out += pad;
        if (j.is_object()) out += Json(key).dump() + ": ";
        writeReadable(value, indent + 1, out);
        out += ++i < j.size() ? ",\n" : "\n";
    }
    out += std::string(size_t(indent), ' ') + (j.is_array() ? "]" : "}");
}

// Replaces the entry of every spring body in the source by the baked body, leaving everything else
// (other components, children, settings) exactly as the designer wrote it. `object` is the source
// of `built`; prefab children are templates of their own and are left alone.
bool replaceBodies(Json& object, const SceneObject& built, const std::string& sourceName, std::string& error) {
    if (object.contains("components") && object["components"].is_array()) {
        Json& entries = object["components"];
        const auto& components = built.components();
        for (size_t i = 0; i < entries.size(); ++i) {
            auto* body = i < components.size() ? dynamic_cast<WobboSpringBody*>(components[i].get()) : nullptr;
            if (!body) continue;
            if (!entries[i].is_object() || entries[i].value("type", "") != body->typeName()) {
                error = sourceName + ": object '" + built.path() + "': component " + std::to_string(i) +
                        " does not match the built object; nothing written";
                return false;
            }
            Json baked = Json::object();
            baked["type"] = entries[i]["type"];
            const Json dumped = Json::parse(dumpComponent(*body));
            for (const auto& [key, value] : dumped.items())
                if (key != "type") baked[key] = value;
            entries[i] = std::move(baked);
        }
    }
    if (object.contains("children") && object["children"].is_array()) {
        Json& children = object["children"];
        const auto& builtChildren = built.children();
        if (children.size() != builtChildren.size()) {
            error = sourceName + ": object '" + built.path() + "': its children do not match the built object";
            return false;
        }
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].is_object() && !children[i].contains("prefab") &&
                !replaceBodies(children[i], *builtChildren[i], sourceName, error))
                return false;
    }
    return true;
}

}  // namespace

bool bakeSoftBodyTemplate(std::string_view sourceJson, const std::string& sourceName, std::string& bakedJson,
                          std::string& error) {
    bakedJson.clear();
    auto source = Template::parse(sourceJson, sourceName, error);
    if (!source) return false;
    if (source->isSceneFile()) {
        error = sourceName + ": a scene file holds no template to bake; give the object template itself";
        return false;
    }
    // A scene of its own, so the bake never touches the running one.
    Scene scene("bake");
    SceneObject* root = scene.instantiate(*source, nullptr, &error);
    if (!root) return false;
    std::vector<WobboSpringBody*> bodies = root->getComponentsInChildren<WobboSpringBody>(true);
    if (bodies.empty()) {
        error = sourceName + ": no WobboSpringBody in the template; nothing to bake";
        return false;
    }
    for (WobboSpringBody* body : bodies) {
        if (body->EdgePointMassCount() < 3) {
            error = sourceName + ": object '" + body->gameObject().path() +
                    "': the PolygonCollider needs at least 3 points to make a soft body outline";
            return false;
        }
        // The rest shape was taken from the outline when the body woke up; now its springs. Custom
        // springs are the designer's and stay.
        body->setShape(body->mBaseShape, ShapeSettingOptions::MovePointMasses | ShapeSettingOptions::RebuildEdgeSprings |
                                             ShapeSettingOptions::RebuildInternalSprings);
    }
    Json tree = Json::parse(sourceJson.begin(), sourceJson.end(), nullptr, false);
    if (tree.is_discarded()) {  // the template parsed, so this cannot happen; never throw on it
        error = sourceName + ": not valid JSON";
        return false;
    }
    if (!replaceBodies(tree, *root, sourceName, error)) return false;
    writeReadable(tree, 0, bakedJson);
    bakedJson += "\n";
    return true;
}

}  // namespace slime
